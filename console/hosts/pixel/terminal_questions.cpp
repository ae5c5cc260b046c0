#include "console/hosts/pixel/terminal_questions.h"

#include "console/terminal/ask_terminal.h"
#include "console/terminal/sequences.h"

#include <utility>

namespace console {

TerminalQuestions::TerminalQuestions(SizeReader read_size) : read_(std::move(read_size)) {}

bool TerminalQuestions::ask_once(TerminalKeys& keys, TerminalSession& session,
                                 const Asking& where) {
    if (asked_) return false;
    asked_ = true;
    // What the terminal is first: the strings of the second round go only where it is known.
    keys.ask(session, first_questions(where), answers_);
    keys.ask(session, string_questions(where, answers_), answers_);
    read_size();
    return true;
}

void TerminalQuestions::read_size() {
    // Checked where it comes in: what follows may divide by it and allocate by it.
    size_ = read_(answers_.pixel_width, answers_.pixel_height);
}

std::string_view TerminalQuestions::resized() {
    const TerminalSize before = size_;
    read_size();
    // A width found with 0, 0 passed in does not come from the answers, so nothing need be asked.
    if (answers_.pixel_width <= 0 || read_(0, 0).pixel_width > 0) return {};
    size_ = guessed_size(before, size_);
    pixel_size_asked_ = true;
    return window_pixels_request;
}

bool TerminalQuestions::take_reply(std::string_view reply) {
    console::take_reply(answers_, reply);
    // Two resizes before a reply still leave one flag, so the first reply ending in t clears it.
    if (!pixel_size_asked_ || !reply.ends_with('t')) return false;
    pixel_size_asked_ = false;
    read_size();
    return true;
}

TerminalSize guessed_size(const TerminalSize& before, const TerminalSize& now) {
    if (before.pixel_width <= 0 || before.pixel_height <= 0 || before.columns <= 0 ||
        before.rows <= 0)
        return now;
    // Cells are taken to keep their size: 800 pixels over 80 columns is 10 each, so 100 columns
    // give 1000.
    return checked_size(now.rows, now.columns,
                        long{before.pixel_width / before.columns} * now.columns,
                        long{before.pixel_height / before.rows} * now.rows);
}

} // namespace console
