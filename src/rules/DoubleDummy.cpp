#include "rules/DoubleDummy.h"

#include <algorithm>
#include <limits>

namespace spades {
namespace {

constexpr int kInf = std::numeric_limits<int16_t>::max();

constexpr uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Keys for the transposition table beside the hands' own: the tricks a seat has taken,
// the seat to lead, spades broken.
struct Keys {
    std::array<std::array<uint64_t, kHandSize + 1>, kSeatCount> made{};
    std::array<uint64_t, kSeatCount> leader{};
    uint64_t broken = 0;
};
constexpr Keys kKeys = [] {
    Keys k;
    uint64_t x = 0x5bd1e995ULL;
    for (auto& seat : k.made)
        for (auto& v : seat) v = SplitMix(x);
    for (auto& v : k.leader) v = SplitMix(x);
    k.broken = SplitMix(x);
    return k;
}();

// The hands by relative rank: in each suit, who holds the highest card still out, the next,
// and so on. Positions alike in this play alike whatever the cards' own values, since
// only the order within a suit decides a trick; so the table also finds them.
uint64_t RelativeKey(const TableState& s) {
    uint64_t key = 0;
    const CardMask all = s.hands[0] | s.hands[1] | s.hands[2] | s.hands[3];
    for (int suit = 0; suit < kSuitCount; ++suit) {
        uint64_t code = 1;  // the leading 1 keeps the suit's length
        for (CardMask m = all & SuitMask(CardType(suit)); m; m &= m - 1) {
            const CardMask bit = m & (~m + 1);
            const uint64_t owner = uint64_t((s.hands[1] & bit) != 0) | uint64_t((s.hands[2] & bit) != 0) * 2 |
                                   uint64_t((s.hands[3] & bit) != 0) * 3;
            code = code * 4 + owner;
        }
        uint64_t x = code + uint64_t(suit) * 0x9E3779B97F4A7C15ULL;
        key ^= SplitMix(x);
    }
    return key;
}

void Advance(TableState& s, Card c) {
    PlayCard(s, c);
    if (s.trickCount == kTrickSize) CollectTrick(s);
}

}  // namespace

OutcomeTable::OutcomeTable(int totalTricks, const std::function<int(const std::array<int8_t, kSeatCount>&)>& value)
    : totalTricks_(totalTricks), values_(14 * 14 * 14, 0) {
    for (int a = 0; a <= totalTricks; ++a)
        for (int b = 0; a + b <= totalTricks; ++b)
            for (int c = 0; a + b + c <= totalTricks; ++c) {
                const std::array<int8_t, kSeatCount> made = {int8_t(a), int8_t(b), int8_t(c),
                                                             int8_t(totalTricks - a - b - c)};
                values_[std::size_t((a * 14 + b) * 14 + c)] = int16_t(std::clamp(value(made), -kInf + 1, kInf - 1));
            }
}

DoubleDummySolver::DoubleDummySolver(int ttBits)
    : table_(std::size_t(1) << ttBits), mask_((uint64_t(1) << ttBits) - 1) {}

void DoubleDummySolver::NewDeal() {
    if (++generation_ == 0) {
        // After 65535 deals the stamps come round again: clear once.
        std::fill(table_.begin(), table_.end(), Entry{});
        generation_ = 1;
    }
}

CardMask DoubleDummySolver::DistinctCards(CardMask moves, CardMask inPlay) {
    CardMask keep = 0;
    for (CardMask m = moves; m; m &= m - 1) {
        const Card c = LowestCard(m);
        const CardMask below = inPlay & BelowInSuit(c);
        // The next card down that is still in play is one of ours: c plays as that one.
        if (below && Holds(moves, HighestCard(below))) continue;
        keep |= CardBit(c);
    }
    return keep;
}

std::optional<int> DoubleDummySolver::Solve(const TableState& state, const OutcomeTable& outcomes, uint8_t maximizers,
                                            int64_t nodeLimit) {
    outcomes_ = &outcomes;
    maximizers_ = maximizers;
    limit_ = nodes_ + nodeLimit;
    aborted_ = false;
    const int v = Search(state, -kInf, kInf);
    if (aborted_) return std::nullopt;
    return v;
}

int DoubleDummySolver::PlayOut(TableState s) {
    while (s.hands[std::size_t(s.turn)]) {
        const int seat = s.turn;
        Advance(s, LowestCard(PlayableCards(s, seat)));
    }
    return outcomes_->At(s.made);
}

// Moves in the order most likely to cut the search short: the remembered best first; as
// leader high cards first; otherwise, when the other side is winning, the cheapest card
// that takes the trick, then low cards before high, plain suits before spades.
int DoubleDummySolver::Order(const TableState& s, CardMask moves, Card first, std::array<Card, kHandSize>& out) const {
    int n = 0;
    if (first != kNoCard && Holds(moves, first)) {
        out[std::size_t(n++)] = first;
        moves &= ~CardBit(first);
    }
    if (s.trickCount == 0) {
        // Highest value first, across suits.
        const int start = n;
        for (CardMask m = moves; m; m &= m - 1) out[std::size_t(n++)] = LowestCard(m);
        std::sort(out.begin() + start, out.begin() + n,
                  [](Card a, Card b) { return ValueOf(a) != ValueOf(b) ? ValueOf(a) > ValueOf(b) : a > b; });
        return n;
    }
    const int seat = s.turn;
    const bool ownWinning = ((maximizers_ >> seat) & 1) == ((maximizers_ >> s.highSeat) & 1);
    if (!ownWinning) {
        CardMask winners = 0;
        for (CardMask m = moves; m; m &= m - 1)
            if (TakesTrick(LowestCard(m), s.highCard, s.ledSuit)) winners |= CardBit(LowestCard(m));
        if (winners) {
            // Led-suit winners are numbered below spades unless spades were led: the lowest is the cheapest.
            const Card w = LowestCard(winners);
            out[std::size_t(n++)] = w;
            moves &= ~CardBit(w);
        }
    }
    const int start = n;
    for (CardMask m = moves; m; m &= m - 1) out[std::size_t(n++)] = LowestCard(m);
    std::sort(out.begin() + start, out.begin() + n, [](Card a, Card b) {
        const int ka = ValueOf(a) + (IsSpade(a) ? 16 : 0), kb = ValueOf(b) + (IsSpade(b) ? 16 : 0);
        return ka != kb ? ka < kb : a < b;
    });
    return n;
}

int DoubleDummySolver::Search(const TableState& s, int alpha, int beta) {
    if (aborted_) return 0;
    if (++nodes_ > limit_) {
        aborted_ = true;
        return 0;
    }
    Entry* entry = nullptr;
    uint64_t key = 0;
    Card remembered = kNoCard;
    if (s.trickCount == 0) {
        const int left = CountCards(s.hands[std::size_t(s.turn)]);
        if (left == 0) return outcomes_->At(s.made);
        if (left == 1) return PlayOut(s);
        key = RelativeKey(s) ^ kKeys.leader[std::size_t(s.turn)] ^ (s.spadesBroken ? kKeys.broken : 0);
        for (int seat = 0; seat < kSeatCount; ++seat)
            key ^= kKeys.made[std::size_t(seat)][std::size_t(s.made[std::size_t(seat)])];
        entry = &table_[key & mask_];
        if (entry->generation == generation_ && entry->key == key) {
            if (entry->lower >= beta) return entry->lower;
            if (entry->upper <= alpha) return entry->upper;
            if (entry->lower == entry->upper) return entry->lower;
            alpha = std::max(alpha, int(entry->lower));
            beta = std::min(beta, int(entry->upper));
            remembered = entry->best;
        }
    }
    const int alpha0 = alpha, beta0 = beta;
    const int seat = s.turn;
    const bool maximizing = (maximizers_ >> seat) & 1;
    CardMask inPlay = s.hands[0] | s.hands[1] | s.hands[2] | s.hands[3];
    for (int i = 0; i < s.trickCount; ++i) inPlay |= CardBit(s.trick[std::size_t(i)]);
    const CardMask moves = DistinctCards(PlayableCards(s, seat), inPlay);
    std::array<Card, kHandSize> order{};
    const int n = Order(s, moves, remembered, order);

    int best = maximizing ? -kInf : kInf;
    Card bestCard = kNoCard;
    for (int i = 0; i < n; ++i) {
        const Card c = order[std::size_t(i)];
        TableState next = s;
        Advance(next, c);
        const int v = Search(next, alpha, beta);
        if (aborted_) return 0;
        if (maximizing ? v > best : v < best) {
            best = v;
            bestCard = c;
        }
        if (maximizing)
            alpha = std::max(alpha, v);
        else
            beta = std::min(beta, v);
        if (alpha >= beta) break;
    }
    if (entry) {
        // A result at or outside the window is only a bound on the true value.
        if (entry->generation != generation_ || entry->key != key) {
            entry->key = key;
            entry->generation = generation_;
            entry->lower = int16_t(-kInf);
            entry->upper = int16_t(kInf);
        }
        if (best <= alpha0)
            entry->upper = int16_t(best);
        else if (best >= beta0)
            entry->lower = int16_t(best);
        else
            entry->lower = entry->upper = int16_t(best);
        entry->best = bestCard;
    }
    return best;
}

namespace {

int Exhaustive(const TableState& s, const OutcomeTable& outcomes, uint8_t maximizers) {
    if (s.hands[std::size_t(s.turn)] == 0) return outcomes.At(s.made);
    const int seat = s.turn;
    const bool maximizing = (maximizers >> seat) & 1;
    int best = maximizing ? -kInf : kInf;
    for (CardMask m = PlayableCards(s, seat); m; m &= m - 1) {
        TableState next = s;
        Advance(next, LowestCard(m));
        const int v = Exhaustive(next, outcomes, maximizers);
        best = maximizing ? std::max(best, v) : std::min(best, v);
    }
    return best;
}

}  // namespace

int ExhaustiveValue(const TableState& state, const OutcomeTable& outcomes, uint8_t maximizers) {
    return Exhaustive(state, outcomes, maximizers);
}

}  // namespace spades
