#pragma once
// The expert robot's card play: perfect-information Monte Carlo. It deals the cards it
// cannot see in ways that agree with everything its seat has seen (its own hand, the
// cards played, the suits a seat has shown it lacks), values each of its cards on each
// deal, and plays the card with the best mean score for its side under the variant's
// scoring. From `exactCards` cards a seat down, a deal is solved exactly by the
// double-dummy search; with more cards left an exact search costs seconds, so the
// game's robots play the deal on to that point and the search solves the ending.
// It never looks at another seat's hand; its draws come from the generator passed in,
// so a seed repeats its choices.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/Random.h"
#include "rules/DoubleDummy.h"
#include "rules/RuleSet.h"
#include "rules/TableState.h"

namespace spades {

// Who plays a robot seat: the robots of the game's rules, or the searching expert.
enum class RobotKind : uint8_t { Standard = 0, Expert = 1 };
std::string_view RobotKindName(RobotKind kind);  // "standard", "expert"
std::optional<RobotKind> RobotKindFromName(std::string_view name);

// What every seat has seen of the hand so far.
struct PlayHistory {
    CardMask played = 0;                      // every card played this hand, the trick in progress too
    std::array<uint8_t, kSeatCount> voids{};  // bit s: the seat has shown it holds no card of suit s

    void Reset() { *this = PlayHistory(); }
    // `seat` plays `c` into the trick of `before` (the table just before the card).
    void Note(const TableState& before, int seat, Card c);
    bool ShownVoid(int seat, CardType suit) const { return (voids[std::size_t(seat)] >> int(suit)) & 1; }

    bool operator==(const PlayHistory&) const = default;
};

// The game around the hand: what each seat carries into it and the game's limits.
struct ScoreContext {
    std::array<int32_t, kSeatCount> totalBags{};
    std::array<int32_t, kSeatCount> totalPoints{};
    int32_t minTrick = -100000;
    int32_t maxTrick = 100000;
    std::optional<VariantRules> rules;  // the table's house rules as its variant plays them; empty: its own

    bool operator==(const ScoreContext&) const = default;
};

struct ExpertSettings {
    int maxSamples = 40;
    // Search nodes one decision may spend over all its samples; the samples stop when it
    // runs out, so early tricks (large searches) get fewer of them. Counting nodes rather
    // than time keeps a decision the same on every machine.
    int64_t nodeBudget = 600000;
    int exactCards = 5;
    int ttBits = 18;
};

class ExpertRobot {
public:
    explicit ExpertRobot(ExpertSettings settings = {});

    // The card `seat` (whose turn it is) plays: always one the rules allow. Reads only the
    // seat's own hand from `state`, with the bids, the tricks taken and the trick so far.
    Card ChooseCard(const TableState& state, int seat, const PlayHistory& history, const ScoreContext& score,
                    Random& rng);

    // One deal of the unseen cards to the other seats, each getting as many as it holds,
    // none of a suit it has shown it lacks. `state` gives the seat's own hand and the trick.
    // Returns the four hands (the seat's own as it is), or nullopt when the history does
    // not fit the hand (more cards unseen than the others hold, or a void no deal obeys).
    static std::optional<std::array<CardMask, kSeatCount>> SampleDeal(const TableState& state, int seat,
                                                                      const PlayHistory& history, Random& rng);

    // What the last decision did: samples solved, search nodes spent.
    int LastSamples() const { return lastSamples_; }
    int64_t LastNodes() const { return lastNodes_; }

private:
    ExpertSettings settings_;
    DoubleDummySolver solver_;
    int lastSamples_ = 0;
    int64_t lastNodes_ = 0;
};

// The value of each final split of the hand's tricks to `seat`'s side, by the variant's
// scoring: the side's points from the hand less the other side's (Solo: the seat's less
// the others' mean), with a bonus for ending the game ahead or a loss for ending it behind.
OutcomeTable SideOutcomes(const TableState& state, int seat, const ScoreContext& score);
// The seats playing for `seat`: it and its partner, or itself alone in Solo.
uint8_t SideOf(Varient variant, int seat);

}  // namespace spades
