#include "console/hosts/pixel/pixel_terminal_host.h"

#include "console/hosts/pixel/kitty_image.h"
#include "console/hosts/pixel/way_of_drawing.h"
#include "console/system/signals.h"
#include "console/terminal/ask_terminal.h"
#include "console/terminal/encoder.h"
#include "console/terminal/terminal_size.h"

#include <csignal>
#include <unistd.h>

namespace console {
namespace {

// Presenting more often than this costs bytes and terminal time for nothing the eye can use.
constexpr auto present_interval = std::chrono::microseconds(1'000'000 / 30);

} // namespace

bool PixelTerminalHost::usable(const TerminalCapabilities& terminal) {
    // TERM=dumb can draw nothing, pixels least of all.
    return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1 && !terminal.dumb;
}

PixelTerminalHost::PixelTerminalHost(int in_fd, int out_fd, const TerminalCapabilities& terminal)
    : session_(in_fd, out_fd), terminal_(terminal),
      questions_([out_fd](int width, int height) { return terminal_size(out_fd, width, height); }) {
}

PixelTerminalHost::~PixelTerminalHost() {
    session_.restore();
}

bool PixelTerminalHost::open_graphics() {
    if (graphics_open_) return true;
    // Every key reaches the program, Ctrl+C and Ctrl+S included; the suspend key is noted so
    // that Ctrl+Z still stops the program as the user expects.
    session_.change_modes([this](termios& modes) {
        keys_.set_own_key(modes.c_cc[VSUSP]);
        modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
        modes.c_cc[VMIN] = 0;
        modes.c_cc[VTIME] = 0;
    });
    // Colours reset before leaving, so the shell's prompt does not inherit black.
    session_.enter(enter_alternate_screen,
                   std::string(reset_colours) + std::string(leave_alternate_screen));
    session_.enter(hide_cursor, show_cursor);
    // The bottom right cell must never scroll the picture.
    session_.enter(autowrap_off, autowrap_on);
    graphics_open_ = true;
    ask_terminal_once();
    forget_shown();
    questions_.read_size();
    return true;
}

void PixelTerminalHost::ask_terminal_once() {
    if (!questions_.ask_once(keys_, session_, asking_for(terminal_))) return;
    terminal_ = with_answers(terminal_, questions_.answers());
    drawing_ = way_of_drawing(questions_.answers(), terminal_.no_colour,
                              questions_.size().pixel_width > 0);
    terminal_.pixels = drawing_ == WayOfDrawing::sixel   ? PixelProtocol::sixel
                       : drawing_ == WayOfDrawing::cells ? PixelProtocol::none
                                                         : PixelProtocol::kitty;
    // Made after the answers: the colours may be more than the environment said.
    sink_ = make_picture_sink(drawing_, terminal_);
    // The image goes with the program, also when it stops for a while.
    if (terminal_.pixels == PixelProtocol::kitty) session_.enter("", kitty_delete_picture());
}

void PixelTerminalHost::write(std::string_view bytes) {
    if (bytes.empty()) return;
    session_.write_all(bytes);
    flow_.wrote(bytes.size());
    if (session_.gone()) terminal_lost();
}

void PixelTerminalHost::terminal_lost() {
    if (lost_) return;
    lost_ = true;
    // Nobody is left to press a key: the run ends as a hang-up ends it.
    std::raise(SIGHUP);
}

void PixelTerminalHost::draw(const ScreenModel& screen) {
    if (!graphics_open_ || lost_ || screen.mode != ScreenMode::graphics) return;
    const TerminalSize& size = questions_.size();
    const Drawing drawing =
        sink_->draw(screen.graphics, {size.columns, size.rows, size.pixel_width, size.pixel_height},
                    flow_.link_rate());
    if (drawing.picture) flow_.picture_sent(drawing.bytes.size(), drawing.at_least);
    write(drawing.bytes);
    if (questions_.answers().complete && !lost_) {
        write(status_request);
        flow_.echo_requested();
        // Its answer, should it come in pieces, must not be taken for keys.
        keys_.await_answers(true);
    }
}

bool PixelTerminalHost::output_ready() {
    if (flow_.awaiting_echo()) return false;
    // Past its deadline the answer is no longer awaited; should it still come, it is an answer.
    keys_.await_answers(false);
    return flow_.ready();
}

Input PixelTerminalHost::read_keys(std::chrono::milliseconds wait) {
    const Input input = keys_.read(session_.input_fd(), wait);
    if (!input.open) terminal_lost();
    take_replies();
    return input;
}

void PixelTerminalHost::take_replies() {
    while (keys_.has_reply()) {
        const std::string reply = keys_.take_reply();
        if (reply == status_answer && flow_.echo_answered()) keys_.await_answers(false);
        if (questions_.take_reply(reply)) forget_shown();
    }
}

void PixelTerminalHost::wait_for_echo() {
    // Its answer must not arrive while a key is awaited, and count as that key.
    while (flow_.awaiting_echo() && !lost_)
        read_keys(std::chrono::milliseconds(10));
}

bool PixelTerminalHost::shown() const {
    return sink_ && sink_->shows();
}

void PixelTerminalHost::forget_shown() {
    if (sink_) sink_->forget();
}

void PixelTerminalHost::suspend() {
    session_.suspend_and_resume();
    // The terminal may have changed size, and the screen was the shell's while we were away.
    questions_.read_size();
    forget_shown();
}

void PixelTerminalHost::present(const ScreenModel& screen) {
    draw(screen);
}

void PixelTerminalHost::act_on_signals() {
    if (take_stop_request()) suspend();
    if (take_resize() || take_continued()) {
        write(questions_.resized());
        forget_shown(); // the next frame redraws it all, at once
    }
}

Host::Presenting PixelTerminalHost::presenting() {
    act_on_signals();
    if (!shown()) return {present_interval, Presenting::Now::at_once};
    return {present_interval,
            output_ready() ? Presenting::Now::when_due : Presenting::Now::not_yet};
}

void PixelTerminalHost::wait_until(std::chrono::steady_clock::time_point deadline) {
    if (lost_ || !session_.input_is_terminal()) {
        sleep_until_steady(deadline);
        return;
    }
    // Answers to the status requests are taken on the way, and the wait goes on; a key, a
    // signal or the deadline ends it.
    while (!keys_.has_key() && pending_termination() == 0 && !lost_) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || read_keys(left).bytes == 0) return;
    }
}

std::string PixelTerminalHost::poll_key() {
    act_on_signals();
    if (lost_ || !session_.input_is_terminal()) return {};

    read_keys(std::chrono::milliseconds(0));
    while (keys_.has_key()) {
        TerminalKeys::Key key = keys_.take_key();
        if (!key.own) return std::move(key.text);
        suspend();
    }
    return {};
}

bool PixelTerminalHost::has_keyboard() const {
    return session_.input_is_terminal() && session_.output_is_terminal() && !lost_;
}

void PixelTerminalHost::wait_key(const ScreenModel&) {
    wait_for_echo();
    if (lost_) return;
    session_.wait_for_key([this] {
        if (take_stop_request()) session_.suspend_and_resume();
    });
}

void PixelTerminalHost::report(const ScreenModel&, std::string_view text) {
    // The report belongs on the user's own screen, below what they had there.
    if (graphics_open_) {
        session_.restore();
        graphics_open_ = false;
    }
    write(text);
}

void PixelTerminalHost::finish(const ScreenModel&) {
    if (finished_) return;
    finished_ = true;
    // The answer to the last status request must reach us, not the shell.
    wait_for_echo();
    // Keys typed or pasted after the one that ended the screen saver were meant for it, not
    // for the shell that gets the terminal back.
    session_.discard_input();
    session_.restore();
    session_.discard_input();
    graphics_open_ = false;
}

} // namespace console
