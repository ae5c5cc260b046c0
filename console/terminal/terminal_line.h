#pragma once

// The two descriptors a terminal is reached by, and what is at their far end. Whether a
// descriptor is a tty (its modes set and put back, its queues flushed, its flow resumed) is a
// fact the session finds out for itself; whether keys come in and escape sequences are taken
// is what the far end is, which a caller may know better than isatty does: over a socket or a
// pipe pair to a terminal elsewhere (a bulletin-board door, a remote session) no descriptor is
// a tty, and the far end is a terminal all the same.
namespace console {

struct TerminalLine {
    int in_fd = 0;
    int out_fd = 1;
    bool keys_in = false;       // what comes in on `in_fd` is typed on a terminal
    bool sequences_out = false; // what reads `out_fd` takes escape sequences

    // As the descriptors are found: a tty's far end is a terminal; a file's or a pipe's is not.
    static TerminalLine found(int in_fd, int out_fd);
    // A terminal at the far end, whatever the descriptors are.
    static TerminalLine to_terminal(int in_fd, int out_fd) { return {in_fd, out_fd, true, true}; }
};

} // namespace console
