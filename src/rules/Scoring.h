#pragma once
// Scoring of one hand, the end-of-game test and the nil statistics, as pure
// functions over fixed-size arrays (no allocation: the simulator runs them a lot).
//
// Inputs are expected to be game values: bids 0..13, tricks made 0..13.
#include <array>
#include <cstdint>

#include "core/Cards.h"
#include "core/Records.h"
#include "core/Seats.h"
#include "rules/RuleSet.h"

namespace spades {

inline constexpr int32_t kPointsPerTrick = 10;
inline constexpr int32_t kNilBonus = 100;
inline constexpr int32_t kBlindNilBonus = 200;
inline constexpr int32_t kPartnerBagLimit = 10;
inline constexpr int32_t kPartnerBagPenalty = 100;
inline constexpr int32_t kSoloNilBonus = 50;
inline constexpr int32_t kSoloBagLimit = 5;
inline constexpr int32_t kSoloBagPenalty = 50;

// The game's own rules of each variant.
constexpr VariantRules StandardRulesFor(Varient variant) {
    VariantRules r;
    const bool solo = variant == Varient::Solo;
    r.bagLimit = solo ? kSoloBagLimit : kPartnerBagLimit;
    r.bagPenalty = solo ? kSoloBagPenalty : kPartnerBagPenalty;
    r.nilValue = solo ? kSoloNilBonus : kNilBonus;
    r.blindNilValue = kBlindNilBonus;
    return r;
}

using HandScores = std::array<HandData, kSeatCount>;

// What one hand is scored from, by seat.
struct HandScoreInput {
    std::array<int32_t, kSeatCount> bid{};        // 0 is nil
    std::array<int32_t, kSeatCount> made{};       // tricks taken this hand
    std::array<bool, kSeatCount> blindNil{};      // TableUserData::isBidnil
    std::array<int32_t, kSeatCount> totalBags{};  // carried from the previous hand
    std::array<int32_t, kSeatCount> totalPoints{};
};

// Reads Bid, Made, TotalBags and TotalPoints of the four seats' records.
HandScoreInput ScoreInputFrom(const HandScores& hands, const std::array<bool, kSeatCount>& blindNil);

// A partnership seat's own nil bonus: blind nil +-200, nil +-100, else 0 (or the house values;
// with blind nil off a blind nil scores as a nil).
int32_t FetchBonusPointNormalCase(int32_t bid, int32_t made, bool blindNil);
int32_t FetchBonusPointNormalCase(int32_t bid, int32_t made, bool blindNil, const VariantRules& rules);

struct SoloSeatScore {
    int32_t bonus = 0;
    int32_t points = 0;
    int32_t bags = 0;
};
// A Solo seat's bonus, points and bags from its bid and tricks.
SoloSeatScore FetchBonusPointSoloCase(int32_t bid, int32_t made);
SoloSeatScore FetchBonusPointSoloCase(int32_t bid, int32_t made, const VariantRules& rules);

// Seats 0+2 against 1+3. Side fields are written alike into both partners' records;
// a side's carried totals are read from its lower seat (0 or 1).
HandScores NormalScoreCalculation(const HandScoreInput& in);
HandScores NormalScoreCalculation(const HandScoreInput& in, const VariantRules& rules);
// Every seat for itself.
HandScores SoloScoreCalculation(const HandScoreInput& in);
HandScores SoloScoreCalculation(const HandScoreInput& in, const VariantRules& rules);
// The variant's scheme, by its own rules or by a rule set.
HandScores ScoreHand(const HandScoreInput& in, Varient variant);
HandScores ScoreHand(const HandScoreInput& in, Varient variant, const RuleSet& rules);
HandScores ScoreHand(const HandScoreInput& in, Varient variant, const VariantRules& rules);

// The user's seat (Solo) or side scored at least as much as anyone this hand.
bool isWinThisRound(const HandScores& scored, Varient variant);

// The game is over: always for Quick; otherwise a total (any seat in Solo, either
// side otherwise) at or above maxTrick or at or below minTrick. By the house rule of the upper
// limit only, the lower one ends the game only when every side (or seat) is at or below it,
// so a game in which everyone keeps losing still ends.
bool isResultDeclared(const HandScores& scored, Varient variant, int32_t minTrick, int32_t maxTrick,
                      bool upperLimitOnly = false);
bool isResultDeclared(const HandScores& scored, const TableInfo& table, const RuleSet& rules = {});

// The nil counter that rises for the user after this hand. It rises whenever the
// user bid nil and the user's side scored best, whether or not the nil was kept.
enum class NilOutcome { None, SoloNilSuccess, PartnerNilSuccess, PartnerBlindNilSuccess };
NilOutcome CheckCurrentRoundWithUpdate(const HandScores& scored, bool userBlindNil, Varient variant);
void ApplyNilOutcome(Statistics& statistics, NilOutcome outcome);

}  // namespace spades
