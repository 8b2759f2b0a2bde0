/*
 * Maps stop angles to sectors, checks stored video bonuses and counts calendar days, without
 * keeping any state.
 */
#include "lobby/DailyBonus.h"

#include <cmath>

namespace spades::DailyBonus {

int32_t SectorAt(double z) {
    if (!std::isfinite(z)) return 0;
    z = std::fmod(z, 360.0);
    // fmod keeps the sign, so -45 becomes 315 here and pays sector 10.
    if (z < 0) z += 360.0;
    for (int32_t k = 1; k < int32_t(kPrizes.size()); ++k)
        if (z > kSectorDegrees * k && z < kSectorDegrees * (k + 1)) return k;
    return 0;
}

bool IsVideoBonus(int32_t amount) {
    for (int32_t i = 0; i <= kVideoBonusDrawLast; ++i)
        if (kVideoBonus[size_t(i)] == amount) return true;
    return false;
}

int64_t DaysBetween(const LocalDateTime& last, const LocalDateTime& today) {
    return DayNumber(today) - DayNumber(last);
}

}  // namespace spades::DailyBonus
