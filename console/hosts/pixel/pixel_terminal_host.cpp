#include "console/hosts/pixel/pixel_terminal_host.h"

#include "console/model/vga_palette.h"
#include "console/system/signals.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <tuple>
#include <unistd.h>

namespace console {
namespace {

// Presenting more often than this costs bytes and terminal time for nothing the eye can use.
constexpr auto present_interval = std::chrono::microseconds(1'000'000 / 30);

} // namespace

bool PixelTerminalHost::usable() {
    return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

PixelTerminalHost::PixelTerminalHost(int in_fd, int out_fd, const TerminalCapabilities& terminal)
    : session_(in_fd, out_fd), presenter_(style_for(terminal), terminal.colours, vga_palette()),
      pacer_(std::chrono::duration_cast<FramePacer::Clock::duration>(present_interval)) {}

PixelTerminalHost::~PixelTerminalHost() {
    session_.restore();
}

bool PixelTerminalHost::open_graphics() {
    if (graphics_open_) return true;
    // Every key reaches the program, Ctrl+C and Ctrl+S included; the suspend key is noted so
    // that Ctrl+Z still stops the program as the user expects.
    session_.change_modes([this](termios& modes) {
        suspend_key_ = modes.c_cc[VSUSP];
        modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
        modes.c_cc[VMIN] = 0;
        modes.c_cc[VTIME] = 0;
    });
    // Colours reset before leaving, so the shell's prompt does not inherit black.
    session_.enter("\x1b[?1049h", "\x1b[0m\x1b[?1049l");
    session_.enter("\x1b[?25l", "\x1b[?25h");
    // The bottom right cell must never scroll the picture.
    session_.enter("\x1b[?7l", "\x1b[?7h");
    graphics_open_ = true;
    shown_valid_ = false;
    std::tie(rows_, columns_) = session_.size();
    return true;
}

void PixelTerminalHost::write(std::string_view bytes) {
    if (bytes.empty()) return;
    session_.write_all(bytes);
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
    const PixelPresenter::Previous previous{*rendered_, shown_};
    CellGrid next =
        presenter_.render(screen.graphics, columns_, rows_, rendered_valid_ ? &previous : nullptr);
    write(encode_changes(shown_valid_ ? &shown_ : nullptr, next));
    shown_ = std::move(next);
    shown_valid_ = true;
    *rendered_ = screen.graphics;
    rendered_valid_ = true;
}

void PixelTerminalHost::suspend() {
    session_.suspend_and_resume();
    // The terminal may have changed size, and the screen was the shell's while we were away.
    std::tie(rows_, columns_) = session_.size();
    shown_valid_ = false;
}

void PixelTerminalHost::present(const ScreenModel& screen) {
    draw(screen);
}

void PixelTerminalHost::act_on_signals() {
    if (take_stop_request()) suspend();
    if (take_resize() || take_continued()) {
        std::tie(rows_, columns_) = session_.size();
        shown_valid_ = false; // the next frame redraws it all, at once
    }
}

void PixelTerminalHost::pace_frame(const ScreenModel& screen, int frames_per_second) {
    act_on_signals();
    if (!shown_valid_ || pacer_.presentation_due()) {
        draw(screen);
        pacer_.presented();
    }
    pacer_.wait_for_frame(frames_per_second);
}

std::string PixelTerminalHost::poll_key() {
    act_on_signals();
    if (lost_ || !session_.input_is_terminal()) return {};

    const auto now = std::chrono::steady_clock::now();
    if (last_poll_ != std::chrono::steady_clock::time_point{}) {
        decoder_.elapse(std::chrono::duration_cast<std::chrono::microseconds>(now - last_poll_));
    }
    last_poll_ = now;

    pollfd ready{session_.input_fd(), POLLIN, 0};
    if (::poll(&ready, 1, 0) == 1) {
        if (ready.revents & POLLIN) {
            char bytes[64];
            const ssize_t count = ::read(session_.input_fd(), bytes, sizeof bytes);
            if (count > 0) {
                decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)));
            } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
                // End of input on a terminal, or EIO: it has hung up.
                terminal_lost();
            }
        } else if (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            terminal_lost();
        }
    }
    while (decoder_.has_key()) {
        std::string key = decoder_.take_key();
        if (suspend_key_ != 0 && key.size() == 1 &&
            static_cast<unsigned char>(key[0]) == suspend_key_) {
            suspend();
            continue;
        }
        return key;
    }
    return {};
}

bool PixelTerminalHost::has_keyboard() const {
    return session_.input_is_terminal() && session_.output_is_terminal() && !lost_;
}

void PixelTerminalHost::wait_key(const ScreenModel&) {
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
    // Keys typed or pasted after the one that ended the screen saver were meant for it, not
    // for the shell that gets the terminal back.
    session_.discard_input();
    session_.restore();
    session_.discard_input();
    graphics_open_ = false;
}

} // namespace console
