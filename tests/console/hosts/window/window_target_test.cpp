/*
 * Feeds window_id a table of texts and checks that each gives either a 32-bit id or nothing at
 * all, never a partly read number.
 */
#include "console/hosts/window/window_target.h"

#include <gtest/gtest.h>

namespace {

// The one parser of XSCREENSAVER_WINDOW and -window-id.
TEST(WindowId, ComesInHexOrDecimalAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> id;
    };
    // The largest id taken is 0x1fffffff, or 536870911; one more is refused in both bases, and so
    // is 0. Hex needs its prefix, so "1a" fails. Signs and blanks are refused too, though strtoul
    // would accept a leading one.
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

} // namespace
