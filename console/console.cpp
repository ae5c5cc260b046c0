#include "console/console.h"

#include "console/core/frame_loop.h"
#include "console/model/draw_line.h"
#include "console/model/text_output.h"
#include "console/system/file_channels.h"
#include "console/system/random_source.h"
#include "console/system/signals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <unistd.h>

namespace console {
namespace {

// How a run ends: thrown by end_program and fail, caught by run alone, so every way out passes
// through the same clean-up.
struct ProgramEnd {
    int status;
};

constexpr int failure_status = 1;

Host* current_host = nullptr;
const Services* services = nullptr;
ScreenModel model;
RandomSource random_source;
FileChannels* channels = nullptr;
FrameLoop frame_loop;
// What a file failure was in the system's words, said on standard error once the screen is
// given back: the report itself stays the program's own.
std::string file_failure;

Host& host() {
    return *current_host;
}

void changed() {
    host().screen_changed(model);
}

// What end_program does before it ends the run; `run` does it when the program returns, so a
// program's normal end unwinds nothing.
void finish_program();

[[noreturn]] void end_with_signal(int signal_number) {
    throw ProgramEnd{128 + signal_number};
}

// Ends the run at once when a terminating signal came in.
void act_on_termination() {
    const int signal_number = pending_termination();
    if (signal_number == SIGINT) {
        clear_termination();
        fail(Error::break_key, "break");
    }
    if (signal_number != 0) end_with_signal(signal_number);
}

// On a text screen the report is text like any other: printed at the cursor in the current
// colours, under the cursor rules, and it changes no cell it does not print. Every host gets
// its text too, for where the screen is not one the user sees.
void print_report(std::string_view text, bool line_ends) {
    if (model.mode == ScreenMode::text) {
        if (line_ends) line_end(model);
        put_text(model, text, line_ends);
        changed();
    }
    host().present(model);
    // Appended piece by piece: GCC 12 warns (-Wrestrict) wrongly on "..." + std::string.
    std::string shown = line_ends ? "\n" : "";
    shown += text;
    if (line_ends) shown += '\n';
    host().report(model, shown);
}

void report_failure(Error error, std::string_view where) {
    std::string text(message(error));
    if (error != Error::break_key) {
        text += " in ";
        text += where;
    }
    print_report(text, true);
    if (host().has_keyboard()) {
        print_report("Hit any key to return to system", false);
        host().wait_key(model);
    }
}

// Where the screen itself could not be written, standard error is the one place left to say so.
void say_output_failed(int error_number) {
    std::string text = program_invocation_short_name;
    text += ": cannot write to standard output: ";
    text += std::strerror(error_number);
    text += "\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
}

void say_file_failure() {
    std::string text = program_invocation_short_name;
    text += ": ";
    text += file_failure;
    text += "\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
}

[[noreturn]] void fail_with_file(Error error, std::string_view where) {
    file_failure = channels->last_failure();
    fail(error, where);
}

// A host whose screen was taken away ends the run where the program's loop met it.
template <typename Call> auto through_host(std::string_view where, Call call) {
    try {
        return call();
    } catch (const ScreenTakenAway& taken) {
        if (!taken.error) end_program();
        fail(*taken.error, where);
    }
}

} // namespace

int run(Host& run_host, const std::function<void()>& program, const Services& run_services) {
    current_host = &run_host;
    services = &run_services;
    // Made anew in place: a temporary of the model's size would be a page-touching copy on
    // the stack.
    std::destroy_at(&model);
    std::construct_at(&model);
    frame_loop = FrameLoop{};
    random_source.seed_with(0.0);
    // On the heap: 255 channels are a lot of stack for a program run with a small one.
    const auto files = std::make_unique<FileChannels>();
    channels = files.get();
    file_failure.clear();
    install_signal_recorders();
    int status = 0;
    try {
        program();
        finish_program();
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    // A failure or a break has been reported already; what is left is to finish the files.
    files->close_all();
    channels = nullptr;
    run_host.finish(model);
    // Said while SIGXFSZ is still ignored: under a file-size limit standard error may be a
    // file that cannot grow either, and the run must end with its status, not that signal.
    if (status == failure_status && !file_failure.empty()) say_file_failure();
    if (status < 128 && run_host.output_error() != 0) {
        say_output_failed(run_host.output_error());
        status = failure_status;
    }
    restore_signal_dispositions();
    // A signal that came while the run was finishing ends it all the same.
    if (status < 128) {
        if (const int signal_number = pending_termination()) status = 128 + signal_number;
    }
    services = nullptr;
    current_host = nullptr;
    return status;
}

void end_process(int status) {
    if (status > 128 && status < 128 + NSIG) die_of(status - 128);
    std::exit(status);
}

const ScreenModel& screen() {
    return model;
}

void open_graphics_screen() {
    if (!host().open_graphics()) fail(Error::illegal_function_call, "open_graphics_screen");
    model.mode = ScreenMode::graphics;
    model.graphics.clear();
    model.row = 1;
    model.column = 1;
    model.foreground = 15;
    model.background = 0;
    changed();
}

void clear_screen() {
    clear(model);
    changed();
}

void set_colour(int foreground, std::optional<int> background) {
    if (model.mode == ScreenMode::graphics) {
        if (foreground < 0 || foreground > 255 || background) {
            fail(Error::illegal_function_call, "set_colour");
        }
    } else if (foreground < 0 || foreground > 15 ||
               (background && (*background < 0 || *background > 7))) {
        fail(Error::illegal_function_call, "set_colour");
    }
    model.foreground = static_cast<std::uint8_t>(foreground);
    if (background) model.background = static_cast<std::uint8_t>(*background);
}

void move_cursor(int row, int column) {
    if (row < 1 || row > text_rows || column < 1 || column > model.columns()) {
        fail(Error::illegal_function_call, "move_cursor");
    }
    model.row = row;
    model.column = column;
}

void print_text(std::string_view text, bool line_end) {
    put_text(model, text, line_end);
    changed();
}

void print_number(std::int16_t value, bool line_end) {
    print_text(number_text(value), line_end);
}

void draw_line(int x1, int y1, int x2, int y2, int colour) {
    constexpr int low = std::numeric_limits<std::int16_t>::min();
    constexpr int high = std::numeric_limits<std::int16_t>::max();
    for (const int value : {x1, y1, x2, y2}) {
        if (value < low || value > high) fail(Error::illegal_function_call, "draw_line");
    }
    if (model.mode != ScreenMode::graphics || colour < 0 || colour > 255) {
        fail(Error::illegal_function_call, "draw_line");
    }
    pixels::draw_line(model.graphics, x1, y1, x2, y2, static_cast<std::uint8_t>(colour));
    changed();
}

std::string poll_key() {
    // Every way out of an animation ends cleanly, a terminating signal as well as a key.
    if (const int signal_number = pending_termination()) end_with_signal(signal_number);
    return through_host("poll_key", [] { return host().poll_key(); });
}

void check_break() {
    host().check_pause(model);
    act_on_termination();
}

void pace_frame(int frames_per_second) {
    if (frames_per_second < 1) fail(Error::illegal_function_call, "pace_frame");
    through_host("pace_frame", [&] { frame_loop.pace(host(), model, frames_per_second); });
}

float seconds_since_midnight() {
    const double seconds = services->time_of_day();
    return static_cast<float>(static_cast<double>(static_cast<long>(seconds * 100.0)) / 100.0);
}

void seed_random(double seed) {
    random_source.seed_with(seed);
}

float random_fraction() {
    return services->random_fraction(random_source);
}

void open_output_file(const std::string& name, int channel) {
    // While an open waits (a FIFO of that name), the screen shows what the program printed.
    const auto error = channels->open(name, channel, [] { host().present(model); });
    if (error) fail_with_file(*error, "open_output_file");
}

void write_number_line(int channel, std::int16_t value) {
    if (auto error = channels->write(channel, number_text(value) + "\r\n")) {
        fail_with_file(*error, "write_number_line");
    }
}

void close_all_files() {
    if (auto error = channels->close_all()) fail_with_file(*error, "close_all_files");
}

namespace {

void finish_program() {
    close_all_files();
    if (model.mode == ScreenMode::graphics) {
        // The graphics screen gives way to the starting text mode, cleared.
        model.mode = ScreenMode::text;
        model.foreground = 7;
        model.background = 0;
        clear(model);
    }
}

} // namespace

void end_program() {
    finish_program();
    throw ProgramEnd{0};
}

void fail(Error error, std::string_view where) {
    // What failed while the run was to end anyway (an open or a write cut short by the signal)
    // is that signal's end, not a failure of its own.
    if (error != Error::break_key) act_on_termination();
    if (channels) channels->close_all();
    report_failure(error, where);
    const int signal_number = pending_termination();
    throw ProgramEnd{error == Error::break_key ? 128 + SIGINT
                     : signal_number           ? 128 + signal_number
                                               : failure_status};
}

} // namespace console
