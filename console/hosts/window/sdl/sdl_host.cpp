#include "console/hosts/window/sdl/sdl_host.h"

#include "console/hosts/window/sdl/key_of_event.h"
#include "console/hosts/window/sdl/sdl_x11_window.h"
#include "console/hosts/window/sdl/video_drivers.h"
#include "console/hosts/window/sdl/wayland_connection.h"
#include "console/hosts/window/xlib/foreign_window.h"
#include "console/hosts/window/xlib/x11_errors.h"
#include "console/system/signals.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace console {
namespace {

// Everywhere SDL names the program to the desktop, it is named as it asked.
void name_the_program(const ProgramIdentity& identity) {
    SDL_SetHint(SDL_HINT_APP_NAME, identity.name.c_str());
    SDL_SetHint(SDL_HINT_SCREENSAVER_INHIBIT_ACTIVITY_NAME, identity.name.c_str());
    // SDL reads the X window class from the environment alone.
    setenv("SDL_VIDEO_X11_WMCLASS", identity.window_class.c_str(), 0);
}

} // namespace

std::unique_ptr<SdlHost> SdlHost::connect(const WindowTarget& target,
                                          const ProgramIdentity& identity) {
    // SIGINT and SIGTERM stay with the program's own recorders.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    name_the_program(identity);
    // Before SDL's connection opens, so that no X error ends the process Xlib's way.
    take_over_x_errors();
    forget_x_trouble();
    const bool foreign = target.kind != WindowTarget::Kind::own;
    // Drawing inside the screen saver, it must not keep the screen saver away.
    if (foreign) SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Read before SDL starts, as SDL is kept from the bus from then on.
    std::string bus_address = session_bus_address();
    // A screen saver's window id, like the root's, is an X window's.
    if (!start_video(foreign)) return nullptr;
    std::unique_ptr<SdlHost> host(new SdlHost(target, identity));
    host->sdl_started_ = true;
    host->bus_address_ = std::move(bus_address);
    return host;
}

SdlHost::SdlHost(const WindowTarget& target, const ProgramIdentity& identity)
    : WindowHost(
          target, identity, [this](CanvasKind kind) { return make_canvas(window_, kind); },
          CanvasKind::sdl_surface) {}

SdlHost::~SdlHost() {
    finish(nothing_shown());
}

SDL_Window* SdlHost::create_window() {
    const WindowTarget& asked = target();
    if (asked.kind != WindowTarget::Kind::own) {
        const std::uint32_t id =
            asked.kind == WindowTarget::Kind::root ? root_window_id() : asked.id;
        if (id == 0 || !foreign_window_exists(id)) return nullptr;
        SDL_Window* window =
            SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
        if (window) watch_foreign_window(window);
        return window;
    }
    SDL_Rect screen{0, 0, 0, 0};
    SDL_GetDisplayBounds(0, &screen);
    Box where = own_window_box(asked.geometry, initial_width, initial_height,
                               {screen.x, screen.y, screen.w, screen.h},
                               {screen.x, screen.y, screen.w, screen.h});
    if (!asked.geometry.placed) where.x = where.y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    // Showing the window waits in Xlib for the map, which a window manager that hangs never
    // makes: a signal still ends the run, and nothing is there yet to give back.
    const TerminationEndsAtOnce signals_end(true);
    // On a high-density display the surface has the window's real pixels, not its points.
    return SDL_CreateWindow(identity().name.c_str(), where.x, where.y, where.width, where.height,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}

bool SdlHost::open_graphics() {
    if (window_) return true;
    window_ = create_window();
    if (!window_) return false;
    display_ = x_connection_of(window_);
    wayland_ = wayland_connection_of(window_);
    outlive_connection(display_);
    // A window it was handed is destroyed by its owner when its turn is over.
    if (target().kind == WindowTarget::Kind::given) watch_window_loss(target().id);
    // Over the root or a window it was handed, the pointer is its owner's business.
    if (target().screen_savers) SDL_ShowCursor(SDL_DISABLE);
    // Nothing here reads text input or the mouse; leaving them on only costs events.
    SDL_StopTextInput();
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_EventState(SDL_MOUSEBUTTONUP, SDL_IGNORE);
    SDL_EventState(SDL_MOUSEWHEEL, SDL_IGNORE);
    SDL_DisplayMode mode{};
    int refresh = 0;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) refresh = mode.refresh_rate;
    pace_to(refresh);
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (!painter().start(width, height) || trouble().any()) {
        painter().stop();
        // As in finish: nothing to give back to a server gone, and none to wait for.
        if (!trouble().connection_lost) {
            const LossEndsProcess loss_ends;
            const TerminationEndsAtOnce signals_end(false);
            SDL_DestroyWindow(window_);
        }
        window_ = nullptr;
        return false;
    }
    // SDL holds off the X server's screen saver and the compositor's idling itself.
    if (!in_screen_saver()) {
        bus_.inhibit(bus_address_,
                     {identity().name, identity().hold_reason,
                      static_cast<std::uint32_t>(x_window_id_of(window_))},
                     FramePacer::Clock::now());
    }
    return true;
}

void SdlHost::take_window_event(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        painter().window_changed();
        break;
    default:
        break;
    }
}

void SdlHost::take_mouse_event(const SDL_Event& event) {
    // Clicks in quick succession count on (3, 4, ...): each second one ends a double-click.
    if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT ||
        event.button.clicks % 2 != 0 || in_screen_saver()) {
        return;
    }
    const bool fullscreen = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        return;
    }
    fullscreen_ = fullscreen;
    SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
    painter().window_changed();
}

void SdlHost::present(const ScreenModel& screen) {
    if (!window_ || taken_away()) return;
    SDL_Event events[8];
    int count = 0;
    while ((count = SDL_PeepEvents(events, 8, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT)) >
           0) {
        for (int i = 0; i < count; ++i)
            take_window_event(events[i]);
    }
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    paint(screen, width, height);
}

void SdlHost::wait_until(FramePacer::Clock::time_point deadline) {
    // The display has been shown what the burst drew; one gone meanwhile ends the run here.
    end_if_taken_away();
    sleep_until_steady(deadline);
}

std::string SdlHost::poll_key() {
    // Ctrl+Z in the terminal it was started from stops it, as it would any program there.
    if (take_stop_request()) stop_process();
    if (!window_) return {};
    end_if_taken_away();
    // Asking the display for events costs a round of system calls; more often than it
    // refreshes would find nothing new to show a key's effect on.
    const auto now = FramePacer::Clock::now();
    bus_.pump(now);
    if (now - last_pump_ >= present_interval()) {
        last_pump_ = now;
        // SDL also keeps timers of its own there (the screen saver held off, for one).
        if (painter().input_waiting() || now - last_sdl_pump_ >= sdl_pump_interval) {
            SDL_PumpEvents();
            last_sdl_pump_ = now;
        }
        end_if_taken_away();
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        take_window_event(event);
        take_mouse_event(event);
        std::string key = key_of_event(event);
        if (!key.empty()) return key;
    }
    return {};
}

void SdlHost::wait_key(const ScreenModel& screen) {
    if (!window_) return;
    present(screen);
    SDL_Event event;
    while (pending_termination() == 0 && !trouble().any()) {
        bus_.pump(FramePacer::Clock::now());
        if (!SDL_WaitEventTimeout(&event, 100)) continue;
        if (!key_of_event(event).empty()) return;
        take_window_event(event);
        take_mouse_event(event);
        if (event.type == SDL_WINDOWEVENT || event.type == SDL_MOUSEBUTTONDOWN) present(screen);
    }
}

DisplayTrouble SdlHost::trouble() const {
    DisplayTrouble found = x_trouble();
    if (wayland_connection_failed(wayland_)) found.connection_lost = true;
    return found;
}

void SdlHost::end_if_taken_away() {
    DisplayTrouble found = trouble();
    if (!found.any()) return;
    // A server going away destroys every window before it closes the connection, so a window
    // gone or a request failed may be the first sign of it: a round trip tells.
    if (!found.connection_lost && display_) {
        XSync(display_, False);
        if (trouble().connection_lost) found = {false, false, true};
    }
    WindowHost::end_if_taken_away(found);
}

void SdlHost::finish(const ScreenModel&) {
    painter().stop();
    bus_.release();
    // A server that is gone has nothing left to give back, and SDL's teardown would meet the
    // loss again on a connection of its own, which the program cannot make outlive it.
    const bool server_gone = trouble().connection_lost;
    {
        // Hiding the window waits in Xlib for its unmap, for ever should the server go or
        // stall meanwhile: a loss met here ends the process at once, and so does a signal
        // after the one that may be ending the run.
        const LossEndsProcess loss_ends;
        const TerminationEndsAtOnce signals_end(false);
        if (window_ && !server_gone) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (sdl_started_ && !server_gone) SDL_Quit();
    }
    sdl_started_ = false;
    forget_connection(display_);
    display_ = nullptr;
    wayland_ = nullptr;
    watch_window_loss(0);
}

} // namespace console
