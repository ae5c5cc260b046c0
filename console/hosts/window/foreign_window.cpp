#include "console/hosts/window/foreign_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace console {

std::optional<std::uint32_t> foreign_window_id(const char* text) {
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

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

bool x_error_seen = false;

int note_x_error(Display*, XErrorEvent*) {
    x_error_seen = true;
    return 0;
}

} // namespace

bool foreign_window_exists(std::uint32_t id) {
    // A connection of its own, so that the error (if any) is this question's alone.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    x_error_seen = false;
    const auto before = XSetErrorHandler(note_x_error);
    XWindowAttributes attributes{};
    const bool found = XGetWindowAttributes(display, id, &attributes) != 0;
    XSync(display, False);
    XSetErrorHandler(before);
    XCloseDisplay(display);
    return found && !x_error_seen;
}
#else
bool foreign_window_exists(std::uint32_t) {
    return false;
}
#endif

void watch_foreign_window(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return;
    // Each client has its own event mask on a window: this adds to ours alone.
    XSelectInput(display, info.info.x11.window,
                 attributes.your_event_mask | StructureNotifyMask | ExposureMask);
    XFlush(display);
#else
    (void)window;
#endif
}

} // namespace console
