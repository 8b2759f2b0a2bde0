#pragma once
// An independent check of a played game: every rule it looks at is written out again
// here, plainly, without the rules library, so a fault in the library cannot hide itself.
#include <cstddef>
#include <optional>
#include <string>

#include "rules/Simulation.h"

namespace spades::sim {

struct CheckFailure {
    int hand = -1;     // 0-based index of the hand, -1 for the game as a whole
    std::string what;  // which check failed, in words
};

// One hand of the game, as soon as it has been played: the deal, the bids, every card
// played exactly once, legally and by the seat whose turn it was, each trick's winner,
// the winner leading next, every score field against a recomputation from the previous
// hand's totals, and that the game had not already ended.
std::optional<CheckFailure> CheckHand(const GameRecord& game, std::size_t index);
// CheckHand walking every card of the tricks in turn, as CheckHand does only for a hand it
// found a fault in: the same answer, slower; the tests hold the two together.
std::optional<CheckFailure> CheckHandCardByCard(const GameRecord& game, std::size_t index);

// The game once it has stopped: every hand as above, and the last hand is the first one
// that reaches a limit (Quick: exactly one hand).
std::optional<CheckFailure> CheckGame(const GameRecord& game);

// Whether the game is over after hand `index`, by the limits and the variant alone.
bool GameOverAfter(const GameRecord& game, std::size_t index);

}  // namespace spades::sim
