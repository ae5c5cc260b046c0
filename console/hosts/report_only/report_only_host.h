#pragma once

#include "console/core/host.h"
#include "console/terminal/terminal_session.h"

#include <string>
#include <string_view>

namespace console {

// For a program whose screen nothing here can show: no screen is drawn, cleared or switched,
// and a failure report is printed as plain lines on standard output, where the user is.
class ReportOnlyHost : public Host {
  public:
    explicit ReportOnlyHost(int out_fd = 1) : session_(-1, out_fd) {}

    bool open_graphics() override { return false; }
    void present(const ScreenModel&) override {}
    std::string poll_key() override { return {}; }
    bool has_keyboard() const override { return false; }
    void wait_key(const ScreenModel&) override {}
    void report(const ScreenModel&, std::string_view text) override { session_.write_all(text); }
    void finish(const ScreenModel&) override {}
    int output_error() const override { return session_.write_error(); }

  private:
    TerminalSession session_; // changes no mode: it only writes, as far as the output takes it
};

} // namespace console
