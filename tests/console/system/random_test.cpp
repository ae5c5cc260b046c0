/*
 * Checks that RandomSource repeats its sequence for an equal seed and spreads its fractions evenly
 * over 0 up to but not including 1. Each sequence comes from a source built anew from the seed, so
 * draws made elsewhere cannot shift it.
 */
#include "console/system/random_source.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<float> sequence(double seed, int count) {
    console::RandomSource source(seed);
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(source.next_fraction());
    return values;
}

TEST(RandomSource, EqualSeedsGiveEqualSequences) {
    EXPECT_EQ(sequence(-43210.57, 1000), sequence(-43210.57, 1000));
    // Seeds that differ by only 0.01 must already give different sequences.
    EXPECT_NE(sequence(-43210.57, 1000), sequence(-43210.58, 1000));
    EXPECT_NE(sequence(0.0, 100), sequence(-1.0, 100));
}

TEST(RandomSource, FractionsAreEvenlySpreadOverTheUnitInterval) {
    console::RandomSource source(-12.34);
    constexpr int buckets = 40;
    constexpr int draws = 400000;
    std::array<int, buckets> counts{};
    for (int i = 0; i < draws; ++i) {
        const float f = source.next_fraction();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        const float scaled = f * 16777216.0f; // 24 significant bits: a whole multiple of 2^-24
        ASSERT_EQ(scaled, std::floor(scaled));
        // A fraction below 1 gives an index from 0 to 39: 0.99 * 40 is 39.6, so bucket 39.
        ++counts[static_cast<int>(f * double(buckets))];
    }
    double chi_square = 0;
    // 400000 draws over 40 buckets make 10000 expected in each.
    const double expected = double(draws) / buckets;
    for (const int count : counts)
        chi_square += (count - expected) * (count - expected) / expected;
    // 39 degrees of freedom: above 80 is a one-in-a-million event for a good source.
    EXPECT_LT(chi_square, 80.0);
}

} // namespace
