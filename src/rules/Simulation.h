#pragma once
// Whole hands robot against robot, by the same rules the table screens ask: the deal,
// the bids in seat order from the seat after a random dealer, thirteen tricks, scoring.
// Nothing is allocated per hand; a record of the hand is written only when asked for.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Random.h"
#include "rules/ExpertRobot.h"
#include "rules/HandRecord.h"
#include "rules/Scoring.h"
#include "rules/TableState.h"

namespace spades {

// One game: its table and every hand in order.
struct GameRecord {
    Varient variant = Varient::Classic;
    int32_t minTrick = 0;
    int32_t maxTrick = 0;
    RuleSet rules;  // the house rules it was played by; default: the game's own
    std::vector<HandRecord> hands;
};

class TableSimulator {
public:
    TableSimulator(Varient variant, int32_t minTrick, int32_t maxTrick, const RuleSet& rules = {});
    ~TableSimulator();
    TableSimulator(TableSimulator&&) noexcept;
    TableSimulator& operator=(TableSimulator&&) noexcept;

    // Who plays each seat; all Standard unless set. An expert seat bids and chooses its
    // cards by search.
    void SetRobots(const std::array<RobotKind, kSeatCount>& robots);

    // A new game at the same table: totals back to 0 and the deck in its own order again,
    // so a game depends only on the generator it is played with.
    void NewGame();
    // Plays one hand to its scoring. Returns whether the game is over after it.
    bool PlayHand(Random& rng, HandRecord* record = nullptr);

    const HandScores& Scores() const { return scores_; }
    Varient Variant() const { return variant_; }
    const RuleSet& Rules() const { return ruleSet_; }

private:
    void PlayTricks(Random& rng, HandRecord* record);
    void PlayTricksWithExperts(Random& rng, HandRecord* record, int first);
    void ExpertBids(Random& rng, int first);
    ScoreContext ExpertScore() const;

    Varient variant_;
    int32_t minTrick_;
    int32_t maxTrick_;
    RuleSet ruleSet_;
    VariantRules rules_;                  // the rule set as this variant plays it, worked out once
    bool standard_;                       // they are the variant's own
    std::array<Card, kDeckSize> deck_{};  // shuffled in place every hand, like the shared deck
    HandScores scores_{};
    TableState state_;
    std::array<RobotKind, kSeatCount> robots_{};
    std::unique_ptr<ExpertRobot> expert_;  // made when a seat is expert; one search table for all of them
};

}  // namespace spades
