#pragma once
#include <cstdint>

namespace engine {

/// The one shared random source. Seeded for deterministic runs; the same seed and call
/// sequence give the same values on every machine (no std distributions).
class Random {
public:
    static void InitState(uint64_t seed);
    /// Uniform in [0, 1], both ends included.
    static float value();
    /// Uniform float in [min, max].
    static float Range(float min, float max);
    /// Uniform integer in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    static uint64_t NextU64();
};

} // namespace engine
