#pragma once
// Whole hands robot against robot, by the same rules the table screens ask: the deal,
// the bids in seat order from the seat after a random dealer, thirteen tricks, scoring.
// Nothing is allocated per hand; a record of the hand is written only when asked for.
#include <array>
#include <cstdint>
#include <vector>

#include "core/Random.h"
#include "table/rules/HandRecord.h"
#include "table/rules/Scoring.h"
#include "table/rules/TableState.h"

namespace spades {

// One game: its table and every hand in order.
struct GameRecord {
    Varient variant = Varient::Classic;
    int32_t minTrick = 0;
    int32_t maxTrick = 0;
    std::vector<HandRecord> hands;
};

class TableSimulator {
public:
    TableSimulator(Varient variant, int32_t minTrick, int32_t maxTrick);

    // A new game at the same table: totals back to 0, the deck kept as it lies.
    void NewGame();
    // Plays one hand to its scoring. Returns whether the game is over after it.
    bool PlayHand(Random& rng, HandRecord* record = nullptr);

    const HandScores& Scores() const { return scores_; }
    Varient Variant() const { return variant_; }

private:
    Varient variant_;
    int32_t minTrick_;
    int32_t maxTrick_;
    std::array<Card, kDeckSize> deck_{};  // shuffled in place every hand, like the shared deck
    HandScores scores_{};
    TableState state_;
};

}  // namespace spades
