#pragma once

#include <functional>
#include <string>
#include <vector>

namespace console {

// The value of an environment variable, or nullptr where it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// Of SDL's drivers (`available`, in SDL's order), those to try when the user chose none: only
// those of a display the environment names (DISPLAY for X11, WAYLAND_DISPLAY for Wayland), and
// for a window not its own, an X window, X11 alone.
std::vector<std::string> drivers_to_try(const std::vector<std::string>& available,
                                        const EnvironmentLookup& environment, bool screen_saver);

// Starts SDL's video on the driver the user chose (SDL_VIDEODRIVER, any driver accepted), or
// else on the first of drivers_to_try that reaches its display; false where none does.
bool start_video(bool screen_saver);

} // namespace console
