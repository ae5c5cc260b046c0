#include "console/terminal/terminfo.h"
#include "tests/support/launcher.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using console::terminfo_colours;

// Least significant byte first. The cast to unsigned makes negative values two's complement, so -1
// in two bytes is ff ff.
void put_number(std::string& out, long value, int width) {
    for (int i = 0; i < width; ++i)
        out += static_cast<char>((static_cast<unsigned long>(value) >> (8 * i)) & 0xff);
}

// A compiled entry as tic lays it out: header, names, flags (none set), (a pad byte,) numbers;
// no strings.
std::string entry(int magic, const std::string& names, int flags,
                  const std::vector<long>& numbers) {
    const int width = magic == 0432 ? 2 : 4;
    std::string out;
    for (const long value : {long{magic}, static_cast<long>(names.size() + 1), long{flags},
                             static_cast<long>(numbers.size()), 0L, 0L})
        put_number(out, value, 2);
    out += names;
    out += '\0';
    out.append(static_cast<std::size_t>(flags), '\0');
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

// The colours of `term` as a program just started finds them (libtinfo keeps what it found
// where to look), or -1 where it has not found them within seconds (it waits on something).
int colours_in_time(const char* term) {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    test_support::Child child = test_support::fork_child([&] {
        const int colours = terminfo_colours(term);
        _exit(write(ends[1], &colours, sizeof colours) == sizeof colours ? 0 : 1);
    });
    close(ends[1]);
    int colours = -1;
    int status = 0;
    if (child.ended(status) && read(ends[0], &colours, sizeof colours) != sizeof colours)
        colours = -1;
    close(ends[0]);
    return colours;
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

TEST_F(TerminfoPlaces, AreSearchedInNcursesOrder) {
    const std::string dirs =
        install("first", "zarn-test", 16) + ":" + install("second", "zarn-test", 88);
    setenv("TERMINFO_DIRS", dirs.c_str(), 1);
    EXPECT_EQ(colours_in_time("zarn-test"), 16);
    install("home/.terminfo", "zarn-test", 8);
    EXPECT_EQ(colours_in_time("zarn-test"), 8);
    setenv("TERMINFO", install("own", "zarn-test", 256).c_str(), 1);
    EXPECT_EQ(colours_in_time("zarn-test"), 256);
    // The system's entries come after all of them.
    setenv("TERMINFO", install("own", "xterm", 99).c_str(), 1);
    EXPECT_EQ(colours_in_time("xterm"), 99);
    EXPECT_EQ(colours_in_time("xterm-256color"), 256);
}

TEST_F(TerminfoPlaces, AnEntryThatIsNoFileIsNoEntryAndNeverWaitedOn) {
    // A FIFO nobody writes: opening it to read would wait for ever.
    fs::create_directories(dir_ / "fifo/x");
    ASSERT_EQ(mkfifo((dir_ / "fifo/x/xterm").c_str(), 0644), 0);
    setenv("TERMINFO", (dir_ / "fifo").c_str(), 1);
    EXPECT_EQ(colours_in_time("xterm"), 0);
    unsetenv("TERMINFO");
    fs::create_directories(dir_ / "home/.terminfo/x");
    fs::create_symlink(dir_ / "fifo/x/xterm", dir_ / "home/.terminfo/x/xterm");
    EXPECT_EQ(colours_in_time("xterm"), 0);
    // A directory where an entry would be is passed over, as ncurses passes it.
    fs::remove(dir_ / "home/.terminfo/x/xterm");
    fs::create_directories(dir_ / "home/.terminfo/x/xterm");
    EXPECT_EQ(colours_in_time("xterm"), 8);
}

TEST_F(TerminfoPlaces, TakeNoNameThatLeadsOutOfTheTree) {
    EXPECT_EQ(colours_in_time("linux"), 8);
    for (const char* name : {"/lib/terminfo/l/linux", "../terminfo/l/linux", "l/linux", ".", "..",
                             "", "no-such-terminal"})
        EXPECT_EQ(colours_in_time(name), 0) << name;
    EXPECT_EQ(terminfo_colours(nullptr), 0);
}

} // namespace
