#pragma once
// The daily bonus wheel's rules and tables: which sector a stop angle pays, the seven-day
// streak, the video bonus, and the eligibility by calendar day. Pure, so the screen and the
// tests ask the same code.
#include <array>
#include <cstdint>

#include "core/LocalTime.h"

namespace spades::DailyBonus {

inline constexpr const char* kLaunchDateKey = "LaunchDate";
inline constexpr const char* kCharacterKey = "character";
// A spin's drawn sector and an earned video bonus, kept from the wheel's stop until the
// collect: a restart shows the same result to collect instead of a new spin.
inline constexpr const char* kDrawnSectorKey = "dailyWheelSector";
inline constexpr const char* kDrawnVideoBonusKey = "dailyWheelVideoBonus";

// Clockwise from the top, big prizes spread between small ones.
inline constexpr std::array<int32_t, 12> kPrizes = {1000,  5000, 500,  2500, 10000, 1500,
                                                    25000, 2000, 7500, 750,  15000, 3000};
// Streak positions 0 to 6.
inline constexpr std::array<int32_t, 7> kDaysBonus = {500, 1000, 1500, 2000, 3000, 4000, 5000};
inline constexpr std::array<int32_t, 27> kVideoBonus = {100, 200, 300, 400, 500, 800, 250,  600, 400,
                                                        50,  100, 150, 200, 500, 800, 1500, 400, 350,
                                                        450, 550, 500, 400, 700, 200, 100,  50,  80};
inline constexpr int32_t kVideoBonusDrawLast = 25;  // the 27th entry is never drawn
inline constexpr int32_t kStreakDays = 7;
inline constexpr int32_t kAnglePerItem = 360 / int32_t(kPrizes.size());
inline constexpr int32_t kSectorDegrees = 30;   // boundaries at multiples of 30 whatever the prize count
inline constexpr int32_t kCharacterWraps = 13;  // a stored 13 reads as the first picture

// The sector under the pointer at rotation z (degrees, any value; read modulo 360):
// k for 30k < z < 30(k + 1), k = 1..11; every other angle, exact multiples of 30 included, 0.
int32_t SectorAt(double z);

// Whole calendar days from `last` to `today` (negative when the clock went back).
int64_t DaysBetween(const LocalDateTime& last, const LocalDateTime& today);

// The streak position after a collect: one on, 6 wraps to 0.
inline int32_t NextDay(int32_t day) { return day < kStreakDays - 1 ? day + 1 : 0; }
// A stored position outside 0..6 reads as 0.
inline int32_t ValidDay(int32_t day) { return day >= 0 && day < kStreakDays ? day : 0; }
// The position stored by a collect `daysSince` calendar days after the last one: after a
// missed day the streak starts again at 0 (the reset the screen shows comes with the collect).
inline int32_t DayAfterCollect(int32_t day, int32_t daysSince) { return daysSince > 1 ? 0 : NextDay(ValidDay(day)); }
// The rotation that shows `sector` under the pointer: its middle.
inline float SectorMiddle(int32_t sector) { return float(kSectorDegrees) * (float(sector) + 0.5f); }
// A stored video bonus is one the table can draw; anything else is not one.
bool IsVideoBonus(int32_t amount);

}  // namespace spades::DailyBonus
