#include "console/hosts/window/window_host.h"

#include "console/hosts/window/canvas_choice.h"
#include "console/hosts/window/foreign_window.h"
#include "console/hosts/window/key_of_event.h"
#include "console/hosts/window/video_drivers.h"
#include "console/hosts/window/wayland_connection.h"
#include "console/hosts/window/x11_errors.h"
#include "console/model/glyph_painting.h"
#include "console/model/letterbox.h"
#include "console/model/vga_palette.h"
#include "console/system/signals.h"

#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace console {
namespace {

// Everywhere SDL names the program to the desktop, it is zarnline.
void name_the_program() {
    SDL_SetHint(SDL_HINT_APP_NAME, "zarnline");
    SDL_SetHint(SDL_HINT_SCREENSAVER_INHIBIT_ACTIVITY_NAME, "zarnline");
    // SDL reads the X window class from the environment alone.
    setenv("SDL_VIDEO_X11_WMCLASS", "zarnline", 0);
}

// What one more area sent costs the display, in window pixels sent needlessly instead: under
// Xvfb a request costs about as much as 1800 pixels scaled into the window, and joining runs
// into areas sends least for both at about 700.
constexpr int area_cost_in_window_pixels = 700;

} // namespace

std::unique_ptr<WindowHost> WindowHost::connect(const WindowTarget& target) {
    // SIGINT and SIGTERM stay with the program's own recorders.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    name_the_program();
    // Before SDL's connection opens, so that no X error ends the process Xlib's way.
    take_over_x_errors();
    forget_x_trouble();
    const bool foreign = target.kind != WindowTarget::Kind::own;
    // Drawing inside the screen saver, it must not keep the screen saver away.
    if (foreign) SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A screen saver's window id, like the root's, is an X window's.
    if (!start_video(foreign)) return nullptr;
    std::unique_ptr<WindowHost> host(new WindowHost);
    host->sdl_started_ = true;
    host->target_ = target;
    return host;
}

WindowHost::~WindowHost() {
    finish(ScreenModel{});
}

SDL_Window* WindowHost::create_window() {
    if (target_.kind != WindowTarget::Kind::own) {
        const std::uint32_t id =
            target_.kind == WindowTarget::Kind::root ? root_window_id() : target_.id;
        if (id == 0 || !foreign_window_exists(id)) return nullptr;
        SDL_Window* window =
            SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
        if (window) watch_foreign_window(window);
        return window;
    }
    // On a high-density display the surface has the window's real pixels, not its points.
    return SDL_CreateWindow("zarnline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            initial_width, initial_height,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}

bool WindowHost::open_graphics() {
    if (window_) return true;
    window_ = create_window();
    if (!window_) return false;
    display_ = x_connection_of(window_);
    wayland_ = wayland_connection_of(window_);
    outlive_connection(display_);
    // A window it was handed is destroyed by its owner when its turn is over.
    if (target_.kind == WindowTarget::Kind::given) watch_window_loss(target_.id);
    // Over the root or a window it was handed, the pointer is its owner's business.
    if (target_.screen_savers) SDL_ShowCursor(SDL_DISABLE);
    // Nothing here reads text input or the mouse; leaving them on only costs events.
    SDL_StopTextInput();
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_EventState(SDL_MOUSEBUTTONUP, SDL_IGNORE);
    SDL_EventState(SDL_MOUSEWHEEL, SDL_IGNORE);
    SDL_DisplayMode mode{};
    int refresh = 60;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        refresh = mode.refresh_rate;
    }
    present_interval_ = std::chrono::duration_cast<FramePacer::Clock::duration>(
        std::chrono::duration<double>(1.0 / refresh));
    redraw_needed_ = true;
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    canvas_ = make_canvas(window_, cheapest_canvas(graphics_width, graphics_height, width, height));
    if (!bind_canvas() || trouble().any()) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    return true;
}

void WindowHost::take_window_event(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        // A canvas that keeps its pixels (a new size renews it) need only send them again.
        (canvas_ && canvas_->keeps_pixels() ? resend_needed_ : redraw_needed_) = true;
        break;
    default:
        break;
    }
}

void WindowHost::take_mouse_event(const SDL_Event& event) {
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
    (canvas_->keeps_pixels() ? resend_needed_ : redraw_needed_) = true;
}

bool WindowHost::bind_canvas() {
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if ((width != surface_w_ || height != surface_h_) && source_w_ > 0)
        choose_canvas(width, height);
    bool renewed = false;
    if (!canvas_->fit(width, height, renewed)) return fall_back();
    if (renewed) {
        surface_w_ = width;
        surface_h_ = height;
        redraw_needed_ = true;
        if (!lay_out()) return fall_back();
    }
    return true;
}

void WindowHost::choose_canvas(int width, int height) {
    // SDL's surface stays once it has been fallen back on.
    const CanvasKind kind = canvas_->kind();
    const CanvasKind wanted = cheapest_canvas(source_w_, source_h_, width, height);
    if (kind == wanted || kind == CanvasKind::sdl_surface) return;
    std::unique_ptr<Canvas> canvas = make_canvas(window_, wanted);
    if (canvas->kind() != kind) canvas_ = std::move(canvas);
}

bool WindowHost::fall_back() {
    // SDL's own surface still works where the display's extensions do not.
    if (canvas_->kind() == CanvasKind::sdl_surface) return false;
    canvas_ = make_canvas(window_, CanvasKind::sdl_surface);
    surface_w_ = surface_h_ = 0;
    return bind_canvas();
}

bool WindowHost::lay_out() {
    // The largest 4:3 area that fits, centred; the rest stays black.
    picture_ = fit_centred(surface_w_, surface_h_, 4, 3);
    if (source_w_ == 0) return true;
    const long covered = static_cast<long>(picture_.width) * picture_.height /
                         (static_cast<long>(source_w_) * source_h_);
    damage_.set_rectangle_cost(area_cost_in_window_pixels, static_cast<int>(covered));
    return canvas_->lay_out(source_w_, source_h_, picture_);
}

const std::uint8_t* WindowHost::picture_of(const ScreenModel& screen) {
    int width = graphics_width;
    int height = graphics_height;
    const std::uint8_t* picture = screen.graphics.pixels.data();
    if (screen.mode == ScreenMode::text) {
        width = text_picture_width;
        height = text_picture_height;
        text_picture_.resize(static_cast<std::size_t>(width) * height);
        paint_text_screen(screen.text, text_picture_);
        picture = text_picture_.data();
    }
    if (width != source_w_ || height != source_h_) {
        source_w_ = width;
        source_h_ = height;
        damage_.resize(width, height);
        redraw_needed_ = true;
        if (!lay_out() && !fall_back()) return nullptr;
    }
    return picture;
}

void WindowHost::present(const ScreenModel& screen) {
    if (!window_ || taken_away_) return;
    SDL_Event events[8];
    int count = 0;
    while ((count = SDL_PeepEvents(events, 8, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT)) >
           0) {
        for (int i = 0; i < count; ++i)
            take_window_event(events[i]);
    }
    if (!bind_canvas()) return;
    const std::uint8_t* picture = picture_of(screen);
    if (!picture) return;
    if (fps_) {
        picture =
            fps_->over(picture, source_w_, source_h_, FramePacer::Clock::now(), process_cpu_time());
    }
    draw(picture);
}

void WindowHost::draw(const std::uint8_t* picture) {
    const Refresh refresh = redraw_needed_   ? Refresh::redraw
                            : resend_needed_ ? Refresh::resend
                                             : Refresh::changes;
    if (redraw_needed_) damage_.resize(source_w_, source_h_);
    damage_.take(picture);
    canvas_->update(picture, damage_, refresh);
    redraw_needed_ = resend_needed_ = false;
}

void WindowHost::wait_until(FramePacer::Clock::time_point deadline) {
    // The display has been shown what the burst drew; one gone meanwhile ends the run here.
    end_if_taken_away();
    sleep_until_steady(deadline);
}

std::string WindowHost::poll_key() {
    // Ctrl+Z in the terminal it was started from stops it, as it would any program there.
    if (take_stop_request()) stop_process();
    if (!window_) return {};
    end_if_taken_away();
    // Asking the display for events costs a round of system calls; more often than it
    // refreshes would find nothing new to show a key's effect on.
    const auto now = FramePacer::Clock::now();
    if (now - last_pump_ >= present_interval_) {
        last_pump_ = now;
        // SDL also keeps timers of its own there (the screen saver held off, for one).
        if (canvas_->input_waiting() || now - last_sdl_pump_ >= sdl_pump_interval) {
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

void WindowHost::wait_key(const ScreenModel& screen) {
    if (!window_) return;
    present(screen);
    SDL_Event event;
    while (pending_termination() == 0 && !trouble().any()) {
        if (!SDL_WaitEventTimeout(&event, 100)) continue;
        if (!key_of_event(event).empty()) return;
        take_window_event(event);
        take_mouse_event(event);
        if (event.type == SDL_WINDOWEVENT || event.type == SDL_MOUSEBUTTONDOWN) present(screen);
    }
}

XTrouble WindowHost::trouble() const {
    XTrouble found = x_trouble();
    if (wayland_connection_failed(wayland_)) found.connection_lost = true;
    return found;
}

void WindowHost::end_if_taken_away() {
    const XTrouble found = trouble();
    if (!found.any()) return;
    taken_away_ = true;
    // Whoever gave the window took it back: for a screen saver, that is the end of its turn.
    if (found.window_gone) throw ScreenTakenAway{};
    throw ScreenTakenAway{found.connection_lost ? Error::device_unavailable
                                                : Error::illegal_function_call};
}

void WindowHost::report(const ScreenModel&, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void WindowHost::finish(const ScreenModel&) {
    canvas_.reset();
    // A server that is gone has nothing left to give back, and SDL's teardown would meet the
    // loss again on a connection of its own, which the program cannot make outlive it.
    const bool server_gone = trouble().connection_lost;
    if (window_ && !server_gone) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdl_started_ && !server_gone) SDL_Quit();
    sdl_started_ = false;
    forget_connection(display_);
    display_ = nullptr;
    wayland_ = nullptr;
    watch_window_loss(0);
}

} // namespace console
