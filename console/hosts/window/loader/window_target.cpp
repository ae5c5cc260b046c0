#include "console/hosts/window/loader/window_target.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <numeric>
#include <string>
#include <utility>

namespace console {

std::chrono::steady_clock::duration presentation_interval(const WindowTarget& target,
                                                          int refresh_hz) {
    constexpr int screen_saver_rate = 30;
    int rate = refresh_hz > 0 ? refresh_hz : 60;
    if (target.in_screen_saver() && rate > screen_saver_rate) rate = screen_saver_rate;
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / rate));
}

std::optional<std::uint32_t> window_id(const char* text) {
    if (!text) return std::nullopt;
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = hex ? text + 2 : text;
    // strtoul would take a sign or leading blanks; a window id has neither.
    if (!std::isxdigit(static_cast<unsigned char>(digits[0]))) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const unsigned long long id = std::strtoull(digits, &end, hex ? 16 : 10);
    // X window ids are 29 bits; 0 is no window.
    if (errno != 0 || *end != '\0' || id == 0 || id > 0x1fffffffULL) return std::nullopt;
    return static_cast<std::uint32_t>(id);
}

namespace {

constexpr int x_limit = 32767;

// Reads the unsigned number at the front of `text`, as far as its digits go; nothing where
// none is there or it passes `x_limit`.
std::optional<int> take_number(std::string_view& text) {
    int value = 0;
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
        value = value * 10 + (text[digits] - '0');
        if (value > x_limit) return std::nullopt;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    text.remove_prefix(digits);
    return value;
}

// A signed offset, "+10" or "-0": the sign tells the edge it is measured from.
bool take_offset(std::string_view& text, int& offset, bool& from_far_edge) {
    if (text.empty() || (text[0] != '+' && text[0] != '-')) return false;
    from_far_edge = text[0] == '-';
    text.remove_prefix(1);
    const std::optional<int> number = take_number(text);
    if (!number) return false;
    offset = *number;
    return true;
}

} // namespace

std::optional<WindowGeometry> parse_geometry(std::string_view text) {
    WindowGeometry geometry;
    if (text.starts_with('=')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    if (text[0] != '+' && text[0] != '-') {
        const std::optional<int> width = take_number(text);
        if (!width || text.empty() || (text[0] != 'x' && text[0] != 'X')) return std::nullopt;
        text.remove_prefix(1);
        const std::optional<int> height = take_number(text);
        if (!height || *width == 0 || *height == 0) return std::nullopt;
        geometry.width = *width;
        geometry.height = *height;
    }
    if (!text.empty()) {
        if (!take_offset(text, geometry.x, geometry.from_right) ||
            !take_offset(text, geometry.y, geometry.from_bottom) || !text.empty())
            return std::nullopt;
        geometry.placed = true;
    }
    return geometry;
}

namespace {

// The size a window gets where none is asked: the fallback where the monitor has room for it;
// on a smaller monitor, the fallback's shape at the largest multiple of 80 pixels a unit that
// fits (4:3 at 320 x 240 and up, so every picture column gets whole window pixels); on one too
// small for even that, the monitor's size.
std::pair<int, int> unasked_size(int fallback_width, int fallback_height, const Box& monitor) {
    if (monitor.width <= 0 || monitor.height <= 0 ||
        (fallback_width <= monitor.width && fallback_height <= monitor.height)) {
        return {fallback_width, fallback_height};
    }
    const int step = std::gcd(fallback_width, fallback_height);
    const int across = fallback_width / step, down = fallback_height / step;
    constexpr int step_pixels = 80;
    const int steps =
        std::min(monitor.width / (across * step_pixels), monitor.height / (down * step_pixels));
    if (steps >= 1) return {across * step_pixels * steps, down * step_pixels * steps};
    return {monitor.width, monitor.height};
}

} // namespace

Box own_window_box(const WindowGeometry& asked, int fallback_width, int fallback_height,
                   const Box& monitor, const Box& screen) {
    const auto [width, height] = unasked_size(fallback_width, fallback_height, monitor);
    Box box{0, 0, asked.width > 0 ? asked.width : width, asked.height > 0 ? asked.height : height};
    if (!asked.placed) {
        box.x = monitor.x + (monitor.width - box.width) / 2;
        box.y = monitor.y + (monitor.height - box.height) / 2;
        return box;
    }
    box.x = asked.from_right ? screen.x + screen.width - box.width - asked.x : screen.x + asked.x;
    box.y =
        asked.from_bottom ? screen.y + screen.height - box.height - asked.y : screen.y + asked.y;
    return box;
}

} // namespace console
