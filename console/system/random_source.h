#pragma once

#include <cstdint>

namespace console {

// xoshiro128** seeded through SplitMix64 from the seed's bit pattern: fast, small, and of
// good statistical quality. Equal seeds give equal sequences.
class RandomSource {
  public:
    explicit RandomSource(double seed = 0.0) { seed_with(seed); }
    void seed_with(double seed);
    // Evenly spread over [0, 1) with 24 significant bits, so every value is exact in a float.
    float next_fraction();

  private:
    std::uint32_t next();
    std::uint32_t state_[4];
};

} // namespace console
