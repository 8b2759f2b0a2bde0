#pragma once
// The expert robot: perfect-information Monte Carlo. It deals the cards it cannot see in
// ways that agree with everything its seat has seen (its own hand, the cards played, the
// suits a seat has shown it lacks, the bids), uniformly over those deals, and
// - for a card, values each of its cards on each deal and plays the one with the best mean
//   score for its side under the variant's scoring. With few cards left a deal is solved
//   exactly by the double-dummy search; earlier an exact search costs seconds, so the
//   game's robots play the deal on to `exactCards` a seat and the search solves the ending;
// - for a bid, plays each deal out once per bid it may make (the game's robots' play: a
//   fast stand-in for its own, whose gap bench_expert measures) and bids the best mean.
// It is handed a SeatOnlyView, which holds no other seat's cards; its draws come from the
// generator passed in, so a seed repeats its choices.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/Random.h"
#include "rules/Bidding.h"
#include "rules/DoubleDummy.h"
#include "rules/RuleSet.h"
#include "rules/Scoring.h"
#include "rules/TableState.h"

namespace spades {

// Who plays a robot seat: the robots of the game's rules, or the searching expert.
enum class RobotKind : uint8_t { Standard = 0, Expert = 1 };
std::string_view RobotKindName(RobotKind kind);  // "standard", "expert"
std::optional<RobotKind> RobotKindFromName(std::string_view name);

// How a seat's bid is read: a seat bidding by the robots' fixed rules tells exactly what
// those rules make of its hand; anyone else (the user, an expert) is read by a simple model.
enum class Bidder : uint8_t { RobotRules = 0, Modelled = 1 };

// What every seat has seen of the hand so far.
struct PlayHistory {
    CardMask played = 0;                          // every card played this hand, the trick in progress too
    std::array<CardMask, kSeatCount> playedBy{};  // the same by the seat that played it
    std::array<uint8_t, kSeatCount> voids{};      // bit s: the seat has shown it holds no card of suit s
    int8_t firstSeat = 0;                         // the seat that bid first (and led the first trick)

    void Reset(int first = 0) {
        *this = PlayHistory();
        firstSeat = int8_t(first);
    }
    // `seat` plays `c` into the trick of `before` (the table just before the card).
    void Note(const TableState& before, int seat, Card c);
    bool ShownVoid(int seat, CardType suit) const { return (voids[std::size_t(seat)] >> int(suit)) & 1; }

    bool operator==(const PlayHistory&) const = default;
};

// The game around the hand: what each seat carries into it, the game's limits, and how
// each seat bids.
struct ScoreContext {
    std::array<int32_t, kSeatCount> totalBags{};
    std::array<int32_t, kSeatCount> totalPoints{};
    int32_t minTrick = -100000;
    int32_t maxTrick = 100000;
    std::optional<VariantRules> rules;  // the table's house rules as its variant plays them; empty: its own
    std::array<Bidder, kSeatCount> bidders{};

    bool operator==(const ScoreContext&) const = default;
};

// The table as one seat sees it: its own hand, the bids, the tricks taken, the trick in
// progress, what every seat has seen and the score. The only way to make one is Of, which
// copies the seat's own hand and nothing of the others', so a decision that takes a view
// cannot read another seat's cards.
class SeatOnlyView {
public:
    // `table` may hold every hand: only `seat`'s is kept. For the play, every bid made.
    static SeatOnlyView Of(const TableState& table, int seat, const PlayHistory& history, const ScoreContext& score);

    int Seat() const { return seat_; }
    CardMask Hand() const { return table_.hands[std::size_t(seat_)]; }
    // The table with every other hand empty.
    const TableState& Table() const { return table_; }
    const PlayHistory& History() const { return history_; }
    const ScoreContext& Score() const { return score_; }
    // The seat's bid choices at its bidding turn (the rules may look at the partner's
    // cards to set them; the seat is told only what they allow).
    const BidOptions& AllowedBids() const { return allowed_; }
    // The same at the seat's bidding turn: the seats after it in the bidding order have
    // not bid yet, whatever `table` holds for them.
    static SeatOnlyView ForBid(const TableState& table, int seat, const PlayHistory& history,
                               const ScoreContext& score);
    // The view is of the seat's bidding turn.
    bool Bidding() const { return bidding_; }
    // `s` has made its bid (every seat, once the play has begun).
    bool HasBid(int s) const;

    bool operator==(const SeatOnlyView&) const = default;

private:
    SeatOnlyView() = default;

    TableState table_;
    int seat_ = 0;
    PlayHistory history_;
    ScoreContext score_;
    BidOptions allowed_;
    bool bidding_ = false;
};

struct ExpertSettings {
    int maxSamples = 40;
    // Search nodes one decision may spend over all its samples; the samples stop when it
    // runs out, so early tricks (large searches) get fewer of them. Counting nodes rather
    // than time keeps a decision the same on every machine.
    int64_t nodeBudget = 600000;
    int exactCards = 5;
    // With this many cards a seat or fewer, a deal is first tried exactly from where it
    // stands; when that would cost more than its share of the budget it is played on to
    // exactCards as above.
    int deepCards = 7;
    int ttBits = 18;
    // Deals drawn that the bids must agree with, per decision; past it the deals drawn are
    // weighted by how well the bids fit them instead.
    int maxDealTrials = 20000;
    // Deals the bid is searched over, each played out once per candidate bid.
    int bidSamples = 300;
};

// The deals of the cards a seat cannot see: every deal that gives each other seat as many
// cards as it holds and none of a suit it has shown it lacks, all equally likely.
class DealSampler {
public:
    explicit DealSampler(const SeatOnlyView& view);
    // Some deal fits what the seat has seen.
    bool Possible() const { return ways_[0][std::size_t(need_[0])][std::size_t(need_[1])] > 0; }
    // One deal: the four hands, the seat's own as it is. Possible() must hold.
    std::array<CardMask, kSeatCount> Draw(Random& rng) const;

private:
    int seat_ = 0;
    CardMask own_ = 0;
    std::array<int, 3> others_{};  // the other seats in order
    std::array<int, 3> need_{};    // cards each of them holds
    std::array<CardMask, kSuitCount> suitCards_{};
    std::array<uint8_t, kSuitCount> eligible_{};   // bit i: others_[i] may hold the suit
    std::array<int, kSuitCount + 1> cardsFrom_{};  // unseen cards of suits j and after
    // ways_[j][a][b]: deals of suits j and after giving a cards to others_[0], b to others_[1]
    // and the rest to others_[2]. Counts reach 10^17: doubles keep their ratios.
    std::array<std::array<std::array<double, kHandSize + 1>, kHandSize + 1>, kSuitCount + 1> ways_{};
};

// How likely the bids made so far are with `hands` as the hands now held (the cards each
// seat has played are added back): 0..1, the product over the seats that bid, the view's
// seat left out.
double BidsChance(const SeatOnlyView& view, const std::array<CardMask, kSeatCount>& hands);

class ExpertRobot {
public:
    explicit ExpertRobot(ExpertSettings settings = {});

    // The card the view's seat (whose turn it is) plays: always one the rules allow.
    Card ChooseCard(const SeatOnlyView& view, Random& rng);
    // The view's seat's bid (its bidding turn): of the bids allowed, the one whose sampled
    // hands, played out, score best for its side.
    int ChooseBid(const SeatOnlyView& view, Random& rng);

    // One deal of the unseen cards that fits what the seat has seen, uniform over the deals
    // that do (the bids not read). nullopt when none fits.
    static std::optional<std::array<CardMask, kSeatCount>> SampleDeal(const SeatOnlyView& view, Random& rng);

    // What the last decision did: samples solved, search nodes spent, deals drawn.
    int LastSamples() const { return lastSamples_; }
    int64_t LastNodes() const { return lastNodes_; }
    int LastTrials() const { return lastTrials_; }
    int LastDeepSamples() const { return lastDeep_; }

private:
    struct Deal {
        std::array<CardMask, kSeatCount> hands{};
        double weight = 1;
    };
    // A deal that fits the seat's sight and, by rejection while trials last, its bids.
    std::optional<Deal> DrawDeal(const SeatOnlyView& view, const DealSampler& sampler, Random& rng, int& trials,
                                 int& accepted);

    ExpertSettings settings_;
    DoubleDummySolver solver_;
    int lastSamples_ = 0;
    int64_t lastNodes_ = 0;
    int lastTrials_ = 0;
    int lastDeep_ = 0;
};

// The value to `seat`'s side of a hand that scored `scored` after the totals of `score`:
// the side's points from the hand less the other side's (Solo: the seat's less the others'
// mean), with a bonus for ending the game ahead or a loss for ending it behind.
int SideValue(const HandScores& scored, Varient variant, int seat, const ScoreContext& score);

// SideValue of each final split of the hand's tricks, the bids as `state` holds them.
OutcomeTable SideOutcomes(const TableState& state, int seat, const ScoreContext& score);
// The seats playing for `seat`: it and its partner, or itself alone in Solo.
uint8_t SideOf(Varient variant, int seat);

}  // namespace spades
