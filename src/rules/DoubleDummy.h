#pragma once
// Double-dummy search: with every hand known, the exact value of the rest of the hand
// for one side when every seat plays its best. Alpha-beta over the table state (the
// library's own legality and trick rules), one card of each run of equivalent cards, and
// a transposition table at trick boundaries keyed by who holds each rank within a suit.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "rules/TableState.h"

namespace spades {

// What each final split of the hand's tricks is worth to the searching side. Tricks are
// counted from the start of the hand, so the tricks already taken are part of the split.
class OutcomeTable {
public:
    OutcomeTable() = default;
    // totalTricks: the tricks already taken plus those left to play (13 in a whole hand).
    OutcomeTable(int totalTricks, const std::function<int(const std::array<int8_t, kSeatCount>&)>& value);

    int At(const std::array<int8_t, kSeatCount>& made) const {
        return values_[std::size_t((made[0] * 14 + made[1]) * 14 + made[2])];
    }
    int TotalTricks() const { return totalTricks_; }

private:
    int totalTricks_ = 0;
    std::vector<int16_t> values_;  // by made[0..2]; made[3] is what the total leaves
};

class DoubleDummySolver {
public:
    // A table of 2^ttBits entries, kept between solves and reused.
    explicit DoubleDummySolver(int ttBits = 18);

    // Forgets what the table holds: call whenever the hands change (a new sample).
    void NewDeal();

    // The value for the seats in `maximizers` (bit s: seat s plays for the side; the
    // others play against it) of the position, with every seat playing its best.
    // nullopt when the search needed more than nodeLimit nodes.
    std::optional<int> Solve(const TableState& state, const OutcomeTable& outcomes, uint8_t maximizers,
                             int64_t nodeLimit);

    // Nodes visited since the solver was made.
    int64_t Nodes() const { return nodes_; }

    // One card of each run: cards of the same suit with no card that is still in play
    // (held by anyone, or in the trick) between them play alike. Keeps the lowest.
    static CardMask DistinctCards(CardMask moves, CardMask inPlay);

private:
    struct Entry {
        uint64_t key = 0;
        int16_t lower = 0;
        int16_t upper = 0;
        uint16_t generation = 0;
        Card best = kNoCard;
    };

    int Search(const TableState& s, int alpha, int beta);
    int PlayOut(TableState s);
    int Order(const TableState& s, CardMask moves, Card first, std::array<Card, kHandSize>& out) const;

    std::vector<Entry> table_;
    uint64_t mask_ = 0;
    uint16_t generation_ = 1;
    const OutcomeTable* outcomes_ = nullptr;
    uint8_t maximizers_ = 0;
    int64_t nodes_ = 0;
    int64_t limit_ = 0;
    bool aborted_ = false;
};

// The same value by plain minimax over every legal card, nothing pruned: for tests.
int ExhaustiveValue(const TableState& state, const OutcomeTable& outcomes, uint8_t maximizers);

}  // namespace spades
