#pragma once

#include <chrono>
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

    // Drawing on the root or a window it was handed, it is a screen saver.
    bool in_screen_saver() const { return kind != Kind::own; }

    friend bool operator==(const WindowTarget&, const WindowTarget&) = default;
};

// How often a window is shown anew on a display refreshed `refresh_hz` times a second (0 or
// less where it does not say): a window of its own at every refresh; a screen saver, which
// nobody works beside, at most 30 times a second, each presentation carrying what the frames
// since the last one changed: presenting is most of what a window costs.
std::chrono::steady_clock::duration presentation_interval(const WindowTarget& target,
                                                          int refresh_hz);

// An X window id as screen savers pass it, in XSCREENSAVER_WINDOW or after -window-id: hex
// ("0x1a00003") or decimal; nothing when the text (or its absence) names no window.
std::optional<std::uint32_t> window_id(const char* text);

} // namespace console
