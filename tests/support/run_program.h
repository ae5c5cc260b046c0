#pragma once

#include "console/console.h"
#include "console/hosts/headless/headless_host.h"

#include <functional>
#include <utility>

namespace test_support {

// Runs `body` as a whole program on `host` and gives its exit status; the screen model stays
// readable afterwards through console::screen().
inline int run_program(console::HeadlessHost& host, std::function<void()> body) {
    static std::function<void()> current;
    current = std::move(body);
    return console::run(host, [] { current(); });
}

} // namespace test_support
