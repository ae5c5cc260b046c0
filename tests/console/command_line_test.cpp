/*
 * Checks how read_command_line turns arguments into options or an error, and what version_text
 * says. Both table-driven tests go through read, which supplies one small rule table, so a case
 * needs only its arguments and the expected result. Accepted lines must also leave the error
 * empty.
 */
#include "console/command_line.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

using console::GivenOption;

enum Id { help, value, flag };
// The first bool marks an option that takes a value, the second one that ends the reading, which
// is why -nonsense after -h raises no error.
constexpr std::array<console::OptionRule, 4> table{{
    {"h", help, false, true},
    {"help", help, false, true},
    {"value", value, true},
    {"flag", flag},
}};

console::CommandLine read(std::vector<std::string_view> args) {
    return console::read_command_line(args, table);
}

TEST(CommandLine, OptionsInOrderWordsLeftOut) {
    struct Case {
        std::vector<std::string_view> args;
        std::vector<GivenOption> options;
    };
    // A value option takes the next argument even when it begins with a dash, and only the first =
    // splits: --value=a=b gives a=b.
    const Case cases[] = {
        {{}, {}},
        {{"word", "-", "-flag", "--flag"}, {{flag, ""}, {flag, ""}}},
        {{"-value", "-flag", "--value=a=b"}, {{value, "-flag"}, {value, "a=b"}}},
        {{"--value="}, {{value, ""}}},
        {{"-flag", "--", "-nonsense", "--help"}, {{flag, ""}}},
        {{"-h", "-nonsense"}, {{help, ""}}},
        {{"--flag", "--help", "--flag"}, {{flag, ""}, {help, ""}}},
    };
    for (const Case& c : cases) {
        const console::CommandLine line = read(c.args);
        EXPECT_EQ(line.options, c.options);
        EXPECT_EQ(line.error, "");
    }
}

TEST(CommandLine, TheFirstFaultIsNamedAsWritten) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view error;
    };
    // The error quotes the dashes as typed but drops what follows the =.
    const Case cases[] = {
        {{"--hlep"}, "unknown option '--hlep'"},
        {{"-flag", "-x", "--help"}, "unknown option '-x'"},
        {{"--nonsense=1"}, "unknown option '--nonsense'"},
        {{"---flag"}, "unknown option '---flag'"},
        {{"-flag=1"}, "option '-flag' takes no value"},
        {{"--value"}, "option '--value' needs a value"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.args).error, c.error) << c.args.front();
}

TEST(CommandLine, VersionTellsCopyrightAndLicence) {
    const std::string text = console::version_text("prog");
    EXPECT_TRUE(text.starts_with("prog (zarn-games) ")) << text;
    EXPECT_NE(text.find("\nCopyright (C) 2026 The Zarn Board System\n"), std::string::npos);
    EXPECT_NE(text.find("License Expat (MIT)"), std::string::npos);
}

} // namespace
