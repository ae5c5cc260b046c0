/*
 * Checks how the terminal's character set, colour depth and special traits are worked out. First,
 * capabilities_of judges by the environment alone; then with_answers corrects that result by what
 * the terminal itself replied, and asking_for tells which questions are worth putting to it. The
 * tests fill in TerminalEnvironment and TerminalAnswers by hand, so neither the real environment
 * nor a terminal plays a part. Two tables cover the two stages, and single tests cover
 * multiplexers and the character set.
 */
#include "console/terminal/capabilities.h"
#include "console/terminal/terminal_replies.h"

#include <gtest/gtest.h>

namespace {

using namespace console;

// One environment and all that must be concluded from it. The three flags default to false, so a
// table row names them only when one is set.
struct Case {
    const char* name;
    // Filled by position in the tables: the codeset, the terminal type, the colour word, the
    // no-colour word, the number of colours reported, and last the two variables that multiplexers
    // set. Trailing values may be left out, and nullptr stands for a variable that is not set.
    TerminalEnvironment environment;
    CharacterSet characters;
    ColourDepth colours;
    bool linux_console = false;
    bool dumb = false;
    // The last of three flags given by position, so a row that sets it must spell out the two
    // before it, as "no_color" does with false, false, true.
    bool no_colour = false;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the same namespace
// as Case. Without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class CapabilityTable : public testing::TestWithParam<Case> {};

// Compares all five results for every row, so a row about colours also proves that its environment
// does not set a flag by accident.
TEST_P(CapabilityTable, ComeFromTheLocaleAndTheEnvironment) {
    const Case& c = GetParam();
    const TerminalCapabilities terminal = capabilities_of(c.environment);
    EXPECT_EQ(terminal.characters, c.characters);
    EXPECT_EQ(terminal.colours, c.colours);
    EXPECT_EQ(terminal.linux_console, c.linux_console);
    EXPECT_EQ(terminal.dumb, c.dumb);
    EXPECT_EQ(terminal.no_colour, c.no_colour);
}

// The depth follows an order of precedence. The Linux console gets 16 colours even where the
// colour word says "truecolor"; otherwise "truecolor" or "24bit" wins over a reported count, as
// for rxvt with 16; then a count of 8 or 16 gives basic16; and without a count it is xterm256.
// Another colour word, such as "yes", changes nothing. The no-colour wish is a flag of its own and
// leaves the depth alone: "no_color" still expects truecolor.
INSTANTIATE_TEST_SUITE_P(Environments, CapabilityTable,
                         testing::Values(Case{"utf8",
                                              {"UTF-8", "xterm-256color", nullptr, nullptr},
                                              CharacterSet::utf8,
                                              ColourDepth::xterm256},
                                         Case{"utf8_spelt_otherwise",
                                              {"utf8", "xterm", nullptr, nullptr},
                                              CharacterSet::utf8,
                                              ColourDepth::xterm256},
                                         Case{"c_locale",
                                              {"ANSI_X3.4-1968", "xterm", nullptr, nullptr},
                                              CharacterSet::ascii,
                                              ColourDepth::xterm256},
                                         Case{"latin1_is_ascii",
                                              {"ISO-8859-1", "xterm", nullptr, nullptr},
                                              CharacterSet::ascii,
                                              ColourDepth::xterm256},
                                         Case{"code_page_437",
                                              {"IBM437", "xterm", nullptr, nullptr},
                                              CharacterSet::cp437,
                                              ColourDepth::xterm256},
                                         Case{"cp437",
                                              {"CP437", "xterm", nullptr, nullptr},
                                              CharacterSet::cp437,
                                              ColourDepth::xterm256},
                                         Case{"no_codeset",
                                              {"", nullptr, nullptr, nullptr},
                                              CharacterSet::ascii,
                                              ColourDepth::xterm256},
                                         Case{"truecolor",
                                              {"UTF-8", "xterm", "truecolor", nullptr},
                                              CharacterSet::utf8,
                                              ColourDepth::truecolor},
                                         Case{"24bit",
                                              {"UTF-8", "xterm", "24bit", nullptr},
                                              CharacterSet::utf8,
                                              ColourDepth::truecolor},
                                         Case{"colorterm_other",
                                              {"UTF-8", "xterm", "yes", nullptr},
                                              CharacterSet::utf8,
                                              ColourDepth::xterm256},
                                         Case{"linux_console",
                                              {"UTF-8", "linux", "truecolor", nullptr, 8},
                                              CharacterSet::utf8,
                                              ColourDepth::basic16,
                                              true},
                                         Case{"eight_colours_reported",
                                              {"UTF-8", "xterm", nullptr, nullptr, 8},
                                              CharacterSet::utf8,
                                              ColourDepth::basic16},
                                         Case{"sixteen_colours_but_colorterm",
                                              {"UTF-8", "rxvt", "truecolor", nullptr, 16},
                                              CharacterSet::utf8,
                                              ColourDepth::truecolor},
                                         Case{"256_colours_reported",
                                              {"UTF-8", "xterm-256color", nullptr, nullptr, 256},
                                              CharacterSet::utf8,
                                              ColourDepth::xterm256},
                                         Case{"dumb",
                                              {"UTF-8", "dumb", nullptr, nullptr},
                                              CharacterSet::utf8,
                                              ColourDepth::xterm256,
                                              false,
                                              true},
                                         Case{"no_color",
                                              {"UTF-8", "xterm", "truecolor", "1"},
                                              CharacterSet::utf8,
                                              ColourDepth::truecolor,
                                              false,
                                              false,
                                              true},
                                         Case{"no_color_empty",
                                              {"UTF-8", "xterm", nullptr, ""},
                                              CharacterSet::utf8,
                                              ColourDepth::xterm256}));

TEST(Capabilities, KeepTheCodesetForConversion) {
    // The character set for this codeset is only a coarse class, so the exact name is kept beside
    // it.
    EXPECT_EQ(capabilities_of({"ISO-8859-15", nullptr, nullptr, nullptr}).codeset, "ISO-8859-15");
    EXPECT_EQ(capabilities_of({"", nullptr, nullptr, nullptr}).codeset, "ANSI_X3.4-1968");
}

} // namespace

namespace {

using namespace console;

// A row for the second stage: the environment, what the terminal replied, and the depth after
// both. This unnamed namespace is the same one as above, merely reopened, so the type needs a name
// other than Case.
struct AnswerCase {
    const char* name;
    TerminalEnvironment environment;
    TerminalAnswers answers;
    ColourDepth colours;
};

// The counterpart for this table's rows; the overload above takes only a Case.
void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class ColourTable : public testing::TestWithParam<AnswerCase> {};

TEST_P(ColourTable, TheTerminalsAnswersRaiseAColourCountInDoubt) {
    const AnswerCase& c = GetParam();
    // Runs both stages in their order, because with_answers takes the result of capabilities_of
    // and needs to know from it whether the colour count is in doubt.
    EXPECT_EQ(with_answers(capabilities_of(c.environment), c.answers).colours, c.colours);
}

// Builds the replies of a terminal that has finished answering. A count of 0 stands for no word
// about the number of colours, and `direct` for a terminal that says it takes RGB values. The
// remaining fields keep their defaults, so these rows test colours alone.
TerminalAnswers colours(int count, bool direct = false) {
    TerminalAnswers answers;
    answers.colours = count;
    answers.direct_colour = direct;
    answers.complete = true;
    return answers;
}

// Replies count only where the environment left a doubt, that is where it reported 8 or 16 colours
// and no colour word. There, 256 raises the depth to xterm256, and either direct colour or 1 << 24
// = 16777216 colours raises it to truecolor, while 16 or no reply leaves basic16. A reported 256
// is not in doubt, so direct colour does not lift it. The Linux console keeps its 16 colours
// whatever it replies.
INSTANTIATE_TEST_SUITE_P(Answers, ColourTable,
                         testing::Values(
                             // Debian's xterm: TERM=xterm lists 8, and its palette has 256.
                             AnswerCase{"plain_xterm",
                                        {"UTF-8", "xterm", nullptr, nullptr, 8},
                                        colours(256),
                                        ColourDepth::xterm256},
                             AnswerCase{"no_answer_keeps_terminfo",
                                        {"UTF-8", "xterm", nullptr, nullptr, 8},
                                        colours(0),
                                        ColourDepth::basic16},
                             AnswerCase{"sixteen_answered",
                                        {"UTF-8", "rxvt", nullptr, nullptr, 16},
                                        colours(16),
                                        ColourDepth::basic16},
                             AnswerCase{"capability_says_rgb",
                                        {"UTF-8", "xterm", nullptr, nullptr, 8},
                                        colours(256, true),
                                        ColourDepth::truecolor},
                             AnswerCase{"capability_says_16_million",
                                        {"UTF-8", "xterm", nullptr, nullptr, 8},
                                        colours(1 << 24),
                                        ColourDepth::truecolor},
                             AnswerCase{"linux_console_keeps_16",
                                        {"UTF-8", "linux", nullptr, nullptr, 8},
                                        colours(256, true),
                                        ColourDepth::basic16},
                             // Not in doubt: the environment's word stands.
                             AnswerCase{"colorterm_stands",
                                        {"UTF-8", "xterm", "truecolor", nullptr, 8},
                                        colours(256),
                                        ColourDepth::truecolor},
                             AnswerCase{"terminfo_256_stands",
                                        {"UTF-8", "xterm-256color", nullptr, nullptr, 256},
                                        colours(0, true),
                                        ColourDepth::xterm256},
                             AnswerCase{"tmux_with_screen_entry",
                                        {"UTF-8", "screen", nullptr, nullptr, 8, "/tmp/t,1,0"},
                                        colours(256),
                                        ColourDepth::xterm256}),
                         [](const testing::TestParamInfo<AnswerCase>& param) {
                             // The row's name becomes part of the test's name. GoogleTest accepts
                             // only letters, digits and underscores there and wants each name
                             // once, so a new row needs a unique name of that form.
                             return std::string(param.param.name);
                         });

// Either sign is enough: a terminal type that begins with "screen" or "tmux", or one of the two
// variables, even when the type is plain "xterm".
TEST(Capabilities, MultiplexersAreKnownByTheirTermOrTheirVariables) {
    struct Multiplexed {
        TerminalEnvironment environment;
        bool multiplexer;
    };
    // The fifth value, 8, is there only to reach the sixth and seventh by position; the count has
    // no part in what is checked here.
    for (const Multiplexed& c :
         {Multiplexed{{"UTF-8", "screen-256color", nullptr, nullptr}, true},
          Multiplexed{{"UTF-8", "tmux-256color", nullptr, nullptr}, true},
          Multiplexed{{"UTF-8", "xterm", nullptr, nullptr, 8, "/tmp/tmux-0/default,1,0"}, true},
          Multiplexed{{"UTF-8", "xterm", nullptr, nullptr, 8, nullptr, "123.pts-0"}, true},
          Multiplexed{{"UTF-8", "xterm", nullptr, nullptr, 8, "", ""}, false},
          Multiplexed{{"UTF-8", "xterm-kitty", nullptr, nullptr}, false}}) {
        const TerminalCapabilities terminal = capabilities_of(c.environment);
        EXPECT_EQ(terminal.multiplexer, c.multiplexer) << c.environment.term;
        // The questions must carry the same flag as the capabilities they are derived from.
        EXPECT_EQ(asking_for(terminal).multiplexer, c.multiplexer) << c.environment.term;
    }
    // Eight reported colours are in doubt and worth a question. For the Linux console the depth is
    // settled, so the same count does not lead to one.
    EXPECT_TRUE(asking_for(capabilities_of({"UTF-8", "xterm", nullptr, nullptr, 8})).colours);
    EXPECT_FALSE(asking_for(capabilities_of({"UTF-8", "linux", nullptr, nullptr, 8})).colours);
    EXPECT_TRUE(asking_for(capabilities_of({"UTF-8", "linux", nullptr, nullptr, 8})).linux_console);
}

} // namespace

namespace {

using namespace console;

// A terminal that shows an e acute as two characters does not decode the UTF-8 the locale
// names: it gets what the C locale gets. One that says it is tmux is a multiplexer, also where
// the environment does not say so.
TEST(Capabilities, TheTerminalsAnswersTellItsCharactersAndWhetherItIsAMultiplexer) {
    // Serves as the common starting point below. Each with_answers call gives a new result and
    // leaves this one as it was, so the replies do not add up.
    const TerminalCapabilities utf8 =
        capabilities_of({"UTF-8", "xterm-256color", nullptr, nullptr});
    TerminalAnswers two_columns;
    // An e acute is two bytes in UTF-8. Starting from column 1, a terminal that shows each byte as
    // a character ends in column 1 + 2 = 3, and one that decodes them in column 1 + 1 = 2.
    two_columns.cursor_column = 3;
    const TerminalCapabilities latin = with_answers(utf8, two_columns);
    EXPECT_EQ(latin.characters, CharacterSet::ascii);
    // The codeset has to change together with the character set, or text would still be converted
    // to UTF-8 for a terminal that cannot show it.
    EXPECT_EQ(latin.codeset, capabilities_of({"", nullptr, nullptr, nullptr}).codeset);
    TerminalAnswers one_column;
    one_column.cursor_column = 2;
    EXPECT_EQ(with_answers(utf8, one_column).characters, CharacterSet::utf8);
    // Default answers carry no cursor column. Silence must not count as a failed test, so the
    // locale's word stands.
    EXPECT_EQ(with_answers(utf8, TerminalAnswers{}).characters, CharacterSet::utf8) << "not told";
    const TerminalCapabilities cp437 = capabilities_of({"CP437", "xterm", nullptr, nullptr});
    // The column says something only about a terminal believed to use UTF-8, so code page 437 is
    // kept despite the same reply.
    EXPECT_EQ(with_answers(cp437, two_columns).characters, CharacterSet::cp437);

    // Makes sure the starting point is not a multiplexer already; otherwise the last check would
    // pass without the version reply having any effect.
    EXPECT_FALSE(utf8.multiplexer);
    TerminalAnswers tmux;
    // The reply holds a version number after the name, so the name has to be recognised within a
    // longer text.
    tmux.version = "tmux 3.3a";
    EXPECT_TRUE(with_answers(utf8, tmux).multiplexer);
}

} // namespace
