/*
 * Looks up scorecard rows and gives a profile deep-copy behaviour, with each robot cloned into its
 * own allocation.
 */
#include "core/Records.h"

namespace spades {

int32_t HandData::GetIndexValue(int32_t index) const {
    switch (index) {
        case 0: return Bid;
        case 1: return Made;
        case 2: return RoundBags;
        case 3: return Bonus;
        case 4: return RoundPoints;
        case 5: return BagPenalty;
        case 6: return TotalBags;
        default: return TotalPoints;
    }
}

PlayersData::PlayersData(const PlayersData& other) : myInfo(other.myInfo), statistics(other.statistics) {
    RoboPlayerDetails.reserve(other.RoboPlayerDetails.size());
    // Null entries are skipped, so the copy's roster can be shorter.
    for (const auto& robot : other.RoboPlayerDetails)
        if (robot) RoboPlayerDetails.push_back(std::make_unique<PlayerInfo>(*robot));
}

PlayersData& PlayersData::operator=(const PlayersData& other) {
    if (this != &other) {
        // The copy is completed before anything is replaced, so a failed allocation leaves this
        // profile unchanged. Afterwards the old robots are freed, and pointers to them dangle.
        PlayersData copy(other);
        *this = std::move(copy);
    }
    return *this;
}

PlayerInfo& PlayersData::AddRoboPlayer(PlayerInfo robot) {
    RoboPlayerDetails.push_back(std::make_unique<PlayerInfo>(std::move(robot)));
    // Refers to the robot's own allocation, so it survives roster growth.
    return *RoboPlayerDetails.back();
}

}  // namespace spades
