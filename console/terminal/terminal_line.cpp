/*
 * Tests each descriptor separately with isatty, so redirecting one leaves the other's flag alone.
 */
#include "console/terminal/terminal_line.h"

#include <unistd.h>

namespace console {

TerminalLine TerminalLine::found(int in_fd, int out_fd) {
    return {in_fd, out_fd, isatty(in_fd) == 1, isatty(out_fd) == 1};
}

} // namespace console
