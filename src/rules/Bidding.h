#pragma once
// Bidding rules: which bids a seat may choose in each variant, the robots' hand
// evaluation and their bid. Queen draws come from the generator passed in.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/Random.h"
#include "rules/RuleSet.h"
#include "rules/TableState.h"

namespace spades {

// Suicide: one partner bids nil, the other at least this many.
inline constexpr int kSuicideMinBid = 4;

// What the bid panel offers a seat.
struct BidOptions {
    uint16_t enabled = 0;          // bit v set: bid v (0..13) may be chosen
    bool blindNilOffered = false;  // the pre-bid choice (blind nil or see the cards) comes first
    bool forced = false;           // the bid is set without asking; `enabled` holds only that bid
    int forcedBid = -1;            // the bid when forced, else -1

    bool IsEnabled(int bid) const { return bid >= 0 && bid <= kMaxBid && (enabled >> bid) & 1; }
    bool operator==(const BidOptions&) const = default;
};

// What decides a seat's options: its own cards and, where the variant looks at it, its
// partner's bid and cards. partnerBid is empty while the partner has not bid.
struct BidContext {
    Varient variant = Varient::Classic;
    bool holdsAceOfSpades = false;
    int spadeCount = 0;
    std::optional<int> partnerBid;
    bool partnerHoldsAceOfSpades = false;
    // House rules (VariantRules::minimumSideBid, ::blindNil); the defaults are the game's own.
    int minimumSideBid = 0;
    bool blindNil = true;
};
// The context's house-rule fields from the rules the variant plays.
void ApplyRules(BidContext& context, const VariantRules& rules);

BidOptions AllowedBids(const BidContext& context);
// The rule that decided the options, in one line for the bid panel ("Whiz: you bid your 4
// spades"), so a greyed or forced bid is never left unexplained.
std::string BidRuleNote(const BidContext& context);
// The same for `seat` of a table state (its hand, its partner's bid and hand).
BidOptions AllowedBids(const TableState& state, int seat);
BidOptions AllowedBids(const TableState& state, int seat, const VariantRules& rules);

// The hand evaluation: the tricks a hand can expect, at least 1. One draw from 1 to 9
// per card in hand order decides whether each queen counts as an honour (6 or more).
int BidSelectionNormal(CardMask hand, Random& rng);
// The same with the draws given, one per card in hand order (a missing draw counts as 1).
int BidSelectionNormal(CardMask hand, std::span<const int> draws);

// How likely each evaluation of `hand` is over the queens' draws (each queen an honour
// with chance 4/9): entry v is the chance of v.
std::array<double, kMaxBid + 1> EvaluationChances(CardMask hand);

// The robot's bid for `seat` by the variant's rules, from the bids made so far
// (bidDecided marks a seat whose turn has begun). Does not store it.
int RobotBidSelectionCalculation(const TableState& state, int seat, Random& rng);
// The same within the house rules: a robot whose partner has bid makes up the board.
int RobotBidSelectionCalculation(const TableState& state, int seat, Random& rng, const VariantRules& rules);

// The chance that RobotBidSelectionCalculation gives `bid` for `seat` of `state`, over its
// draws: the same reading of the hands and of the bids made so far.
double RobotBidChance(const TableState& state, int seat, int bid);
double RobotBidChance(const TableState& state, int seat, int bid, const VariantRules& rules);

// Stores a bid: bidDecided, bid and the blind-nil flag of the seat.
inline void SetBid(TableState& state, int seat, int bid, bool blindNil = false) {
    state.bidDecided[std::size_t(seat)] = true;
    state.bid[std::size_t(seat)] = int8_t(bid);
    state.blindNil[std::size_t(seat)] = blindNil && bid == 0;
}

inline bool HoldsAceOfSpades(CardMask hand) { return Holds(hand, MakeCard(CardType::K, kAceValue)); }
inline int SpadeCount(CardMask hand) { return CountCards(hand & kSpadeMask); }

}  // namespace spades
