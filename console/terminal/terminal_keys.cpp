#include "console/terminal/terminal_keys.h"

#include <unistd.h>
#include <utility>

namespace console {

TerminalKeys::TerminalKeys(std::function<Clock::time_point()> now)
    : now_(std::move(now)), last_read_(now_()) {}

void TerminalKeys::set_own_key(unsigned char key) {
    own_key_ = key == static_cast<unsigned char>(_POSIX_VDISABLE) ? 0 : key;
}

Input TerminalKeys::read(int fd, std::chrono::milliseconds wait) {
    const Input input = read_input(fd, decoder_, wait);
    came(input.bytes != 0);
    return input;
}

void TerminalKeys::take_in(std::string_view bytes) {
    decoder_.feed(bytes);
    came(!bytes.empty());
}

void TerminalKeys::ask(TerminalSession& session, const Questions& questions,
                       TerminalAnswers& answers) {
    ask_terminal(session, decoder_, questions, answers);
    // The wait for answers timed its own half-read sequences.
    last_read_ = now_();
}

void TerminalKeys::came(bool bytes) {
    const auto now = now_();
    // A half-read key or answer times out only by time in which nothing more came.
    if (!bytes)
        decoder_.elapse(std::chrono::duration_cast<std::chrono::microseconds>(now - last_read_));
    last_read_ = now;
}

TerminalKeys::Key TerminalKeys::take_key() {
    Key key{decoder_.take_key()};
    key.own = own_key_ != 0 && key.text.size() == 1 &&
              static_cast<unsigned char>(key.text[0]) == own_key_;
    return key;
}

} // namespace console
