#include "core/Random.h"

namespace spades {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
__extension__ typedef unsigned __int128 U128;
inline uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
    for (auto& s : s_) s = SplitMix(seed);
}

uint64_t Random::NextU64() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

double Random::Value01() { return double(NextU64() >> 11) * 0x1.0p-53; }

int32_t Random::RangeExclusive(int32_t a, int32_t b) {
    if (b <= a) return a;
    const uint64_t span = uint64_t(int64_t(b) - int64_t(a));
    // Lemire's multiply-shift: uniform without a modulo bias worth noticing at these spans.
    const U128 m = U128(NextU64()) * span;
    return int32_t(int64_t(a) + int64_t(uint64_t(m >> 64)));
}

int32_t Random::RangeInclusive(int32_t a, int32_t b) {
    if (b < a) return a;
    const uint64_t span = uint64_t(int64_t(b) - int64_t(a)) + 1;
    const U128 m = U128(NextU64()) * span;
    return int32_t(int64_t(a) + int64_t(uint64_t(m >> 64)));
}

double Random::RangeReal(double a, double b) {
    // Closed at both ends as the game's real draws are.
    return a + (b - a) * (double(NextU64() >> 11) * (1.0 / double((1ULL << 53) - 1)));
}

Random& Random::Global() {
    static Random instance;
    return instance;
}

}  // namespace spades
