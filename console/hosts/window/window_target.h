#pragma once

#include <cstdint>
#include <optional>

namespace console {

// Where a window host draws, decided once at start from the command line and the environment.
struct WindowTarget {
    enum class Kind {
        own,      // a window of its own
        given,    // another client's window: `id`
        root,     // the screen's root window
        unusable, // a window was asked for by a text that names none: nothing to draw on
    };
    Kind kind = Kind::own;
    std::uint32_t id = 0;
    // The window came from XSCREENSAVER_WINDOW: the screen saver's own, where the pointer is
    // hidden.
    bool screen_savers = false;

    friend bool operator==(const WindowTarget&, const WindowTarget&) = default;
};

// An X window id as screen savers pass it, in XSCREENSAVER_WINDOW or after -window-id: hex
// ("0x1a00003") or decimal; nothing when the text (or its absence) names no window.
std::optional<std::uint32_t> window_id(const char* text);

} // namespace console
