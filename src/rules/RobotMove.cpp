#include "rules/RobotMove.h"

namespace spades {

// Flattened: one decision runs through several of the parts, and calling each of them
// costs a noticeable share of the decision itself.
[[gnu::flatten]] Card SpadesRobotMove::RobotChooseCard(const TableState& state, int seat, Random& rng) {
    if (state.hands[std::size_t(seat)] == 0) return kNoCard;
    return ChooseCardAt(state, seat, state.trickCount, state.variant == Varient::Solo, rng);
}

}  // namespace spades
