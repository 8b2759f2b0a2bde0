#include "sim/GameChecker.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>

namespace spades::sim {
namespace {

// Plain card arithmetic: card = suit * 13 + value - 2, spades are suit 3.
int Suit(Card c) { return c / 13; }
int Value(Card c) { return c % 13 + 2; }
// Cards in a mask. Without the popcnt instruction in the build, std::popcount is a library
// call costing more than these few steps.
int Count(uint64_t m) {
    m = m - ((m >> 1) & 0x5555555555555555ULL);
    m = (m & 0x3333333333333333ULL) + ((m >> 2) & 0x3333333333333333ULL);
    m = (m + (m >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return int((m * 0x0101010101010101ULL) >> 56);
}
// A card outside the deck is held by no one.
uint64_t Bit(Card c) { return uint64_t(c < 52) << (c & 63); }
std::string Name(Card c) {
    if (c >= 52) return "card " + std::to_string(int(c));
    return std::string(1, "LSFK"[Suit(c)]) + "-" + std::to_string(Value(c));
}

std::optional<CheckFailure> Fail(std::size_t hand, std::string what) {
    return CheckFailure{int(hand), std::move(what)};
}

constexpr uint64_t kSuit = 0x1FFF;
constexpr uint64_t kSpades = kSuit << 39;

enum class Fault { Turn, NotHeld, EarlySpade, Revoke };

// The words for a card of a trick that failed a check; kept out of the checking loop.
[[gnu::cold, gnu::noinline]] std::optional<CheckFailure> TrickFault(std::size_t index, const HandRecord& h, int t,
                                                                    int k, Fault fault, int due) {
    const std::size_t i = std::size_t(4 * t + k);
    const std::string trick = "trick " + std::to_string(t + 1) + ": ";
    const std::string seat = std::to_string(h.seats[i]);
    const Card c = h.cards[i];
    switch (fault) {
        case Fault::Turn:
            return Fail(index, trick + "card " + std::to_string(k + 1) + " played by seat " + seat +
                                   ", but it was seat " + std::to_string(due) + "'s turn");
        case Fault::NotHeld:
            return Fail(index, trick + "seat " + seat + " played " + Name(c) +
                                   ", which it does not hold (played twice or never dealt to it)");
        case Fault::EarlySpade:
            return Fail(index, trick + "seat " + seat + " led " + Name(c) + " before spades were broken");
        case Fault::Revoke: break;
    }
    return Fail(index, trick + "seat " + seat + " played " + Name(c) + " on " + Name(h.cards[std::size_t(4 * t)]) +
                           " while holding that suit");
}

// The tricks card by card, stopping at the first fault to name it; also the made counts.
[[gnu::cold, gnu::noinline]] std::optional<CheckFailure> WalkTricks(std::size_t index, const HandRecord& h,
                                                                    bool openSpades, std::array<int, 4>& made) {
    std::array<uint64_t, 4> left = h.dealt;
    uint64_t played = 0;  // the cards of the tricks before this one
    int leader = h.firstSeat;
    for (int t = 0; t < 13; ++t) {
        const std::size_t first = std::size_t(4 * t);
        const Card led = h.cards[first];
        const uint64_t ledSuit = Bit(led) ? kSuit << (13 * Suit(led)) : 0;
        uint64_t inTrick = 0;
        for (int k = 0; k < 4; ++k) {
            const int seat = h.seats[first + std::size_t(k)];
            const uint64_t card = Bit(h.cards[first + std::size_t(k)]);
            const int due = (leader + k) & 3;
            if (seat != due) return TrickFault(index, h, t, k, Fault::Turn, due);
            const uint64_t held = left[std::size_t(due)];
            if (!(held & card)) return TrickFault(index, h, t, k, Fault::NotHeld, due);
            // Spades are led only once broken, or by a seat holding nothing else (or at any
            // time, by the house rule).
            if (k == 0 && (card & kSpades) && !(played & kSpades) && (held & ~kSpades) && !openSpades)
                return TrickFault(index, h, t, k, Fault::EarlySpade, due);
            // Follow suit: a seat holding the led suit plays it (the lead itself always does).
            if (!(card & ledSuit) && (held & ledSuit)) return TrickFault(index, h, t, k, Fault::Revoke, due);
            left[std::size_t(due)] = held & ~card;
            inTrick |= card;
        }
        played |= inTrick;
        // The highest spade takes the trick; without a spade, the highest card of the led suit.
        // Selects, not branches: whether the trick was trumped is as good as random. The pool
        // holds the led card, so it is never empty.
        const uint64_t spades = inTrick & kSpades;
        const uint64_t pool = spades ? spades : inTrick & ledSuit;
        const Card top = Card(63 ^ __builtin_clzll(pool));
        // The recorded winner must be a seat whose card of the trick is the top card (the four
        // cards are distinct here). Checked this way round, the next trick's leader comes
        // straight from the record and its checks need not wait for this trick's to finish.
        const int recorded = h.winners[std::size_t(t)];
        if ((recorded & ~3) != 0 || h.cards[first + std::size_t((recorded - leader) & 3)] != top) {
            const int best = int(h.cards[first + 1] == top) + 2 * int(h.cards[first + 2] == top) +
                             3 * int(h.cards[first + 3] == top);
            const int winner = h.seats[first + std::size_t(best)];
            return Fail(index, "trick " + std::to_string(t + 1) + ": recorded as won by seat " +
                                   std::to_string(recorded) + ", but " + Name(top) + " of seat " +
                                   std::to_string(winner) + " wins it");
        }
        leader = recorded;
        ++made[std::size_t(leader)];
    }
    return std::nullopt;
}

// A byte's card bit and the cards of its suit; both 0 for a byte that is no card of the
// deck, which so is held by no one and leads no suit.
struct CardBits {
    uint64_t bit = 0, suit = 0;
};
constexpr std::array<CardBits, 256> kCardBits = [] {
    std::array<CardBits, 256> table{};
    for (int c = 0; c < 52; ++c) table[std::size_t(c)] = {uint64_t(1) << c, kSuit << (13 * (c / 13))};
    return table;
}();

// The seats of a trick in turn from each leader, as the record's four bytes read at once.
constexpr std::array<uint32_t, 4> kTurnOrder = [] {
    std::array<uint32_t, 4> words{};
    for (int l = 0; l < 4; ++l)
        words[std::size_t(l)] = std::bit_cast<uint32_t>(
            std::array<int8_t, 4>{int8_t(l), int8_t((l + 1) & 3), int8_t((l + 2) & 3), int8_t((l + 3) & 3)});
    return words;
}();

// Whether the tricks hold no fault, with the made counts: the checks of WalkTricks gathered
// into one word without a branch, so a sound hand, nearly every one, is not walked card by
// card. Whether each card was held is not tested as it is played: each seat plays once a
// trick (its turn is checked), so thirteen times, and its dealt thirteen are all gone at the
// end only if those plays were its own cards, each once. The follow and lead checks read
// the hands as that makes them, which is exact whenever it holds.
bool TricksSound(const HandRecord& h, bool openSpades, std::array<int, 4>& made) {
    std::array<uint64_t, 4> left = h.dealt;
    uint64_t fault = 0;
    uint64_t broken = openSpades ? kSpades : 0;  // not 0 once a spade may be led
    int leader = h.firstSeat & 3;
    for (int t = 0; t < 13; ++t) {
        const std::size_t first = std::size_t(4 * t);
        uint32_t seats;
        std::memcpy(&seats, &h.seats[first], sizeof seats);
        fault |= seats ^ kTurnOrder[std::size_t(leader)];
        const CardBits lead = kCardBits[h.cards[first]];
        const uint64_t ledSuit = lead.suit;
        const uint64_t leaderHeld = left[std::size_t(leader)];
        fault |= uint64_t(((lead.bit & kSpades) != 0) & (broken == 0) & ((leaderHeld & ~kSpades) != 0));
        left[std::size_t(leader)] = leaderHeld & ~lead.bit;
        uint64_t inTrick = lead.bit;
        for (int k = 1; k < 4; ++k) {
            const std::size_t seat = std::size_t((leader + k) & 3);
            const uint64_t card = kCardBits[h.cards[first + std::size_t(k)]].bit;
            const uint64_t held = left[seat];
            fault |= uint64_t(((held & ledSuit) != 0) & ((card & ledSuit) == 0));
            left[seat] = held & ~card;
            inTrick |= card;
        }
        const uint64_t spades = inTrick & kSpades;
        broken |= spades;
        // | 1: the pool is empty only with no card led, a fault already counted.
        const uint64_t pool = (spades ? spades : inTrick & ledSuit) | 1;
        const Card top = Card(63 ^ __builtin_clzll(pool));
        const int recorded = h.winners[std::size_t(t)];
        fault |= uint64_t(recorded & ~3) | uint64_t(h.cards[first + std::size_t((recorded - leader) & 3)] != top);
        leader = recorded & 3;
        ++made[std::size_t(leader)];
    }
    return (fault | left[0] | left[1] | left[2] | left[3]) == 0;
}

struct Expected {
    std::array<HandData, 4> seats{};
};

// The numbers the game is scored by: the house rules over the variant's own (Solo: 5 bags
// cost 50, nil 50; the rest: 10 bags cost 100, nil 100).
struct Rules {
    int bagLimit, bagPenalty, nil, blindNil, board;
    bool bagPoints, blindNilOn, tenFor200, openSpades, upperOnly;
};
constexpr Rules kSoloRules{5, 50, 50, 200, 0, true, true, false, false, false};
constexpr Rules kPartnerRules{10, 100, 100, 200, 0, true, true, false, false, false};
Rules RulesOf(const GameRecord& game) {
    const RuleSet& r = game.rules;
    const bool solo = game.variant == Varient::Solo;
    const bool board = game.variant == Varient::Classic || game.variant == Varient::Quick;
    return Rules{r.bagLimit.value_or(solo ? 5 : 10),
                 r.bagPenalty.value_or(solo ? 50 : 100),
                 r.nilValue.value_or(solo ? 50 : 100),
                 r.blindNilValue,
                 board ? r.minimumSideBid : 0,
                 r.bagPoints,
                 r.blindNil,
                 r.tenForTwoHundred,
                 r.spadesLeadAnyTime,
                 r.upperLimitOnly};
}

// Made bids score ten a trick, or 200 for 10 and more under that house rule.
int MadeBidPoints(const Rules& rules, int bid) { return rules.tenFor200 && bid >= 10 ? 200 : 10 * bid; }

// The score of one hand, worked out again from the bids, the tricks and the totals before.
// Built into each call, so with the game's own rules (constants) it is the plain arithmetic.
[[gnu::always_inline]] inline Expected Recompute(Varient variant, const Rules& rules, const HandRecord& h,
                                                 const std::array<int, 4>& made,
                                                 const std::array<int32_t, 4>& bagsBefore,
                                                 const std::array<int32_t, 4>& pointsBefore) {
    Expected e;
    for (int s = 0; s < 4; ++s) {
        e.seats[std::size_t(s)].Bid = h.bids[std::size_t(s)];
        e.seats[std::size_t(s)].Made = made[std::size_t(s)];
    }
    if (variant == Varient::Solo) {
        for (int s = 0; s < 4; ++s) {
            HandData& d = e.seats[std::size_t(s)];
            int points = 0, bags = 0;
            if (d.Bid == 0) {
                d.Bonus = d.Made == 0 ? rules.nil : -rules.nil;
                points = d.Bonus;
            } else if (d.Made >= d.Bid) {
                points = MadeBidPoints(rules, d.Bid);
                bags = d.Made - d.Bid;
            } else {
                points = -10 * d.Bid;
            }
            d.RoundBags = bags;
            d.RoundPoints = points + (rules.bagPoints ? bags : 0);
            d.TotalBags = bagsBefore[std::size_t(s)] + bags;
            if (rules.bagPenalty && d.TotalBags >= rules.bagLimit) {
                d.TotalBags -= rules.bagLimit;
                d.BagPenalty = -rules.bagPenalty;
            }
            d.TotalPoints = pointsBefore[std::size_t(s)] + d.RoundPoints + d.BagPenalty;
        }
        return e;
    }
    for (int s = 0; s < 4; ++s) {
        HandData& d = e.seats[std::size_t(s)];
        const int bonus =
            h.blindNil[std::size_t(s)] && rules.blindNilOn ? rules.blindNil : (d.Bid == 0 ? rules.nil : 0);
        d.Bonus = d.Made == 0 ? bonus : -bonus;
    }
    for (int a = 0; a < 2; ++a) {
        const int b = a + 2;
        HandData& x = e.seats[std::size_t(a)];
        HandData& y = e.seats[std::size_t(b)];
        int bid = x.Bid + y.Bid;
        if (bid > 0 && bid < rules.board) bid = rules.board;
        const int took = x.Made + y.Made;
        const int points = took >= bid ? MadeBidPoints(rules, bid) : -10 * bid;
        const int bags = took > bid ? took - bid : 0;
        int totalBags = bagsBefore[std::size_t(a)] + bags;
        int penalty = 0;
        if (rules.bagPenalty && totalBags >= rules.bagLimit) {
            totalBags -= rules.bagLimit;
            penalty = rules.bagPenalty;
        }
        const int round = x.Bonus + y.Bonus + points + (rules.bagPoints ? bags : 0);
        for (HandData* d : {&x, &y}) {
            d->RoundBags = bags;
            d->RoundPoints = round;
            d->BagPenalty = -penalty;
            d->TotalBags = totalBags;
            d->TotalPoints = pointsBefore[std::size_t(a)] + round - penalty;
        }
    }
    return e;
}

const char* const kFieldNames[8] = {"Bid",         "Made",       "RoundBags", "Bonus",
                                    "RoundPoints", "BagPenalty", "TotalBags", "TotalPoints"};

int32_t Field(const HandData& d, int i) {
    switch (i) {
        case 0: return d.Bid;
        case 1: return d.Made;
        case 2: return d.RoundBags;
        case 3: return d.Bonus;
        case 4: return d.RoundPoints;
        case 5: return d.BagPenalty;
        case 6: return d.TotalBags;
        default: return d.TotalPoints;
    }
}

}  // namespace

bool GameOverAfter(const GameRecord& game, std::size_t index) {
    if (game.variant == Varient::Quick) return true;
    const HandScores& s = game.hands[index].scored;
    if (game.rules.upperLimitOnly) [[unlikely]] {
        // The upper limit wins; the lower one ends the game only with everyone under it.
        const auto high = [&](int seat) { return s[std::size_t(seat)].TotalPoints >= game.maxTrick; };
        const auto low = [&](int seat) { return s[std::size_t(seat)].TotalPoints <= game.minTrick; };
        if (game.variant == Varient::Solo)
            return high(0) || high(1) || high(2) || high(3) || (low(0) && low(1) && low(2) && low(3));
        return high(0) || high(1) || (low(0) && low(1));
    }
    const auto reached = [&](int seat) {
        const int32_t t = s[std::size_t(seat)].TotalPoints;
        return t >= game.maxTrick || t <= game.minTrick;
    };
    if (game.variant == Varient::Solo) return reached(0) || reached(1) || reached(2) || reached(3);
    return reached(0) || reached(1);
}

namespace {

std::optional<CheckFailure> Check(const GameRecord& game, std::size_t index, bool walkEveryCard) {
    if (index >= game.hands.size()) return Fail(index, "no such hand in the record");
    const HandRecord& h = game.hands[index];
    // The game's own rules, the usual case, are the constants above.
    const bool standard = game.rules.IsStandard();
    const Rules rules = standard ? (game.variant == Varient::Solo ? kSoloRules : kPartnerRules) : RulesOf(game);

    if (index > 0 && GameOverAfter(game, index - 1))
        return Fail(index, "the game went on after hand " + std::to_string(index - 1) + " had ended it");

    // The deal: four hands of thirteen that make up the deck.
    uint64_t all = 0;
    for (int s = 0; s < 4; ++s) {
        const uint64_t d = h.dealt[std::size_t(s)];
        const int n = Count(d);
        if (n != 13 || (d >> 52) != 0)
            return Fail(index, "seat " + std::to_string(s) + " was dealt " + std::to_string(n) + " cards");
        if (all & d) return Fail(index, "a card was dealt to two seats");
        all |= d;
    }
    if (h.firstSeat < 0 || h.firstSeat > 3) return Fail(index, "no valid first seat");
    for (int s = 0; s < 4; ++s) {
        const int b = h.bids[std::size_t(s)];
        if (b < 0 || b > 13) return Fail(index, "seat " + std::to_string(s) + " bid " + std::to_string(b));
        if (h.blindNil[std::size_t(s)] && b != 0)
            return Fail(index, "seat " + std::to_string(s) + " bid blind nil with a bid of " + std::to_string(b));
        if (h.blindNil[std::size_t(s)] && !standard && !rules.blindNilOn)
            return Fail(index, "seat " + std::to_string(s) + " bid blind nil, which the house rules do not allow");
    }
    // The board: a side's bid is at least the minimum.
    for (int a = 0; a < 2 && !standard && rules.board; ++a) {
        const int side = h.bids[std::size_t(a)] + h.bids[std::size_t(a + 2)];
        if (side < rules.board)
            return Fail(index, "seats " + std::to_string(a) + "+" + std::to_string(a + 2) + " bid " +
                                   std::to_string(side) + ", under the board of " + std::to_string(rules.board));
    }

    // The tricks.
    if (h.playCount != 52) return Fail(index, std::to_string(h.playCount) + " cards played instead of 13 tricks of 4");
    std::array<int, 4> made{};
    // The walk decides: a hand the one pass doubts is walked, and passes if the walk finds nothing.
    if (walkEveryCard || !TricksSound(h, rules.openSpades, made)) {
        made = {};
        if (auto f = WalkTricks(index, h, rules.openSpades, made)) return f;
    }

    // The score, from the totals the previous hand left.
    std::array<int32_t, 4> bagsBefore{}, pointsBefore{};
    if (index > 0) {
        for (int s = 0; s < 4; ++s) {
            bagsBefore[std::size_t(s)] = game.hands[index - 1].scored[std::size_t(s)].TotalBags;
            pointsBefore[std::size_t(s)] = game.hands[index - 1].scored[std::size_t(s)].TotalPoints;
        }
    }
    const Expected e = !standard ? Recompute(game.variant, rules, h, made, bagsBefore, pointsBefore)
                       : game.variant == Varient::Solo
                           ? Recompute(game.variant, kSoloRules, h, made, bagsBefore, pointsBefore)
                           : Recompute(game.variant, kPartnerRules, h, made, bagsBefore, pointsBefore);
    for (int s = 0; s < 4; ++s) {
        if (h.scored[std::size_t(s)] == e.seats[std::size_t(s)]) continue;
        for (int f = 0; f < 8; ++f) {
            const int32_t got = Field(h.scored[std::size_t(s)], f);
            const int32_t want = Field(e.seats[std::size_t(s)], f);
            if (got != want)
                return Fail(index, "seat " + std::to_string(s) + " " + kFieldNames[f] + " is " + std::to_string(got) +
                                       ", expected " + std::to_string(want));
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<CheckFailure> CheckHand(const GameRecord& game, std::size_t index) { return Check(game, index, false); }

std::optional<CheckFailure> CheckHandCardByCard(const GameRecord& game, std::size_t index) {
    return Check(game, index, true);
}

std::optional<CheckFailure> CheckGame(const GameRecord& game) {
    if (game.hands.empty()) return CheckFailure{-1, "the game has no hands"};
    for (std::size_t i = 0; i < game.hands.size(); ++i)
        if (auto f = CheckHand(game, i)) return f;
    const std::size_t last = game.hands.size() - 1;
    if (!GameOverAfter(game, last)) return Fail(last, "the game stopped although no limit was reached");
    return std::nullopt;
}

}  // namespace spades::sim
