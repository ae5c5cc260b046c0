#pragma once

#include "console/hosts/window/common/session_bus_inhibit.h"
#include "console/hosts/window/common/window_host.h"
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
class SdlHost : public WindowHost {
  public:
    // A host on the desktop's display that draws where `target` says, named as `identity`
    // says, or nullptr when there is no display to reach.
    static std::unique_ptr<SdlHost> connect(const WindowTarget& target = {},
                                            const ProgramIdentity& identity = {});
    ~SdlHost() override;

    bool open_graphics() override;
    void present(const ScreenModel& screen) override;
    void wait_until(FramePacer::Clock::time_point deadline) override;
    std::string poll_key() override;
    bool has_keyboard() const override { return window_ != nullptr && !taken_away(); }
    void wait_key(const ScreenModel& screen) override;
    void finish(const ScreenModel& screen) override;

    bool fullscreen() const { return fullscreen_; }

    // The open window, for tests that resize it or read its pixels back; nullptr before
    // open_graphics and after finish.
    SDL_Window* window() const { return window_; }
    // Where the picture stands in the window: left, top, width, height.
    std::array<int, 4> picture_area() const {
        const Box& box = painter().picture_area();
        return {box.x, box.y, box.width, box.height};
    }

  private:
    SdlHost(const WindowTarget& target, const ProgramIdentity& identity);
    // Window events change what the next presentation must draw; the rest are not for us.
    void take_window_event(const SDL_Event& event);
    // A double-click toggles desktop fullscreen; other clicks do nothing.
    void take_mouse_event(const SDL_Event& event);
    SDL_Window* create_window();
    // What went wrong with the display: X's errors, and a Wayland compositor gone.
    DisplayTrouble trouble() const;
    // Throws ScreenTakenAway once the display reported trouble: the run ends the program's way.
    void end_if_taken_away();

    SDL_Window* window_ = nullptr;
    bool sdl_started_ = false;
    _XDisplay* display_ = nullptr;  // SDL's connection, on X11
    wl_display* wayland_ = nullptr; // SDL's connection, on Wayland
    bool fullscreen_ = false;
    FramePacer::Clock::time_point last_pump_{};
    FramePacer::Clock::time_point last_sdl_pump_{};
    static constexpr auto sdl_pump_interval = std::chrono::milliseconds(500);
    // The desktop's screen saver held off over the session bus: SDL would wait on the bus
    // without end, so it is kept from it and the host asks itself.
    std::string bus_address_;
    SessionBusInhibit bus_;
};

} // namespace console
