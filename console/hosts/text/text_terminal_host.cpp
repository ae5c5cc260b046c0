#include "console/hosts/text/text_terminal_host.h"

#include "console/system/signals.h"
#include "console/system/steady_clock.h"
#include "console/terminal/encoder.h"
#include "console/terminal/sequences.h"
#include "console/terminal/terminal_replies.h"

#include <algorithm>
#include <unistd.h>

namespace console {
namespace {

constexpr auto draw_interval = std::chrono::microseconds(1'000'000 / 60);
constexpr auto key_check_interval = std::chrono::milliseconds(1);

std::string reset_and_clear() {
    std::string out(reset_colours);
    out += home_and_erase;
    return out;
}

} // namespace

TextTerminalHost::TextTerminalHost(const TerminalLine& line, const TerminalCapabilities& terminal)
    // TERM=dumb takes no escape sequence at all: the screen goes out as text, as to a file.
    : session_(line), terminal_(terminal), drawing_(session_.speaks_sequences() && !terminal.dumb),
      characters_(terminal.codeset), colours_(text_colours_for(terminal)),
      // The first picture waits its turn too: a run shorter than a frame writes only its last.
      last_draw_(SteadyClock::now()) {
    keys_.set_own_key(ctrl_s);
}

TextTerminalHost::~TextTerminalHost() {
    session_.restore();
}

void TextTerminalHost::start_terminal() {
    if (started_) return;
    started_ = true;
    // Typed keys must not garble the board, and reach the program at once; Ctrl+C stays the
    // break key. The terminal's own output flow control is off: the pause key is read between
    // steps, so the program holds before its next step, not at its next write.
    session_.change_modes([this](termios& modes) {
        if (modes.c_cc[VSTOP] != _POSIX_VDISABLE) keys_.set_own_key(modes.c_cc[VSTOP]);
        modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON);
        modes.c_lflag |= ISIG;
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
    });
    session_.enter(hide_cursor, show_cursor);
    session_.enter(autowrap_off, autowrap_on);
    session_.write_all(reset_and_clear());
    ask_terminal();
    shown_.invalidate();
    // The wait for answers is no drawing's time: the first picture still waits its turn.
    last_draw_ = SteadyClock::now();
}

void TextTerminalHost::ask_terminal() {
    Asking where = asking_for(terminal_);
    where.pictures = false;
    if (!where.utf8 && !where.colours) return;
    // On the screen just cleared; the answers are waited for as long as a picture's program
    // waits for them, and a terminal that answers nothing keeps the environment's word.
    TerminalAnswers answers;
    keys_.ask(session_, first_questions(where), answers);
    keys_.ask(session_, string_questions(where, answers), answers);
    terminal_ = with_answers(terminal_, answers);
    characters_ = TerminalCharacters(terminal_.codeset);
    colours_ = text_colours_for(terminal_);
}

void TextTerminalHost::draw(const ScreenModel& screen, bool whole) {
    last_draw_ = SteadyClock::now();
    if (!drawing_ || session_.gone()) return;
    start_terminal();
    if (take_resize()) {
        redraw_all(screen);
        return;
    }
    // A terminal still taking the last picture gets none in between: the next one shows the
    // screen as it is by then, and the program goes on meanwhile. A picture that must be seen
    // (before a wait, at the end) waits its turn.
    if (session_.output_pending()) {
        if (!whole) {
            session_.write_pending();
            return;
        }
        session_.write_all({});
    }
    const auto [rows, columns] = session_.size();
    const std::string out = render_text(screen.text, shown_, rows, columns, characters_, colours_);
    if (whole) {
        session_.write_all(out);
    } else {
        session_.send(out);
    }
}

void TextTerminalHost::redraw_all(const ScreenModel& screen) {
    if (!drawing_ || !started_) return;
    shown_.invalidate();
    const auto [rows, columns] = session_.size();
    std::string out = reset_and_clear();
    out += render_text(screen.text, shown_, rows, columns, characters_, colours_);
    session_.write_all(out);
}

void TextTerminalHost::screen_changed(const ScreenModel& screen) {
    // The modes hold from the first change on, even while drawing waits its turn.
    if (drawing_ && !session_.gone()) start_terminal();
    if (SteadyClock::now() - last_draw_ >= draw_interval) draw(screen, false);
}

void TextTerminalHost::present(const ScreenModel& screen) {
    draw(screen, true);
}

std::string TextTerminalHost::poll_key() {
    if (!session_.reads_keys()) return {};
    keys_.read(session_.input_fd(), std::chrono::milliseconds(0));
    return keys_.take_key().text;
}

bool TextTerminalHost::pause_key_typed() {
    if (!started_ || !session_.reads_keys()) return false;
    // A deal takes thousands of steps, and asking the terminal at each one was most of a run's
    // time; a key is still acted on within a millisecond.
    const auto now = SteadyClock::now();
    if (now - last_key_check_ < key_check_interval) return false;
    last_key_check_ = now;
    bool paused = false;
    // Keys after the pause key in what was typed are the key that ends the pause.
    keys_.read(session_.input_fd(), std::chrono::milliseconds(0));
    while (keys_.has_key())
        paused = keys_.take_key().own;
    return paused;
}

void TextTerminalHost::check_pause(const ScreenModel& screen) {
    if (take_stop_request()) {
        if (drawing_ && started_) {
            // The shell's "Stopped" line goes below the board, not into it.
            std::string out(reset_colours);
            append_cursor_position(out, std::min(session_.size().first, text_rows), 1);
            session_.write_all(out);
        }
        session_.suspend_and_resume();
        redraw_all(screen);
    }
    if (take_continued() || take_resize()) redraw_all(screen);
    if (pause_key_typed()) {
        // Held with the screen as it is, until any other key.
        draw(screen, true);
        wait_for_any_key(screen, true);
    }
}

bool TextTerminalHost::has_keyboard() const {
    // A prompt on a screen nobody sees would wait for ever.
    return session_.reads_keys() && drawing_;
}

void TextTerminalHost::wait_for_any_key(const ScreenModel& screen, bool typed_counts) {
    session_.wait_for_key(
        [this, &screen] {
            if (take_stop_request()) {
                session_.suspend_and_resume();
                redraw_all(screen);
            } else if (take_resize()) {
                redraw_all(screen);
            }
        },
        typed_counts);
}

void TextTerminalHost::wait_key(const ScreenModel& screen) {
    wait_for_any_key(screen, false);
}

void TextTerminalHost::report(const ScreenModel&, std::string_view) {
    // The text screen holds the report; drawing it, or printing it as text, shows the report.
    reported_ = true;
}

void TextTerminalHost::finish(const ScreenModel& screen) {
    if (finished_) return;
    finished_ = true;
    if (drawing_) {
        draw(screen, true);
        const auto [rows, columns] = session_.size();
        // The prompt must come back below the screen, not on its last row.
        if (!shows_all(screen.text, rows, columns) || screen.row > rows) {
            show_as_lines(screen);
            hold();
            return;
        }
        std::string out;
        append_cursor_position(out, std::min(screen.row, rows),
                               std::min({screen.column, text_columns, columns}));
        // The shell's prompt comes back on a line of its own.
        if (screen.column > 1) out += "\r\n";
        out += reset_colours;
        session_.write_all(out);
        session_.restore();
        hold();
        return;
    }
    session_.restore();
    session_.write_all(plain_text(screen.text));
}

void TextTerminalHost::hold() {
    if (closing_note_.empty() || reported_ || !session_.reads_keys()) return;
    // With the terminal given back, as the shell will have it: the cursor shows at the note.
    session_.write_all(closing_note_ + "\r\n");
    // Keys typed during the deal do not count: the note must have been there to be read.
    session_.wait_for_key([this] {
        if (take_stop_request()) session_.suspend_and_resume();
    });
}

void TextTerminalHost::show_as_lines(const ScreenModel& screen) {
    // A terminal too small for the screen would show it cut without a word: it gets the
    // screen as lines, which it wraps and scrolls as it must, and a word on why.
    std::string out = reset_and_clear();
    session_.write_all(out);
    session_.restore();
    out = text_lines(screen.text, characters_, colours_);
    out += "Terminal too small for " + std::to_string(text_columns) + " x " +
           std::to_string(text_rows) + ": shown above as lines.\r\n";
    session_.write_all(out);
}

} // namespace console
