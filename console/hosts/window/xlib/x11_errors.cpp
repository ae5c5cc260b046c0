#include "console/hosts/window/xlib/x11_errors.h"

#include <X11/Xlib.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace console {
namespace {

std::atomic<bool> window_gone{false};
std::atomic<bool> request_failed{false};
std::atomic<bool> connection_lost{false};
std::atomic<std::uint32_t> watched_window{0};
std::atomic<std::uint32_t> stand_in{0};
// The host's connection and now and then a short one of the program's own: never many at once.
std::array<std::atomic<Display*>, 4> outlived{};
std::atomic<int> loss_ends_process{0};

int record_error(Display*, XErrorEvent* error) {
    const std::uint32_t watched = watched_window.load();
    const bool names_watched =
        watched != 0 && ((error->resourceid == watched &&
                          (error->error_code == BadWindow || error->error_code == BadDrawable)) ||
                         (stand_in.load() != 0 && error->resourceid == stand_in.load()));
    (names_watched ? window_gone : request_failed) = true;
    return 0;
}

bool is_outlived(Display* display) {
    for (const auto& slot : outlived) {
        if (slot.load() == display) return true;
    }
    return false;
}

// Called first on a lost connection; Xlib then calls the connection's exit handler.
int record_loss(Display* display) {
    connection_lost = true;
    if (is_outlived(display) && loss_ends_process.load() == 0) return 0;
    // Xlib's exit handler would end the process without a word of the program's own.
    std::string text = program_invocation_short_name;
    text += ": lost the connection to the display ";
    text += DisplayString(display);
    text += "\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
    std::exit(1);
}

// Returning makes the call that met the loss return; every later call on the connection fails
// at once, without a request.
void keep_going(Display*, void*) {}

} // namespace

void take_over_x_errors() {
    static const bool taken = [] {
        XSetErrorHandler(record_error);
        XSetIOErrorHandler(record_loss);
        return true;
    }();
    (void)taken;
}

void outlive_connection(Display* display) {
    if (!display) return;
    for (auto& slot : outlived) {
        Display* empty = nullptr;
        if (slot.compare_exchange_strong(empty, display)) {
            XSetIOErrorExitHandler(display, keep_going, nullptr);
            return;
        }
    }
}

void forget_connection(Display* display) {
    for (auto& slot : outlived) {
        Display* expected = display;
        slot.compare_exchange_strong(expected, nullptr);
    }
}

LossEndsProcess::LossEndsProcess() {
    ++loss_ends_process;
}

LossEndsProcess::~LossEndsProcess() {
    --loss_ends_process;
}

void watch_window_loss(std::uint32_t window) {
    watched_window = window;
    if (window == 0) stand_in = 0;
}

void watch_window_stand_in(std::uint32_t resource) {
    stand_in = resource;
}

DisplayTrouble x_trouble() {
    return {window_gone.load(), request_failed.load(), connection_lost.load()};
}

void forget_x_trouble() {
    window_gone = request_failed = connection_lost = false;
}

} // namespace console
