/*
 * Follows a game's pot and the user's counters from the boots to the payout. TakeBoot or Resume
 * sets the pot, the nil counters move during the hands, and Settle clears the pot.
 */
#include "rules/TableLedger.h"

namespace spades {

void TableLedger::TakeBoot(Varient variant, int64_t boot, const std::vector<TablePlayerUIInfo>& seats,
                           PlayersData& profile) {
    if (variant == Varient::Solo)
        ++profile.statistics.soloGamePlay;
    else
        ++profile.statistics.partnerGamePlay;
    // Going in seat order leaves the robot of the highest seat last in the roster.
    for (std::size_t s = 0; s < seats.size(); ++s) {
        // Robots that just played go to the end of the roster.
        if (s > 0 && seats[s].detail) MoveRobotToRosterEnd(profile.RoboPlayerDetails, seats[s].detail);
    }
    // Widened before multiplying, so the product is 64-bit. It replaces any earlier pot: a boot of
    // 500 gives 2000.
    pot_ = int64_t(kSeatCount) * boot;
}

void TableLedger::CountNilBid(Varient variant, bool blind, Statistics& statistics) {
    if (blind)
        ++statistics.partnerGameBlindNil;
    else if (variant == Varient::Solo)
        ++statistics.soloGameNil;
    else
        ++statistics.partnerGameNil;
}

void TableLedger::CountHand(const HandScores& scored, bool userBlindNil, Varient variant, Statistics& statistics) {
    ApplyNilOutcome(statistics, CheckCurrentRoundWithUpdate(scored, userBlindNil, variant));
}

GamePayout TableLedger::Settle(Varient variant, int64_t boot, const std::array<int32_t, kSeatCount>& totalPoints,
                               const std::array<PlayerInfo*, kSeatCount>& seats, PlayersData& profile) {
    // The payout comes from the boot and the final totals; pot_ is not read.
    GamePayout payout = ComputePayout(variant, boot, totalPoints);
    ApplyPayout(payout, seats, profile);
    pot_ = 0;
    return payout;
}

}  // namespace spades
