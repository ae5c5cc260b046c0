#pragma once

#include "console/terminal/terminal_keys.h"
#include "console/terminal/terminal_replies.h"
#include "console/terminal/terminal_session.h"
#include "console/terminal/terminal_size.h"

#include <functional>
#include <string_view>

namespace console {

// What the terminal was asked and what it answered: the start-up questions, asked once, and
// the window's pixel size, asked again after a resize where only the terminal's answer tells
// it. Keeps the terminal's size as last told, checked, for the drawings to be made for.
class TerminalQuestions {
  public:
    // Reads the terminal's size; the pixels answered stand in where the kernel tells none.
    using SizeReader = std::function<TerminalSize(int answered_width, int answered_height)>;

    explicit TerminalQuestions(SizeReader read_size);

    // The start-up questions for `where`, in two rounds (see first_questions), asked once:
    // false when they were asked already.
    bool ask_once(TerminalKeys& keys, TerminalSession& session, const Asking& where);
    const TerminalAnswers& answers() const { return answers_; }
    const TerminalSize& size() const { return size_; }

    // Reads the size again (after a suspend, a resize).
    void read_size();
    // After a resize: the size read again, and where only the terminal's answer tells the
    // window's pixels, the question to ask it again (empty: none); until its answer comes,
    // the cells are taken to be as large as they were.
    std::string_view resized();
    // Takes one reply; true where it told the pixel size asked after a resize, so that the
    // next drawing is made whole for it.
    bool take_reply(std::string_view reply);

  private:
    SizeReader read_;
    TerminalAnswers answers_;
    TerminalSize size_;
    bool asked_ = false;
    bool pixel_size_asked_ = false; // since a resize; its answer redraws
};

// The size after a resize from `before` to `now`'s cells, where the pixels are not known: the
// cells as large as they were, where that was known.
TerminalSize guessed_size(const TerminalSize& before, const TerminalSize& now);

} // namespace console
