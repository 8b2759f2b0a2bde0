#include "rules/ExpertRobot.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

#include "rules/RobotMove.h"
#include "rules/Scoring.h"

namespace spades {
namespace {

// Ending the game ahead is worth more than any one hand's points; behind, the same lost.
constexpr int kGameEndBonus = 250;
// Draws tried for one weighted deal once the rejection trials are spent.
constexpr int kMaxWeightedTries = 64;
// A deal solved exactly from where it stands may cost this share of the nodes left.
constexpr int kDeepShare = 6;

}  // namespace

std::string_view RobotKindName(RobotKind kind) { return kind == RobotKind::Expert ? "expert" : "standard"; }

std::optional<RobotKind> RobotKindFromName(std::string_view name) {
    if (name == "standard") return RobotKind::Standard;
    if (name == "expert") return RobotKind::Expert;
    return std::nullopt;
}

void PlayHistory::Note(const TableState& before, int seat, Card c) {
    played |= CardBit(c);
    playedBy[std::size_t(seat)] |= CardBit(c);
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

namespace {
// The rules a score context is played by: the table's house rules, else the variant's own.
VariantRules RulesOf(const ScoreContext& score, Varient variant) {
    return score.rules.value_or(StandardRulesFor(variant));
}
}  // namespace

int SideValue(const HandScores& out, Varient variant, int seat, const ScoreContext& score) {
    const bool over =
        isResultDeclared(out, variant, score.minTrick, score.maxTrick, RulesOf(score, variant).upperLimitOnly);
    const auto gain = [&](int s) { return out[std::size_t(s)].TotalPoints - score.totalPoints[std::size_t(s)]; };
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
}

namespace {

HandScoreInput ScoreInput(const TableState& state, const ScoreContext& score) {
    HandScoreInput in;
    for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) {
        in.bid[s] = state.bid[s];
        in.made[s] = state.made[s];
        in.blindNil[s] = state.blindNil[s];
        in.totalBags[s] = score.totalBags[s];
        in.totalPoints[s] = score.totalPoints[s];
    }
    return in;
}

// Places in the bidding order, the first bidder 0.
int BidOrder(int seat, int first) { return (seat - first + kSeatCount) & 3; }

}  // namespace

OutcomeTable SideOutcomes(const TableState& state, int seat, const ScoreContext& score) {
    int total = CountCards(state.hands[std::size_t(seat)]);
    for (int8_t m : state.made) total += m;
    total = std::min(total, int(kHandSize));
    const HandScoreInput in = ScoreInput(state, score);
    const Varient variant = state.variant;
    const VariantRules rules = RulesOf(score, variant);
    return OutcomeTable(total, [&](const std::array<int8_t, kSeatCount>& made) {
        HandScoreInput h = in;
        for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) h.made[s] = made[s];
        return SideValue(ScoreHand(h, variant, rules), variant, seat, score);
    });
}

// ---------------------------------------------------------------- the seat's view

SeatOnlyView SeatOnlyView::Of(const TableState& table, int seat, const PlayHistory& history,
                              const ScoreContext& score) {
    SeatOnlyView v;
    v.seat_ = seat & 3;
    v.table_ = table;
    for (int s = 0; s < kSeatCount; ++s)
        if (s != v.seat_) v.table_.hands[std::size_t(s)] = 0;
    v.history_ = history;
    v.score_ = score;
    return v;
}

SeatOnlyView SeatOnlyView::ForBid(const TableState& table, int seat, const PlayHistory& history,
                                  const ScoreContext& score) {
    TableState t = table;
    seat &= 3;
    // Only the seats before this one in the bidding order have bid.
    for (int s = 0; s < kSeatCount; ++s) {
        const bool made = BidOrder(s, history.firstSeat) < BidOrder(seat, history.firstSeat);
        t.bidDecided[std::size_t(s)] = made;
        if (!made) {
            t.bid[std::size_t(s)] = 0;
            t.blindNil[std::size_t(s)] = false;
        }
    }
    SeatOnlyView v = Of(t, seat, history, score);
    v.bidding_ = true;
    v.allowed_ = spades::AllowedBids(t, seat, RulesOf(score, t.variant));
    return v;
}

bool SeatOnlyView::HasBid(int s) const {
    return !bidding_ || BidOrder(s, history_.firstSeat) < BidOrder(seat_, history_.firstSeat);
}

// ---------------------------------------------------------------- uniform deals

namespace {

constexpr std::array<double, kHandSize + 1> kFactorial = [] {
    std::array<double, kHandSize + 1> f{};
    f[0] = 1;
    for (std::size_t i = 1; i < f.size(); ++i) f[i] = f[i - 1] * double(i);
    return f;
}();

double Multinomial(int m, int x, int y, int z) {
    return kFactorial[std::size_t(m)] /
           (kFactorial[std::size_t(x)] * kFactorial[std::size_t(y)] * kFactorial[std::size_t(z)]);
}

CardMask TrickCards(const TableState& s) {
    CardMask m = 0;
    for (int i = 0; i < s.trickCount; ++i) m |= CardBit(s.trick[std::size_t(i)]);
    return m;
}

}  // namespace

DealSampler::DealSampler(const SeatOnlyView& view) : seat_(view.Seat()), own_(view.Hand()) {
    const TableState& st = view.Table();
    const PlayHistory& history = view.History();
    const CardMask unseen = kFullDeckMask & ~own_ & ~history.played & ~TrickCards(st);
    const int k = CountCards(own_);
    int needed = 0;
    for (int i = 0, s = 0; s < kSeatCount; ++s) {
        if (s == seat_) continue;
        bool inTrick = false;
        for (int t = 0; t < st.trickCount; ++t) inTrick = inTrick || st.trickSeat[std::size_t(t)] == s;
        others_[std::size_t(i)] = s;
        // The seats that have played to this trick hold one card fewer than the seat to play.
        need_[std::size_t(i)] = std::max(0, k - int(inTrick));
        needed += need_[std::size_t(i)];
        ++i;
    }
    if (CountCards(unseen) != needed) {
        need_ = {};
        return;  // every count stays 0: nothing fits
    }
    for (int suit = 0; suit < kSuitCount; ++suit) {
        suitCards_[std::size_t(suit)] = unseen & SuitMask(CardType(suit));
        for (int i = 0; i < 3; ++i)
            if (!history.ShownVoid(others_[std::size_t(i)], CardType(suit)))
                eligible_[std::size_t(suit)] |= uint8_t(1u << i);
    }
    for (int j = kSuitCount - 1; j >= 0; --j)
        cardsFrom_[std::size_t(j)] = cardsFrom_[std::size_t(j + 1)] + CountCards(suitCards_[std::size_t(j)]);
    ways_[kSuitCount][0][0] = 1;
    for (int j = kSuitCount - 1; j >= 0; --j) {
        const int m = CountCards(suitCards_[std::size_t(j)]);
        const uint8_t e = eligible_[std::size_t(j)];
        for (int a = 0; a <= kHandSize; ++a)
            for (int b = 0; b <= kHandSize; ++b) {
                const int c = cardsFrom_[std::size_t(j)] - a - b;
                if (c < 0 || c > kHandSize) continue;
                double w = 0;
                for (int x = 0; x <= std::min(a, m) && (x == 0 || (e & 1)); ++x)
                    for (int y = 0; y <= std::min(b, m - x) && (y == 0 || (e & 2)); ++y) {
                        const int z = m - x - y;
                        if (z > c || (z > 0 && !(e & 4))) continue;
                        w +=
                            Multinomial(m, x, y, z) * ways_[std::size_t(j + 1)][std::size_t(a - x)][std::size_t(b - y)];
                    }
                ways_[std::size_t(j)][std::size_t(a)][std::size_t(b)] = w;
            }
    }
}

std::array<CardMask, kSeatCount> DealSampler::Draw(Random& rng) const {
    std::array<CardMask, kSeatCount> hands{};
    hands[std::size_t(seat_)] = own_;
    int a = need_[0], b = need_[1];
    for (int j = 0; j < kSuitCount; ++j) {
        const int m = CountCards(suitCards_[std::size_t(j)]);
        const uint8_t e = eligible_[std::size_t(j)];
        const int c = cardsFrom_[std::size_t(j)] - a - b;
        // How many of the suit each seat gets, in proportion to the deals that follow from it.
        double pick = rng.Value01() * ways_[std::size_t(j)][std::size_t(a)][std::size_t(b)];
        int bx = -1, by = -1;
        for (int x = 0; x <= std::min(a, m) && (x == 0 || (e & 1)); ++x)
            for (int y = 0; y <= std::min(b, m - x) && (y == 0 || (e & 2)); ++y) {
                const int z = m - x - y;
                if (z > c || (z > 0 && !(e & 4))) continue;
                const double w =
                    Multinomial(m, x, y, z) * ways_[std::size_t(j + 1)][std::size_t(a - x)][std::size_t(b - y)];
                if (w <= 0) continue;
                if (bx < 0 || pick >= 0) {
                    bx = x;
                    by = y;
                }
                pick -= w;
            }
        // Which cards: a shuffle of the suit, split in those numbers.
        std::array<Card, kSuitSize> cards{};
        int n = 0;
        for (CardMask mm = suitCards_[std::size_t(j)]; mm; mm &= mm - 1) cards[std::size_t(n++)] = LowestCard(mm);
        Shuffle(std::span<Card>(cards.data(), std::size_t(n)), rng);
        for (int i = 0; i < n; ++i) {
            const int to = i < bx ? 0 : i < bx + by ? 1 : 2;
            hands[std::size_t(others_[std::size_t(to)])] |= CardBit(cards[std::size_t(i)]);
        }
        a -= bx;
        b -= by;
    }
    return hands;
}

// ---------------------------------------------------------------- reading the bids

namespace {

// The simple model of a bid made by judgement: near the robots' evaluation of the hand,
// nil more likely the weaker the hand. Only its ratios matter.
double ModelledBidChance(const TableState& atBid, int seat, int bid, bool blind, const VariantRules& rules) {
    if (blind) return 1;  // made without looking: tells nothing of the hand
    const BidOptions allowed = AllowedBids(atBid, seat, rules);
    if (!allowed.IsEnabled(bid)) return 0;
    if (allowed.forced) return 1;
    constexpr std::array<double, 5> kNilByEvaluation = {0.5, 0.5, 0.25, 0.08, 0.02};
    const auto e = EvaluationChances(atBid.hands[std::size_t(seat)]);
    double nil = 0;
    for (int v = 0; v <= kMaxBid; ++v) nil += e[std::size_t(v)] * kNilByEvaluation[std::size_t(std::min(v, 4))];
    if (bid == 0) return nil;
    if (atBid.variant == Varient::Whiz) return 1 - nil;  // the one other choice
    constexpr double kSpread = 1.5;
    double near = 0;
    for (int v = 0; v <= kMaxBid; ++v)
        near += e[std::size_t(v)] * std::exp(-double((bid - v) * (bid - v)) / (2 * kSpread * kSpread));
    return (1 - nil) * near;
}

}  // namespace

double BidsChance(const SeatOnlyView& view, const std::array<CardMask, kSeatCount>& hands) {
    const PlayHistory& h = view.History();
    const TableState& st = view.Table();
    // The hands as dealt, and the table as each seat found it when it bid.
    TableState dealt = st;
    for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) dealt.hands[s] = hands[s] | h.playedBy[s];
    const VariantRules rules = RulesOf(view.Score(), st.variant);
    double p = 1;
    for (int s = 0; s < kSeatCount && p > 0; ++s) {
        if (s == view.Seat() || !view.HasBid(s)) continue;
        TableState atBid = dealt;
        for (int o = 0; o < kSeatCount; ++o)
            atBid.bidDecided[std::size_t(o)] = BidOrder(o, h.firstSeat) < BidOrder(s, h.firstSeat);
        const int bid = st.bid[std::size_t(s)];
        p *= view.Score().bidders[std::size_t(s)] == Bidder::RobotRules
                 ? RobotBidChance(atBid, s, bid, rules)
                 : ModelledBidChance(atBid, s, bid, st.blindNil[std::size_t(s)], rules);
    }
    return p;
}

// ---------------------------------------------------------------- decisions

ExpertRobot::ExpertRobot(ExpertSettings settings) : settings_(settings), solver_(settings.ttBits) {}

std::optional<std::array<CardMask, kSeatCount>> ExpertRobot::SampleDeal(const SeatOnlyView& view, Random& rng) {
    const DealSampler sampler(view);
    if (!sampler.Possible()) return std::nullopt;
    return sampler.Draw(rng);
}

std::optional<ExpertRobot::Deal> ExpertRobot::DrawDeal(const SeatOnlyView& view, const DealSampler& sampler,
                                                       Random& rng, int& trials, int& accepted) {
    if (!sampler.Possible()) return std::nullopt;
    // Rejection: a deal is kept with the chance that its hands would have bid as they did,
    // which leaves the kept deals uniform over those that fit the bids.
    while (trials > 0) {
        --trials;
        ++lastTrials_;
        const auto hands = sampler.Draw(rng);
        if (rng.Value01() < BidsChance(view, hands)) {
            ++accepted;
            return Deal{hands, 1.0};
        }
    }
    // Out of trials: a deal weighted by that chance over the mean chance of those tried.
    const double meanChance = std::max(1.0, double(accepted)) / double(std::max(1, lastTrials_));
    Deal d{sampler.Draw(rng), 0};
    for (int i = 0; i < kMaxWeightedTries; ++i) {
        const double p = BidsChance(view, d.hands);
        if (p > 0) {
            d.weight = p / meanChance;
            return d;
        }
        d.hands = sampler.Draw(rng);
    }
    // Bids no deal seems to explain (a model too narrow for them): the deal unweighted.
    d.weight = 1;
    return d;
}

Card ExpertRobot::ChooseCard(const SeatOnlyView& view, Random& rng) {
    lastSamples_ = 0;
    lastNodes_ = 0;
    lastTrials_ = 0;
    lastDeep_ = 0;
    const TableState& state = view.Table();
    const int seat = view.Seat();
    const CardMask playable = PlayableCards(state, seat);
    if (playable == 0 || state.turn != seat) return LowestOrNone(playable);
    // Cards not yet played (the trick's count as in play): runs of them in the hand play alike.
    const CardMask trick = TrickCards(state);
    const CardMask inPlay = (kFullDeckMask & ~view.History().played) | trick;
    const CardMask choices = DoubleDummySolver::DistinctCards(playable, inPlay);
    if ((choices & (choices - 1)) == 0) return LowestCard(choices);

    const OutcomeTable outcomes = SideOutcomes(state, seat, view.Score());
    const uint8_t side = SideOf(state.variant, seat);
    const DealSampler sampler(view);
    std::array<double, kDeckSize> sums{};
    std::optional<Deal> firstDeal;
    int trials = settings_.maxDealTrials, accepted = 0;
    const int cardsLeft = CountCards(view.Hand());
    bool deep = cardsLeft <= settings_.deepCards && cardsLeft > settings_.exactCards;
    const int64_t start = solver_.Nodes();
    const auto used = [&] { return solver_.Nodes() - start; };
    for (int i = 0; i < settings_.maxSamples; ++i) {
        const int64_t left = settings_.nodeBudget - used();
        if (left <= 0) break;
        const auto deal = DrawDeal(view, sampler, rng, trials, accepted);
        if (!deal) break;
        if (!firstDeal) firstDeal = deal;
        TableState full = state;
        full.hands = deal->hands;
        solver_.NewDeal();
        std::array<int, kDeckSize> values{};
        // Every card of this deal is played on by the same draws, so only the card differs.
        const uint64_t playSeed = rng.NextU64();
        const auto solveAll = [&](bool exactNow, int64_t limit) {
            const int64_t before = used();
            for (CardMask m = choices; m; m &= m - 1) {
                const Card c = LowestCard(m);
                TableState next = full;
                PlayCard(next, c);
                if (next.trickCount == kTrickSize) CollectTrick(next);
                Random playOn(playSeed);
                // On to the first trick boundary with exactCards a seat.
                while (!exactNow && CountCards(next.hands[0] | next.hands[1] | next.hands[2] | next.hands[3]) >
                                        kSeatCount * settings_.exactCards) {
                    PlayCard(next, SpadesRobotMove::RobotChooseCard(next, next.turn, playOn));
                    if (next.trickCount == kTrickSize) CollectTrick(next);
                }
                const auto v = solver_.Solve(next, outcomes, side, limit - (used() - before));
                if (!v) return false;
                values[c] = *v;
            }
            return true;
        };
        bool solved = false;
        if (deep) {
            // Exact from here while a deal costs no more than its share of what is left.
            solved = solveAll(true, left / kDeepShare);
            if (solved)
                ++lastDeep_;
            else
                deep = false;
        }
        if (!solved) solved = solveAll(false, settings_.nodeBudget - used());
        if (!solved) break;
        for (CardMask m = choices; m; m &= m - 1) sums[LowestCard(m)] += deal->weight * values[LowestCard(m)];
        ++lastSamples_;
    }
    lastNodes_ = used();
    if (lastSamples_ == 0) {
        // Not one deal could be solved within the budget: the game's own robot, playing the
        // first deal drawn as if it were the truth (it still sees no real hand).
        if (!firstDeal) return LowestCard(choices);
        TableState guess = state;
        guess.hands = firstDeal->hands;
        const Card c = SpadesRobotMove::RobotChooseCard(guess, seat, rng);
        return Holds(playable, c) ? c : LowestCard(choices);
    }
    Card best = kNoCard;
    double bestSum = 0;
    for (CardMask m = choices; m; m &= m - 1) {
        const Card c = LowestCard(m);
        if (best == kNoCard || sums[c] > bestSum) {
            best = c;
            bestSum = sums[c];
        }
    }
    return best;
}

int ExpertRobot::ChooseBid(const SeatOnlyView& view, Random& rng) {
    lastSamples_ = 0;
    lastNodes_ = 0;
    lastTrials_ = 0;
    lastDeep_ = 0;
    const BidOptions& allowed = view.AllowedBids();
    if (allowed.forced) return allowed.forcedBid;
    if (allowed.enabled == 0) return 0;
    if ((allowed.enabled & (allowed.enabled - 1)) == 0) return std::countr_zero(allowed.enabled);
    const TableState& state = view.Table();
    const int seat = view.Seat();
    const int first = view.History().firstSeat;
    // The seats still to bid after this one, in order.
    std::array<int, kSeatCount> later{};
    int laterCount = 0;
    for (int i = 1; i < kSeatCount; ++i) {
        const int s = SeatAfter(seat, i);
        if (BidOrder(s, first) > BidOrder(seat, first)) later[std::size_t(laterCount++)] = s;
    }
    const DealSampler sampler(view);
    const VariantRules rules = RulesOf(view.Score(), state.variant);
    std::array<double, kMaxBid + 1> sums{};
    int trials = settings_.maxDealTrials, accepted = 0;
    for (int i = 0; i < settings_.bidSamples; ++i) {
        const auto deal = DrawDeal(view, sampler, rng, trials, accepted);
        if (!deal) break;
        TableState full = state;
        full.hands = deal->hands;
        full.turn = int8_t(first);
        // The same draws for every bid, so only the bid differs.
        const uint64_t bidSeed = rng.NextU64(), playSeed = rng.NextU64();
        for (uint16_t m = allowed.enabled; m; m &= uint16_t(m - 1)) {
            const int bid = std::countr_zero(m);
            TableState t = full;
            SetBid(t, seat, bid);
            // Those still to bid answer by the robots' rules: exact for the game's robots, a
            // stand-in for the user and an expert.
            Random bidDraws(bidSeed);
            for (int k = 0; k < laterCount; ++k) {
                const int s = later[std::size_t(k)];
                SetBid(t, s, RobotBidSelectionCalculation(t, s, bidDraws, rules));
            }
            Random playDraws(playSeed);
            for (int c = 0; c < kHandSize * kTrickSize; ++c) {
                PlayCard(t, SpadesRobotMove::RobotChooseCard(t, t.turn, playDraws));
                if (t.trickCount == kTrickSize) CollectTrick(t);
            }
            const HandScores scored = ScoreHand(ScoreInput(t, view.Score()), t.variant, rules);
            sums[std::size_t(bid)] += deal->weight * SideValue(scored, t.variant, seat, view.Score());
        }
        ++lastSamples_;
    }
    int best = std::countr_zero(allowed.enabled);
    for (uint16_t m = allowed.enabled; m; m &= uint16_t(m - 1)) {
        const int bid = std::countr_zero(m);
        if (sums[std::size_t(bid)] > sums[std::size_t(best)]) best = bid;
    }
    return best;
}

}  // namespace spades
