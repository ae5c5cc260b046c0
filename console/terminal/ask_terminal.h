#pragma once

#include "console/terminal/answer_wait.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_replies.h"
#include "console/terminal/terminal_session.h"

#include <chrono>
#include <cstddef>
#include <string_view>

namespace console {

// Asks the terminal `questions` and reads its answers into `answers` until the last comes (see
// `AnswerWait`). The input must be raw already. Keys typed meanwhile stay in `decoder`.
void ask_terminal(TerminalSession& session, KeyDecoder& decoder, const Questions& questions,
                  TerminalAnswers& answers,
                  std::chrono::milliseconds limit = AnswerWait::default_limit);

struct Input {
    bool open = true;      // false once the input has hung up
    std::size_t bytes = 0; // how many came
};

// Reads all the input there is into `decoder`, waiting at most `wait` for the first of it.
Input read_input(int fd, KeyDecoder& decoder, std::chrono::milliseconds wait);

} // namespace console
