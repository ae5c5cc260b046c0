/*
 * Checks how a hack's command line becomes HackOptions, and how those options and the screen
 * saver's window text together settle where it draws. Parsing reports a mistake as text in
 * `error`, which stays empty when all is well. window_target then takes the parsed options and the
 * value of XSCREENSAVER_WINDOW and picks a window of its own, the root, a given window or none.
 * The table-driven tests print the arguments with a mismatch, so a failing row can be found.
 */
#include "console/command_line.h"
#include "console/hack/hack_options.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using console::WindowGeometry;
using console::WindowTarget;
using Options = console::HackOptions;
using Info = Options::Info;
using Place = Options::Place;
using Kind = WindowTarget::Kind;

// The list holds the arguments alone, without the program's name in front.
Options parsed(std::vector<std::string_view> args) {
    return console::parse_hack_options(args);
}

// Joins the arguments for a failure message. An empty argument shows only as an extra space.
std::string shown(const std::vector<std::string_view>& args) {
    std::string text;
    for (const std::string_view arg : args)
        text += std::string(arg) + ' ';
    return text;
}

// Builds the expected result; whatever is not passed keeps the defaults of HackOptions.
Options with(Place place, std::string id = {}, bool fps = false) {
    Options options;
    options.place = place;
    options.window_id = std::move(id);
    options.fps = fps;
    return options;
}

Options info(Info what, Place place = Place::unsaid) {
    Options options = with(place);
    options.info = what;
    return options;
}

TEST(HackOptions, TheHacksOptionsInEitherSpellingAndWordsIgnored) {
    struct Case {
        std::vector<std::string_view> args;
        Options options;
    };
    const Case cases[] = {
        {{}, {}},
        {{"-root"}, with(Place::root)},
        {{"--root"}, with(Place::root)},
        {{"-window"}, with(Place::window)},
        {{"-fps"}, with(Place::unsaid, "", true)},
        {{"--fps", "--root"}, with(Place::root, "", true)},
        {{"-window-id", "0x1a00003"}, with(Place::window_id, "0x1a00003")},
        {{"--window-id", "123"}, with(Place::window_id, "123")},
        {{"--window-id=0x42"}, with(Place::window_id, "0x42")},
        // The id is whatever follows, checked where it is used.
        {{"-window-id", "-fps"}, with(Place::window_id, "-fps")},
        // Of -root and -window the last counts; -window-id beats both.
        {{"-root", "-window"}, with(Place::window)},
        {{"-window", "-root"}, with(Place::root)},
        {{"-window-id", "7", "-root"}, with(Place::window_id, "7")},
        {{"-root", "-window-id", "7"}, with(Place::window_id, "7")},
        // Words are no options, nor a lone dash, nor anything after "--".
        {{"root", "-", "--", "-nonsense", "--root"}, {}},
        {{"--help"}, info(Info::help)},
        {{"-h"}, info(Info::help)},
        {{"-help"}, info(Info::help)},
        {{"-V"}, info(Info::version)},
        {{"-root", "--version", "--help"}, info(Info::version, Place::root)},
        // Help or the version ends the reading: what follows is not looked at.
        {{"--help", "--hlep"}, info(Info::help)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.args), c.options) << shown(c.args);
}

TEST(HackOptions, WhatCannotBeUsedIsNamed) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view error;
    };
    // Options are quoted as typed, dashes included, but without a value joined by "=". Case
    // counts, and a known name with letters added is unknown. The first mistake ends the matter,
    // so "-x" wins over the "--help" after it. A delay must be a number from end to end: "100 "
    // fails for its trailing space, and 1000001 is one past the limit.
    const Case cases[] = {
        {{"--hlep"}, "unknown option '--hlep'"},
        {{"-r"}, "unknown option '-r'"},
        {{"-ROOT"}, "unknown option '-ROOT'"},
        {{"---root"}, "unknown option '---root'"},
        {{"-fpsx"}, "unknown option '-fpsx'"},
        {{"--fps=yes"}, "option '--fps' takes no value"},
        {{"-x", "--help"}, "unknown option '-x'"},
        {{"-window-id"}, "option '-window-id' needs a value"},
        {{"-root", "-delay"}, "option '-delay' needs a value"},
        {{"-delay", "fast"}, "invalid delay 'fast' (microseconds, 0 to 1000000)"},
        {{"-delay", "-5"}, "invalid delay '-5' (microseconds, 0 to 1000000)"},
        {{"-delay", "1000001"}, "invalid delay '1000001' (microseconds, 0 to 1000000)"},
        {{"-delay", "100 "}, "invalid delay '100 ' (microseconds, 0 to 1000000)"},
        {{"-geometry", "big"}, "invalid geometry 'big' (WIDTHxHEIGHT+X+Y)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.args).error, c.error) << shown(c.args);
}

TEST(HackOptions, DelayIsTheTimeBetweenFrames) {
    struct Case {
        std::string_view delay;
        // A million microseconds divided by the delay, rounded to the nearest whole number: 30000
        // gives 33.3 and so 33, 600000 gives 1.67 and so 2. Delays under 1000 are held at 1000
        // frames per second.
        int frames_per_second;
    };
    // 0 and other delays below a millisecond would only burn the processor.
    const Case cases[] = {{"10000", 100}, {"20000", 50}, {"30000", 33},  {"1000", 1000},
                          {"0", 1000},    {"999", 1000}, {"1000000", 1}, {"600000", 2}};
    for (const Case& c : cases) {
        const Options options = parsed({"-delay", c.delay});
        EXPECT_EQ(options.error, "") << c.delay;
        EXPECT_EQ(options.frames_per_second, c.frames_per_second) << c.delay;
    }
    // Without the option the rate is the one a delay of 10000 gives.
    EXPECT_EQ(parsed({}).frames_per_second, 100);
    EXPECT_EQ(parsed({"--delay=50000"}).frames_per_second, 20);
}

TEST(HackOptions, HelpIsTheProgramsOwnOverTheOptionsEveryHackTakes) {
    const std::string help = console::hack_help("lines", "Lines, bouncing.\n");
    // The description brings its own line end, and a blank line parts it from the options, which
    // begin with -window.
    EXPECT_TRUE(help.starts_with("Usage: lines [OPTION]...\nLines, bouncing.\n\n  -window "))
        << help;
    // The line end and two spaces tie the match to the start of an option's line, so a mention
    // inside other text does not count.
    EXPECT_NE(help.find("\n  -window-id ID "), std::string::npos) << help;
    EXPECT_TRUE(help.ends_with(console::help_footer())) << help;
}

TEST(HackOptions, DisplayAndGeometry) {
    EXPECT_EQ(parsed({"-display", ":7"}).display, ":7");
    // A display that was not given differs from one given as an empty text.
    EXPECT_EQ(parsed({}).display, std::nullopt);
    const Options options = parsed({"-geometry", "640x480+10-20"});
    // The sign is kept apart from the distance: -20 becomes 20 with the last flag set, meaning 20
    // from the bottom edge. A plain number could not tell -0 from +0.
    EXPECT_EQ(options.geometry, (WindowGeometry{640, 480, true, 10, 20, false, true}));
    // For a window of its own only.
    EXPECT_EQ(console::window_target(options, nullptr).geometry, options.geometry);
    EXPECT_EQ(console::window_target(options, "0x42").geometry, WindowGeometry{});
}

TEST(HackOptions, WhereItDrawsFromTheOptionsAndTheScreenSaversWindow) {
    struct Case {
        std::vector<std::string_view> args;
        // Null stands for the variable being unset; an empty text is treated the same way.
        const char* xscreensaver_window;
        WindowTarget target;
    };
    const WindowTarget own{};
    const WindowTarget root{Kind::root, 0, false, {}};
    const WindowTarget unusable{Kind::unusable, 0, false, {}};
    // 0x1a00003 is 27262979 in decimal, and both spellings must give this target. The flag is true
    // only for a window that came from the screen saver; the same kind of target from -window-id
    // has it false.
    const WindowTarget savers{Kind::given, 0x1a00003, true, {}};
    // -window and -window-id override the screen saver's window, even when its text is garbage,
    // while -root gives way to it. The root is used only when the variable is unset or empty.
    const Case cases[] = {
        {{}, nullptr, own},
        {{}, "", own},
        {{}, "0x1a00003", savers},
        {{"-root"}, "0x1a00003", savers},
        {{"-root"}, "27262979", savers},
        {{"-root"}, nullptr, root},
        {{"-root"}, "", root},
        {{"-window"}, "0x1a00003", own},
        {{"-window-id", "0x42"}, "0x1a00003", {Kind::given, 0x42, false, {}}},
        {{"-window-id", "66"}, nullptr, {Kind::given, 66, false, {}}},
        // A window asked for by a text that names none: nothing to draw on, never a window of
        // its own.
        {{}, "0", unusable},
        {{}, "garbage", unusable},
        {{}, "-1", unusable},
        {{}, "4294967295", unusable},
        {{}, "0x1zz", unusable},
        {{"-root"}, "garbage", unusable},
        {{"-window-id", "0x1zz"}, "0x1a00003", unusable},
        {{"-window-id", ""}, nullptr, unusable},
        {{"-window"}, "garbage", own},
    };
    for (const Case& c : cases) {
        // The conditional keeps a null pointer from being streamed as a C string, which is
        // undefined.
        EXPECT_EQ(console::window_target(parsed(c.args), c.xscreensaver_window), c.target)
            << shown(c.args) << "XSCREENSAVER_WINDOW="
            << (c.xscreensaver_window ? c.xscreensaver_window : "(unset)");
    }
}

} // namespace
