#include "console/terminal/ask_terminal.h"

#include "console/system/signals.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace console {
namespace {

// What one call reads at most: a terminal flooding answers must not keep it from returning.
constexpr std::size_t most_per_call = 1 << 20;
// The longest a single wait for answers sleeps: a terminating signal that came just before it
// began does not interrupt it, and must still end the run at once.
constexpr std::chrono::milliseconds longest_sleep{50};

} // namespace

Input read_input(int fd, KeyDecoder& decoder, std::chrono::milliseconds wait) {
    Input input;
    int timeout = static_cast<int>(wait.count());
    // A terminal hands over at most its input buffer (4 kB) a read; more on the stack would only
    // risk a small stack.
    char bytes[4096];
    while (input.bytes < most_per_call) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, timeout) != 1) break;
        timeout = 0; // the rest is only what is there already
        if (!(ready.revents & POLLIN)) {
            input.open = !(ready.revents & (POLLHUP | POLLERR | POLLNVAL));
            break;
        }
        const ssize_t count = ::read(fd, bytes, sizeof bytes);
        if (count <= 0) {
            // End of input on a terminal, or EIO: it has hung up.
            input.open = count < 0 && (errno == EINTR || errno == EAGAIN);
            break;
        }
        decoder.feed(std::string_view(bytes, static_cast<std::size_t>(count)));
        input.bytes += static_cast<std::size_t>(count);
    }
    return input;
}

void ask_terminal(TerminalSession& session, KeyDecoder& decoder, const Questions& questions,
                  TerminalAnswers& answers, std::chrono::milliseconds limit) {
    if (!session.reads_keys() || !session.speaks_sequences()) return;
    if (questions.text.empty()) return;
    session.write_all(questions.text);
    auto last = AnswerWait::Clock::now();
    AnswerWait wait(last, limit, KeyDecoder::answer_timeout);
    // Whether the device attributes came, for this round.
    answers.complete = false;
    bool nearly = false;
    decoder.await_answers(true);
    decoder.await_cursor_reports(questions.cursor_last);
    for (;;) {
        const auto now = AnswerWait::Clock::now();
        const bool answered = questions.cursor_last ? answers.cursor_column > 0 : answers.complete;
        if (questions.cursor_last && answers.complete && !nearly) {
            nearly = true;
            wait.nearly_answered(now);
        }
        const auto left = wait.next_wait(now, answered, decoder.holding_answer());
        if (left.count() <= 0) break;
        const Input input = read_input(session.input_fd(), decoder, std::min(left, longest_sleep));
        // Time counts for a half-read sequence only while nothing more came.
        const auto after = AnswerWait::Clock::now();
        if (input.bytes == 0)
            decoder.elapse(std::chrono::duration_cast<std::chrono::microseconds>(after - last));
        last = after;
        while (decoder.has_reply())
            take_reply(answers, decoder.take_reply());
        // A terminating signal ends the wait: the run's own end must not sit out the limit.
        if (!input.open || pending_termination() != 0) break;
    }
    decoder.await_cursor_reports(false);
    decoder.await_answers(false);
}

} // namespace console
