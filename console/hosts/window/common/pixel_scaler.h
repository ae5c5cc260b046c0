#pragma once

#include "console/hosts/window/common/damage_tracker.h"
#include "console/model/box.h"
#include "console/model/vga_palette.h"

#include <array>
#include <cstdint>
#include <vector>

namespace console {

// How a window pixel is laid out in memory: its size and where each 8-bit channel goes (the
// channel shifted right by its loss, then left by its shift; a negative loss widens it, as
// for a 30-bit display's 10-bit channels), plus bits set in every pixel.
struct PixelFormat {
    int bytes_per_pixel = 4;
    int red_shift = 16, green_shift = 8, blue_shift = 0;
    int red_loss = 0, green_loss = 0, blue_loss = 0;
    std::uint32_t opaque = 0;
};

// How pixels of these channel masks (as a display gives them) lie in memory.
PixelFormat format_of_masks(int bits_per_pixel, unsigned long red, unsigned long green,
                            unsigned long blue);

// One axis of the picture on the window: for each window pixel, the picture pixel it starts in
// and that pixel's share of it out of 256 (the rest is the next picture pixel's); and for each
// picture pixel boundary, the first window pixel from which on the picture's pixels at and past
// it are shown, and the window pixel before which the pixels before it end.
struct AxisScale {
    std::vector<int> source;
    std::vector<std::uint16_t> share;
    std::vector<int> begin, end;
};

constexpr int full_share = 256;

// A picture of `source_size` pixels over `window_size` window pixels. Each picture pixel
// covers an equal stretch of window, so each looks the same size: the window pixels wholly
// inside it take its colour, as many as the whole multiple of the scale allows, and only the
// window pixel that an edge crosses mixes the two neighbours by the share each covers. Below
// one window pixel per picture pixel, each window pixel shows the picture pixel it starts in.
AxisScale scale_axis(int source_size, int window_size);

// Converts areas of a picture of palette indices into window pixels, scaled into a box of
// the window.
class PixelScaler {
  public:
    // `indexed`, for a window with a palette of its own, gives the window pixel of each
    // palette colour; shared window pixels then show the nearer picture pixel, unmixed.
    void lay_out(int source_width, int source_height, const Box& picture, const PixelFormat& format,
                 const RgbPalette& palette,
                 const std::array<std::uint32_t, 256>* indexed = nullptr);

    // The window pixels that show `area` of the picture, some of them shared with its
    // neighbours.
    Box window_box(const Box& area) const;

    // Writes the window pixels of `area` into `pixels` (the whole window, rows `pitch` bytes
    // apart) from `picture`, which may be read beyond the area where pixels are shared.
    void convert(const std::uint8_t* picture, const Box& area, std::uint8_t* pixels,
                 int pitch) const;
    // Writes the window pixels of `box` (inside the picture's box) into `pixels`, which holds
    // only that box, rows `pitch` bytes apart.
    void convert_box(const std::uint8_t* picture, const Box& box, std::uint8_t* pixels,
                     int pitch) const;

    // The value of one window pixel, at `window_row` and `window_column` of the picture's box:
    // what `convert` writes there.
    std::uint32_t window_pixel(const std::uint8_t* picture, int window_row,
                               int window_column) const;

    const Box& picture_box() const { return picture_; }
    const AxisScale& columns() const { return columns_; }
    const AxisScale& rows() const { return rows_; }

  private:
    template <int Bytes>
    void convert_rows(const std::uint8_t* picture, const Box& box, std::uint8_t* pixels,
                      int pitch) const;
    template <int Bytes>
    void convert_unmixed_row(const std::uint8_t* row, int first, int end, std::uint8_t* line) const;
    template <int Bytes>
    void convert_row(const std::uint8_t* picture, int window_row, const Box& box,
                     std::uint8_t* line) const;
    // A colour as 0x00RRGGBB in the window's pixel format.
    std::uint32_t pack(std::uint32_t rgb) const;
    // The colour (0x00RRGGBB) of one window column in picture row `row`.
    std::uint32_t column_colour(const std::uint8_t* row, int window_column) const;

    int source_width_ = 0, source_height_ = 0;
    Box picture_;
    PixelFormat format_;
    AxisScale columns_, rows_;
    std::array<std::uint32_t, 256> mapped_{}; // palette index -> window pixel
    std::array<std::uint32_t, 256> rgb_{};    // palette index -> 0x00RRGGBB
    bool packs_as_is_ = false;                // the window's pixels are 0x??RRGGBB
};

} // namespace console
