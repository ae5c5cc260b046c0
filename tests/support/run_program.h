#pragma once

#include "console/console.h"
#include "console/hosts/headless/headless_host.h"

#include <functional>

namespace test_support {

// Runs `body` as a whole program on `host`, with the host's scripted clock and random fractions,
// and gives its exit status; the screen model stays readable afterwards through console::screen().
inline int run_program(console::HeadlessHost& host, const std::function<void()>& body) {
    return console::run(host, body, host.services());
}

} // namespace test_support
