#include "console/model/pixel_plane.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Plane = console::PixelPlane<16>;

bool all_are(const Plane& plane, std::uint8_t value) {
    return std::all_of(plane.begin(), plane.end(), [value](std::uint8_t v) { return v == value; });
}

TEST(PixelPlane, UnwrittenReadsAsZeroAndEqualsWrittenZeros) {
    const Plane unwritten;
    EXPECT_TRUE(all_are(unwritten, 0));
    Plane written;
    written[3] = 7;
    EXPECT_NE(written, unwritten);
    EXPECT_NE(unwritten, written);
    written[3] = 0;
    EXPECT_EQ(written, unwritten);
    written.fill(0);
    EXPECT_EQ(unwritten, written);
}

TEST(PixelPlane, CopiesAreDeepEitherWay) {
    Plane original;
    original.fill(5);
    Plane copy = original;
    copy[0] = 9;
    EXPECT_EQ(original[0], 5);
    EXPECT_EQ(copy[1], 5);

    // An unwritten plane assigned over a written one leaves zeros, not the old picture.
    copy = Plane{};
    EXPECT_TRUE(all_are(copy, 0));
    // And a written one over an unwritten one gives its pixels.
    Plane fresh;
    fresh = original;
    EXPECT_TRUE(all_are(fresh, 5));
}

} // namespace
