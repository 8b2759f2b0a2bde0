#include "rules/ExpertRobot.h"

#include <algorithm>
#include <span>

#include "rules/RobotMove.h"
#include "rules/Scoring.h"

namespace spades {
namespace {

// Ending the game ahead is worth more than any one hand's points; behind, the same lost.
constexpr int kGameEndBonus = 250;
constexpr int kMaxDealTries = 3;

CardMask TrickCards(const TableState& s) {
    CardMask m = 0;
    for (int i = 0; i < s.trickCount; ++i) m |= CardBit(s.trick[std::size_t(i)]);
    return m;
}

}  // namespace

std::string_view RobotKindName(RobotKind kind) { return kind == RobotKind::Expert ? "expert" : "standard"; }

std::optional<RobotKind> RobotKindFromName(std::string_view name) {
    if (name == "standard") return RobotKind::Standard;
    if (name == "expert") return RobotKind::Expert;
    return std::nullopt;
}

void PlayHistory::Note(const TableState& before, int seat, Card c) {
    played |= CardBit(c);
    if (before.trickCount > 0) {
        // Not following the led suit shows the seat has none of it.
        if ((before.ledSuit & CardBit(c)) == 0) voids[std::size_t(seat)] |= uint8_t(1u << int(SuitOf(before.trick[0])));
    } else if (IsSpade(c) && !before.spadesBroken) {
        // A spade led before spades are broken: the seat holds nothing else.
        voids[std::size_t(seat)] |= uint8_t(0xF & ~(1u << int(CardType::K)));
    }
}

uint8_t SideOf(Varient variant, int seat) {
    const uint8_t own = uint8_t(1u << seat);
    return variant == Varient::Solo ? own : uint8_t(own | (1u << PartnerOf(seat)));
}

OutcomeTable SideOutcomes(const TableState& state, int seat, const ScoreContext& score) {
    int total = CountCards(state.hands[std::size_t(seat)]);
    for (int8_t m : state.made) total += m;
    total = std::min(total, int(kHandSize));
    HandScoreInput in;
    for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) {
        in.bid[s] = state.bid[s];
        in.blindNil[s] = state.blindNil[s];
        in.totalBags[s] = score.totalBags[s];
        in.totalPoints[s] = score.totalPoints[s];
    }
    const Varient variant = state.variant;
    const VariantRules rules = score.rules.value_or(StandardRulesFor(variant));
    return OutcomeTable(total, [&](const std::array<int8_t, kSeatCount>& made) {
        HandScoreInput h = in;
        for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) h.made[s] = made[s];
        const HandScores out = ScoreHand(h, variant, rules);
        const bool over = isResultDeclared(out, variant, score.minTrick, score.maxTrick, rules.upperLimitOnly);
        const auto gain = [&](int s) { return out[std::size_t(s)].TotalPoints - in.totalPoints[std::size_t(s)]; };
        if (variant == Varient::Solo) {
            int others = 0;
            bool ahead = true;
            for (int s = 0; s < kSeatCount; ++s) {
                if (s == seat) continue;
                others += gain(s);
                ahead = ahead && out[std::size_t(seat)].TotalPoints > out[std::size_t(s)].TotalPoints;
            }
            return (3 * gain(seat) - others + (over ? (ahead ? 3 : -3) * kGameEndBonus : 0)) / 3;
        }
        const int own = seat & 1, other = own ^ 1;  // each side's lower seat holds its totals
        int v = gain(own) - gain(other);
        if (over) {
            const int32_t diff = out[std::size_t(own)].TotalPoints - out[std::size_t(other)].TotalPoints;
            v += diff > 0 ? kGameEndBonus : diff < 0 ? -kGameEndBonus : 0;
        }
        return v;
    });
}

std::optional<std::array<CardMask, kSeatCount>> ExpertRobot::SampleDeal(const TableState& state, int seat,
                                                                        const PlayHistory& history, Random& rng) {
    const CardMask own = state.hands[std::size_t(seat)];
    const CardMask unseen = kFullDeckMask & ~own & ~history.played & ~TrickCards(state);
    // The seats that have played to this trick hold one card fewer than the seat to play.
    std::array<int, kSeatCount> need{};
    const int k = CountCards(own);
    int needed = 0;
    for (int s = 0; s < kSeatCount; ++s) {
        if (s == seat) continue;
        bool inTrick = false;
        for (int i = 0; i < state.trickCount; ++i) inTrick = inTrick || state.trickSeat[std::size_t(i)] == s;
        need[std::size_t(s)] = k - int(inTrick);
        needed += need[std::size_t(s)];
    }
    if (CountCards(unseen) != needed) return std::nullopt;

    std::array<Card, kDeckSize> cards{};
    std::array<uint8_t, kDeckSize> eligible{};  // by card: bit s, seat s may hold it
    int n = 0;
    for (CardMask m = unseen; m; m &= m - 1) cards[std::size_t(n++)] = LowestCard(m);
    for (int tries = 0; tries < kMaxDealTries; ++tries) {
        Shuffle(std::span<Card>(cards.data(), std::size_t(n)), rng);
        const auto seatsFor = [&](Card c) {
            uint8_t e = 0;
            for (int s = 0; s < kSeatCount; ++s)
                if (s != seat && need[std::size_t(s)] > 0 && !history.ShownVoid(s, SuitOf(c))) e |= uint8_t(1u << s);
            return e;
        };
        // The most constrained cards first; among equals, the shuffled order.
        std::stable_sort(cards.begin(), cards.begin() + n,
                         [&](Card a, Card b) { return std::popcount(seatsFor(a)) < std::popcount(seatsFor(b)); });
        for (int i = 0; i < n; ++i) eligible[cards[std::size_t(i)]] = seatsFor(cards[std::size_t(i)]);

        std::array<CardMask, kSeatCount> hands{};
        std::array<int, kSeatCount> room = need;
        // Places c, moving cards already placed to make room where that helps (augmenting paths).
        const auto place = [&](auto& self, Card c, uint8_t visited) -> bool {
            const uint8_t e = eligible[c] & uint8_t(~visited);
            int total = 0;
            for (int s = 0; s < kSeatCount; ++s)
                if ((e >> s) & 1) total += room[std::size_t(s)];
            if (total > 0) {
                // A seat with room, drawn in proportion to the room it has.
                int pick = rng.RangeExclusive(0, total);
                for (int s = 0; s < kSeatCount; ++s) {
                    if (!((e >> s) & 1)) continue;
                    pick -= room[std::size_t(s)];
                    if (pick < 0) {
                        hands[std::size_t(s)] |= CardBit(c);
                        --room[std::size_t(s)];
                        return true;
                    }
                }
            }
            for (int s = 0; s < kSeatCount; ++s) {
                if (!((e >> s) & 1)) continue;
                const uint8_t v = uint8_t(visited | (1u << s));
                for (CardMask m = hands[std::size_t(s)]; m; m &= m - 1) {
                    const Card d = LowestCard(m);
                    hands[std::size_t(s)] &= ~CardBit(d);
                    ++room[std::size_t(s)];
                    if (self(self, d, v)) {
                        hands[std::size_t(s)] |= CardBit(c);
                        --room[std::size_t(s)];
                        return true;
                    }
                    hands[std::size_t(s)] |= CardBit(d);
                    --room[std::size_t(s)];
                }
            }
            return false;
        };
        bool ok = true;
        for (int i = 0; i < n && ok; ++i) ok = place(place, cards[std::size_t(i)], uint8_t(1u << seat));
        if (ok) {
            hands[std::size_t(seat)] = own;
            return hands;
        }
    }
    return std::nullopt;
}

ExpertRobot::ExpertRobot(ExpertSettings settings) : settings_(settings), solver_(settings.ttBits) {}

Card ExpertRobot::ChooseCard(const TableState& state, int seat, const PlayHistory& history, const ScoreContext& score,
                             Random& rng) {
    lastSamples_ = 0;
    lastNodes_ = 0;
    const CardMask playable = PlayableCards(state, seat);
    if (playable == 0) return kNoCard;
    // Cards not yet played (the trick's count as in play): runs of them in the hand play alike.
    const CardMask trick = TrickCards(state);
    const CardMask inPlay = (kFullDeckMask & ~history.played) | trick;
    const CardMask choices = DoubleDummySolver::DistinctCards(playable, inPlay);
    if ((choices & (choices - 1)) == 0) return LowestCard(choices);

    const OutcomeTable outcomes = SideOutcomes(state, seat, score);
    const uint8_t side = SideOf(state.variant, seat);
    std::array<int64_t, kDeckSize> sums{};
    std::optional<std::array<CardMask, kSeatCount>> firstDeal;
    const int64_t start = solver_.Nodes();
    for (int i = 0; i < settings_.maxSamples; ++i) {
        const int64_t left = settings_.nodeBudget - (solver_.Nodes() - start);
        if (left <= 0) break;
        const auto deal = SampleDeal(state, seat, history, rng);
        if (!deal) break;
        if (!firstDeal) firstDeal = deal;
        TableState full = state;
        full.hands = *deal;
        solver_.NewDeal();
        std::array<int, kDeckSize> values{};
        bool solved = true;
        // Every card of this deal is played on by the same draws, so only the card differs.
        const uint64_t playSeed = rng.NextU64();
        for (CardMask m = choices; m && solved; m &= m - 1) {
            const Card c = LowestCard(m);
            TableState next = full;
            PlayCard(next, c);
            if (next.trickCount == kTrickSize) CollectTrick(next);
            Random playOn(playSeed);
            // On to the first trick boundary with exactCards a seat.
            while (CountCards(next.hands[0] | next.hands[1] | next.hands[2] | next.hands[3]) >
                   kSeatCount * settings_.exactCards) {
                PlayCard(next, SpadesRobotMove::RobotChooseCard(next, next.turn, playOn));
                if (next.trickCount == kTrickSize) CollectTrick(next);
            }
            const auto v = solver_.Solve(next, outcomes, side, settings_.nodeBudget - (solver_.Nodes() - start));
            if (!v)
                solved = false;
            else
                values[c] = *v;
        }
        if (!solved) break;
        for (CardMask m = choices; m; m &= m - 1) sums[LowestCard(m)] += values[LowestCard(m)];
        ++lastSamples_;
    }
    lastNodes_ = solver_.Nodes() - start;
    if (lastSamples_ == 0) {
        // Not one deal could be solved within the budget: the game's own robot, playing the
        // first deal drawn as if it were the truth (it still sees no real hand).
        if (!firstDeal) return LowestCard(choices);
        TableState guess = state;
        guess.hands = *firstDeal;
        const Card c = SpadesRobotMove::RobotChooseCard(guess, seat, rng);
        return Holds(playable, c) ? c : LowestCard(choices);
    }
    Card best = kNoCard;
    int64_t bestSum = 0;
    for (CardMask m = choices; m; m &= m - 1) {
        const Card c = LowestCard(m);
        if (best == kNoCard || sums[c] > bestSum) {
            best = c;
            bestSum = sums[c];
        }
    }
    return best;
}

}  // namespace spades
