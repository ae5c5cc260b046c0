/*
 * Checks which window modules are to be tried, and in which order, for the displays in the
 * environment, a chosen SDL driver and the parts that were built. An empty list means there is no
 * module to try.
 */
#include "console/hack/window_modules.h"

#include <gtest/gtest.h>

namespace {

using console::BuiltParts;
using Modules = std::vector<std::string>;

TEST(WindowModules, OnlyThoseBuiltAreTriedAndOnlyForADisplayTheyReach) {
    // Each program has modules of its own, named after it.
    const Modules both = {"lines-x11.so", "lines-sdl.so"};
    const Modules sdl = {"lines-sdl.so"};
    const Modules x11 = {"lines-x11.so"};
    // Every part counts as built by default, so the variants below name only what is left out.
    const BuiltParts all;
    const BuiltParts no_sdl{.sdl_window = false};
    const BuiltParts no_x11{.x11_window = false};
    const BuiltParts no_wayland{.wayland = false};
    const BuiltParts none{.x11_window = false, .sdl_window = false, .wayland = false};
    struct Case {
        const char* what;
        const char* display;
        const char* wayland;
        const char* driver;
        BuiltParts built;
        Modules modules;
    };
    // Order counts in the comparison: plain X comes before SDL. A chosen driver leaves plain X
    // out, but only if SDL was built; otherwise the choice is passed over and X is still tried.
    // Wayland is reached through SDL alone, so it needs both parts.
    const Case cases[] = {
        {"X, all built", ":0", nullptr, nullptr, all, both},
        {"an SDL driver chosen", ":0", nullptr, "x11", all, sdl},
        {"Wayland alone", nullptr, "wayland-0", nullptr, all, sdl},
        {"no display", nullptr, nullptr, nullptr, all, {}},
        {"X without SDL", ":0", nullptr, nullptr, no_sdl, x11},
        {"an SDL driver chosen without SDL", ":0", nullptr, "x11", no_sdl, x11},
        {"only an SDL driver, without SDL", nullptr, nullptr, "dummy", no_sdl, {}},
        {"Wayland without SDL", nullptr, "wayland-0", nullptr, no_sdl, {}},
        {"X without plain X", ":0", nullptr, nullptr, no_x11, sdl},
        {"Wayland without Wayland", nullptr, "wayland-0", nullptr, no_wayland, {}},
        {"X and Wayland without Wayland", ":0", "wayland-0", nullptr, no_wayland, both},
        {"nothing built", ":0", "wayland-0", "x11", none, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console::window_modules("lines", c.display, c.wayland, c.driver, c.built),
                  c.modules)
            << c.what;
    }
}

} // namespace
