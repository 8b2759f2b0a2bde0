#pragma once
// The one source of random draws. Seeded once (--seed) so every draw of a run repeats.
#include <cstdint>

namespace spades {

// xoshiro256** : fast, small state, good enough for card games; copyable so the
// rules can take their own stream by value.
class Random {
public:
    explicit Random(uint64_t seed = 0x5eed5eedULL) { Seed(seed); }
    void Seed(uint64_t seed);

    uint64_t NextU64();
    // Real number in [0, 1), like an engine's random value.
    double Value01();
    // Integer from a to b, both ends included.
    int32_t RangeInclusive(int32_t a, int32_t b);
    // Integer from a (included) to b (excluded); returns a when b <= a.
    int32_t RangeExclusive(int32_t a, int32_t b);
    // Real number from a to b.
    double RangeReal(double a, double b);

    // The process-wide generator the game draws from.
    static Random& Global();

private:
    uint64_t s_[4];
};

}  // namespace spades
