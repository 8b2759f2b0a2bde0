#pragma once
// Fixed tables of the game. GS exposes them under the same names.
#include <array>
#include <cstdint>
#include <string_view>

namespace spades::Config {

inline constexpr int kTableCount = 8;

// Stored balances, level progress and quest amounts are held below this at load: far above
// anything a game pays, and far enough below INT64_MAX that no payout, pot or bonus added
// to them can overflow.
inline constexpr int64_t kChipLimit = 1'000'000'000'000'000;
// Stored statistics counters are held below this, leaving room for a lifetime of games.
inline constexpr int32_t kCounterLimit = 2'000'000'000;

// Boot amounts of the eight tables, and their point limits; one index selects all three.
inline constexpr std::array<int32_t, kTableCount> _BetValues = {2000, 5000, 8000, 15000, 25000, 50000, 100000, 150000};
inline constexpr std::array<int32_t, kTableCount> _MinValues = {-100, -150, -200, -200, -250, -250, -250, -300};
inline constexpr std::array<int32_t, kTableCount> _MaxValues = {100, 100, 150, 150, 200, 200, 250, 300};

// Timer bonus: interval in seconds and the chips it pays, stage by stage.
inline constexpr std::array<int32_t, 4> magicTime = {60, 120, 180, 360};
inline constexpr std::array<int64_t, 4> respectiveChips = {2000, 3000, 4000, 5000};

// Scorecard row titles, in HandData::GetIndexValue order.
inline constexpr std::array<std::string_view, 8> scorecardTitles = {
    "Bid", "Made", "Round Bags", "Bonus", "Round Points", "Bag Penalty", "Total Bags", "Total Points"};

}  // namespace spades::Config
