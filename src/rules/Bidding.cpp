#include "rules/Bidding.h"

#include "rules/Scoring.h"

#include <algorithm>
#include <array>

namespace spades {
namespace {

constexpr uint16_t kAllBids = (1u << (kMaxBid + 1)) - 1;
constexpr uint16_t BidBit(int bid) { return uint16_t(1u << bid); }

BidOptions Forced(int bid) {
    BidOptions o;
    o.forced = true;
    o.forcedBid = bid;
    o.enabled = BidBit(bid);
    return o;
}

constexpr CardMask kAceMask = kRankColumn << (kAceValue - 2);
constexpr CardMask kQueenMask = kRankColumn << (kQueenValue - 2);
constexpr CardMask kLowRankMask = kRankColumn * ((1u << (kQueenValue - 2)) - 1);  // 2 to jack
constexpr int kLowRanks = kQueenValue - 2;

// The aces, one bit a suit thirteen apart, added by one multiply: their sum lands at bit 39,
// where no other partial sum reaches (cheaper than a count of the whole mask without popcnt).
constexpr int AceCount(CardMask hand) {
    return int(((((hand >> (kAceValue - 2)) & kRankColumn) * kRankColumn) >> (3 * kSuitSize)) & 7);
}
static_assert(AceCount(kAceMask) == 4 && AceCount(kAceMask & kSpadeMask) == 1 &&
              AceCount(kFullDeckMask & ~kAceMask) == 0);
// The low cards (2 to jack) of one suit, counted from a table.
constexpr std::array<uint8_t, 1u << kLowRanks> kLowCardCount = [] {
    std::array<uint8_t, 1u << kLowRanks> t{};
    for (unsigned m = 1; m < t.size(); ++m) t[m] = uint8_t(t[m >> 1] + (m & 1));
    return t;
}();
int LowCardCount(CardMask hand, CardType suit) {
    return kLowCardCount[std::size_t(hand >> (int(suit) * kSuitSize)) & ((1u << kLowRanks) - 1)];
}
// The queen, king and ace of one suit: a count of three bits read from a constant, two bits
// per pattern.
int HonourCount(CardMask hand, CardType suit) {
    const unsigned honours = unsigned(hand >> (int(suit) * kSuitSize + kLowRanks)) & 7;
    return int((0xE994u >> (2 * honours)) & 3);
}

}  // namespace

void ApplyRules(BidContext& context, const VariantRules& rules) {
    context.minimumSideBid = rules.minimumSideBid;
    context.blindNil = rules.blindNil;
}

BidOptions AllowedBids(const BidContext& ctx) {
    BidOptions o;
    switch (ctx.variant) {
        case Varient::Classic:
        case Varient::Quick: {
            uint16_t disabled = ctx.holdsAceOfSpades ? BidBit(0) : BidBit(kMaxBid);
            const int b = ctx.partnerBid.value_or(0);
            for (int v = kMaxBid; v >= kMaxBid + 1 - b && v >= 0; --v) disabled |= BidBit(v);
            // The board: once the partner has bid, the side's bid reaches the minimum.
            if (ctx.partnerBid)
                for (int v = 0; v < ctx.minimumSideBid - b; ++v) disabled |= BidBit(v);
            o.enabled = kAllBids & ~disabled;
            // Partner at 13 while holding the ace of spades would leave no button at all;
            // nil is then the one bid that keeps the side within 13.
            if (o.enabled == 0) o.enabled = BidBit(0);
            o.blindNilOffered = ctx.blindNil;
            return o;
        }
        case Varient::Solo: o.enabled = kAllBids & ~(ctx.holdsAceOfSpades ? BidBit(0) : BidBit(kMaxBid)); return o;
        case Varient::Suicide: {
            uint16_t disabled = 0;
            for (int v = 1; v < kSuicideMinBid; ++v) disabled |= BidBit(v);
            if (ctx.partnerBid) {
                if (*ctx.partnerBid != 0) return Forced(0);
                disabled |= BidBit(0);
            } else if (ctx.holdsAceOfSpades) {
                disabled |= BidBit(0);
            } else if (ctx.partnerHoldsAceOfSpades) {
                return Forced(0);
            }
            o.enabled = kAllBids & ~disabled;
            return o;
        }
        case Varient::Whiz:
            if (ctx.holdsAceOfSpades) return Forced(ctx.spadeCount);
            o.enabled = BidBit(0) | BidBit(ctx.spadeCount);
            return o;
        case Varient::Mirror: return Forced(ctx.spadeCount);
    }
    return o;
}

namespace {
const std::string kAceOfSpades = "A\u2660";

std::string Spades(int n) { return std::to_string(n) + (n == 1 ? " spade" : " spades"); }
}  // namespace

std::string BidRuleNote(const BidContext& ctx) {
    const std::string noNil = "Nil is not allowed while you hold the " + kAceOfSpades;
    const std::string max = std::to_string(kMaxBid);
    switch (ctx.variant) {
        case Varient::Classic:
        case Varient::Quick: {
            const int b = ctx.partnerBid.value_or(0);
            // Said last, so the line still opens with the rule that greys the buttons.
            const std::string house = ctx.blindNil ? "" : "; House rules: no blind nil";
            if (ctx.partnerBid && b < ctx.minimumSideBid)
                return "House rules: your side bids at least " + std::to_string(ctx.minimumSideBid) + ": bid " +
                       std::to_string(ctx.minimumSideBid - b) + " or more" + house;
            if (b >= kMaxBid) return "Your partner bid " + max + ": only Nil is left" + house;
            if (b > 0)
                return "Your partner bid " + std::to_string(b) + ": bid " + std::to_string(kMaxBid - b) + " or less" +
                       (ctx.holdsAceOfSpades ? "; no Nil with the " + kAceOfSpades : "") + house;
            return (ctx.holdsAceOfSpades ? noNil : "You may bid " + max + " only with the " + kAceOfSpades) + house;
        }
        case Varient::Solo:
            return ctx.holdsAceOfSpades ? noNil : "You may bid " + max + " only with the " + kAceOfSpades;
        case Varient::Suicide: {
            const std::string least = std::to_string(kSuicideMinBid);
            if (ctx.partnerBid) {
                if (*ctx.partnerBid != 0)
                    return "Suicide: your partner bid " + std::to_string(*ctx.partnerBid) + ", so you bid Nil";
                return "Suicide: your partner bid Nil, so you bid " + least + " or more";
            }
            if (ctx.holdsAceOfSpades)
                return "Suicide: you hold the " + kAceOfSpades + ", so you bid " + least + " or more";
            if (ctx.partnerHoldsAceOfSpades) return "Suicide: your partner bids, you bid Nil";
            return "Suicide: bid Nil, or " + least + " or more";
        }
        case Varient::Whiz:
            if (ctx.holdsAceOfSpades)
                return "Whiz: you hold the " + kAceOfSpades + ", so you bid your " + Spades(ctx.spadeCount);
            if (ctx.spadeCount == 0) return "Whiz: you hold no spades, so you bid Nil";
            return "Whiz: bid Nil or your " + Spades(ctx.spadeCount);
        case Varient::Mirror:
            if (ctx.spadeCount == 0) return "Mirror: you hold no spades, so you bid Nil";
            return "Mirror: you bid your " + Spades(ctx.spadeCount);
    }
    return {};
}

BidOptions AllowedBids(const TableState& state, int seat) {
    return AllowedBids(state, seat, StandardRulesFor(state.variant));
}

BidOptions AllowedBids(const TableState& state, int seat, const VariantRules& rules) {
    const int partner = Partner(seat);
    BidContext ctx;
    ctx.variant = state.variant;
    ctx.holdsAceOfSpades = HoldsAceOfSpades(state.hands[std::size_t(seat)]);
    ctx.spadeCount = SpadeCount(state.hands[std::size_t(seat)]);
    if (state.bidDecided[std::size_t(partner)]) ctx.partnerBid = state.bid[std::size_t(partner)];
    ctx.partnerHoldsAceOfSpades = HoldsAceOfSpades(state.hands[std::size_t(partner)]);
    ApplyRules(ctx, rules);
    return AllowedBids(ctx);
}

namespace {

int Evaluate(CardMask hand, const std::array<bool, kSuitCount>& queenHonour);

}  // namespace

int BidSelectionNormal(CardMask hand, Random& rng) {
    // One draw per card in hand order; only the queens' are looked at. All drawn in one loop
    // of the hand's length and read by place, so nothing branches on where the queens are.
    const int n = CountCards(hand);
    std::array<int8_t, kDeckSize + 1> draws;
    for (int i = 0; i < n; ++i) draws[std::size_t(i)] = int8_t(rng.RangeInclusive(1, 9));
    draws[std::size_t(n)] = 0;  // the place read for a suit without its queen, at most one past the last card
    std::array<bool, kSuitCount> queenHonour{};
    int before = 0;  // the cards of the suits before this one
    for (int s = 0; s < kSuitCount; ++s) {
        const CardType suit = CardType(s);
        const int low = LowCardCount(hand, suit);
        const bool queen = Holds(hand, MakeCard(suit, kQueenValue));
        queenHonour[std::size_t(s)] = queen & (draws[std::size_t(before + low)] >= 6);
        before += low + HonourCount(hand, suit);
    }
    return Evaluate(hand, queenHonour);
}

int BidSelectionNormal(CardMask hand, std::span<const int> draws) {
    std::array<bool, kSuitCount> queenHonour{};
    for (CardMask m = hand & kQueenMask; m; m &= m - 1) {
        const Card queen = LowestCard(m);
        // The queen's place in hand order is the number of cards before it.
        const std::size_t position = std::size_t(CountCards(hand & (CardBit(queen) - 1)));
        const int r = position < draws.size() ? draws[position] : 1;
        queenHonour[std::size_t(SuitOf(queen))] = r >= 6;
    }
    return Evaluate(hand, queenHonour);
}

namespace {

int Evaluate(CardMask hand, const std::array<bool, kSuitCount>& queenHonour) {
    // Sums of truth values, not branches: which case a suit falls in is as good as random.
    int count = AceCount(hand);
    int singletons = 0;  // plain suits of one card
    for (int s = 0; s < kSuitCount; ++s) {
        const CardType suit = CardType(s);
        if (suit == CardType::K) continue;
        const CardMask cards = hand & SuitMask(suit);
        const bool king = Holds(cards, MakeCard(suit, kKingValue));
        const bool queen = Holds(cards, MakeCard(suit, kQueenValue));
        const bool queenHigh = queen & queenHonour[std::size_t(s)];
        // A queen that is no honour plays as a low card; only whether there is one matters here.
        const bool low = ((cards & kLowRankMask) != 0) | (queen & !queenHigh);
        // King and queen as honours: 1 each. A king alone counts only with a low card beside it.
        count += 2 * int(king & queenHigh) + int(king & !queenHigh & low);
        singletons += int(cards != 0 && (cards & (cards - 1)) == 0);
    }
    // Spades, where the low cards are counted, for ruffs and length.
    const CardMask spades = hand & kSpadeMask;
    const bool king = Holds(spades, MakeCard(CardType::K, kKingValue));
    const bool queen = Holds(spades, MakeCard(CardType::K, kQueenValue));
    const bool queenHigh = queen & queenHonour[std::size_t(CardType::K)];
    const bool ace = HoldsAceOfSpades(hand);
    const int lowCount = LowCardCount(hand, CardType::K) + int(queen & !queenHigh);
    const bool guarded = lowCount >= 1;
    // King and queen as honours: 2 each with a low spade beside them, else 1 each. A king
    // alone counts with a low spade, else plays as one; a queen alone counts beside the ace,
    // else plays low.
    count += int(king & queenHigh) * (2 + 2 * int(guarded)) + int(king & !queenHigh & guarded) +
             int(!king & queenHigh & ace);
    const int spadeLow = lowCount + int(king & !queenHigh & !guarded) + int(!king & queenHigh & !ace);

    // Ruffs: every singleton plain suit uses up one low spade.
    const int ruffs = std::min(singletons, spadeLow);
    count += ruffs;
    const int length = spadeLow - ruffs;
    count += std::max(length - 2, 0);  // every spade past the second
    // At least 1, and one less above 5.
    return count + int(count == 0) - int(count > 5);
}

}  // namespace

std::array<double, kMaxBid + 1> EvaluationChances(CardMask hand) {
    constexpr double kHonour = 4.0 / 9.0;  // a draw of 6 to 9 out of 1 to 9
    std::array<Card, kSuitCount> queens{};
    int n = 0;
    for (CardMask m = hand & kQueenMask; m; m &= m - 1) queens[std::size_t(n++)] = LowestCard(m);
    std::array<double, kMaxBid + 1> out{};
    for (int subset = 0; subset < (1 << n); ++subset) {
        std::array<bool, kSuitCount> honour{};
        double p = 1;
        for (int i = 0; i < n; ++i) {
            const bool h = (subset >> i) & 1;
            honour[std::size_t(SuitOf(queens[std::size_t(i)]))] = h;
            p *= h ? kHonour : 1 - kHonour;
        }
        out[std::size_t(std::min(Evaluate(hand, honour), kMaxBid))] += p;
    }
    return out;
}

double RobotBidChance(const TableState& state, int seat, int bid) {
    return RobotBidChance(state, seat, bid, StandardRulesFor(state.variant));
}

double RobotBidChance(const TableState& state, int seat, int bid, const VariantRules& rules) {
    if (bid < 0 || bid > kMaxBid) return 0;
    const int partner = Partner(seat);
    const CardMask hand = state.hands[std::size_t(seat)];
    const bool partnerHasBid = state.bidDecided[std::size_t(partner)];
    const int partnerBid = state.bid[std::size_t(partner)];
    const auto own = [&] { return EvaluationChances(hand); };
    // The chance of max(kSuicideMinBid, evaluation) being the bid.
    const auto atLeastMin = [&] {
        if (bid < kSuicideMinBid) return 0.0;
        const auto e = own();
        if (bid > kSuicideMinBid) return e[std::size_t(bid)];
        double p = 0;
        for (int v = 0; v <= kSuicideMinBid; ++v) p += e[std::size_t(v)];
        return p;
    };
    switch (state.variant) {
        case Varient::Classic:
        case Varient::Quick: {
            const auto e = own();
            if (!partnerHasBid) return e[std::size_t(bid)];
            const int cap = kMaxBid - partnerBid;
            if (bid > cap) return 0;
            // The board raises every evaluation under it to it (it is always under the cap).
            const int floor = rules.minimumSideBid - partnerBid;
            if (bid < floor) return 0;
            if (bid == floor) {
                double p = 0;
                for (int v = 0; v <= floor; ++v) p += e[std::size_t(v)];
                return p;
            }
            if (bid < cap) return e[std::size_t(bid)];
            double p = 0;  // every evaluation at or above the cap bids the cap
            for (int v = cap; v <= kMaxBid; ++v) p += e[std::size_t(v)];
            return p;
        }
        case Varient::Solo: return own()[std::size_t(bid)];
        case Varient::Suicide: {
            if (partnerHasBid) return partnerBid == 0 ? atLeastMin() : double(bid == 0);
            if (HoldsAceOfSpades(hand)) return atLeastMin();
            if (HoldsAceOfSpades(state.hands[std::size_t(partner)])) return double(bid == 0);
            const auto a = own(), b = EvaluationChances(state.hands[std::size_t(partner)]);
            double nil = 0;  // own evaluation at or below the partner's
            for (int i = 0; i <= kMaxBid; ++i)
                for (int j = i; j <= kMaxBid; ++j) nil += a[std::size_t(i)] * b[std::size_t(j)];
            return bid == 0 ? nil : (1 - nil) * atLeastMin();
        }
        case Varient::Whiz:
        case Varient::Mirror: return double(SpadeCount(hand) == bid);
    }
    return 0;
}

namespace {

// The robots' bid with the board (0: none) given: the game's own rules pass a constant, so
// their path is the same code as before the house rules.
[[gnu::always_inline]] inline int RobotBid(const TableState& state, int seat, Random& rng, int minimumSideBid) {
    const int partner = Partner(seat);
    const CardMask hand = state.hands[std::size_t(seat)];
    const bool partnerHasBid = state.bidDecided[std::size_t(partner)];
    const int partnerBid = state.bid[std::size_t(partner)];
    switch (state.variant) {
        case Varient::Classic:
        case Varient::Quick: {
            const int e = BidSelectionNormal(hand, rng);
            if (!partnerHasBid) return e;
            // The board is always within reach: the partner left at least 13 - its bid.
            return std::max(std::min(e, kMaxBid - partnerBid), minimumSideBid - partnerBid);
        }
        case Varient::Solo: return BidSelectionNormal(hand, rng);
        case Varient::Suicide: {
            if (partnerHasBid) return partnerBid == 0 ? std::max(kSuicideMinBid, BidSelectionNormal(hand, rng)) : 0;
            if (HoldsAceOfSpades(hand)) return std::max(kSuicideMinBid, BidSelectionNormal(hand, rng));
            if (HoldsAceOfSpades(state.hands[std::size_t(partner)])) return 0;
            const int own = BidSelectionNormal(hand, rng);
            const int partners = BidSelectionNormal(state.hands[std::size_t(partner)], rng);
            if (own <= partners) return 0;
            return std::max(kSuicideMinBid, BidSelectionNormal(hand, rng));
        }
        case Varient::Whiz:
        case Varient::Mirror: return SpadeCount(hand);
    }
    return BidSelectionNormal(hand, rng);
}

}  // namespace

int RobotBidSelectionCalculation(const TableState& state, int seat, Random& rng) {
    return RobotBid(state, seat, rng, 0);
}

int RobotBidSelectionCalculation(const TableState& state, int seat, Random& rng, const VariantRules& rules) {
    return RobotBid(state, seat, rng, rules.minimumSideBid);
}

}  // namespace spades
