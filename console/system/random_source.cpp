/*
 * Stretches the seed's 64 bits into four state words, then steps that state once for each fraction
 * drawn.
 */
#include "console/system/random_source.h"

#include <bit>

namespace console {
namespace {

std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

void RandomSource::seed_with(double seed) {
    // The bits count, not the value: 0.0 and -0.0 compare equal but seed differently.
    std::uint64_t mix = std::bit_cast<std::uint64_t>(seed);
    for (int i = 0; i < 4; i += 2) {
        const std::uint64_t word = splitmix64(mix);
        state_[i] = static_cast<std::uint32_t>(word);
        state_[i + 1] = static_cast<std::uint32_t>(word >> 32);
    }
}

std::uint32_t RandomSource::next() {
    // The result comes from the state as it was before this step.
    const std::uint32_t result = std::rotl(state_[1] * 5, 7) * 9;
    const std::uint32_t t = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = std::rotl(state_[3], 11);
    return result;
}

float RandomSource::next_fraction() {
    // The shift leaves at most 2^24 - 1, so the largest fraction is 1 - 2^-24 and rounding cannot
    // reach 1.
    return static_cast<float>(next() >> 8) * 0x1p-24f;
}

} // namespace console
