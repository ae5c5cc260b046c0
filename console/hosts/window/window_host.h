#pragma once

#include "console/host.h"
#include "console/hosts/window/canvas.h"
#include "console/hosts/window/damage_tracker.h"
#include "console/system/frame_pacer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace console {

// A desktop window (SDL2) for the graphics screen, letterboxed at the 4:3 of a VGA monitor.
// Only what changed since the last presentation is drawn and sent to the display. This is
// the SDL side alone: what changed is worked out beside it, and a canvas draws it.
class WindowHost : public Host {
  public:
    // A host on the desktop's display, or nullptr when there is none to reach.
    static std::unique_ptr<WindowHost> connect();
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    bool open_graphics() override;
    void screen_changed(const ScreenModel&) override {}
    void present(const ScreenModel& screen) override;
    void pace_frame(const ScreenModel& screen, int frames_per_second) override;
    std::string poll_key() override;
    bool has_keyboard() const override { return window_ != nullptr; }
    void wait_key(const ScreenModel& screen) override;
    void report(const ScreenModel& screen, std::string_view text) override;
    void finish(const ScreenModel& screen) override;

    // Whether it draws in a screen saver's window (XSCREENSAVER_WINDOW) instead of its own,
    // where SIGTERM is how the screen saver ends it.
    bool in_screen_saver() const { return foreign_id_.has_value(); }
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

    SDL_Window* window_ = nullptr;
    bool sdl_started_ = false;
    std::optional<std::uint32_t> foreign_id_;
    bool fullscreen_ = false;
    bool redraw_needed_ = true;  // every pixel drawn again, then sent
    bool resend_needed_ = false; // every pixel sent again as it is
    FramePacer::Clock::duration present_interval_ = std::chrono::milliseconds(16);
    FramePacer pacer_{present_interval_};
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
