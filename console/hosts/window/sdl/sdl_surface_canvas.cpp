/*
 * Scales the picture into the window surface SDL keeps in memory, then has SDL show the changed
 * rectangles. A successful fit has to come first, because lay_out and update both use the surface
 * it stored. When fit reports a renewed surface, lay_out must run again so that the scaler matches
 * its format and size.
 */
#include "console/hosts/window/sdl/sdl_surface_canvas.h"

#include "console/model/vga_palette.h"

#include <SDL.h>
#include <array>

namespace console {
namespace {

PixelFormat format_of(const SDL_PixelFormat& format) {
    return {format.BytesPerPixel, format.Rshift, format.Gshift, format.Bshift,
            format.Rloss,         format.Gloss,  format.Bloss,  format.Amask};
}

} // namespace

SdlSurfaceCanvas::SdlSurfaceCanvas(SDL_Window* window) : window_(window) {}
SdlSurfaceCanvas::~SdlSurfaceCanvas() = default;

bool SdlSurfaceCanvas::fit(int, int, bool& renewed) {
    renewed = false;
    // The surface knows its own size, which is the window's in pixels.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    // The size is compared as well as the address, since a new surface could be allocated where
    // the old one stood.
    if (surface != surface_ || surface->w != width_ || surface->h != height_) {
        surface_ = surface;
        width_ = surface->w;
        height_ = surface->h;
        renewed = true;
    }
    return true;
}

bool SdlSurfaceCanvas::lay_out(int source_width, int source_height, const Box& box) {
    const RgbPalette& palette = vga_palette();
    if (!surface_->format->palette) {
        scaler_.lay_out(source_width, source_height, box, format_of(*surface_->format), palette);
        return true;
    }
    // Pixels of a palette surface are indices, not packed colour bits, so each VGA colour is
    // mapped once here to SDL's closest entry.
    std::array<std::uint32_t, 256> indexed{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        indexed[i] =
            SDL_MapRGB(surface_->format, palette[i].red, palette[i].green, palette[i].blue);
    }
    scaler_.lay_out(source_width, source_height, box, format_of(*surface_->format), palette,
                    &indexed);
    return true;
}

void SdlSurfaceCanvas::update(const std::uint8_t* picture, const DamageTracker& damage,
                              Refresh refresh) {
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
    if (refresh == Refresh::redraw)
        SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    // Read after locking, as the address is only sure to be valid then.
    auto* pixels = static_cast<std::uint8_t*>(surface_->pixels);
    for (const Box& run : damage.runs())
        scaler_.convert(picture, run, pixels, surface_->pitch);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    rects_.clear();
    // Redraw and resend both cover the whole window, black borders included; otherwise only the
    // damaged areas go out, less those that scale to nothing.
    if (refresh != Refresh::changes) {
        rects_.push_back({0, 0, width_, height_});
    } else {
        for (const Box& area : damage.areas()) {
            const Box box = scaler_.window_box(area);
            if (box.width > 0 && box.height > 0)
                rects_.push_back({box.x, box.y, box.width, box.height});
        }
    }
    if (!rects_.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }
}

} // namespace console
