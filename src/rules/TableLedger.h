#pragma once
// The table's books, beside the hand in play: the boot every seat pays as a game starts,
// the pot, the user's nil counters as bids are made and as hands are scored, and the
// payout at the end. It decides the amounts and keeps the counters; the chips themselves
// move through the profile's wallet, which stores them with what the same event changed.
#include <array>
#include <cstdint>
#include <vector>

#include "core/Records.h"
#include "rules/Payout.h"
#include "rules/Scoring.h"

namespace spades {

class TableLedger {
public:
    // A game's first hand: every seat owes `boot` to the pot (the caller takes it), the
    // user's games-played counter rises, and the robots that sat down move to the end of
    // the roster.
    void TakeBoot(Varient variant, int64_t boot, const std::vector<TablePlayerUIInfo>& seats, PlayersData& profile);
    // A continued game: the pot its boots made.
    void Resume(int64_t pot) { pot_ = pot; }
    // The chips in the pot: four boots once taken.
    int64_t Pot() const { return pot_; }
    // The user bid nil (blind or seen).
    static void CountNilBid(Varient variant, bool blind, Statistics& statistics);
    // A scored hand: the nil counter that rises for the user, if any.
    static void CountHand(const HandScores& scored, bool userBlindNil, Varient variant, Statistics& statistics);
    // The game is over: who is paid what out of the pot (the caller pays it), the won game
    // counted and the roster reordered.
    GamePayout Settle(Varient variant, int64_t boot, const std::array<int32_t, kSeatCount>& totalPoints,
                      const std::array<PlayerInfo*, kSeatCount>& seats, PlayersData& profile);

private:
    int64_t pot_ = 0;
};

}  // namespace spades
