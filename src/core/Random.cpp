#include "core/Random.h"

namespace spades {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(uint64_t seed) {
    for (auto& s : s_) s = SplitMix(seed);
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
