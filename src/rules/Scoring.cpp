#include "rules/Scoring.h"

#include <algorithm>

namespace spades {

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

int32_t FetchBonusPointNormalCase(int32_t bid, int32_t made, bool blindNil) {
    if (blindNil) return made == 0 ? kBlindNilBonus : -kBlindNilBonus;
    if (bid == 0) return made == 0 ? kNilBonus : -kNilBonus;
    return 0;
}

SoloSeatScore FetchBonusPointSoloCase(int32_t bid, int32_t made) {
    if (bid == 0) {
        const int32_t v = made == 0 ? kSoloNilBonus : -kSoloNilBonus;
        return {v, v, 0};
    }
    if (made < bid) return {0, -kPointsPerTrick * bid, 0};
    return {0, kPointsPerTrick * bid, made - bid};
}

HandScores NormalScoreCalculation(const HandScoreInput& in) {
    HandScores out{};
    for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) {
        out[s].Bid = in.bid[s];
        out[s].Made = in.made[s];
        out[s].Bonus = FetchBonusPointNormalCase(in.bid[s], in.made[s], in.blindNil[s]);
    }
    for (std::size_t s = 0; s < 2; ++s) {
        const std::size_t p = std::size_t(Partner(int(s)));
        // A nil bidder's bid is 0, so it adds nothing to the side's bid but its tricks count.
        const int32_t bid = in.bid[s] + in.bid[p];
        const int32_t made = in.made[s] + in.made[p];
        const int32_t tricks = made < bid ? -kPointsPerTrick * bid : kPointsPerTrick * bid;
        const int32_t bags = made > bid ? made - bid : 0;
        const int32_t roundPoints = out[s].Bonus + out[p].Bonus + tricks + bags;

        int32_t totalBags = in.totalBags[s] + bags;
        int32_t penalty = 0;
        if (totalBags >= kPartnerBagLimit) {
            // Once per hand, whatever the excess; the rest waits for the next hand.
            penalty = kPartnerBagPenalty;
            totalBags -= kPartnerBagLimit;
        }
        const int32_t totalPoints = in.totalPoints[s] + roundPoints - penalty;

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

HandScores SoloScoreCalculation(const HandScoreInput& in) {
    HandScores out{};
    for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) {
        HandData& h = out[s];
        h.Bid = in.bid[s];
        h.Made = in.made[s];
        const SoloSeatScore score = FetchBonusPointSoloCase(in.bid[s], in.made[s]);
        // The nil bonus is already the points; Bonus only shows it.
        h.Bonus = score.bonus;
        h.RoundBags = score.bags;
        h.RoundPoints = score.points + score.bags;
        h.TotalBags = in.totalBags[s] + score.bags;
        if (h.TotalBags >= kSoloBagLimit) {
            h.BagPenalty = -kSoloBagPenalty;
            h.TotalBags -= kSoloBagLimit;
        }
        h.TotalPoints = in.totalPoints[s] + h.RoundPoints + h.BagPenalty;
    }
    return out;
}

HandScores ScoreHand(const HandScoreInput& in, Varient variant) {
    return variant == Varient::Solo ? SoloScoreCalculation(in) : NormalScoreCalculation(in);
}

bool isWinThisRound(const HandScores& scored, Varient variant) {
    int32_t best = scored[0].RoundPoints;
    for (const HandData& h : scored) best = std::max(best, h.RoundPoints);
    if (variant == Varient::Solo) return scored[0].RoundPoints == best;
    return scored[0].RoundPoints == best || scored[2].RoundPoints == best;
}

bool isResultDeclared(const HandScores& scored, Varient variant, int32_t minTrick, int32_t maxTrick) {
    const auto reached = [&](const HandData& h) { return h.TotalPoints >= maxTrick || h.TotalPoints <= minTrick; };
    switch (variant) {
        case Varient::Quick: return true;
        case Varient::Solo: return std::any_of(scored.begin(), scored.end(), reached);
        default: return reached(scored[0]) || reached(scored[1]);
    }
}

bool isResultDeclared(const HandScores& scored, const TableInfo& table) {
    return isResultDeclared(scored, table._varient, table.min_trick, table.max_trick);
}

NilOutcome CheckCurrentRoundWithUpdate(const HandScores& scored, bool userBlindNil, Varient variant) {
    if (!isWinThisRound(scored, variant)) return NilOutcome::None;
    if (variant == Varient::Solo) return scored[0].Bid == 0 ? NilOutcome::SoloNilSuccess : NilOutcome::None;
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
