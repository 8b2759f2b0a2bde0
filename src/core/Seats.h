#pragma once
// Seat arithmetic: seats 0..3, seat 0 the user, partners across the table.
#include <cstdint>

namespace spades {

inline constexpr int kSeatCount = 4;

// The partner's seat: 0 <-> 2, 1 <-> 3.
constexpr int32_t Partner(int seat) { return int32_t((seat + 2) % kSeatCount); }
// The seat whose turn follows: 0 -> 1 -> 2 -> 3 -> 0.
constexpr int32_t NextSeat(int seat) { return int32_t((seat + 1) % kSeatCount); }

}  // namespace spades
