#include "console/hosts/window/window_target.h"

#include <gtest/gtest.h>

namespace {

// The one parser of XSCREENSAVER_WINDOW and -window-id.
TEST(WindowId, ComesInHexOrDecimalAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> id;
    };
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
