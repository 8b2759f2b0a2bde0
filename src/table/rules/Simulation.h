#pragma once
// Whole hands robot against robot, by the same rules the table screens ask: the deal,
// the bids in seat order from the seat after a random dealer, thirteen tricks, scoring.
// Nothing is allocated per hand; a record of the hand is written only when asked for.
#include <array>
#include <cstdint>
#include <vector>

#include "core/Random.h"
#include "table/rules/Scoring.h"
#include "table/rules/TableState.h"

namespace spades {

inline constexpr int kTricksPerHand = 13;

// One hand as it was played.
struct HandRecord {
    int8_t firstSeat = 0;                        // bid first and led the first trick
    std::array<CardMask, kSeatCount> dealt{};    // the thirteen cards of every seat
    std::array<int8_t, kSeatCount> bids{};
    std::array<bool, kSeatCount> blindNil{};
    int playCount = 0;                           // cards played, 52 for a whole hand
    std::array<Card, kDeckSize> cards{};         // in the order played
    std::array<int8_t, kDeckSize> seats{};       // who played each
    std::array<int8_t, kTricksPerHand> winners{};  // who took each trick
    HandScores scored{};                         // the seats' records after scoring
};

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
