#pragma once

#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_replies.h"
#include "console/terminal/terminal_session.h"

#include <chrono>

namespace console {

// No terminal worth waiting for takes longer to answer; one that does not answer at all costs
// the program this much at start.
constexpr std::chrono::milliseconds answer_timeout{100};

// Asks the terminal what it can draw and reads its answers until the last one comes or the
// timeout passes. The input must be raw already. Keys typed meanwhile stay in `decoder`.
TerminalAnswers ask_terminal(TerminalSession& session, KeyDecoder& decoder,
                             std::string_view query = terminal_query,
                             std::chrono::milliseconds timeout = answer_timeout);

// Reads what input there is now into `decoder`, waiting at most `wait`; false once the input
// has hung up.
bool read_input(int fd, KeyDecoder& decoder, std::chrono::milliseconds wait);

// The terminal's window in pixels, as the kernel has it (0 x 0 when not told).
std::pair<int, int> window_pixels(int fd);

} // namespace console
