/*
 * Holds tables of inputs and expected results for the functions that settle which window is used,
 * how often it is presented, and where the program's own window goes. The placement tests build
 * their input with parse_geometry, so a change to the parser can fail them too.
 */
#include "console/hosts/window/loader/window_target.h"
#include "tests/support/box_printer.h"

#include <gtest/gtest.h>

namespace {

// The one parser of XSCREENSAVER_WINDOW and -window-id.
TEST(WindowId, ComesInHexOrDecimalAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> id;
    };
    // The largest id taken is 0x1fffffff, or 536870911, because X resource ids keep their top
    // three bits clear; one more is refused in either base. Signs, spaces and trailing characters
    // need rows of their own because strtoul would let them through.
    const Case cases[] = {
        {"0x1a00003", 0x1a00003},
        {"0X1A00003", 0x1a00003},
        {"27262979", 27262979},
        {"0x1fffffff", 0x1fffffff},
        {"536870911", 0x1fffffff},
        {nullptr, std::nullopt},
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"0", std::nullopt},
        {"0x0", std::nullopt},
        {"garbage", std::nullopt},
        {"12abc", std::nullopt},
        {"0x1zz", std::nullopt},
        {"1a", std::nullopt},
        {"-1", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"0x-5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"4294967295", std::nullopt},
        {"0xffffffff", std::nullopt},
        {"0x20000000", std::nullopt},
        {"536870912", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console::window_id(c.text), c.id) << (c.text ? c.text : "(unset)");
    }
}

// A screen saver is shown at most 30 times a second, its own window at the display's rate.
TEST(PresentationInterval, AScreenSaverPresentsAtMostThirtyTimesASecond) {
    using console::WindowTarget;
    using Kind = WindowTarget::Kind;
    struct Case {
        Kind kind;
        int refresh_hz;
        double per_second;
    };
    // Thirty is a ceiling, not a target: a root window at 60 Hz gets 30, but at 24 Hz it stays at
    // 24. A refresh rate of zero or below gives an own window 60.
    const Case cases[] = {
        {Kind::own, 60, 60},  {Kind::own, 144, 144}, {Kind::own, 0, 60},
        {Kind::own, -1, 60},  {Kind::root, 60, 30},  {Kind::given, 144, 30},
        {Kind::root, 24, 24}, {Kind::given, 0, 30},  {Kind::root, 30, 30},
    };
    for (const Case& c : cases) {
        const auto interval = console::presentation_interval({c.kind}, c.refresh_hz);
        EXPECT_NEAR(1.0 / std::chrono::duration<double>(interval).count(), c.per_second, 0.01)
            << static_cast<int>(c.kind) << " at " << c.refresh_hz << " Hz";
    }
}

} // namespace

namespace {

using console::Box;
using console::WindowGeometry;

TEST(WindowGeometry, AsXProgramsTakeIt) {
    struct Case {
        const char* text;
        std::optional<WindowGeometry> geometry;
    };
    // The last two flags say that x counts from the right edge and y from the bottom. They are
    // kept apart from the numbers because -0 and +0 are the same integer but name opposite edges.
    // A width and height of 0 mean that no size was asked for, as in +5-7.
    const Case cases[] = {
        {"640x480", WindowGeometry{640, 480, false, 0, 0, false, false}},
        {"=640X480", WindowGeometry{640, 480, false, 0, 0, false, false}},
        {"640x480+10+20", WindowGeometry{640, 480, true, 10, 20, false, false}},
        {"640x480-0-0", WindowGeometry{640, 480, true, 0, 0, true, true}},
        {"+5-7", WindowGeometry{0, 0, true, 5, 7, false, true}},
        {"32767x1", WindowGeometry{32767, 1, false, 0, 0, false, false}},
        {"", std::nullopt},
        {"=", std::nullopt},
        {"640", std::nullopt},
        {"640x", std::nullopt},
        {"x480", std::nullopt},
        {"0x480", std::nullopt},
        {"640x0", std::nullopt},
        {"32768x480", std::nullopt},
        {"99999999999999999999x1", std::nullopt},
        {"640x480+10", std::nullopt},
        {"640x480+10+", std::nullopt},
        {"640x480+10+20+30", std::nullopt},
        {"640x480 ", std::nullopt},
        {"-640x480", std::nullopt},
        {"640x-480", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(console::parse_geometry(c.text), c.geometry) << c.text;
}

TEST(WindowGeometry, PlacedOnTheScreenOrCentredOnTheMonitor) {
    const Box monitor{100, 0, 1000, 800};
    const Box screen{0, 0, 2000, 1000};
    auto box = [&](const char* text) {
        return console::own_window_box(*console::parse_geometry(text), 960, 720, monitor, screen);
    };
    // Centred on the monitor, whose own corner is added: 100 + (1000 - 960) / 2 = 120 across and
    // (800 - 720) / 2 = 40 down.
    EXPECT_EQ(console::own_window_box({}, 960, 720, monitor, screen), (Box{120, 40, 960, 720}));
    EXPECT_EQ(box("400x300"), (Box{400, 250, 400, 300}));
    EXPECT_EQ(box("400x300+10+20"), (Box{10, 20, 400, 300}));
    // Asked offsets count from the edges of the whole screen, not the monitor: 2000 - 400 = 1600
    // and 1000 - 300 = 700.
    EXPECT_EQ(box("400x300-0-0"), (Box{1600, 700, 400, 300}));
    EXPECT_EQ(box("-10+5"), (Box{1030, 5, 960, 720}));
}

TEST(WindowGeometry, AMonitorTooSmallForTheUnaskedSizeGetsTheLargestWholeMultipleThatFits) {
    struct Case {
        Box monitor;
        const char* asked;
        Box expected;
    };
    // The unasked 960x720 is three times 320x240, and it shrinks by whole steps of that. On
    // 800x600 twice fits, at (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60; 639x479 is a pixel
    // short of twice, so it gets once. Where not even once fits, the window takes the monitor's
    // size. An asked size is kept though it hangs over: (800 - 1000) / 2 = -100.
    const Case cases[] = {
        {{0, 0, 800, 600}, "", {80, 60, 640, 480}},
        {{0, 0, 1024, 600}, "", {192, 60, 640, 480}},
        {{0, 0, 639, 479}, "", {159, 119, 320, 240}},
        {{0, 0, 300, 200}, "", {0, 0, 300, 200}},
        {{0, 0, 800, 600}, "+0+0", {0, 0, 640, 480}},
        {{0, 0, 800, 600}, "1000x700", {-100, -50, 1000, 700}},
        {{0, 0, 0, 0}, "", {-480, -360, 960, 720}},
    };
    for (const Case& c : cases) {
        // A row without text takes the default geometry, since the parser would return nothing to
        // dereference.
        const auto asked = *c.asked ? *console::parse_geometry(c.asked) : console::WindowGeometry{};
        EXPECT_EQ(console::own_window_box(asked, 960, 720, c.monitor, c.monitor), c.expected)
            << c.monitor.width << "x" << c.monitor.height << " " << c.asked;
    }
}

} // namespace
