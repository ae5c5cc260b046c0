#pragma once

#include <atomic>
#include <chrono>
#include <pthread.h>
#include <signal.h>
#include <thread>

namespace test_support {

// Sends a signal to the thread that made it, again and again until it is destroyed (or a
// deadline passes), as a user's kill reaches a program blocked in a system call: one sent
// before the call blocks would be missed. Until then a signal at its default action does
// nothing instead, so one that comes after a run stopped recording cannot end the test.
class RepeatedSignal {
  public:
    explicit RepeatedSignal(int signal_number)
        : signal_number_(signal_number), before_(ignore_meanwhile(signal_number)),
          target_(pthread_self()), thread_([this, signal_number] {
              using namespace std::chrono_literals;
              const auto deadline = std::chrono::steady_clock::now() + 10s;
              while (!done_ && std::chrono::steady_clock::now() < deadline) {
                  std::this_thread::sleep_for(20ms);
                  if (!done_) pthread_kill(target_, signal_number);
              }
          }) {}
    ~RepeatedSignal() {
        done_ = true;
        thread_.join();
        sigaction(signal_number_, &before_, nullptr);
    }
    RepeatedSignal(const RepeatedSignal&) = delete;
    RepeatedSignal& operator=(const RepeatedSignal&) = delete;

  private:
    static void nothing(int) {}
    // A handler that does nothing, not SIG_IGN: a run leaves a signal ignored at its start
    // ignored.
    static struct sigaction ignore_meanwhile(int signal_number) {
        struct sigaction action {};
        struct sigaction before {};
        action.sa_handler = nothing;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, nullptr, &before);
        if (before.sa_handler == SIG_DFL) sigaction(signal_number, &action, nullptr);
        return before;
    }

    int signal_number_;
    struct sigaction before_;
    pthread_t target_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

} // namespace test_support
