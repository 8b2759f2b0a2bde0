/*
 * Translates between card records and the masks and card numbers the rules use. Records go in
 * through MakeTableState, the rules decide on the state, and a chosen card is looked up again in
 * the seat's own list.
 */
#include "rules/TableRecords.h"

#include "rules/RobotMove.h"

namespace spades {

std::array<std::vector<SPADESCARD*>, kSeatCount> DealtHands(Deck& deck) {
    std::array<std::vector<SPADESCARD*>, kSeatCount> dealt;
    // Card 0 gives 3 - 0 = seat 3, card 13 gives seat 2 and card 51 gives 3 - 3 = seat 0, the same
    // blocks as DealHands.
    for (int i = 0; i < kDeckSize; ++i) dealt[std::size_t(kSeatCount - 1 - i / 13)].push_back(&deck[std::size_t(i)]);
    return dealt;
}

TableState MakeTableState(Varient variant, std::span<const TableUserData> seats, std::span<SPADESCARD* const> trick,
                          bool spadesBroken, int seatToPlay) {
    TableState state;
    state.variant = variant;
    for (std::size_t s = 0; s < seats.size() && s < std::size_t(kSeatCount); ++s) {
        const TableUserData& seat = seats[s];
        state.hands[s] = MaskOf(std::span<SPADESCARD* const>(seat.player_cards));
        state.bid[s] = int8_t(seat.handDetail.Bid);
        state.made[s] = int8_t(seat.handDetail.Made);
        state.bidDecided[s] = seat.bid_decide;
        state.blindNil[s] = seat.isBidnil;
    }
    // The order matters: the first card added sets the led suit that later ones are judged by.
    // Null and unknown cards are skipped without taking a place.
    for (const SPADESCARD* card : trick) {
        if (card == nullptr || state.trickCount >= kTrickSize) continue;
        const Card c = CardOf(*card);
        if (c == kNoCard) continue;
        AddToTrick(state, c, card->_deckindex);
    }
    // AddToTrick touches neither this flag nor the turn, so both come from the caller.
    state.spadesBroken = spadesBroken;
    state.turn = int8_t(seatToPlay);
    return state;
}

SPADESCARD* ChooseRobotCard(const TableState& state, int seat, const TableUserData& seatRecord, Random& rng) {
    const Card c = SpadesRobotMove::RobotChooseCard(state, seat, rng);
    if (c == kNoCard) return nullptr;
    // The record must describe the same hand as the state, or the chosen card has no match there.
    return FindRecord(std::span<SPADESCARD* const>(seatRecord.player_cards), c);
}

bool IsPlayable(const TableState& state, int seat, const SPADESCARD& card) {
    return Holds(PlayableCards(state, seat), CardOf(card));
}

}  // namespace spades
