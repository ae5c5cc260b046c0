#pragma once

#include "console/host.h"
#include "console/hosts/window/common/fps_overlay.h"
#include "console/hosts/window/common/session_bus_inhibit.h"
#include "console/hosts/window/common/window_painter.h"
#include "console/hosts/window/loader/window_target.h"
#include "console/hosts/window/xlib/x11_errors.h"
#include "console/system/frame_pacer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
struct _XDisplay;
struct wl_display;
union SDL_Event;

namespace console {

// A desktop window (SDL2) for the graphics screen, letterboxed at the 4:3 of a VGA monitor,
// for every display SDL reaches: where plain X cannot serve (X11Host), and on Wayland. This is
// the SDL side alone: the painter works out what changed and a canvas draws it.
class SdlHost : public Host {
  public:
    // A host on the desktop's display that draws where `target` says, or nullptr when there
    // is no display to reach.
    static std::unique_ptr<SdlHost> connect(const WindowTarget& target = {});
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    bool open_graphics() override;
    void present(const ScreenModel& screen) override;
    Presenting presenting() override { return {present_interval_}; }
    void wait_until(FramePacer::Clock::time_point deadline) override;
    std::string poll_key() override;
    bool has_keyboard() const override { return window_ != nullptr && !taken_away_; }
    void wait_key(const ScreenModel& screen) override;
    void report(const ScreenModel& screen, std::string_view text) override;
    void finish(const ScreenModel& screen) override;

    // Whether it draws in a window not its own (a screen saver's, another client's, the
    // root), where SIGTERM is how whatever started it ends it.
    bool in_screen_saver() const { return target_.in_screen_saver(); }
    // Frames a second and CPU load in a corner of what the window shows, never in the model.
    void show_frame_rate(bool shown) { fps_ = shown ? std::make_unique<FpsOverlay>() : nullptr; }
    bool fullscreen() const { return fullscreen_; }

    // The open window, for tests that resize it or read its pixels back; nullptr before
    // open_graphics and after finish.
    SDL_Window* window() const { return window_; }
    // Where the picture stands in the window: left, top, width, height.
    std::array<int, 4> picture_area() const {
        const Box& box = painter_.picture_area();
        return {box.x, box.y, box.width, box.height};
    }

    static constexpr int initial_width = 960;
    static constexpr int initial_height = 720;

  private:
    SdlHost();
    // Window events change what the next presentation must draw; the rest are not for us.
    void take_window_event(const SDL_Event& event);
    // A double-click toggles desktop fullscreen; other clicks do nothing.
    void take_mouse_event(const SDL_Event& event);
    SDL_Window* create_window();
    // What went wrong with the display: X's errors, and a Wayland compositor gone.
    XTrouble trouble() const;
    // Throws ScreenTakenAway once the display reported trouble: the run ends the program's way.
    void end_if_taken_away();

    SDL_Window* window_ = nullptr;
    bool sdl_started_ = false;
    WindowTarget target_;
    std::unique_ptr<FpsOverlay> fps_;
    _XDisplay* display_ = nullptr;  // SDL's connection, on X11
    wl_display* wayland_ = nullptr; // SDL's connection, on Wayland
    bool taken_away_ = false;
    bool fullscreen_ = false;
    FramePacer::Clock::duration present_interval_ = std::chrono::milliseconds(16);
    FramePacer::Clock::time_point last_pump_{};
    FramePacer::Clock::time_point last_sdl_pump_{};
    static constexpr auto sdl_pump_interval = std::chrono::milliseconds(500);
    // The desktop's screen saver held off over the session bus: SDL would wait on the bus
    // without end, so it is kept from it and the host asks itself.
    std::string bus_address_;
    SessionBusInhibit bus_;
    WindowPainter painter_;
};

} // namespace console
