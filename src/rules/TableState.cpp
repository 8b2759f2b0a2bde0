/*
 * Deals a deck into hand masks and offers a checked way to play a card.
 */
#include "rules/TableState.h"

namespace spades {

void DealHands(TableState& state, std::span<const Card, kDeckSize> deck, Varient variant, int firstSeat) {
    // A full reset, so no bid, trick or flag outlives the last hand.
    state = TableState();
    state.variant = variant;
    state.turn = int8_t(firstSeat);
    // Blocks of thirteen: the first block to seat 3, the last to seat 0.
    for (int block = 0; block < kSeatCount; ++block) {
        CardMask m = 0;
        for (int i = 0; i < kHandSize; ++i) m |= CardBit(deck[std::size_t(block * kHandSize + i)]);
        state.hands[std::size_t(kSeatCount - 1 - block)] = m;
    }
}

bool TryPlayCard(TableState& state, Card c, bool* brokeSpades) {
    // Tested first because `turn` is -1 after the fourth card and IsLegalPlay would index the
    // hands with it.
    if (state.turn < 0 || state.turn >= kSeatCount || state.trickCount >= kTrickSize) return false;
    if (!IsLegalPlay(state, state.turn, c)) return false;
    const bool broke = PlayCard(state, c);
    if (brokeSpades) *brokeSpades = broke;
    return true;
}

}  // namespace spades
