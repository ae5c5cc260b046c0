#pragma once

#include "console/core/host.h"
#include "console/core/services.h"
#include "console/model/screen_model.h"
#include "console/system/errors.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The console services both programs reach the screen, keyboard, clock, random source and files
// through. Arguments are checked here; a bad one ends the run with "Illegal function call".
namespace console {

// Runs `program` on `host` and gives the process exit status: 0 for a normal end, 1 after a
// failure report, 128 + the signal's number after a break or a terminating signal.
int run(Host& host, const std::function<void()>& program, const Services& services = {});

// Ends the process with the status `run` gave. A run that a signal ended (128 + its number)
// ends the process by that signal, so a shell or a parent sees what ended it.
[[noreturn]] void end_process(int status);

// The screen model of the current run, for hosts and tests to read.
const ScreenModel& screen();

void open_graphics_screen();
void clear_screen();
void set_colour(int foreground, std::optional<int> background = std::nullopt);
void move_cursor(int row, int column);
void print_text(std::string_view text, bool line_end);
void print_number(std::int16_t value, bool line_end);
void draw_line(int x1, int y1, int x2, int y2, int colour);

std::string poll_key();
void check_break();
// Paces an animation loop; called once at the top of every frame.
void pace_frame(int frames_per_second);

float seconds_since_midnight();
void seed_random(double seed);
float random_fraction();

void open_output_file(const std::string& name, int channel);
void write_number_line(int channel, std::int16_t value);
void close_all_files();

[[noreturn]] void end_program();
// The failure report; `where` names the operation that failed.
[[noreturn]] void fail(Error error, std::string_view where);

} // namespace console
