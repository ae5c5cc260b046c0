/*
 * Turns a display's channel masks into the shifts and losses that PixelScaler::pack applies.
 */
#include "console/hosts/window/common/pixel_scaler.h"

namespace console {
namespace {

int lowest_bit(unsigned long mask) {
    int bit = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++bit;
    }
    return bit;
}

// A mask of 0xf800 has 5 bits and loses 3; ten bits give -2, and an empty mask loses all 8.
int loss_of(unsigned long mask) {
    int bits = 0;
    for (mask >>= lowest_bit(mask); mask & 1; mask >>= 1)
        ++bits;
    return 8 - bits;
}

} // namespace

PixelFormat format_of_masks(int bits_per_pixel, unsigned long red, unsigned long green,
                            unsigned long blue) {
    return {bits_per_pixel / 8, lowest_bit(red), lowest_bit(green), lowest_bit(blue),
            loss_of(red),       loss_of(green),  loss_of(blue),     0};
}

} // namespace console
