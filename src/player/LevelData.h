#pragma once
#include <cstdint>

namespace spades {

// One row of the level table.
struct LevelData {
    int32_t Level = 0;       // from 1; 0 marks a row not set yet
    int64_t BonusChips = 0;  // offered when this level is completed
    int64_t TargetBet = 0;   // level chips needed to complete it

    friend bool operator==(const LevelData&, const LevelData&) = default;
};

}  // namespace spades
