/*
 * Runs console::drivers_to_try over a table of environments and compares the whole returned list,
 * so the order counts as well as the members. Each row's map takes the place of the process
 * environment through a lookup callback, so the real environment is neither read nor changed by
 * the rows and no row can affect the next.
 */
#include "console/hosts/window/sdl/video_drivers.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using Drivers = std::vector<std::string>;

// SDL 2.26's own order on Debian 12.
const Drivers available = {"x11", "wayland", "KMSDRM", "offscreen", "dummy", "evdev"};

struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    bool screen_saver;
    Drivers expected;
};

TEST(DriversToTry, OnlyDisplaysTheEnvironmentNames) {
    const Case cases[] = {
        Case{"nothing named", {}, false, {}},
        Case{"over ssh: a runtime folder, no display",
             {{"XDG_RUNTIME_DIR", "/run/user/0"}},
             false,
             {}},
        Case{"X", {{"DISPLAY", ":0"}}, false, {"x11"}},
        Case{"an empty DISPLAY names nothing", {{"DISPLAY", ""}}, false, {}},
        Case{"pure Wayland",
             {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "/run/user/0"}},
             false,
             {"wayland"}},
        Case{"Wayland with Xwayland, in SDL's order",
             {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
             false,
             {"x11", "wayland"}},
        Case{"a screen saver's window is an X window's",
             {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
             true,
             {"x11"}},
    };
    for (const Case& c : cases) {
        // Gives null for a name missing from the map, as getenv does, so a row can tell a variable
        // that is unset from one that is set but empty. The pointer stays good through the call
        // because the map belongs to the row.
        const auto lookup = [&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(console::drivers_to_try(available, lookup, c.screen_saver), c.expected) << c.what;
    }
}

} // namespace
