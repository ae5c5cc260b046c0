// The main of every GoogleTest program: the tests run in an environment written out in full,
// as the programs they start do. The parts under test read the terminal's kind, the locale and
// the display from the environment, so a desktop's TERM, NO_COLOR or SDL_VIDEODRIVER would
// otherwise change what a test sees. The program starts itself again with that environment
// before anything runs, static initialisers too.
#include "tests/support/environment.h"

#include <cstdio>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* started_over = "ZARN_TEST_HERMETIC";

[[noreturn]] void start_over(char** argv) {
    std::vector<std::string> lines =
        test_support::Environment{{"LANG", "C.UTF-8"}, {started_over, "1"}}.entries();
    std::vector<char*> environment;
    for (std::string& line : lines)
        environment.push_back(line.data());
    environment.push_back(nullptr);
    execve("/proc/self/exe", argv, environment.data());
    std::perror("cannot start the tests over in their own environment");
    std::_Exit(127);
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv(started_over) == nullptr) start_over(argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
