#include "console/hosts/window/window_target.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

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

} // namespace console
