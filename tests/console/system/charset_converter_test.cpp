/*
 * Checks that a converter gives the whole converted text or nothing, can be used again after a
 * failure, and reports an unknown character set. The UTF-32 helpers supply its input and are
 * checked by a round trip.
 */
#include "console/system/charset_converter.h"

#include <gtest/gtest.h>

namespace {

using console::CharsetConverter;

TEST(CharsetConverter, ConvertsWholeTextOrNothing) {
    // The target set comes first and the source second, the order iconv_open uses.
    CharsetConverter to_utf8("UTF-8", "UTF-32LE");
    ASSERT_TRUE(to_utf8.usable());
    EXPECT_EQ(to_utf8.convert(console::utf32le(U'\u2588')), "\xE2\x96\x88");
    CharsetConverter from_cp437("UTF-32LE", "CP437");
    const std::string blocks(1000, '\xDB'); // four bytes out for each in
    EXPECT_EQ(from_cp437.convert(blocks), [] {
        std::string out;
        for (int i = 0; i < 1000; ++i)
            out += console::utf32le(U'\u2588');
        return out;
    }());

    CharsetConverter to_ascii("ANSI_X3.4-1968", "UTF-32LE");
    EXPECT_EQ(to_ascii.convert(console::utf32le(U'A')), "A");
    // ASCII has no such character, and no substitute may be put in its place.
    EXPECT_EQ(to_ascii.convert(console::utf32le(U'\u2588')), std::nullopt);
    // A failed conversion leaves no state behind for the next.
    EXPECT_EQ(to_ascii.convert(console::utf32le(U'B')), "B");

    CharsetConverter unknown("NO-SUCH-SET", "UTF-32LE");
    EXPECT_FALSE(unknown.usable());
    EXPECT_EQ(unknown.convert("abcd"), std::nullopt);
}

TEST(CharsetConverter, SingleCharactersAsUtf32) {
    for (const char32_t c : {U'\0', U'A', U'\u00E9', U'\u2588', U'\U0001F600'})
        EXPECT_EQ(console::from_utf32le(console::utf32le(c)), c);
    // The length is given because the text holds zero bytes, at which a plain literal would be cut
    // off.
    EXPECT_EQ(console::utf32le(U'\u2588'), std::string("\x88\x25\0\0", 4));
}

} // namespace
