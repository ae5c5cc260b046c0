#include "console/system/signals.h"
#include "tests/support/launcher.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using console::TerminationEndsAtOnce;

// Status 3 tells the child lived on to the end with a termination recorded; 4, with none.
void live_on() {
    _exit(console::pending_termination() != 0 ? 3 : 4);
}

struct Case {
    std::string name;
    std::function<void()> body;
    int signal_died_of; // 0: lived on to exit with `status`
    int status;
};

// Where a termination only is recorded and where it ends the process there and then.
TEST(TerminationEndsAtOnce, EndsTheProcessOnlyWhileOpen) {
    const Case cases[] = {
        {"outside a region, recorded", [] { std::raise(SIGTERM); }, 0, 3},
        {"inside, at once",
         [] {
             const TerminationEndsAtOnce region(false);
             std::raise(SIGTERM);
         },
         SIGTERM, 0},
        {"one recorded before, asked to count it",
         [] {
             std::raise(SIGINT);
             const TerminationEndsAtOnce region(true);
             _exit(5);
         },
         SIGINT, 0},
        {"one recorded before, left to the loop; the next ends it",
         [] {
             std::raise(SIGTERM);
             const TerminationEndsAtOnce region(false);
             std::raise(SIGHUP);
         },
         SIGHUP, 0},
        {"a broken pipe stays the writer's to see",
         [] {
             const TerminationEndsAtOnce region(true);
             std::raise(SIGPIPE);
         },
         0, 3},
        {"after the region, recorded again",
         [] {
             { const TerminationEndsAtOnce region(false); }
             std::raise(SIGTERM);
         },
         0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::Child child = test_support::fork_child([&] {
            // Whatever ignored them for the test runner (a background job ignores SIGINT).
            for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
                std::signal(signal_number, SIG_DFL);
            console::install_signal_recorders();
            c.body();
            live_on();
        });
        int status = 0;
        ASSERT_TRUE(child.ended(status));
        if (c.signal_died_of != 0) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_died_of) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << status;
        }
    }
}

} // namespace
