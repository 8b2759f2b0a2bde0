#pragma once
// The bridge between the game's records (seat records holding pointers into the shared
// deck) and the rules' compact table state. The screens build a state from their records
// and ask the rules; the answer is mapped back to the record it stands for.
#include <array>
#include <span>
#include <vector>

#include "core/Random.h"
#include "core/Records.h"
#include "rules/TableState.h"

namespace spades {

// seats: the four seat records of the hand (hands, bids, tricks taken, flags); trick: the
// trick so far in the order played, each card's `_deckindex` naming its seat.
// seatToPlay: the seat whose turn it is (the leader, First_Turn, when the trick is empty).
TableState MakeTableState(Varient variant, std::span<const TableUserData> seats, std::span<SPADESCARD* const> trick,
                          bool spadesBroken, int seatToPlay);

// The deck given out as it lies: [0..12] to seat 3, [13..25] to seat 2, [26..38] to seat 1,
// [39..51] to seat 0 (TableHand::NewHand takes them).
std::array<std::vector<SPADESCARD*>, kSeatCount> DealtHands(Deck& deck);

// The record of `seat`'s hand that the robot plays now, or nullptr for an empty hand.
SPADESCARD* ChooseRobotCard(const TableState& state, int seat, const TableUserData& seatRecord, Random& rng);

// Whether `card` may be played by `seat` now (the user's playable marking).
bool IsPlayable(const TableState& state, int seat, const SPADESCARD& card);

}  // namespace spades
