#include "console/model/cp437_pictures.h"
#include "console/terminal/terminal_characters.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using console::cp437_picture;
using console::TerminalCharacters;

// append adds to the string it is given, so starting from an empty one shows exactly what a single
// character produced.
std::string written(const TerminalCharacters& characters, char32_t c) {
    std::string out;
    characters.append(out, c);
    return out;
}

TEST(TerminalCharacters, UseTheCharacterSetOrAPlainStandIn) {
    struct Case {
        const char* codeset;
        char32_t character;
        const char* bytes;
    };
    // The same byte can mean different things: DF is picture 225 in ISO-8859-1 but the upper half
    // block U+2580 in IBM437. So the expected bytes hold only together with the codeset of their
    // row.
    const Case cases[] = {
        {"UTF-8", cp437_picture(219), "\xE2\x96\x88"},
        {"UTF-8", cp437_picture(196), "\xE2\x94\x80"},
        {"UTF-8", U'A', "A"},
        {"UTF-8", cp437_picture(1), "\xE2\x98\xBA"},
        {"UTF-8", cp437_picture(0), " "},
        {"UTF-8", U'\u2847', "\xE2\xA1\x87"}, // braille, for the pixel cells
        {"ANSI_X3.4-1968", cp437_picture(219), "#"},
        {"ANSI_X3.4-1968", cp437_picture(196), "-"},
        {"ANSI_X3.4-1968", cp437_picture(179), "|"},
        {"ANSI_X3.4-1968", cp437_picture(218), "+"},
        {"ANSI_X3.4-1968", U'q', "q"},
        {"ANSI_X3.4-1968", U'\u2847', "?"},
        {"ISO-8859-1", cp437_picture(225), "\xDF"},
        {"ISO-8859-1", cp437_picture(219), "#"},
        {"CP437", cp437_picture(219), "\xDB"},
        {"IBM437", U'\u2580', "\xDF"},
        {"IBM437", U'\u2584', "\xDC"},
        {"NO-SUCH-CHARACTER-SET", cp437_picture(219), "#"},
        {"NO-SUCH-CHARACTER-SET", cp437_picture(3), "?"},
    };
    for (const Case& c : cases) {
        const TerminalCharacters characters(c.codeset);
        EXPECT_EQ(written(characters, c.character), c.bytes)
            << c.codeset << " U+" << std::hex << static_cast<unsigned>(c.character);
    }
}

TEST(TerminalCharacters, NeverWriteAControlCharacter) {
    for (const char* codeset : {"UTF-8", "ANSI_X3.4-1968", "ISO-8859-1", "CP437"}) {
        const TerminalCharacters characters(codeset);
        for (int code = 0; code < 256; ++code) {
            const std::string bytes =
                written(characters, cp437_picture(static_cast<std::uint8_t>(code)));
            // The first byte of an empty string reads as NUL, so writing nothing fails the check
            // as well. The cast is needed where char is signed: E2 would be negative there and
            // fail the comparison with 0x20.
            const auto first = static_cast<unsigned char>(bytes[0]);
            EXPECT_TRUE(first >= 0x20 && first != 0x7F) << codeset << " code " << code;
        }
        for (const char32_t control : {U'\x01', U'\x1b', U'\x7f', U'\x9b'})
            EXPECT_EQ(written(characters, control), "?") << codeset;
    }
}

// Asks about the set itself, not about what can be shown: under ASCII the full block is written as
// "#", yet has must say false.
TEST(TerminalCharacters, TellWhetherTheSetHasTheCharacterItself) {
    EXPECT_TRUE(TerminalCharacters("UTF-8").has(U'\u2588'));
    EXPECT_TRUE(TerminalCharacters("CP437").has(U'\u2588'));
    EXPECT_FALSE(TerminalCharacters("ANSI_X3.4-1968").has(U'\u2588'));
    EXPECT_TRUE(TerminalCharacters("ANSI_X3.4-1968").has(U'x'));
}

} // namespace
