/*
 * Scales a picture of palette indices to window pixels, blending neighbours where an edge between
 * picture pixels crosses a window pixel. lay_out must run first: it builds one table per axis
 * (source pixel, share, covered range) and the packed value of each palette entry. Converting then
 * walks window rows, looking values up where shares are full and mixing and packing where they are
 * not. window_pixel gives single pixels by the same arithmetic, so that fills and converted pixels
 * match.
 */
#include "console/hosts/window/common/pixel_scaler.h"

#include <cstring>

namespace console {
namespace {

template <int Bytes> void put_pixel(std::uint8_t* at, std::uint32_t value) {
    if constexpr (Bytes == 4) {
        std::memcpy(at, &value, 4);
    } else if constexpr (Bytes == 2) {
        const auto narrow = static_cast<std::uint16_t>(value);
        std::memcpy(at, &narrow, 2);
    } else {
        for (int i = 0; i < Bytes; ++i)
            at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The two colours (0x00RRGGBB) mixed by the share of the first, each channel rounded.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t share_of_a) {
    // The shares add up to full_share, which the shift by 8 takes as 256. Red and blue go through
    // one multiplication: 16 bits apart, neither sum reaches the other, and the total still fits
    // 32 bits. The 0x80 in each channel rounds: 0xff at share 64 over 0 gives (16320 + 128) >> 8 =
    // 64.
    const std::uint32_t share_of_b = full_share - share_of_a;
    const std::uint32_t red_blue =
        (((a & 0xff00ffu) * share_of_a + (b & 0xff00ffu) * share_of_b + 0x800080u) >> 8) &
        0xff00ffu;
    const std::uint32_t green =
        (((a & 0xff00u) * share_of_a + (b & 0xff00u) * share_of_b + 0x8000u) >> 8) & 0xff00u;
    return red_blue | green;
}

// Gives each mixed window pixel wholly to the neighbour with the larger share, an even split
// staying with the first. Stepping to the next source stays inside the picture, as the last window
// pixel is never mixed.
void snap_to_nearest(AxisScale& axis) {
    for (std::size_t p = 0; p < axis.source.size(); ++p) {
        if (axis.share[p] < full_share / 2) ++axis.source[p];
        axis.share[p] = full_share;
    }
}

} // namespace

AxisScale scale_axis(int source_size, int window_size) {
    AxisScale axis;
    axis.source.resize(window_size);
    axis.share.assign(window_size, full_share);
    axis.begin.resize(source_size + 1);
    axis.end.resize(source_size + 1);
    const long n = source_size, w = window_size;
    // Picture pixel x covers window [x * w / n, (x + 1) * w / n).
    for (long x = 0; x <= n; ++x) {
        // begin rounds down and end rounds up, so a window pixel an edge crosses belongs to both
        // sides. For 3 pixels over 5, begin is 0, 1, 3, 5 and end is 0, 2, 4, 5.
        axis.begin[x] = static_cast<int>(x * w / n);
        axis.end[x] = static_cast<int>((x * w + n - 1) / n);
    }
    for (long p = 0; p < w; ++p) {
        const long x = p * n / w;
        axis.source[p] = static_cast<int>(x);
        // How far into window pixel p picture pixel x reaches, in units of 1 / n.
        const long reach = (x + 1) * w - p * n;
        // A shrunk axis never mixes: it takes the picture pixel at each window pixel's start. For
        // 3 over 5, window pixel 1 has reach 2 and share (512 + 1) / 3 = 171. A reach below n
        // means picture pixel x ends before the window does, so x + 1 exists for the mix.
        if (w >= n && reach < n) {
            axis.share[p] = static_cast<std::uint16_t>((reach * full_share + n / 2) / n);
        }
    }
    return axis;
}

void PixelScaler::lay_out(int source_width, int source_height, const Box& picture,
                          const PixelFormat& format, const RgbPalette& palette,
                          const std::array<std::uint32_t, 256>* indexed) {
    source_width_ = source_width;
    source_height_ = source_height;
    picture_ = picture;
    format_ = format;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        rgb_[i] = std::uint32_t{palette[i].red} << 16 | std::uint32_t{palette[i].green} << 8 |
                  palette[i].blue;
    }
    packs_as_is_ = format.bytes_per_pixel == 4 && format.red_shift == 16 &&
                   format.green_shift == 8 && format.blue_shift == 0 && format.red_loss == 0 &&
                   format.green_loss == 0 && format.blue_loss == 0;
    columns_ = scale_axis(source_width, picture.width);
    rows_ = scale_axis(source_height, picture.height);
    // Colour map indices cannot be blended, so each share is made full; conversion then reads
    // mapped_ alone and never comes to pack.
    if (indexed) {
        snap_to_nearest(columns_);
        snap_to_nearest(rows_);
        mapped_ = *indexed;
        return;
    }
    for (std::size_t i = 0; i < palette.size(); ++i)
        mapped_[i] = pack(rgb_[i]);
}

std::uint32_t PixelScaler::pack(std::uint32_t rgb) const {
    if (packs_as_is_) return rgb | format_.opaque;
    // A channel of more than 8 bits (a 30-bit display's 10) gets its top bits again below, so
    // that full stays full.
    const auto channel = [](std::uint32_t value, int loss, int shift) {
        if (loss >= 0) return (value >> loss) << shift;
        // Ten bits have a loss of -2: 255 becomes 1020 | 3 = 1023.
        return (value << -loss | value >> (8 + loss)) << shift;
    };
    return channel((rgb >> 16) & 0xff, format_.red_loss, format_.red_shift) |
           channel((rgb >> 8) & 0xff, format_.green_loss, format_.green_shift) |
           channel(rgb & 0xff, format_.blue_loss, format_.blue_shift) | format_.opaque;
}

// Takes in window pixels the area only partly covers, so boxes of touching areas can overlap: with
// 3 columns over 5, columns 1 and 2 give [1, 4) and [3, 5).
Box PixelScaler::window_box(const Box& area) const {
    const int left = columns_.begin[area.x];
    const int top = rows_.begin[area.y];
    return {picture_.x + left, picture_.y + top, columns_.end[area.right()] - left,
            rows_.end[area.bottom()] - top};
}

std::uint32_t PixelScaler::column_colour(const std::uint8_t* row, int window_column) const {
    const int x = columns_.source[window_column];
    const int share = columns_.share[window_column];
    if (share == full_share) return rgb_[row[x]];
    return mix(rgb_[row[x]], rgb_[row[x + 1]], share);
}

// Mixes along the columns, then between the rows, as convert_row does: each step rounds, so
// another order could give a slightly different value.
std::uint32_t PixelScaler::window_pixel(const std::uint8_t* picture, int window_row,
                                        int window_column) const {
    const std::uint8_t* row =
        picture + static_cast<std::size_t>(rows_.source[window_row]) * source_width_;
    const int share = rows_.share[window_row];
    if (share != full_share) {
        return pack(mix(column_colour(row, window_column),
                        column_colour(row + source_width_, window_column), share));
    }
    if (columns_.share[window_column] == full_share)
        return mapped_[row[columns_.source[window_column]]];
    return pack(column_colour(row, window_column));
}

template <int Bytes>
void PixelScaler::convert_row(const std::uint8_t* picture, int window_row, const Box& box,
                              std::uint8_t* line) const {
    const int y = rows_.source[window_row];
    const int share = rows_.share[window_row];
    const std::uint8_t* row = picture + static_cast<std::size_t>(y) * source_width_;
    const int first = box.x - picture_.x;
    const int end = first + box.width;
    if (share == full_share) {
        convert_unmixed_row<Bytes>(row, first, end, line);
        return;
    }
    int last_x = -1;
    std::uint32_t last = 0;
    for (int c = first; c < end; ++c, line += Bytes) {
        // Window columns inside one picture column mix the same two colours: mixed once.
        const int x = columns_.source[c];
        // A mixed column is blended afresh and clears last_x, so its value is never taken for a
        // whole column's.
        if (columns_.share[c] != full_share || x != last_x) {
            last = pack(mix(column_colour(row, c), column_colour(row + source_width_, c), share));
            last_x = columns_.share[c] == full_share ? x : -1;
        }
        put_pixel<Bytes>(line, last);
    }
}

// Most window rows lie wholly inside one picture row: only the columns an edge crosses mix.
template <int Bytes>
void PixelScaler::convert_unmixed_row(const std::uint8_t* row, int first, int end,
                                      std::uint8_t* line) const {
    const int* source = columns_.source.data();
    const std::uint16_t* share = columns_.share.data();
    for (int c = first; c < end; ++c, line += Bytes) {
        const std::uint32_t value =
            share[c] == full_share ? mapped_[row[source[c]]] : pack(column_colour(row, c));
        put_pixel<Bytes>(line, value);
    }
}

// `pixels` is where the box's own top left pixel goes. The box must lie inside the picture's box,
// as its rows and columns index the axis tables directly, and `pitch` must hold a row, or the copy
// of the line above would overlap its source.
template <int Bytes>
void PixelScaler::convert_rows(const std::uint8_t* picture, const Box& box, std::uint8_t* pixels,
                               int pitch) const {
    const std::size_t row_bytes = static_cast<std::size_t>(box.width) * Bytes;
    const std::uint8_t* previous = nullptr;
    for (int wy = box.y; wy < box.y + box.height; ++wy) {
        const int r = wy - picture_.y;
        std::uint8_t* line = pixels + static_cast<std::size_t>(wy - box.y) * pitch;
        // A window row wholly inside the picture row of the row above repeats it.
        const bool repeats = previous && rows_.share[r] == full_share &&
                             rows_.share[r - 1] == full_share &&
                             rows_.source[r] == rows_.source[r - 1];
        if (repeats) {
            std::memcpy(line, previous, row_bytes);
        } else {
            convert_row<Bytes>(picture, r, box, line);
        }
        previous = line;
    }
}

// Here `pixels` is the window's top left, so the box's place is added; convert_box takes a buffer
// that starts at the box itself.
void PixelScaler::convert(const std::uint8_t* picture, const Box& area, std::uint8_t* pixels,
                          int pitch) const {
    const Box box = window_box(area);
    if (box.width <= 0 || box.height <= 0) return;
    const auto offset =
        static_cast<std::size_t>(box.y) * static_cast<std::size_t>(pitch) +
        static_cast<std::size_t>(box.x) * static_cast<std::size_t>(format_.bytes_per_pixel);
    convert_box(picture, box, pixels + offset, pitch);
}

void PixelScaler::convert_box(const std::uint8_t* picture, const Box& box, std::uint8_t* pixels,
                              int pitch) const {
    if (box.width <= 0 || box.height <= 0) return;
    switch (format_.bytes_per_pixel) {
    case 4:
        convert_rows<4>(picture, box, pixels, pitch);
        break;
    case 3:
        convert_rows<3>(picture, box, pixels, pitch);
        break;
    case 2:
        convert_rows<2>(picture, box, pixels, pitch);
        break;
    default:
        convert_rows<1>(picture, box, pixels, pitch);
        break;
    }
}

} // namespace console
