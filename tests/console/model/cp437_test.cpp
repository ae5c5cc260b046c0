/*
 * Checks the code page table by known entries and by properties of its whole upper half, then the
 * UTF-8 encoder for one to four bytes.
 */
#include "console/model/cp437.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using console::cp437_to_unicode;

TEST(Cp437, TheBuiltTableHoldsTheCodePage) {
    const std::pair<std::uint8_t, char32_t> known[] = {
        {0x00, U'\0'},     {0x41, U'A'},      {0x80, U'\u00C7'}, {0xB0, U'\u2591'},
        {0xC4, U'\u2500'}, {0xDB, U'\u2588'}, {0xDC, U'\u2584'}, {0xDF, U'\u2580'},
        {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
    };
    for (const auto& [code, character] : known)
        EXPECT_EQ(cp437_to_unicode(code), character) << int{code};
    // The upper half is 128 different characters, none of them a stand-in or ASCII.
    std::set<char32_t> upper;
    // The counter is an int because a std::uint8_t would wrap to 0 and never reach 256.
    for (int code = 128; code < 256; ++code)
        upper.insert(cp437_to_unicode(static_cast<std::uint8_t>(code)));
    EXPECT_EQ(upper.size(), 128u);
    // A set is sorted, so its first element is the smallest, and this one check covers all the
    // characters.
    EXPECT_GE(*upper.begin(), char32_t{0x80});
}

TEST(Cp437, Utf8OfEachLength) {
    // For U+00E9 the bits split into 00011 and 101001, giving 0xC3 0xA9.
    const std::pair<char32_t, std::string> cases[] = {
        {U'A', "A"},
        {U'\u00E9', "\xC3\xA9"},
        {U'\u2588', "\xE2\x96\x88"},
        {U'\U0001F600', "\xF0\x9F\x98\x80"},
    };
    for (const auto& [character, bytes] : cases) {
        std::string out;
        console::append_utf8(out, character);
        EXPECT_EQ(out, bytes);
    }
}

} // namespace
