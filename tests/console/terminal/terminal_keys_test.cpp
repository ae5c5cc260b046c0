/*
 * Drives TerminalKeys with timed pieces of input and checks the keys it hands out, with the host's
 * own key told apart from the program's. The clock is a variable that the test moves forward, so
 * timeouts are exact and nothing sleeps.
 */
#include "console/terminal/terminal_keys.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using console::TerminalKeys;
using std::chrono::milliseconds;

// What comes in, piece by piece with the time before each; empty text: a read that found
// nothing. The keys as the host sees them, its own marked with '!'.
struct Case {
    const char* what;
    // Zero means there is no own key, not that NUL is one: a NUL byte that comes in is then an
    // ordinary key.
    unsigned char own_key;
    std::vector<std::pair<int, std::string>> input; // milliseconds waited, then the bytes
    std::vector<std::string> keys;
};

std::vector<std::string> keys_of(const Case& c) {
    // The clock function reads this variable by reference, so it must be declared before keys and
    // outlive it.
    TerminalKeys::Clock::time_point now{std::chrono::hours(1)};
    TerminalKeys keys([&now] { return now; });
    keys.set_own_key(c.own_key);
    std::vector<std::string> found;
    for (const auto& [waited, bytes] : c.input) {
        now += milliseconds(waited);
        // An empty piece still has to be passed on, since only time that ends in an empty read
        // counts towards the timeout. ESC, then 60 ms ending in "[", stays one sequence.
        keys.take_in(bytes);
        while (keys.has_key()) {
            const TerminalKeys::Key key = keys.take_key();
            found.push_back(key.own ? "!" + key.text : key.text);
        }
    }
    return found;
}

TEST(TerminalKeys, GivesKeysWholeAndPicksOutItsOwn) {
    // Some literals are split because a hex escape takes in every hex digit after it: \x1a
    // directly followed by b would be read as one value.
    const Case cases[] = {
        {"plain keys", 0x1a, {{0, "ab"}}, {"a", "b"}},
        {"the own key among them",
         0x1a,
         {{0, "a\x1a"
              "b"}},
         {"a", "!\x1a", "b"}},
        {"no own key: Ctrl+Z is the program's", 0, {{0, "\x1a"}}, {"\x1a"}},
        {"no own key: a NUL byte is the program's",
         0,
         {{0, std::string(1, '\0')}},
         {std::string(1, '\0')}},
        {"inside a sequence it is no key of its own", 'A', {{0, "\x1b[A"}}, {"\x1b[A"}},
        {"a lone escape, once nothing more came for long enough",
         0,
         {{0, "\x1b"}, {10, ""}, {60, ""}},
         {"\x1b"}},
        {"time in which bytes came does not count",
         0,
         {{0, "\x1b"}, {60, "["}, {10, ""}, {0, "B"}},
         {"\x1b[B"}},
        {"a reply is never a key",
         0,
         {{0, "\x1b[0n"
              "x"}},
         {"x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys_of(c), c.keys) << c.what;
}

} // namespace
