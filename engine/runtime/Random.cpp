/*
 * Derives its random values from one process-wide 256-bit state, so float and integer draws
 * advance the same sequence. InitState refills that state from a seed, NextU64 steps it, and the
 * other helpers scale its output.
 */
#include "engine/runtime/Random.h"

namespace engine {
namespace {
// xoshiro256** seeded through splitmix64: small, fast, well-distributed.
uint64_t s_state[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

void Random::InitState(uint64_t seed) {
    // SplitMix advances the local seed by reference, so even seed 0 fills the state with differing
    // words.
    for (auto& s : s_state) s = SplitMix(seed);
}

uint64_t Random::NextU64() {
    uint64_t result = Rotl(s_state[1] * 5, 7) * 9;
    uint64_t t = s_state[1] << 17;
    s_state[2] ^= s_state[0];
    s_state[3] ^= s_state[1];
    s_state[1] ^= s_state[2];
    s_state[0] ^= s_state[3];
    s_state[2] ^= t;
    s_state[3] = Rotl(s_state[3], 45);
    return result;
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can occur.
    return static_cast<float>(NextU64() >> 40) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened first: INT_MIN to INT_MAX would overflow an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection sampling keeps the result unbiased.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // For span 10, limit is 18446744073709551610, a multiple of 10, so every remainder is equally
    // likely.
    uint64_t r;
    do r = NextU64();
    while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

} // namespace engine
