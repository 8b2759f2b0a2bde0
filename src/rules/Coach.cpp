/*
 * Judges a seat's choices in a played hand by sampling. The record is replayed into one question
 * per decision; for each, deals that fit what the seat saw are drawn, and what each legal choice
 * brings its side is averaged over them. A card is valued by letting the robots play the deal down
 * to a short ending, which is then solved once for points and once for tricks. A bid is valued by
 * letting the robots finish the bidding and play the whole hand. Both paths fill the same weighted
 * sums, from which the verdict measures the gap to the best choice. Each decision builds its own
 * sampler, generator and solvers, so none depends on another.
 */
#include "rules/Coach.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "rules/Bidding.h"
#include "rules/DoubleDummy.h"
#include "rules/RobotMove.h"
#include "rules/Scoring.h"

namespace spades {
namespace {

// Draws tried for one deal the bids can explain before the sample is given up.
constexpr int kDrawsPerDeal = 64;
// From this many tricks lost CoachNote states the cost in tricks; below it, or when the figure is
// negative, in points.
constexpr double kTricksWorthNaming = 0.25;

// Folds v into h so that the order of the calls matters: the same values mixed in another order
// give another seed.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xbf58476d1ce4e5b9ULL;
    return h ^ (h >> 29);
}

// Everything the view holds and nothing else: the same sight draws the same deals.
uint64_t ViewSeed(const SeatOnlyView& v) {
    const TableState& t = v.Table();
    const PlayHistory& h = v.History();
    uint64_t s = Mix(0x636f616368ULL, uint64_t(v.Seat()) | (uint64_t(v.Bidding()) << 8));
    s = Mix(s, v.Hand());
    s = Mix(s, h.played);
    for (int i = 0; i < kSeatCount; ++i) {
        s = Mix(s, h.playedBy[std::size_t(i)]);
        // Each field gets its own bits of one word. The casts through uint8_t matter: a negative
        // bid or count would otherwise sign-extend over the fields above it.
        s = Mix(s, uint64_t(h.voids[std::size_t(i)]) | uint64_t(uint8_t(t.bid[std::size_t(i)])) << 8 |
                       uint64_t(uint8_t(t.made[std::size_t(i)])) << 16 | uint64_t(t.blindNil[std::size_t(i)]) << 24 |
                       uint64_t(v.HasBid(i)) << 25);
    }
    // Cards go in by their place in the trick, so the same cards played in another order seed
    // other draws.
    for (int i = 0; i < t.trickCount; ++i)
        s = Mix(s, uint64_t(t.trick[std::size_t(i)]) << 8 | uint64_t(t.trickSeat[std::size_t(i)]));
    return Mix(s, uint64_t(uint8_t(t.turn)) | uint64_t(t.variant) << 8 | uint64_t(h.firstSeat) << 16);
}

struct WeightedDeal {
    std::array<CardMask, kSeatCount> hands{};
    double weight = 0;
};

// A deal that fits the seat's sight, weighted by how likely the bids made are with it:
// uniform draws so weighted estimate the deals as the bids leave them.
std::optional<WeightedDeal> DrawWeighted(const SeatOnlyView& view, const DealSampler& sampler, Random& rng) {
    // A deal with no chance under the bids made is thrown away and drawn again. The number of
    // tries shifts the generator for what follows, but as it starts from the view's seed the whole
    // run still repeats exactly.
    for (int i = 0; i < kDrawsPerDeal; ++i) {
        WeightedDeal d{sampler.Draw(rng), 0};
        d.weight = BidsChance(view, d.hands);
        if (d.weight > 0) return d;
    }
    return std::nullopt;
}

// Bit s of side stands for seat s: with side 0b0101 and made {4, 2, 5, 2} the result is 4 + 5 = 9.
int SideTricks(const std::array<int8_t, kSeatCount>& made, uint8_t side) {
    int n = 0;
    for (int s = 0; s < kSeatCount; ++s)
        if ((side >> s) & 1) n += made[std::size_t(s)];
    return n;
}

// Joins the bids and tricks of a finished playout with the totals the seats brought into the hand,
// as ScoreHand needs both.
HandScoreInput ScoreInputOf(const TableState& t, const ScoreContext& score) {
    HandScoreInput in;
    for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) {
        in.bid[s] = t.bid[s];
        in.made[s] = t.made[s];
        in.blindNil[s] = t.blindNil[s];
        in.totalBags[s] = score.totalBags[s];
        in.totalPoints[s] = score.totalPoints[s];
    }
    return in;
}

// Sums per choice, turned into weighted means.
struct Sums {
    // Indexed by card in JudgeCards and by bid in JudgeBids. Bids come from the bits of a 16-bit
    // mask, so they stay below 16 and fit as well.
    std::array<double, kDeckSize> tricks{};
    std::array<double, kDeckSize> points{};
    double weight = 0;
    int deals = 0;
};

// valueOf[i] is the slot that holds the sums of choices[i], so several choices may share one. With
// no weight gathered each value stays 0: all choices tie, and Verdict finds nothing lost.
std::vector<ChoiceValue> Means(const Sums& sums, const std::vector<int>& choices, const std::vector<int>& valueOf) {
    std::vector<ChoiceValue> out;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const std::size_t k = std::size_t(valueOf[i]);
        ChoiceValue v;
        v.choice = choices[i];
        if (sums.weight > 0) {
            v.tricks = sums.tricks[k] / sums.weight;
            v.points = sums.points[k] / sums.weight;
        }
        out.push_back(v);
    }
    return out;
}

// The totals each seat carried into the hand, from its scored record.
ScoreContext ContextBefore(const HandRecord& r, const VariantRules& rules) {
    ScoreContext sc;
    sc.rules = rules;
    const int bagLimit = rules.bagLimit;
    for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) {
        const HandData& h = r.scored[s];
        // Undoes the hand's scoring, taking the penalty as a signed amount: a total of 52 after 52
        // round points and a penalty of -100 gives 52 - 52 + 100 = 100 before the hand.
        sc.totalPoints[s] = h.TotalPoints - h.RoundPoints - h.BagPenalty;
        // A penalty means one bag limit was taken off the count, so it is put back: with a limit
        // of 10, 1 bag now and 3 taken in the hand, 1 - 3 + 10 = 8 were carried in.
        sc.totalBags[s] = h.TotalBags - h.RoundBags + (h.BagPenalty != 0 ? bagLimit : 0);
        // Seat 0 is the player's at the table; the others bid by the robots' rules.
        sc.bidders[s] = s == 0 ? Bidder::Modelled : Bidder::RobotRules;
    }
    return sc;
}

}  // namespace

// The pointer leads into options, so it holds only while that vector is left unchanged. Null means
// the choice was not among those judged.
const ChoiceValue* CoachVerdict::Find(int choice) const {
    for (const ChoiceValue& v : options)
        if (v.choice == choice) return &v;
    return nullptr;
}

int HandAnalysis::MarkedCount() const {
    int n = bid && bid->marked ? 1 : 0;
    for (const CoachVerdict& v : cards) n += v.marked ? 1 : 0;
    return n;
}

// Returns an empty list when it is not the seat's turn or it has nothing to play. Otherwise there
// is one entry per legal card, in card order, even when no deal could be drawn or solved.
std::vector<ChoiceValue> JudgeCards(const SeatOnlyView& view, const CoachSettings& settings) {
    const TableState& state = view.Table();
    const int seat = view.Seat();
    const CardMask playable = PlayableCards(state, seat);
    if (playable == 0 || state.turn != seat) return {};
    CardMask trick = 0;
    for (int i = 0; i < state.trickCount; ++i) trick |= CardBit(state.trick[std::size_t(i)]);
    // Cards lying in the current trick still separate ranks, so they are put back: with the 8 on
    // the table, a 7 and a 9 in hand are not one run.
    const CardMask inPlay = (kFullDeckMask & ~view.History().played) | trick;
    const CardMask distinct = DoubleDummySolver::DistinctCards(playable, inPlay);
    // Each legal card is valued as the lowest card of its run, which plays alike.
    std::vector<int> choices, valueOf;
    for (CardMask m = playable; m; m &= m - 1) {
        const Card c = LowestCard(m);
        choices.push_back(c);
        // Finds the highest kept card of the suit at or below c, which is the lowest of c's run.
        // Holding 5, 6 and 9 with the 8 in another hand, the kept cards are 5 and 9: the 6 maps to
        // 5, the 9 to itself.
        valueOf.push_back(HighestCard(distinct & SuitMask(SuitOf(c)) & ((CardBit(c) << 1) - 1)));
    }
    Sums sums;
    const OutcomeTable points = SideOutcomes(state, seat, view.Score());
    const uint8_t side = SideOf(state.variant, seat);
    // The seat has yet to play to the current trick, so its cards left plus the tricks already
    // taken by all seats make the hand's total: 10 cards and 3 tricks give 13.
    int total = CountCards(view.Hand());
    for (int8_t m : state.made) total += m;
    const OutcomeTable tricks(std::min(total, int(kHandSize)),
                              [&](const std::array<int8_t, kSeatCount>& made) { return SideTricks(made, side); });
    const DealSampler sampler(view);
    if (!sampler.Possible()) return Means(sums, choices, valueOf);
    // One table per outcome: an entry holds a value of the outcomes it was searched with.
    DoubleDummySolver pointsSolver(16), tricksSolver(16);
    Random rng(ViewSeed(view));
    for (int i = 0; i < settings.samples; ++i) {
        const auto deal = DrawWeighted(view, sampler, rng);
        // A failed draw still uses up one of the samples, which bounds the work when the bids are
        // hard to explain.
        if (!deal) continue;
        TableState full = state;
        full.hands = deal->hands;
        pointsSolver.NewDeal();
        tricksSolver.NewDeal();
        const uint64_t playSeed = rng.NextU64();
        std::array<int, kDeckSize> t{}, p{};
        bool solved = true;
        for (CardMask m = distinct; m && solved; m &= m - 1) {
            const Card c = LowestCard(m);
            TableState next = full;
            PlayCard(next, c);
            if (next.trickCount == kTrickSize) CollectTrick(next);
            // Every card of a deal is played on by the same draws, so only the card differs.
            Random playOn(playSeed);
            // Counts cards in all four hands: with exactCards at 5 the robots stop at 20, just as
            // a trick has been collected. A position already that short goes to the solvers at
            // once, possibly in mid-trick.
            while (CountCards(next.hands[0] | next.hands[1] | next.hands[2] | next.hands[3]) >
                   kSeatCount * settings.exactCards) {
                PlayCard(next, SpadesRobotMove::RobotChooseCard(next, next.turn, playOn));
                if (next.trickCount == kTrickSize) CollectTrick(next);
            }
            // The two searches are independent, each with best play for its own goal. The trick
            // value is what the side can force when playing for tricks, not what it takes along
            // the best line for points.
            const auto pv = pointsSolver.Solve(next, points, side, settings.nodeLimit);
            const auto tv = tricksSolver.Solve(next, tricks, side, settings.nodeLimit);
            solved = pv && tv;
            if (solved) {
                p[c] = *pv;
                t[c] = *tv;
            }
        }
        // A deal counts for all the cards or for none. The sums share one weight, so adding a
        // partly solved deal would compare cards over different deals.
        if (!solved) continue;
        for (CardMask m = distinct; m; m &= m - 1) {
            const Card c = LowestCard(m);
            sums.points[c] += deal->weight * p[c];
            sums.tricks[c] += deal->weight * t[c];
        }
        sums.weight += deal->weight;
        ++sums.deals;
    }
    return Means(sums, choices, valueOf);
}

// Takes the same draws as JudgeCards but solves nothing: each allowed bid is tried on the same
// deals, with the robots playing all four seats to the end.
std::vector<ChoiceValue> JudgeBids(const SeatOnlyView& view, const CoachSettings& settings) {
    const BidOptions& allowed = view.AllowedBids();
    std::vector<int> choices;
    // Bit n of the mask allows a bid of n: 0b1011 yields 0, 1 and 3, in rising order.
    for (uint16_t m = allowed.enabled; m; m &= uint16_t(m - 1)) choices.push_back(std::countr_zero(m));
    Sums sums;
    // With one bid or none there is nothing to compare, so no deals are drawn and the values stay
    // 0.
    if (choices.size() <= 1) {
        sums.weight = 1;
        return Means(sums, choices, choices);
    }
    const TableState& state = view.Table();
    const int seat = view.Seat();
    const int first = view.History().firstSeat;
    const uint8_t side = SideOf(state.variant, seat);
    // Those bidding after this seat answer by the robots' rules, as the expert has them.
    std::vector<int> later;
    for (int i = 1; i < kSeatCount; ++i)
        if (!view.HasBid(SeatAfter(seat, i)) && SeatAfter(seat, i) != seat) later.push_back(SeatAfter(seat, i));
    const DealSampler sampler(view);
    if (!sampler.Possible()) return Means(sums, choices, choices);
    Random rng(ViewSeed(view));
    for (int i = 0; i < settings.bidSamples; ++i) {
        const auto deal = DrawWeighted(view, sampler, rng);
        if (!deal) continue;
        TableState full = state;
        full.hands = deal->hands;
        // Play starts from the hand's first seat, not from the seat whose bid is judged.
        full.turn = int8_t(first);
        // Both seeds are drawn once per deal and reused for each bid, so the bids differ by their
        // own effect and not by luck. Separate generators keep the play's draws the same however
        // many the bidding uses.
        const uint64_t bidSeed = rng.NextU64(), playSeed = rng.NextU64();
        for (int bid : choices) {
            TableState t = full;
            SetBid(t, seat, bid);
            Random bidDraws(bidSeed);
            // The seats answer in turn around the table, each with the judged bid and the earlier
            // answers already set.
            for (int s : later) SetBid(t, s, RobotBidSelectionCalculation(t, s, bidDraws));
            Random playDraws(playSeed);
            // The hands are still full while bidding, so the playout is exactly 13 x 4 = 52 cards.
            for (int c = 0; c < kHandSize * kTrickSize; ++c) {
                PlayCard(t, SpadesRobotMove::RobotChooseCard(t, t.turn, playDraws));
                if (t.trickCount == kTrickSize) CollectTrick(t);
            }
            const HandScores scored = ScoreHand(ScoreInputOf(t, view.Score()), t.variant,
                                                view.Score().rules.value_or(StandardRulesFor(t.variant)));
            sums.points[std::size_t(bid)] += deal->weight * SideValue(scored, t.variant, seat, view.Score());
            sums.tricks[std::size_t(bid)] += deal->weight * SideTricks(t.made, side);
        }
        sums.weight += deal->weight;
        ++sums.deals;
    }
    return Means(sums, choices, choices);
}

// If the chosen value is not among the options the verdict comes back unmarked, with no losses.
CoachVerdict Verdict(int trick, int chosen, std::vector<ChoiceValue> options, const CoachSettings& settings) {
    CoachVerdict v;
    v.trick = trick;
    v.chosen = chosen;
    v.options = std::move(options);
    const ChoiceValue* own = v.Find(chosen);
    if (!own) return v;
    // Starting from the seat's own choice and replacing it only by a strictly better one keeps
    // pointsLost from going below 0 and lets ties favour what was played. Among equal better
    // options the first wins, so the lowest card of a run is the one named.
    const ChoiceValue* best = own;
    for (const ChoiceValue& o : v.options)
        if (o.points > best->points) best = &o;
    v.pointsLost = best->points - own->points;
    // Best is chosen by points, so this can be negative: 42 points with 4.5 tricks beats 30 points
    // with 5, giving 12 points lost and -0.5 tricks.
    v.tricksLost = best->tricks - own->tricks;
    if (v.pointsLost > settings.markPoints) {
        v.marked = true;
        v.better = best->choice;
    }
    return v;
}

std::vector<CoachQuestion> CoachQuestions(Varient variant, const HandRecord& record, int seat,
                                          const VariantRules& rules) {
    seat &= 3;
    std::vector<CoachQuestion> out;
    const ScoreContext score = ContextBefore(record, rules);
    TableState st;
    st.variant = variant;
    // Where spades may be led at any time they count as broken from the start.
    st.spadesBroken = rules.spadesLeadAnyTime;
    st.hands = record.dealt;
    st.turn = record.firstSeat;
    for (int s = 0; s < kSeatCount; ++s) SetBid(st, s, record.bids[std::size_t(s)], record.blindNil[std::size_t(s)]);
    PlayHistory history;
    history.Reset(record.firstSeat);
    if (!record.blindNil[std::size_t(seat)])
        out.push_back({SeatOnlyView::ForBid(st, seat, history, score), 0, record.bids[std::size_t(seat)]});
    // The second bound keeps the index inside a deck's worth of plays whatever playCount says.
    for (int i = 0; i < record.playCount && i < kDeckSize; ++i) {
        const int s = record.seats[std::size_t(i)];
        const Card c = record.cards[std::size_t(i)];
        // Past a play out of turn or against the rules the table would no longer follow the
        // record, so the questions gathered so far are kept and the rest is dropped.
        if (s != st.turn || !IsLegalPlay(st, s, c)) break;
        // The view is taken before the card is noted or played, so it shows what the seat knew
        // when choosing. Four plays make a trick: i = 13 gives 13 / 4 + 1 = 4.
        if (s == seat) out.push_back({SeatOnlyView::Of(st, seat, history, score), i / kTrickSize + 1, int(c)});
        // Noted before PlayCard, so the history is handed the table as it stood when the card was
        // chosen; afterwards the trick may already have been collected.
        history.Note(st, s, c);
        PlayCard(st, c);
        if (st.trickCount == kTrickSize) CollectTrick(st);
    }
    return out;
}

CoachVerdict Answer(const CoachQuestion& q, const CoachSettings& settings) {
    return Verdict(q.trick, q.chosen, q.view.Bidding() ? JudgeBids(q.view, settings) : JudgeCards(q.view, settings),
                   settings);
}

// Cards keep the order they are given in, so verdicts worked out in parallel must be put back in
// question order first. Trick 0 marks the bid; without one, bid stays empty.
HandAnalysis Collect(int seat, std::vector<CoachVerdict> verdicts) {
    HandAnalysis out;
    out.seat = seat & 3;
    for (CoachVerdict& v : verdicts) {
        if (v.trick == 0)
            out.bid = std::move(v);
        else
            out.cards.push_back(std::move(v));
    }
    return out;
}

HandAnalysis AnalyseHand(Varient variant, const HandRecord& record, int seat, const CoachSettings& settings,
                         const VariantRules& rules) {
    std::vector<CoachVerdict> verdicts;
    for (const CoachQuestion& q : CoachQuestions(variant, record, seat, rules)) verdicts.push_back(Answer(q, settings));
    return Collect(seat, std::move(verdicts));
}

HandAnalysis AnalyseHand(Varient variant, const HandRecord& record, int seat, const CoachSettings& settings) {
    return AnalyseHand(variant, record, seat, settings, StandardRulesFor(variant));
}

std::string CardLabel(Card c) {
    static constexpr const char* kRanks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    static constexpr const char* kSuits[] = {"\u2665", "\u2666", "\u2663", "\u2660"};  // L S F K
    // Guards the table lookups below against values that are no card of the deck.
    if (int(c) >= kDeckSize) return "?";
    return std::string(kRanks[ValueOf(c) - 2]) + kSuits[int(SuitOf(c))];
}

std::string CoachNote(const CoachVerdict& v) {
    // An unmarked verdict has no better choice (it stays -1), so it must not reach the text below.
    if (!v.marked) return {};
    char buf[160];
    // In tricks where the tricks lost tell the cost, in points where they do not (a nil
    // broken or bags taken cost points with as many tricks or more).
    const bool inTricks = v.tricksLost >= kTricksWorthNaming;
    const double lost = inTricks ? v.tricksLost : v.pointsLost;
    // The singular goes with what %.1f shows: 0.96 prints as "1.0 trick", 1.07 as "1.1 tricks".
    const char* unit = inTricks ? (std::abs(lost - 1.0) < 0.05 ? "trick" : "tricks") : "points";
    if (v.trick == 0) {
        std::snprintf(buf, sizeof buf, "Bid %d: %.1f %s worse than %d", v.chosen, lost, unit, v.better);
    } else {
        std::snprintf(buf, sizeof buf, "%s at trick %d: %.1f %s worse than the %s", CardLabel(Card(v.chosen)).c_str(),
                      v.trick, lost, unit, CardLabel(Card(v.better)).c_str());
    }
    return buf;
}

}  // namespace spades
