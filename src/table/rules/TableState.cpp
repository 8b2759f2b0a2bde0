/*
 * Deals a hand and moves it on card by card, changing the caller's TableState in place. PlayCard
 * takes the seat from turn and keeps highIndex on the winning card, so CollectTrick compares
 * nothing; it must run after the fourth card before play can go on.
 */
#include "table/rules/TableState.h"

namespace spades {

void DealHands(TableState& state, std::span<const Card, kDeckSize> deck, Varient variant, int firstSeat) {
    state = TableState();
    state.variant = variant;
    state.turn = int8_t(firstSeat);
    for (int i = 0; i < kDeckSize; ++i) {
        // Card 27 gives 4 - 1 - 27 / 13 = 4 - 1 - 2, seat 1.
        const int seat = kSeatCount - 1 - i / kHandSize;
        state.hands[std::size_t(seat)] |= CardBit(deck[std::size_t(i)]);
    }
}

CardMask PlayableCards(const TableState& state, int seat) {
    const CardMask hand = state.hands[std::size_t(seat)];
    if (state.trickCount > 0) {
        const CardMask led = hand & SuitMask(SuitOf(state.trick[0]));
        return led ? led : hand;
    }
    if (!state.spadesBroken && (hand & kNonSpadeMask)) return hand & kNonSpadeMask;
    return hand;
}

bool PlayCard(TableState& state, Card c) {
    const int seat = state.turn;
    state.hands[std::size_t(seat)] &= ~CardBit(c);
    const int pos = state.trickCount;
    state.trick[std::size_t(pos)] = c;
    state.trickSeat[std::size_t(pos)] = int8_t(seat);
    // Heart 9, heart king, spade 2, heart ace: highIndex goes 0, 1, 2 and stays at 2.
    if (pos == 0 || BeatsCard(c, state.trick[std::size_t(state.highIndex)])) state.highIndex = int8_t(pos);
    state.trickCount = int8_t(pos + 1);
    state.turn = state.trickCount == kTrickSize ? int8_t(-1) : int8_t(NextSeat(seat));
    const bool broke = IsSpade(c) && !state.spadesBroken;
    state.spadesBroken = state.spadesBroken || IsSpade(c);
    return broke;
}

bool TryPlayCard(TableState& state, Card c, bool* brokeSpades) {
    // turn is -1 while a full trick waits, and must not reach the hands as an index.
    if (state.turn < 0 || state.turn >= kSeatCount || state.trickCount >= kTrickSize) return false;
    if (!IsLegalPlay(state, state.turn, c)) return false;
    const bool broke = PlayCard(state, c);
    if (brokeSpades) *brokeSpades = broke;
    return true;
}

int CollectTrick(TableState& state) {
    if (state.trickCount != kTrickSize) return -1;
    const int winner = state.HighSeat();
    ++state.made[std::size_t(winner)];
    // The old cards stay in trick; the count of 0 marks them as stale, and highIndex goes back to
    // -1 with it.
    state.trickCount = 0;
    state.highIndex = -1;
    state.turn = int8_t(winner);
    return winner;
}

}  // namespace spades
