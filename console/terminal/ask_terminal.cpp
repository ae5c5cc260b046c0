#include "console/terminal/ask_terminal.h"

#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace console {

bool read_input(int fd, KeyDecoder& decoder, std::chrono::milliseconds wait) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(wait.count())) != 1) return true;
    if (!(ready.revents & POLLIN)) return !(ready.revents & (POLLHUP | POLLERR | POLLNVAL));
    char bytes[256];
    const ssize_t count = ::read(fd, bytes, sizeof bytes);
    if (count > 0) {
        decoder.feed(std::string_view(bytes, static_cast<std::size_t>(count)));
        return true;
    }
    // End of input on a terminal, or EIO: it has hung up.
    return count < 0 && (errno == EINTR || errno == EAGAIN);
}

TerminalAnswers ask_terminal(TerminalSession& session, KeyDecoder& decoder, std::string_view query,
                             std::chrono::milliseconds timeout) {
    TerminalAnswers answers;
    if (!session.input_is_terminal() || !session.output_is_terminal()) return answers;
    session.write_all(query);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!answers.complete) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !read_input(session.input_fd(), decoder, left)) break;
        while (decoder.has_reply())
            take_reply(answers, decoder.take_reply());
    }
    return answers;
}

std::pair<int, int> window_pixels(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return {0, 0};
    return {size.ws_xpixel, size.ws_ypixel};
}

} // namespace console
