/*
 * Checks the colour count read from compiled terminfo entries, both from bytes in memory and by
 * terminal name. Entries built by entry() go straight to colours_of_entry, whole or damaged. For
 * lookup by name, a fixture isolates the environment, writes small trees into a temporary
 * directory and sees which one wins. The entries installed on the machine are compared with what
 * ncurses itself answers.
 */
#include "console/terminal/terminfo.h"

#include <cstdlib>
#include <curses.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <term.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using console::colours_of_entry;
using console::terminfo_colours;

// Least significant byte first. The cast to unsigned makes negative values two's complement, so -1
// in two bytes is ff ff.
void put_number(std::string& out, long value, int width) {
    for (int i = 0; i < width; ++i)
        out += static_cast<char>((static_cast<unsigned long>(value) >> (8 * i)) & 0xff);
}

// A compiled entry as tic lays it out: header, names, flags, (a pad byte,) numbers; no strings.
std::string entry(int magic, const std::string& names, int flags,
                  const std::vector<long>& numbers) {
    // Only the numbers section widens with the magic; the six header fields stay at two bytes each
    // in both formats.
    const int width = magic == 0432 ? 2 : 4;
    std::string out;
    // The length of the names counts their closing NUL, hence the + 1.
    for (const long value : {long{magic}, static_cast<long>(names.size() + 1), long{flags},
                             static_cast<long>(numbers.size()), 0L, 0L})
        put_number(out, value, 2);
    out += names;
    out += '\0';
    out.append(static_cast<std::size_t>(flags), '\1');
    // The header is 12 bytes, so names, NUL and flags decide the parity: "t16" with 33 flags gives
    // 3 + 1 + 33 = 37, and one pad byte follows.
    if (out.size() % 2 != 0) out += '\0';
    for (const long value : numbers)
        put_number(out, value, width);
    return out;
}

// Numbers up to max_colors (the 14th), that one `colours`.
std::vector<long> numbers_with_colours(long colours) {
    std::vector<long> numbers(13, -1);
    numbers[0] = 80;
    numbers.push_back(colours);
    return numbers;
}

struct EntryCase {
    const char* name;
    std::string bytes;
    int colours;
};

// Keeps failure messages to the case's name; GoogleTest would otherwise dump the raw bytes of the
// struct.
void PrintTo(const EntryCase& c, std::ostream* out) {
    *out << c.name;
}

class EntryTable : public testing::TestWithParam<EntryCase> {};

TEST_P(EntryTable, GivesItsColours) {
    EXPECT_EQ(colours_of_entry(GetParam().bytes), GetParam().colours);
}

// Also the source of the damaged cases: 7 bytes end inside the 12-byte header, and dropping the
// last byte halves the colours, which are the last number. The negative_names case swaps the first
// 8 bytes for a header whose names length is -1.
const std::string eight = entry(0432, "t8|eight", 36, numbers_with_colours(8));

INSTANTIATE_TEST_SUITE_P(
    Terminfo, EntryTable,
    testing::Values(EntryCase{"legacy", eight, 8},
                    // Names and flags of an odd length: the numbers start after a pad byte.
                    EntryCase{"padded", entry(0432, "t16", 33, numbers_with_colours(16)), 16},
                    EntryCase{"extended_numbers",
                              entry(01036, "direct", 36, numbers_with_colours(1 << 24)), 1 << 24},
                    EntryCase{"absent", entry(0432, "t", 36, numbers_with_colours(-1)), 0},
                    EntryCase{"cancelled", entry(0432, "t", 36, numbers_with_colours(-2)), 0},
                    EntryCase{"too_few_numbers", entry(0432, "t", 36, {80, -1, 24}), 0},
                    EntryCase{"not_an_entry", "#!/bin/sh\necho not an entry\n", 0},
                    EntryCase{"empty", "", 0},
                    EntryCase{"cut_in_the_header", eight.substr(0, 7), 0},
                    EntryCase{"cut_before_the_colours", eight.substr(0, eight.size() - 1), 0},
                    EntryCase{"negative_names",
                              std::string("\x1a\x01\xff\xff\x24\x00\x0e\x00", 8) + eight.substr(8),
                              0}));

// Every entry installed here, found by its name as ncurses finds it.
std::set<std::string> installed_names() {
    std::set<std::string> names;
    for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
        if (!fs::is_directory(dir)) continue;
        for (const auto& file : fs::recursive_directory_iterator(dir)) {
            // Entries lie one directory down, as in x/xterm; a file directly in the root of a tree
            // is not one. The set merges a name found in several trees.
            if (file.is_regular_file() && file.path().parent_path() != dir)
                names.insert(file.path().filename().string());
        }
    }
    return names;
}

// As tput reads it: setupterm refuses a hard-copy entry but has read it all the same.
int ncurses_colours(const std::string& term) {
    int found = 0;
    // With a place for the error code, setupterm returns on failure instead of printing a message
    // and ending the process.
    setupterm(term.c_str(), -1, &found);
    if (found != 1 || cur_term == nullptr) return 0;
    const int colours = tigetnum(const_cast<char*>("colors"));
    // Each call to setupterm allocates a terminal; without this the loop over all installed names
    // would keep every one of them.
    del_curterm(cur_term);
    return colours > 0 ? colours : 0;
}

// TERMINFO, HOME and TERMINFO_DIRS as a test sets them, put back afterwards.
class TerminfoPlaces : public testing::Test {
  protected:
    void SetUp() override {
        // An array and not a pointer to a literal, since mkdtemp writes the final name into it.
        char pattern[] = "/tmp/terminfo-XXXXXX";
        dir_ = mkdtemp(pattern);
        for (const char* name : {"TERMINFO", "HOME", "TERMINFO_DIRS"}) {
            // The value is copied before unsetenv, which may invalidate the pointer from getenv.
            // Only variables that were set are saved, so TearDown leaves the others unset.
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
            unsetenv(name);
        }
        // An empty home keeps a .terminfo of the user running the tests out of the results.
        setenv("HOME", (dir_ / "home").c_str(), 1);
    }
    void TearDown() override {
        for (const char* name : {"TERMINFO", "HOME", "TERMINFO_DIRS"})
            unsetenv(name);
        for (const auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
        fs::remove_all(dir_);
    }
    // An entry `name` of `colours` in the tree `tree` (under this test's directory).
    std::string install(const std::string& tree, const std::string& name, long colours) {
        const fs::path leaf = dir_ / tree / name.substr(0, 1);
        fs::create_directories(leaf);
        // The temporary stream is closed at the end of this statement, so the entry is complete on
        // disk before a lookup. Its numbers are two bytes wide, which limits `colours` to 32767.
        std::ofstream(leaf / name, std::ios::binary)
            << entry(0432, name, 36, numbers_with_colours(colours));
        return (dir_ / tree).string();
    }
    fs::path dir_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(TerminfoPlaces, AgreeWithNcursesOnEveryInstalledEntry) {
    const std::set<std::string> names = installed_names();
    // Without a fair number of entries the loop would prove little, or pass with nothing compared.
    ASSERT_GT(names.size(), 100u);
    for (const std::string& name : names)
        EXPECT_EQ(terminfo_colours(name.c_str()), ncurses_colours(name)) << name;
}

// Each step adds a place that ranks higher and leaves the lower ones filled, so a changed answer
// shows precedence: the first of TERMINFO_DIRS gives 16, then $HOME/.terminfo 8, then TERMINFO
// 256.
TEST_F(TerminfoPlaces, AreSearchedInNcursesOrder) {
    const std::string dirs =
        install("first", "zarn-test", 16) + ":" + install("second", "zarn-test", 88);
    setenv("TERMINFO_DIRS", dirs.c_str(), 1);
    EXPECT_EQ(terminfo_colours("zarn-test"), 16);
    install("home/.terminfo", "zarn-test", 8);
    EXPECT_EQ(terminfo_colours("zarn-test"), 8);
    setenv("TERMINFO", install("own", "zarn-test", 256).c_str(), 1);
    EXPECT_EQ(terminfo_colours("zarn-test"), 256);
    // The system's entries come after all of them.
    setenv("TERMINFO", install("own", "xterm", 99).c_str(), 1);
    EXPECT_EQ(terminfo_colours("xterm"), 99);
    // The tree in TERMINFO has no such entry, so the search has to go on to the system's.
    EXPECT_EQ(terminfo_colours("xterm-256color"), 256);
}

TEST_F(TerminfoPlaces, TakeNoNameThatLeadsOutOfTheTree) {
    // Shows that the system's entry can be read, so the zeros below come from the names. Pasted in
    // unchecked, "../terminfo/l/linux" would give /lib/terminfo/./../terminfo/l/linux, which leads
    // back to that entry.
    EXPECT_EQ(terminfo_colours("linux"), 8);
    for (const char* name : {"/lib/terminfo/l/linux", "../terminfo/l/linux", "l/linux", ".", "..",
                             "", "no-such-terminal"})
        EXPECT_EQ(terminfo_colours(name), 0) << name;
    EXPECT_EQ(terminfo_colours(nullptr), 0);
}

} // namespace
