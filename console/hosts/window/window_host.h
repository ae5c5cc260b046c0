#pragma once

#include "console/host.h"
#include "console/hosts/window/canvas.h"
#include "console/hosts/window/damage_tracker.h"
#include "console/hosts/window/fps_overlay.h"
#include "console/hosts/window/window_target.h"
#include "console/hosts/window/x11_errors.h"
#include "console/system/frame_pacer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct SDL_Window;
struct _XDisplay;
struct wl_display;
union SDL_Event;

namespace console {

// A desktop window (SDL2) for the graphics screen, letterboxed at the 4:3 of a VGA monitor.
// Only what changed since the last presentation is drawn and sent to the display. This is
// the SDL side alone: what changed is worked out beside it, and a canvas draws it.
class WindowHost : public Host {
  public:
    // A host on the desktop's display that draws where `target` says, or nullptr when there
    // is no display to reach.
    static std::unique_ptr<WindowHost> connect(const WindowTarget& target = {});
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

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
    bool in_screen_saver() const { return target_.kind != WindowTarget::Kind::own; }
    // Frames a second and CPU load in a corner of what the window shows, never in the model.
    void show_frame_rate(bool shown) { fps_ = shown ? std::make_unique<FpsOverlay>() : nullptr; }
    bool fullscreen() const { return fullscreen_; }

    // The open window, for tests that resize it or read its pixels back; nullptr before
    // open_graphics and after finish.
    SDL_Window* window() const { return window_; }
    // Where the picture stands in the window: left, top, width, height.
    std::array<int, 4> picture_area() const {
        return {picture_.x, picture_.y, picture_.width, picture_.height};
    }

    static constexpr int initial_width = 960;
    static constexpr int initial_height = 720;

  private:
    WindowHost() = default;
    // Window events change what the next presentation must draw; the rest are not for us.
    void take_window_event(const SDL_Event& event);
    // A double-click toggles desktop fullscreen; other clicks do nothing.
    void take_mouse_event(const SDL_Event& event);
    SDL_Window* create_window();
    // Fits the canvas to the window; false when no canvas can draw there.
    bool bind_canvas();
    // Replaces the canvas by the cheapest for a window of this size, where the display has it.
    void choose_canvas(int width, int height);
    // Replaces a canvas that cannot draw by SDL's window surface.
    bool fall_back();
    bool lay_out();
    // The picture the window shows for the model: graphics pixels, or the text screen drawn
    // in its glyphs.
    const std::uint8_t* picture_of(const ScreenModel& screen);
    void draw(const std::uint8_t* picture);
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
    bool redraw_needed_ = true;  // every pixel drawn again, then sent
    bool resend_needed_ = false; // every pixel sent again as it is
    FramePacer::Clock::duration present_interval_ = std::chrono::milliseconds(16);
    FramePacer::Clock::time_point last_pump_{};
    FramePacer::Clock::time_point last_sdl_pump_{};
    static constexpr auto sdl_pump_interval = std::chrono::milliseconds(500);

    int surface_w_ = 0, surface_h_ = 0;
    Box picture_;
    int source_w_ = 0, source_h_ = 0;
    std::vector<std::uint8_t> text_picture_; // the text screen as pixels, when in text mode
    DamageTracker damage_;
    std::unique_ptr<Canvas> canvas_; // chosen when the window opens
};

} // namespace console
