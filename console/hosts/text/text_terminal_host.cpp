#include "console/hosts/text/text_terminal_host.h"

#include "console/model/cp437.h"
#include "console/system/signals.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

namespace console {
namespace {

// Code page 437 shows pictures where ASCII has control codes; a terminal must never receive
// those as controls.
constexpr char32_t control_pictures[32] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

char32_t glyph_of(std::uint8_t code) {
    if (code < 32) return control_pictures[code];
    if (code == 127) return U'\u2302';
    return cp437_to_unicode(code);
}

char stand_in(std::uint8_t code) {
    if (code < 128) return static_cast<char>(code);
    if ((code >= 176 && code <= 178) || (code >= 219 && code <= 223)) return '#';
    if (code == 196 || code == 205) return '-';
    if (code == 179 || code == 186) return '|';
    if (code >= 180 && code <= 218) return '+';
    return '?';
}

// PC colour order (blue first) onto ANSI's (red first).
constexpr int ansi_of[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_number(std::string& out, int n) {
    out += std::to_string(n);
}

void move_to(std::string& out, int row, int column) {
    out += "\x1b[";
    if (row != 1 || column != 1) {
        append_number(out, row);
        if (column != 1) {
            out += ';';
            append_number(out, column);
        }
    }
    out += 'H';
}

void set_colours(std::string& out, ShownText& shown, const TextCell& cell) {
    const bool fg = cell.foreground != shown.foreground;
    const bool bg = cell.background != shown.background;
    if (!fg && !bg) return;
    out += "\x1b[";
    if (fg) {
        const int base = cell.foreground < 8 ? 30 : 90;
        append_number(out, base + ansi_of[cell.foreground & 7]);
    }
    if (bg) {
        if (fg) out += ';';
        const int base = cell.background < 8 ? 40 : 100;
        append_number(out, base + ansi_of[cell.background & 7]);
    }
    out += 'm';
    shown.foreground = cell.foreground;
    shown.background = cell.background;
}

std::string terminal_codeset() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset ? codeset : "ANSI_X3.4-1968";
}

constexpr auto draw_interval = std::chrono::microseconds(1'000'000 / 60);
const char* const reset_and_clear = "\x1b[0m\x1b[H\x1b[2J";

} // namespace

TerminalGlyphs::TerminalGlyphs(const std::string& codeset) {
    iconv_t converter = iconv_open(codeset.c_str(), "UTF-32LE");
    const bool usable = converter != reinterpret_cast<iconv_t>(-1);
    for (int code = 0; code < 256; ++code) {
        const char32_t c = glyph_of(static_cast<std::uint8_t>(code));
        std::string& bytes = bytes_[code];
        if (usable) {
            unsigned char in[4] = {
                static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
            char out[16] = {};
            char* in_ptr = reinterpret_cast<char*>(in);
            char* out_ptr = out;
            std::size_t in_left = sizeof in;
            std::size_t out_left = sizeof out;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            if (iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left) !=
                    static_cast<std::size_t>(-1) &&
                in_left == 0) {
                bytes.assign(out, out_ptr);
            }
        }
        // An unknown set, or a character it lacks (or would send as a control): plain ASCII.
        const bool control = bytes.size() == 1 && (static_cast<unsigned char>(bytes[0]) < 32 ||
                                                   static_cast<unsigned char>(bytes[0]) == 127);
        if (bytes.empty() || control) {
            const char ascii = stand_in(static_cast<std::uint8_t>(code));
            bytes.assign(1, ascii < 32 || ascii == 127 ? '?' : ascii);
        }
    }
    if (usable) iconv_close(converter);
}

void ShownText::invalidate() {
    cells.fill(invalid);
    foreground = -1;
    background = -1;
    row = 0;
    column = 0;
}

std::string render_text(const TextScreen& screen, ShownText& shown, int rows, int columns,
                        const TerminalGlyphs& glyphs) {
    std::string out;
    const int last_row = std::min(rows, text_rows);
    const int last_column = std::min(columns, text_columns);
    for (int row = 1; row <= last_row; ++row) {
        for (int column = 1; column <= last_column; ++column) {
            const TextCell& cell = screen.at(row, column);
            TextCell& old = shown.cells[(row - 1) * text_columns + (column - 1)];
            if (cell == old) continue;
            if (shown.row != row || shown.column != column) {
                if (shown.row == row && shown.column > 0 && shown.column < column) {
                    out += "\x1b[";
                    if (column - shown.column > 1) append_number(out, column - shown.column);
                    out += 'C';
                } else {
                    move_to(out, row, column);
                }
            }
            set_colours(out, shown, cell);
            out += glyphs[cell.code];
            old = cell;
            // In the terminal's last column the cursor waits to wrap: where it stands is not
            // certain, so the next cell is reached by an explicit move.
            shown.row = column < columns ? row : 0;
            shown.column = column + 1;
        }
    }
    return out;
}

std::string plain_text(const TextScreen& screen) {
    static const TerminalGlyphs utf8("UTF-8");
    std::string out;
    std::size_t kept = 0; // length of `out` up to the last row that holds any character
    for (int row = 1; row <= text_rows; ++row) {
        int last = text_columns;
        while (last > 0 && screen.at(row, last).code == ' ')
            --last;
        for (int column = 1; column <= last; ++column)
            out += utf8[screen.at(row, column).code];
        out += '\n';
        if (last > 0) kept = out.size();
    }
    out.resize(kept);
    return out;
}

TextTerminalHost::TextTerminalHost(int in_fd, int out_fd)
    : session_(in_fd, out_fd), drawing_(session_.output_is_terminal()), glyphs_(terminal_codeset()),
      // The first picture waits its turn too: a run shorter than a frame writes only its last.
      last_draw_(std::chrono::steady_clock::now()) {}

TextTerminalHost::~TextTerminalHost() {
    session_.restore();
}

void TextTerminalHost::start_terminal() {
    if (started_) return;
    started_ = true;
    // Typed keys must not garble the board; Ctrl+C stays the break key; Ctrl+S pauses the
    // output and with it the program, and any key goes on.
    session_.change_modes([](termios& modes) {
        modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
        modes.c_lflag |= ISIG;
        modes.c_iflag |= IXON | IXANY;
    });
    session_.enter("\x1b[?25l", "\x1b[?25h");
    session_.enter("\x1b[?7l", "\x1b[?7h");
    session_.write_all(reset_and_clear);
    shown_.invalidate();
}

void TextTerminalHost::draw(const ScreenModel& screen) {
    last_draw_ = std::chrono::steady_clock::now();
    if (!drawing_ || session_.gone()) return;
    start_terminal();
    if (take_resize()) {
        redraw_all(screen);
        return;
    }
    const auto [rows, columns] = session_.size();
    session_.write_all(render_text(screen.text, shown_, rows, columns, glyphs_));
}

void TextTerminalHost::redraw_all(const ScreenModel& screen) {
    if (!drawing_ || !started_) return;
    shown_.invalidate();
    const auto [rows, columns] = session_.size();
    std::string out = reset_and_clear;
    out += render_text(screen.text, shown_, rows, columns, glyphs_);
    session_.write_all(out);
    if (report_started_) {
        const std::string text = std::move(reports_);
        reports_.clear();
        report_started_ = false;
        report(screen, text);
    }
}

void TextTerminalHost::screen_changed(const ScreenModel& screen) {
    // The modes hold from the first change on, even while drawing waits its turn.
    if (drawing_ && !session_.gone()) start_terminal();
    if (std::chrono::steady_clock::now() - last_draw_ >= draw_interval) draw(screen);
}

void TextTerminalHost::present(const ScreenModel& screen) {
    draw(screen);
}

std::string TextTerminalHost::poll_key() {
    if (!session_.input_is_terminal()) return {};
    pollfd ready{session_.input_fd(), POLLIN, 0};
    if (::poll(&ready, 1, 0) != 1 || !(ready.revents & POLLIN)) return {};
    char bytes[32];
    const ssize_t count = ::read(session_.input_fd(), bytes, sizeof bytes);
    return count > 0 ? std::string(bytes, static_cast<std::size_t>(count)) : std::string{};
}

void TextTerminalHost::check_pause(const ScreenModel& screen) {
    if (take_stop_request()) {
        if (drawing_ && started_) {
            // The shell's "Stopped" line goes below the board, not into it.
            std::string out = "\x1b[0m";
            move_to(out, std::min(session_.size().first, text_rows), 1);
            session_.write_all(out);
        }
        session_.suspend_and_resume();
        redraw_all(screen);
    }
    if (take_continued() || take_resize()) redraw_all(screen);
}

bool TextTerminalHost::has_keyboard() const {
    // A prompt on a screen nobody sees would wait for ever.
    return session_.input_is_terminal() && drawing_;
}

void TextTerminalHost::wait_key(const ScreenModel& screen) {
    session_.wait_for_key([this, &screen] {
        if (take_stop_request()) {
            session_.suspend_and_resume();
            redraw_all(screen);
        } else if (take_resize()) {
            redraw_all(screen);
        }
    });
}

void TextTerminalHost::report(const ScreenModel& screen, std::string_view text) {
    if (!drawing_ || session_.gone()) {
        reports_ += text;
        return;
    }
    std::string out;
    if (!report_started_) {
        draw(screen);
        const auto [rows, columns] = session_.size();
        const int row = std::min(screen.row, rows);
        const int column = std::min({screen.column, text_columns, columns});
        move_to(out, row, column);
        // The user's own colours, and wrapping, so a long line is not cut at the edge.
        out += "\x1b[0m\x1b[?7h";
        report_started_ = true;
    }
    // Each line of the report clears what the board had to its right, so it reads alone.
    for (const char c : text) {
        if (c == '\n') out += "\x1b[K\r";
        out += c;
    }
    out += "\x1b[K";
    reports_ += text;
    session_.write_all(out);
}

void TextTerminalHost::finish(const ScreenModel& screen) {
    if (finished_) return;
    finished_ = true;
    if (drawing_) {
        std::string out;
        if (!report_started_) {
            draw(screen);
            const auto [rows, columns] = session_.size();
            move_to(out, std::min(screen.row, rows),
                    std::min({screen.column, text_columns, columns}));
        } else if (!reports_.empty() && reports_.back() != '\n') {
            out += "\r\n";
        }
        out += "\x1b[0m";
        session_.write_all(out);
        session_.restore();
        return;
    }
    session_.restore();
    std::string out = plain_text(screen.text);
    out += reports_;
    if (!reports_.empty() && reports_.back() != '\n') out += '\n';
    session_.write_all(out);
}

} // namespace console
