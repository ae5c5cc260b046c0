#pragma once

#include "console/hosts/window/common/canvas.h"
#include "console/hosts/window/common/pixel_scaler.h"

#include <vector>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace console {

// SDL's own window surface: works wherever SDL shows a window, at the price of a wait for the
// display at every update. Converted here into the surface, which SDL may drop at any
// exposure or resize, so it keeps nothing the display could send again.
class SdlSurfaceCanvas : public Canvas {
  public:
    explicit SdlSurfaceCanvas(SDL_Window* window);
    ~SdlSurfaceCanvas() override;

    CanvasKind kind() const override { return CanvasKind::sdl_surface; }
    bool fit(int width, int height, bool& renewed) override;
    bool lay_out(int source_width, int source_height, const Box& box) override;
    void update(const std::uint8_t* picture, const DamageTracker& damage, Refresh refresh) override;
    bool keeps_pixels() const override { return false; }
    bool input_waiting() const override { return true; }

  private:
    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr; // owned by the window
    int width_ = 0, height_ = 0;
    PixelScaler scaler_;
    std::vector<SDL_Rect> rects_;
};

} // namespace console
