#pragma once
// The one source of random draws. Seeded once (--seed) so every draw of a run repeats.
#include <array>
#include <cstdint>

namespace spades {

// xoshiro256** : fast, small state, good enough for card games; copyable so the
// rules can take their own stream by value.
class Random {
public:
    explicit Random(uint64_t seed = 0x5eed5eedULL) { Seed(seed); }
    void Seed(uint64_t seed);

    // The draws are inline: the rules take several per robot turn and a call costs as much
    // as the draw itself.
    uint64_t NextU64() {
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
    // Real number in [0, 1), like an engine's random value.
    double Value01() { return double(NextU64() >> 11) * 0x1.0p-53; }
    // Integer from a to b, both ends included.
    int32_t RangeInclusive(int32_t a, int32_t b) {
        if (b < a) return a;
        return int32_t(int64_t(a) + int64_t(Scaled(uint64_t(int64_t(b) - int64_t(a)) + 1)));
    }
    // Integer from a (included) to b (excluded); returns a when b <= a.
    int32_t RangeExclusive(int32_t a, int32_t b) {
        if (b <= a) return a;
        return int32_t(int64_t(a) + int64_t(Scaled(uint64_t(int64_t(b) - int64_t(a)))));
    }
    // Real number from a to b.
    double RangeReal(double a, double b);

    // The whole state, so a saved game draws on where it stopped.
    std::array<uint64_t, 4> State() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    // False (and nothing changed) for the all-zero state, which would draw only zeros.
    bool SetState(const std::array<uint64_t, 4>& s) {
        if ((s[0] | s[1] | s[2] | s[3]) == 0) return false;
        for (int i = 0; i < 4; ++i) s_[i] = s[std::size_t(i)];
        return true;
    }

    // The process-wide generator the game draws from.
    static Random& Global();

private:
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    // Lemire's multiply-shift: a draw in [0, span), uniform without a modulo bias worth
    // noticing at these spans.
    uint64_t Scaled(uint64_t span) {
        __extension__ typedef unsigned __int128 U128;
        return uint64_t((U128(NextU64()) * span) >> 64);
    }

    uint64_t s_[4];
};

}  // namespace spades
