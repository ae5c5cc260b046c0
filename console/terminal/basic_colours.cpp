#include "console/terminal/basic_colours.h"

#include <cmath>

namespace console {
namespace {

struct Lab {
    double l, a, b;
};

// CIE L*a*b* of an sRGB colour (D65 white): distances there follow what the eye sees, so a
// dark grey goes to black rather than to a brown of the same weight.
Lab lab_of(Rgb colour) {
    const auto linear = [](std::uint8_t level) {
        const double v = level / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double r = linear(colour.red), g = linear(colour.green), b = linear(colour.blue);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double perceived_distance(Rgb first, Rgb second) {
    const Lab a = lab_of(first), b = lab_of(second);
    return (a.l - b.l) * (a.l - b.l) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b);
}

int nearest_of_first(Rgb colour, int count) {
    int best = 0;
    double best_distance = -1;
    for (int ansi = 0; ansi < count; ++ansi) {
        const double distance = perceived_distance(
            colour, vga_palette()[static_cast<std::size_t>(ansi_of_text_colour(ansi))]);
        if (best_distance < 0 || distance < best_distance) {
            best = ansi;
            best_distance = distance;
        }
    }
    return best;
}

} // namespace

int nearest_basic_colour(Rgb colour) {
    return nearest_of_first(colour, 16);
}

int nearest_basic_background(Rgb colour) {
    return nearest_of_first(colour, 8);
}

} // namespace console
