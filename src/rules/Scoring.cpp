/*
 * Scores a finished hand, tells whether the user came out best and whether the game is over, and
 * picks the nil counter to raise. ScoreInputFrom gathers bids, tricks and carried totals;
 * ScoreHand sends them to the partnership or the Solo scheme; the resulting records feed the win,
 * end-of-game and nil checks. Their TotalBags and TotalPoints are also what the next hand starts
 * from. Nothing is kept between calls, so the caller has to carry those records forward.
 */
#include "rules/Scoring.h"

#include <algorithm>

namespace spades {

// The totals must be those from before this hand. Passing records that were already scored for it
// would add the hand's bags and points a second time.
HandScoreInput ScoreInputFrom(const HandScores& hands, const std::array<bool, kSeatCount>& blindNil) {
    HandScoreInput in;
    for (int s = 0; s < kSeatCount; ++s) {
        const HandData& h = hands[std::size_t(s)];
        in.bid[std::size_t(s)] = h.Bid;
        in.made[std::size_t(s)] = h.Made;
        in.totalBags[std::size_t(s)] = h.TotalBags;
        in.totalPoints[std::size_t(s)] = h.TotalPoints;
    }
    in.blindNil = blindNil;
    return in;
}

namespace {

// The points for a made or failed bid; 200 for a made 10 or more under the house rule.
[[gnu::always_inline]] inline int32_t BidPoints(int32_t bid, int32_t made, const VariantRules& rules) {
    // The loss depends on the bid alone, not on how many tricks are missing, and a failed bid of
    // 10 costs 100 even under the 200-point rule. A bid of 0 cannot fail here and yields 0,
    // leaving nil to the bonus functions.
    if (made < bid) return -kPointsPerTrick * bid;
    if (rules.tenForTwoHundred && bid >= kTenForTwoHundredBid) return kTenForTwoHundredPoints;
    return kPointsPerTrick * bid;
}

// StandardRulesFor separates only Solo from the rest, so Classic's constants serve every
// partnership variant.
constexpr VariantRules kPartnerRules = StandardRulesFor(Varient::Classic);
constexpr VariantRules kSoloRules = StandardRulesFor(Varient::Solo);

// The workers below are built into each entry point: the game's own rules are constants
// there, so their scoring folds down to the plain numbers.
[[gnu::always_inline]] inline int32_t NormalBonus(int32_t bid, int32_t made, bool blindNil, const VariantRules& rules) {
    // Must come before the plain nil test, or a blind nil would score as an ordinary one. With the
    // rule off the flag is ignored and the seat's bid decides.
    if (blindNil && rules.blindNil) return made == 0 ? rules.blindNilValue : -rules.blindNilValue;
    if (bid == 0) return made == 0 ? rules.nilValue : -rules.nilValue;
    return 0;
}

// Unlike a partnership, a Solo nil that fails turns none of its tricks into bags: bid 0 with 2
// tricks gives -50 and no bags under the standard rules. A bid of 3 with 5 tricks gives 30 points
// and 2 bags.
[[gnu::always_inline]] inline SoloSeatScore SoloBonus(int32_t bid, int32_t made, const VariantRules& rules) {
    if (bid == 0) {
        const int32_t v = made == 0 ? rules.nilValue : -rules.nilValue;
        return {v, v, 0};
    }
    if (made < bid) return {0, -kPointsPerTrick * bid, 0};
    return {0, BidPoints(bid, made, rules), made - bid};
}

// Works in two passes, since a side's round points need the bonuses of both partners.
[[gnu::always_inline]] inline HandScores NormalScore(const HandScoreInput& in, const VariantRules& rules) {
    HandScores out{};
    for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) {
        out[s].Bid = in.bid[s];
        out[s].Made = in.made[s];
        out[s].Bonus = NormalBonus(in.bid[s], in.made[s], in.blindNil[s], rules);
    }
    // Seats 0 and 1 each stand for one side; the partner is reached through Partner, so a side is
    // scored once.
    for (std::size_t s = 0; s < 2; ++s) {
        const std::size_t p = std::size_t(Partner(int(s)));
        // A nil bidder's bid is 0, so it adds nothing to the side's bid but its tricks count.
        int32_t bid = in.bid[s] + in.bid[p];
        // The board: a side that bid anything is held to at least the minimum (a double
        // nil has no side bid to raise).
        if (bid > 0) bid = std::max(bid, rules.minimumSideBid);
        const int32_t made = in.made[s] + in.made[p];
        // Uses the bid after the board has raised it: partners bidding 1 and 2 under a minimum of
        // 4 lose 40 points if they take only 3 tricks.
        const int32_t tricks = BidPoints(bid, made, rules);
        // For a double nil the side's bid is 0, so every trick either partner takes is a bag.
        const int32_t bags = made > bid ? made - bid : 0;
        // The bag penalty is kept out of the round points and taken only from the total. A side
        // that bids 5, takes 7 and carries 9 bags and 200 points scores 52 for the round; its bags
        // reach 11 and drop to 1, and its total becomes 200 + 52 - 100 = 152.
        const int32_t roundPoints = out[s].Bonus + out[p].Bonus + tricks + (rules.bagPoints ? bags : 0);

        int32_t totalBags = in.totalBags[s] + bags;
        int32_t penalty = 0;
        if (rules.bagPenalty > 0 && totalBags >= rules.bagLimit) {
            // Once per hand, whatever the excess; the rest waits for the next hand.
            penalty = rules.bagPenalty;
            // Subtracts the limit instead of resetting to 0. With a limit of 5, 11 bags leave 6,
            // which brings another penalty next hand even if no bag is added.
            totalBags -= rules.bagLimit;
        }
        const int32_t totalPoints = in.totalPoints[s] + roundPoints - penalty;

        // Both partners get identical side fields. The next hand reads only the lower seat's
        // totals, and isResultDeclared looks only at seats 0 and 1.
        for (std::size_t seat : {s, p}) {
            out[seat].RoundBags = bags;
            out[seat].RoundPoints = roundPoints;
            out[seat].BagPenalty = -penalty;
            out[seat].TotalBags = totalBags;
            out[seat].TotalPoints = totalPoints;
        }
    }
    return out;
}

[[gnu::always_inline]] inline HandScores SoloScore(const HandScoreInput& in, const VariantRules& rules) {
    HandScores out{};
    // Each seat is complete in one pass because nothing depends on another seat.
    for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) {
        HandData& h = out[s];
        h.Bid = in.bid[s];
        h.Made = in.made[s];
        const SoloSeatScore score = SoloBonus(in.bid[s], in.made[s], rules);
        // The nil bonus is already the points; Bonus only shows it.
        h.Bonus = score.bonus;
        h.RoundBags = score.bags;
        h.RoundPoints = score.points + (rules.bagPoints ? score.bags : 0);
        h.TotalBags = in.totalBags[s] + score.bags;
        if (rules.bagPenalty > 0 && h.TotalBags >= rules.bagLimit) {
            // Stored as a negative number, so the total below adds it.
            h.BagPenalty = -rules.bagPenalty;
            h.TotalBags -= rules.bagLimit;
        }
        h.TotalPoints = in.totalPoints[s] + h.RoundPoints + h.BagPenalty;
    }
    return out;
}

}  // namespace

int32_t FetchBonusPointNormalCase(int32_t bid, int32_t made, bool blindNil) {
    return NormalBonus(bid, made, blindNil, kPartnerRules);
}
int32_t FetchBonusPointNormalCase(int32_t bid, int32_t made, bool blindNil, const VariantRules& rules) {
    return NormalBonus(bid, made, blindNil, rules);
}
SoloSeatScore FetchBonusPointSoloCase(int32_t bid, int32_t made) { return SoloBonus(bid, made, kSoloRules); }
SoloSeatScore FetchBonusPointSoloCase(int32_t bid, int32_t made, const VariantRules& rules) {
    return SoloBonus(bid, made, rules);
}
HandScores NormalScoreCalculation(const HandScoreInput& in) { return NormalScore(in, kPartnerRules); }
HandScores NormalScoreCalculation(const HandScoreInput& in, const VariantRules& rules) {
    return NormalScore(in, rules);
}
HandScores SoloScoreCalculation(const HandScoreInput& in) { return SoloScore(in, kSoloRules); }
HandScores SoloScoreCalculation(const HandScoreInput& in, const VariantRules& rules) { return SoloScore(in, rules); }

HandScores ScoreHand(const HandScoreInput& in, Varient variant) {
    return variant == Varient::Solo ? SoloScoreCalculation(in) : NormalScoreCalculation(in);
}

// Resolves the rule set on each call; code scoring many hands can call RulesFor once and use the
// VariantRules overload.
HandScores ScoreHand(const HandScoreInput& in, Varient variant, const RuleSet& rules) {
    return ScoreHand(in, variant, RulesFor(rules, variant));
}

// The variant only selects the scheme here, so rules should have been resolved for that same
// variant.
HandScores ScoreHand(const HandScoreInput& in, Varient variant, const VariantRules& rules) {
    return variant == Varient::Solo ? SoloScoreCalculation(in, rules) : NormalScoreCalculation(in, rules);
}

// Ties count as a win. The comparison uses RoundPoints, so a bag penalty in this hand does not
// affect it.
bool isWinThisRound(const HandScores& scored, Varient variant) {
    int32_t best = scored[0].RoundPoints;
    for (const HandData& h : scored) best = std::max(best, h.RoundPoints);
    if (variant == Varient::Solo) return scored[0].RoundPoints == best;
    return scored[0].RoundPoints == best || scored[2].RoundPoints == best;
}

// Both limits are inclusive. With limits of -200 and 500, partnership totals of -210 and 40 end
// the game normally but not under upperLimitOnly, where the second side would also have to be at
// -200 or lower.
bool isResultDeclared(const HandScores& scored, Varient variant, int32_t minTrick, int32_t maxTrick,
                      bool upperLimitOnly) {
    const auto high = [&](const HandData& h) { return h.TotalPoints >= maxTrick; };
    const auto low = [&](const HandData& h) { return h.TotalPoints <= minTrick; };
    const auto reached = [&](const HandData& h) { return high(h) || low(h); };
    switch (variant) {
        case Varient::Quick: return true;
        case Varient::Solo:
            if (upperLimitOnly)
                // Only with everyone under the lower limit, so a table that keeps losing still ends.
                return std::any_of(scored.begin(), scored.end(), high) ||
                       std::all_of(scored.begin(), scored.end(), low);
            return std::any_of(scored.begin(), scored.end(), reached);
        default:
            if (upperLimitOnly) return high(scored[0]) || high(scored[1]) || (low(scored[0]) && low(scored[1]));
            return reached(scored[0]) || reached(scored[1]);
    }
}

// Takes upperLimitOnly straight from the RuleSet, which works without RulesFor because that field
// does not vary by variant.
bool isResultDeclared(const HandScores& scored, const TableInfo& table, const RuleSet& rules) {
    return isResultDeclared(scored, table._varient, table.min_trick, table.max_trick, rules.upperLimitOnly);
}

// Only reports which counter applies; ApplyNilOutcome does the counting, so it should run once per
// hand. The user is seat 0, and a nil bid by the partner does not count.
NilOutcome CheckCurrentRoundWithUpdate(const HandScores& scored, bool userBlindNil, Varient variant) {
    if (!isWinThisRound(scored, variant)) return NilOutcome::None;
    if (variant == Varient::Solo) return scored[0].Bid == 0 ? NilOutcome::SoloNilSuccess : NilOutcome::None;
    // Tested before the plain nil so that a blind nil raises its own counter and not both. Solo
    // has returned by now, so the flag has no effect there.
    if (userBlindNil) return NilOutcome::PartnerBlindNilSuccess;
    if (scored[0].Bid == 0) return NilOutcome::PartnerNilSuccess;
    return NilOutcome::None;
}

void ApplyNilOutcome(Statistics& statistics, NilOutcome outcome) {
    switch (outcome) {
        case NilOutcome::SoloNilSuccess: ++statistics.soloGameNilSuccess; break;
        case NilOutcome::PartnerNilSuccess: ++statistics.partnerGameNilSuccess; break;
        case NilOutcome::PartnerBlindNilSuccess: ++statistics.partnerGameBlindNilSuccess; break;
        case NilOutcome::None: break;
    }
}

}  // namespace spades
