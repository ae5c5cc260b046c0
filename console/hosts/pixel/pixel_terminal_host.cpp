#include "console/hosts/pixel/pixel_terminal_host.h"

#include "console/hosts/pixel/kitty_image.h"
#include "console/hosts/pixel/way_of_drawing.h"
#include "console/system/signals.h"
#include "console/system/steady_clock.h"
#include "console/terminal/ask_terminal.h"
#include "console/terminal/sequences.h"
#include "console/terminal/terminal_size.h"

#include <algorithm>
#include <csignal>
#include <poll.h>
#include <unistd.h>

namespace console {
namespace {

// Presenting more often than this costs bytes and terminal time for nothing the eye can use.
constexpr auto present_interval = std::chrono::microseconds(1'000'000 / 30);

// The end of a run waits this long at most for the answers still owed: a terminal that takes
// longer is taken not to answer at all.
constexpr auto longest_wait_for_owed = std::chrono::milliseconds(1000);

std::string_view request_of(Asked kind) {
    return kind == Asked::status ? status_request : cursor_position_request;
}

} // namespace

bool PixelTerminalHost::usable(const TerminalLine& line, const TerminalCapabilities& terminal) {
    // TERM=dumb can draw nothing, pixels least of all.
    return line.keys_in && line.sequences_out && !terminal.dumb;
}

PixelTerminalHost::PixelTerminalHost(const TerminalLine& line, const TerminalCapabilities& terminal)
    : session_(line), terminal_(terminal),
      questions_([out_fd = line.out_fd](int width, int height) {
          return terminal_size(out_fd, width, height);
      }) {}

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
    // Colours reset before leaving, so the shell's prompt does not inherit black. The picture
    // is erased first: where the alternate screen is ignored (GNU screen with altscreen off,
    // xterm told to inhibit it) it was drawn on the user's own screen, and the prompt would
    // come back in the middle of it.
    session_.enter(enter_alternate_screen, std::string(reset_colours) +
                                               std::string(home_and_erase) +
                                               std::string(leave_alternate_screen));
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
    const TerminalAnswers& answers = questions_.answers();
    if (answers.status) {
        pacing_ = Asked::status;
    } else if (answers.cursor_column > 0) {
        pacing_ = Asked::cursor_position;
    } else {
        // The start-up round's last answer may still come, late: it is a report, not a key.
        late_report_until_ = SteadyClock::now() + OwedAnswers::written_off_after;
        expect_answers();
    }
    terminal_ = with_answers(terminal_, answers);
    // Made after the answers: the colours may be more than the environment said.
    sink_ = make_picture_sink(way_of_drawing(answers, terminal_.no_colour), terminal_);
    // The image goes with the program, also when it stops for a while.
    if (draws_kitty_images(sink_->way())) session_.enter("", kitty_delete_picture());
}

void PixelTerminalHost::write(std::string_view bytes) {
    if (bytes.empty()) return;
    // Never waits for the terminal: keys are read while it takes the rest.
    session_.send(bytes);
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
    expect_answers();
    // While the last question is still owed, past its deadline, the drawings go unpaced: the
    // answer will tell when it comes.
    if (pacing_ && !owed_.owes(*pacing_) && !lost_) {
        write(request_of(*pacing_));
        flow_.echo_requested();
        awaited_ = owed_.asked(*pacing_, SteadyClock::now());
        expect_answers();
    }
}

void PixelTerminalHost::expect_answers() {
    if (pacing_ && owed_.write_off(SteadyClock::now(), *pacing_)) {
        // Unanswered once: not asked again. The cursor position answers wherever the device
        // attributes do; past it, no question paces the drawings.
        const bool cursor_answers = questions_.answers().cursor_column > 0;
        pacing_ = pacing_ == Asked::status && cursor_answers
                      ? std::optional<Asked>(Asked::cursor_position)
                      : std::nullopt;
    }
    // An answer owed, should it come in pieces or late, must not be taken for keys.
    keys_.await_answers(owed_.owes());
    keys_.await_cursor_reports(owed_.owes(Asked::cursor_position) ||
                               SteadyClock::now() < late_report_until_);
}

bool PixelTerminalHost::output_ready() {
    expect_answers();
    return !session_.output_pending() && !flow_.awaiting_echo() && flow_.ready();
}

Input PixelTerminalHost::read_keys(std::chrono::milliseconds wait) {
    wait = write_while_waiting(wait);
    const Input input = keys_.read(session_.input_fd(), wait);
    if (!input.open) terminal_lost();
    take_replies();
    return input;
}

std::chrono::milliseconds PixelTerminalHost::write_while_waiting(std::chrono::milliseconds wait) {
    const auto end = SteadyClock::now() + wait;
    while (session_.output_pending() && !session_.gone()) {
        pollfd ready[2] = {{session_.input_fd(), POLLIN, 0}, {session_.output_fd(), POLLOUT, 0}};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - SteadyClock::now());
        const int count = ::poll(ready, 2, static_cast<int>(std::max<long>(left.count(), 0)));
        // A signal ends the wait as it ends a wait for keys alone.
        if (count < 0) return std::chrono::milliseconds(0);
        if (count == 0 || ready[0].revents != 0) break;
        session_.write_pending();
    }
    if (session_.gone()) terminal_lost();
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(end - SteadyClock::now()),
                    std::chrono::milliseconds(0));
}

void PixelTerminalHost::take_replies() {
    bool any = false;
    while (keys_.has_reply()) {
        const std::string reply = keys_.take_reply();
        any = true;
        // An answer pays its own question: a late one never stands in for the newest.
        const std::optional<Asked> kind = answer_kind(reply);
        if (kind && owed_.answered(*kind, SteadyClock::now()) == awaited_ && awaited_ != 0) {
            awaited_ = 0;
            flow_.echo_answered();
        }
        if (questions_.take_reply(reply)) forget_shown();
    }
    if (any) {
        keys_.hold_answers_for(owed_.split_allowance());
        expect_answers();
    }
}

void PixelTerminalHost::wait_for_answers_owed() {
    const auto now = SteadyClock::now();
    const auto until = std::min(owed_.settled_by(now), now + longest_wait_for_owed);
    while (owed_.owes() && !lost_ && pending_termination() == 0) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - SteadyClock::now());
        if (left.count() <= 0) break;
        read_keys(std::min(left, std::chrono::milliseconds(10)));
    }
}

bool PixelTerminalHost::shown() const {
    return sink_ && sink_->shows();
}

void PixelTerminalHost::forget_shown() {
    if (sink_) sink_->forget();
}

void PixelTerminalHost::suspend() {
    session_.suspend_and_resume();
    // The terminal may have changed size while we were away, unseen (a resize signals the
    // foreground, the shell then): the size read again, and the pixels asked again where only
    // the terminal's answer tells them. The screen was the shell's meanwhile.
    ask_size_again();
    forget_shown();
}

void PixelTerminalHost::ask_size_again() {
    const std::string_view question = questions_.resized();
    write(question);
    if (!question.empty()) {
        owed_.asked(Asked::window_pixels, SteadyClock::now());
        expect_answers();
    }
}

void PixelTerminalHost::present(const ScreenModel& screen) {
    draw(screen);
}

void PixelTerminalHost::act_on_signals() {
    if (take_stop_request()) suspend();
    if (take_resize() || take_continued()) {
        // The rest of a drawing for the old size is stale: dropped, not waited for.
        if (session_.output_pending()) session_.drop_unread_output();
        ask_size_again();
        forget_shown(); // the next frame redraws it all, at once
    }
}

Host::Presenting PixelTerminalHost::presenting() {
    act_on_signals();
    // Frames are dropped while the terminal is still taking the last drawing: the next one
    // shows the model as it is by then.
    if (session_.output_pending()) return {present_interval, Presenting::Now::not_yet};
    if (!shown()) return {present_interval, Presenting::Now::at_once};
    return {present_interval,
            output_ready() ? Presenting::Now::when_due : Presenting::Now::not_yet};
}

void PixelTerminalHost::wait_until(std::chrono::steady_clock::time_point deadline) {
    if (lost_ || !session_.reads_keys()) {
        sleep_until_steady(deadline);
        return;
    }
    // Answers to the status requests are taken on the way, and the wait goes on; a key, a
    // signal or the deadline ends it.
    while (!keys_.has_key() && pending_termination() == 0 && !lost_) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0 || read_keys(left).bytes == 0) return;
    }
}

std::string PixelTerminalHost::poll_key() {
    act_on_signals();
    if (lost_ || !session_.reads_keys()) return {};

    read_keys(std::chrono::milliseconds(0));
    while (keys_.has_key()) {
        TerminalKeys::Key key = keys_.take_key();
        if (!key.own) return std::move(key.text);
        suspend();
    }
    return {};
}

bool PixelTerminalHost::has_keyboard() const {
    return session_.reads_keys() && session_.speaks_sequences() && !lost_;
}

void PixelTerminalHost::wait_key(const ScreenModel&) {
    // An answer must not arrive while a key is awaited, and count as that key.
    wait_for_answers_owed();
    if (lost_) return;
    session_.wait_for_key([this] {
        if (take_stop_request()) session_.suspend_and_resume();
    });
}

void PixelTerminalHost::report(const ScreenModel&, std::string_view text) {
    // The report belongs on the user's own screen, below what they had there, and at once,
    // not behind the rest of a picture.
    if (graphics_open_) {
        session_.drop_unread_output();
        session_.restore();
        graphics_open_ = false;
    }
    session_.write_all(text);
    if (session_.gone()) terminal_lost();
}

void PixelTerminalHost::finish(const ScreenModel&) {
    if (finished_) return;
    finished_ = true;
    if (graphics_open_) {
        // The picture is left behind: what of it the terminal has not read yet (seconds of it
        // on a slow link) must not hold up the main screen. A question still kept never went
        // out, so no answer to it will come.
        const bool all_out = !session_.output_pending();
        session_.drop_unread_output();
        // The answers still owed must reach us, not the shell.
        if (all_out) wait_for_answers_owed();
    } else {
        wait_for_answers_owed();
    }
    // Keys typed or pasted after the one that ended the screen saver were meant for it, not
    // for the shell that gets the terminal back.
    session_.discard_input();
    session_.restore();
    session_.discard_input();
    graphics_open_ = false;
}

} // namespace console
