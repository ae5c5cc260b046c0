#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// Output to a terminal that never makes the program wait: what the terminal does not take at
// once is kept, in order, and written as it makes room, while the program goes on reading keys.
//
// Writes go through a description of the terminal of their own, opened afresh without blocking:
// O_NONBLOCK on the descriptor the program was given would be set on the description it shares
// with the shell, and one left behind by a crash or a SIGKILL would break the shell's reads.
// Where no such description can be opened, and for output that is no terminal (a pipe, a
// file), each write sets and clears the flag around itself, so that the caller does the
// waiting, which a signal can end.
class TerminalOutput {
  public:
    // `is_terminal`: a description of its own is worth opening.
    TerminalOutput(int fd, bool is_terminal);
    ~TerminalOutput();
    TerminalOutput(const TerminalOutput&) = delete;
    TerminalOutput& operator=(const TerminalOutput&) = delete;

    // The descriptor written to, to wait on for room (POLLOUT).
    int fd() const { return write_fd_; }

    // Keeps `bytes` after what is kept already and writes as much as the terminal takes now.
    void send(std::string_view bytes);
    // Writes more of what is kept, as much as the terminal takes now; whether it took any.
    bool write_some();
    bool pending() const { return sent_ < kept_.size(); }
    std::size_t pending_bytes() const { return kept_.size() - sent_; }
    // Forgets what is kept; whether any was, so that the terminal may be inside a sequence.
    bool drop();

    // The terminal is gone (hung up, the reader closed, the disk full): nothing more is
    // written, and `error` tells why.
    bool gone() const { return error_ != 0; }
    int error() const { return error_; }

  private:
    long write_now(const char* bytes, std::size_t length);

    int fd_;
    int write_fd_;
    bool own_ = false; // write_fd_ is a description of our own
    std::string kept_;
    std::size_t sent_ = 0; // of kept_, written already
    int error_ = 0;
};

} // namespace console
