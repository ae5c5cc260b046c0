#pragma once

#include "console/model/box.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

// The size and place asked for a window of its own, as X programs take it in -geometry
// (`640x480`, `+10+20`, `640x480-0+0`: a minus measures from the right or bottom edge).
struct WindowGeometry {
    int width = 0; // 0: not asked, the host's own size
    int height = 0;
    bool placed = false; // false: centred, as without the option
    int x = 0;
    int y = 0;
    bool from_right = false;
    bool from_bottom = false;

    friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

// The geometry a text asks for; nothing where it is no geometry or out of X's bounds (sizes
// 1 to 32767, offsets up to 32767).
std::optional<WindowGeometry> parse_geometry(std::string_view text);

// Where the window stands: the size asked, or `fallback`'s where the monitor has room for it and
// the largest sharp size of its shape that fits there where not; placed as asked on `screen`,
// or else centred on `monitor`.
Box own_window_box(const WindowGeometry& asked, int fallback_width, int fallback_height,
                   const Box& monitor, const Box& screen);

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
    WindowGeometry geometry{}; // for a window of its own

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
