#pragma once

#include "tests/support/environment.h"

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// The one way a test starts a process: a program on a terminal of its own, or a part of the
// test itself forked to run as a process. Both fork while the test has no thread but its main
// one (a thread holding a lock at the fork, the allocator's under the sanitizers, would leave
// the child stuck on it), and a program gets only the environment the test wrote out for it.
namespace test_support {

using namespace std::chrono_literals;

// How long a test waits for what must come promptly (a key or signal ends the run, an answer
// is taken) before it calls it lost: a guard against a hang, with room for a loaded two-core
// machine running a sanitized build. How prompt it really is, a benchmark measures.
inline constexpr std::chrono::milliseconds promptly = 3s;
// How long a test waits for anything else (a start, a first picture, a drained terminal).
inline constexpr std::chrono::milliseconds patiently = 10s;

// The number of threads this process runs.
inline int thread_count() {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return -1;
    int count = 0;
    while (const dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
    return count;
}

// A process the test started. It is killed and reaped when the test lets go of it, so that no
// failed test leaves one behind.
class Child {
  public:
    Child() = default;
    explicit Child(pid_t pid) : pid_(pid) {}
    Child(Child&& other) noexcept
        : pid_(std::exchange(other.pid_, -1)), status_(other.status_), ended_(other.ended_) {}
    Child& operator=(Child&& other) noexcept {
        std::swap(pid_, other.pid_);
        std::swap(status_, other.status_);
        std::swap(ended_, other.ended_);
        return *this;
    }
    ~Child() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0; }

    // Waits for the process to end, at most `limit`; whether it did, its status in `status`.
    bool ended(int& status, std::chrono::milliseconds limit = patiently) {
        if (!ended_ && !changed(status_, 0, limit)) return false;
        ended_ = true;
        status = status_;
        return true;
    }
    // Its status once ended within `limit`, or -1 while it still runs.
    int exit_status(std::chrono::milliseconds limit) {
        int status = -1;
        return ended(status, limit) ? status : -1;
    }
    // Waits for it to stop (Ctrl+Z), at most `limit`; whether it did. `status` tells how.
    bool stopped(int& status, std::chrono::milliseconds limit = patiently) {
        if (!changed(status, WUNTRACED, limit)) return false;
        if (!WIFSTOPPED(status)) {
            ended_ = true;
            status_ = status;
        }
        return true;
    }

  private:
    bool changed(int& status, int options, std::chrono::milliseconds limit) {
        if (pid_ <= 0) return false;
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const pid_t got = waitpid(pid_, &status, options | WNOHANG);
            if (got == pid_) return true;
            if (got < 0 || std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(1ms);
        }
    }

    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

// Runs `body` in a process of its own, which ends with _exit(0) if `body` returns.
inline Child fork_child(const std::function<void()>& body) {
    if (const int threads = thread_count(); threads != 1) {
        ADD_FAILURE() << threads << " threads at a fork: one of them may hold a lock for good";
        return Child{};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    if (pid < 0) ADD_FAILURE() << "cannot fork";
    return Child{pid};
}

// A program and what it is started with.
struct Program {
    std::vector<std::string> arguments; // the program's path first
    Environment environment;
};

// Starts `program` with `terminal` (a pseudo-terminal's slave) as its controlling terminal and
// standard streams, in a session of its own, as a user starts it in a terminal. Every other
// descriptor the test holds (`close_in_child`, the far end) is closed in it.
inline Child start_on_terminal(int terminal, const Program& program,
                               std::vector<int> close_in_child = {}) {
    // Made before the fork, so that the child only calls what is safe to call there.
    std::vector<std::string> lines = program.environment.entries();
    std::vector<char*> environment;
    for (std::string& line : lines)
        environment.push_back(line.data());
    environment.push_back(nullptr);
    std::vector<std::string> arguments = program.arguments;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return fork_child([&] {
        setsid();
        ioctl(terminal, TIOCSCTTY, 0);
        for (int fd = 0; fd < 3; ++fd)
            dup2(terminal, fd);
        for (const int fd : close_in_child)
            if (fd > 2) close(fd);
        if (terminal > 2) close(terminal);
        execve(argv[0], argv.data(), environment.data());
        _exit(127);
    });
}

} // namespace test_support
