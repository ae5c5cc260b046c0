/*
 * Checks the choices made around loading the window module: whether a display is named at all,
 * whether plain X goes before SDL, where the module is looked for, and what a failed load gives
 * back.
 */
#include "console/hosts/window/loader/window_module.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowModule, IsLoadedOnlyWhereADisplayIsNamed) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* driver;
        bool named;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false}, {"", "", "", false},
        {":0", nullptr, nullptr, true},     {nullptr, "wayland-0", nullptr, true},
        {nullptr, nullptr, "x11", true},    {"", "wayland-1", "", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console::display_named(c.display, c.wayland, c.driver), c.named)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
            << (c.driver ? c.driver : "-");
    }
}

// Naming an SDL driver rules plain X out even when that driver is x11.
TEST(WindowModule, PlainXIsTriedFirstWhereXIsUsedAndNoSdlDriverChosen) {
    EXPECT_TRUE(console::plain_x11_first(":0", nullptr));
    EXPECT_TRUE(console::plain_x11_first(":0", ""));
    EXPECT_FALSE(console::plain_x11_first(":0", "x11"));
    EXPECT_FALSE(console::plain_x11_first(nullptr, nullptr)); // Wayland alone
    EXPECT_FALSE(console::plain_x11_first("", "wayland"));
}

TEST(WindowModule, IsLookedForBesideTheProgramThenWhereItIsInstalled) {
    const std::vector<std::string> paths = console::module_paths("m.so", "../lib/zarn");
    ASSERT_EQ(paths.size(), 2u);
    // The test cannot know its own folder, so it takes it from the first path. From /x/bin the two
    // paths are /x/bin/m.so and /x/lib/zarn/m.so: the leading ".." is worked out, not left in the
    // text.
    const std::string here = paths[0].substr(0, paths[0].rfind('/'));
    EXPECT_EQ(paths[0], here + "/m.so");
    EXPECT_EQ(paths[1], here.substr(0, here.rfind('/')) + "/lib/zarn/m.so");
}

TEST(WindowModule, OneThatCannotBeLoadedGivesNoHost) {
    // Capturing must begin before the call, since the failure is told on standard error while
    // loading.
    testing::internal::CaptureStderr();
    const console::WindowConnection connection = console::connect_window({"/nonexistent/m.so"});
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(connection.host, nullptr);
    EXPECT_NE(told.find("/nonexistent/m.so"), std::string::npos) << told;
}

} // namespace
