#include "tools/icon_image.h"

#include <cmath>

namespace tools {
namespace {

constexpr int samples = 4;

struct Area {
    int left, top, width, height;
};

Area centred_area(double aspect, int size) {
    int width = size;
    int height = static_cast<int>(std::lround(size / aspect));
    if (height > size) {
        height = size;
        width = static_cast<int>(std::lround(size * aspect));
    }
    return {(size - width) / 2, (size - height) / 2, width, height};
}

// The mean colour of the samples that destination pixel (x, y) of `area` covers.
void sample(const Image& source, const Area& area, int x, int y, std::uint8_t* out) {
    unsigned sums[4] = {0, 0, 0, 0};
    for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
            const int from_x = (x * samples + sx) * source.width / (area.width * samples);
            const int from_y = (y * samples + sy) * source.height / (area.height * samples);
            const std::uint8_t* pixel =
                &source.rgba[(static_cast<std::size_t>(from_y) * source.width + from_x) * 4];
            for (int c = 0; c < 4; ++c)
                sums[c] += pixel[c];
        }
    }
    for (int c = 0; c < 4; ++c)
        out[c] = static_cast<std::uint8_t>((sums[c] + samples * samples / 2) / (samples * samples));
}

} // namespace

Image fit_in_square(const Image& source, double aspect, int size) {
    Image square{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
    const Area area = centred_area(aspect, size);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const std::size_t at =
                (static_cast<std::size_t>(area.top + y) * size + area.left + x) * 4;
            sample(source, area, x, y, &square.rgba[at]);
        }
    }
    return square;
}

} // namespace tools
