#pragma once

#include "console/host.h"
#include "console/system/frame_pacer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace console {

// A desktop window (SDL2) for the graphics screen, letterboxed at the 4:3 of a VGA monitor.
// Only what changed since the last presentation is converted and sent to the display.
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

    // The open window, for tests that resize it or read its pixels back; nullptr before
    // open_graphics and after finish.
    SDL_Window* window() const { return window_; }
    // Where the picture stands in the window: left, top, width, height.
    std::array<int, 4> picture_area() const {
        return {picture_x_, picture_y_, picture_w_, picture_h_};
    }

    static constexpr int initial_width = 960;
    static constexpr int initial_height = 720;

  private:
    // A rectangle of model pixels, right and bottom exclusive.
    struct Area {
        int left, top, right, bottom;
    };

    WindowHost() = default;
    // Window events change what the next presentation must draw; the rest are not for us.
    void take_window_event(const SDL_Event& event);
    bool bind_surface();
    void map_palette();
    void lay_out();
    void redraw_all(const std::uint8_t* source);
    void redraw_changes(const std::uint8_t* source);
    // Converts what changed since the last presentation and gathers it into `areas_`.
    void convert_changes(const std::uint8_t* source);
    void convert(const std::uint8_t* source, const Area& area);
    // The picture the window shows for the model: graphics pixels, or the text screen drawn
    // in its 8 x 8 glyphs.
    const std::uint8_t* picture_of(const ScreenModel& screen);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr; // owned by the window
    bool sdl_started_ = false;
    bool redraw_needed_ = true;
    FramePacer::Clock::duration present_interval_ = std::chrono::milliseconds(16);
    FramePacer pacer_{present_interval_};
    FramePacer::Clock::time_point last_pump_{};

    int picture_x_ = 0, picture_y_ = 0, picture_w_ = 0, picture_h_ = 0;
    int surface_w_ = 0, surface_h_ = 0;
    std::array<std::uint32_t, 256> mapped_{}; // palette index -> surface pixel
    std::vector<int> column_start_;           // window column where each model column begins
    std::vector<int> row_start_;              // window row where each model row begins

    int source_w_ = 0, source_h_ = 0;
    std::vector<std::uint8_t> text_picture_; // the text screen as pixels, when in text mode
    std::vector<std::uint8_t> last_shown_;   // palette indices as last presented
    std::vector<Area> areas_;
    std::vector<std::size_t> open_areas_, reaching_areas_;
    std::vector<SDL_Rect> rects_;
};

} // namespace console
