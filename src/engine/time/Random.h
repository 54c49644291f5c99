#pragma once
// The game's one random generator (xoshiro128**, seeded through splitmix64), so a run with a fixed seed
// is exactly repeatable on every platform.
#include <cstdint>

namespace engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0) { Seed(seed); }
    void Seed(std::uint64_t seed);

    /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// A float in [min, max], both ends included (either order).
    float Range(float min, float max);
    /// A float in [0, 1], both ends included.
    float Value();
    /// 32 random bits.
    std::uint32_t NextU32();

  private:
    std::uint32_t s_[4];
};

} // namespace engine
