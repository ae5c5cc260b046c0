/*
 * Checks with two tables how zarnline reads its command line and how it then picks the window to
 * draw on. The first table compares the whole result of `parse_options` with the options expected.
 * The second hands that result to `window_target` with a text standing for XSCREENSAVER_WINDOW, so
 * a change in parsing can fail it too. The rows share no state, and a failing row is named by its
 * joined arguments.
 */
#include "zarnline/options.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using console::InfoRequest;
using console::WindowTarget;
using zarnline::Options;
using Place = Options::Place;
using Kind = WindowTarget::Kind;

// The vector is gone once this returns, but its views point at string literals in the tables, so
// any text the result may still refer to outlives it.
Options parsed(std::vector<std::string_view> args) {
    return zarnline::parse_options(args);
}

// Rows have no names, so failure messages show their arguments. The blank after each one also
// parts the last from what the second test prints next.
std::string shown(const std::vector<std::string_view>& args) {
    std::string text;
    for (const std::string_view arg : args)
        text += std::string(arg) + ' ';
    return text;
}

TEST(Options, TheHacksOptionsInEitherSpellingAndNothingElse) {
    struct Case {
        std::vector<std::string_view> args;
        // Compared as a whole, so a row also pins what must keep its default: after `-window-id
        // -fps` the flag stays false, because `-fps` was used up as the id.
        Options options;
    };
    const Case cases[] = {
        {{}, {}},
        {{"-root"}, {InfoRequest::none, Place::root, "", false}},
        {{"--root"}, {InfoRequest::none, Place::root, "", false}},
        {{"-window"}, {InfoRequest::none, Place::window, "", false}},
        {{"-fps"}, {InfoRequest::none, Place::unsaid, "", true}},
        {{"--fps", "--root"}, {InfoRequest::none, Place::root, "", true}},
        {{"-window-id", "0x1a00003"}, {InfoRequest::none, Place::window_id, "0x1a00003", false}},
        {{"--window-id", "123"}, {InfoRequest::none, Place::window_id, "123", false}},
        {{"--window-id=0x42"}, {InfoRequest::none, Place::window_id, "0x42", false}},
        // The id is whatever follows, checked where it is used.
        {{"-window-id", "-fps"}, {InfoRequest::none, Place::window_id, "-fps", false}},
        {{"-window-id"}, {InfoRequest::none, Place::window_id, "", false}},
        // Of -root and -window the last counts; -window-id beats both.
        {{"-root", "-window"}, {InfoRequest::none, Place::window, "", false}},
        {{"-window", "-root"}, {InfoRequest::none, Place::root, "", false}},
        {{"-window-id", "7", "-root"}, {InfoRequest::none, Place::window_id, "7", false}},
        {{"-root", "-window-id", "7"}, {InfoRequest::none, Place::window_id, "7", false}},
        // Everything else is ignored, as before: -delay too, since the rate is fixed.
        {{"-delay", "10000", "root", "---root", "-r", "-ROOT", "-", "--"}, {}},
        {{"-fpsx", "-window-idx", "7"}, {}},
        {{"--help"}, {InfoRequest::help, Place::unsaid, "", false}},
        {{"-root", "--version", "--help"}, {InfoRequest::version, Place::root, "", false}},
        {{"-help", "-version"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.args), c.options) << shown(c.args);
}

// Together the rows fix the precedence: `-window-id`, then `-window`, then the variable, then
// `-root`, then a window of its own. A bad text at the deciding step gives `unusable` and does not
// fall through to the next: `-window-id 0x1zz` ignores a good variable.
TEST(Options, WhereItDrawsFromTheOptionsAndTheScreenSaversWindow) {
    struct Case {
        std::vector<std::string_view> args;
        // Null stands for an unset variable; the rows expect an empty one to count the same.
        const char* xscreensaver_window;
        WindowTarget target;
    };
    const WindowTarget own{};
    const WindowTarget root{Kind::root, 0, false};
    const WindowTarget unusable{Kind::unusable, 0, false};
    // The table also gives this id in decimal, 27262979. The last member is true for the saver's
    // window, while an id from `-window-id` has the same kind but expects false.
    const WindowTarget savers{Kind::given, 0x1a00003, true};
    const Case cases[] = {
        {{}, nullptr, own},
        {{}, "", own},
        {{}, "0x1a00003", savers},
        {{"-root"}, "0x1a00003", savers},
        {{"-root"}, "27262979", savers},
        {{"-root"}, nullptr, root},
        {{"-root"}, "", root},
        {{"-window"}, "0x1a00003", own},
        {{"-window-id", "0x42"}, "0x1a00003", {Kind::given, 0x42, false}},
        {{"-window-id", "66"}, nullptr, {Kind::given, 66, false}},
        // A window asked for by a text that names none: nothing to draw on, never a window of
        // its own.
        {{}, "0", unusable},
        {{}, "garbage", unusable},
        {{}, "-1", unusable},
        {{}, "4294967295", unusable},
        {{}, "0x1zz", unusable},
        {{"-root"}, "garbage", unusable},
        {{"-window-id", "0x1zz"}, "0x1a00003", unusable},
        {{"-window-id"}, nullptr, unusable},
        {{"-window"}, "garbage", own},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zarnline::window_target(parsed(c.args), c.xscreensaver_window), c.target)
            << shown(c.args) << "XSCREENSAVER_WINDOW="
            << (c.xscreensaver_window ? c.xscreensaver_window : "(unset)");
    }
}

} // namespace
