#pragma once
// The table as the rules see it: four hands as masks, the bids and tricks taken, the
// trick in progress with its seats, led suit and winning card, and whose turn it is.
// Small and flat so it is updated in place as each card is played and never copied per
// decision; what the robots ask of the trick is kept as it grows, not looked up.
#include <array>
#include <cstdint>
#include <span>

#include "core/Cards.h"
#include "core/Seats.h"
#include "rules/CardSet.h"

namespace spades {

inline constexpr int kTrickSize = 4;

// Seat arithmetic for the rules' inner loops (seats are 0..3): the same answers as
// Partner and NextSeat without a signed remainder.
constexpr int PartnerOf(int seat) { return seat ^ 2; }
constexpr int SeatAfter(int seat, int steps = 1) { return (seat + steps) & 3; }
inline constexpr int kHandSize = 13;
inline constexpr int kMaxBid = 13;

struct TableState {
    Varient variant = Varient::Classic;
    std::array<CardMask, kSeatCount> hands{};    // cards still held
    std::array<int8_t, kSeatCount> bid{};        // 0 is nil
    std::array<int8_t, kSeatCount> made{};       // tricks taken this hand
    std::array<bool, kSeatCount> bidDecided{};   // the seat's bidding turn has begun
    std::array<bool, kSeatCount> blindNil{};     // bid 0 made blind (the user only)
    std::array<Card, kTrickSize> trick{};        // the trick so far, in the order played
    std::array<int8_t, kTrickSize> trickSeat{};  // who played each of them
    CardMask ledSuit = 0;                        // every card of the led suit; 0 when the trick is empty
    int8_t trickCount = 0;
    Card highCard = kNoCard;  // the card winning the trick so far, kNoCard when empty
    int8_t highSeat = -1;     // who played it, -1 when empty
    int8_t turn = 0;          // the seat to play next (the leader when the trick is empty)
    bool spadesBroken = false;

    bool IsNil(int seat) const { return bid[seat] == 0; }
    // Bid nil and no trick taken yet: the nil still stands.
    bool IntactNil(int seat) const { return (bid[seat] | made[seat]) == 0; }
    Card LedCard() const { return trickCount ? trick[0] : kNoCard; }
    Card HighCard() const { return highCard; }
    int HighSeat() const { return highSeat; }
    // Every card is in at most one hand, so removing the seat's own leaves the others'.
    CardMask OthersHands(int seat) const {
        return (hands[0] | hands[1] | hands[2] | hands[3]) & ~hands[std::size_t(seat)];
    }

    bool operator==(const TableState&) const = default;
};

// Whether `played` takes the trick from `high`, the card winning it so far, when a card of
// `ledSuit` was led: only the led suit and spades can win, and of those the higher number,
// since spades are numbered above every other suit. Both are cards of the deck.
constexpr bool TakesTrick(Card played, Card high, CardMask ledSuit) {
    // Plain & : whether the card wins is as good as random, so no branch is cheaper.
    return (((ledSuit | kSpadeMask) >> (played & 63)) & 1) & (played > high);
}
// Two cards on their own: a spade beats any other suit, a higher card of the same suit wins,
// a third suit never does.
constexpr bool BeatsCard(Card played, Card high) { return TakesTrick(played, high, SuitMask(SuitOf(high))); }

// The suit mask of each card, for the lead: one load instead of a division and two shifts.
inline constexpr std::array<CardMask, kDeckSize> kSuitMaskOfCard = [] {
    std::array<CardMask, kDeckSize> m{};
    for (int c = 0; c < kDeckSize; ++c) m[std::size_t(c)] = SuitMask(SuitOf(Card(c)));
    return m;
}();

// A fresh hand: no bids, no tricks, spades unbroken. deck[0..12] go to seat 3,
// [13..25] to seat 2, [26..38] to seat 1, [39..51] to seat 0, as the cards are given out.
void DealHands(TableState& state, std::span<const Card, kDeckSize> deck, Varient variant, int firstSeat);

// The cards `seat` may play now: the led suit when it holds it, otherwise anything; as
// leader anything but spades until they are broken, unless it holds nothing else.
inline CardMask PlayableCards(const TableState& state, int seat) {
    const CardMask hand = state.hands[std::size_t(seat)];
    if (state.trickCount > 0) {
        const CardMask led = hand & state.ledSuit;
        return led ? led : hand;
    }
    if (!state.spadesBroken && (hand & kNonSpadeMask)) return hand & kNonSpadeMask;
    return hand;
}
inline bool IsLegalPlay(const TableState& state, int seat, Card c) { return Holds(PlayableCards(state, seat), c); }

// Why the seat may not play `c` now, in the table's words; nullptr when it may.
inline const char* WhyNotPlayable(const TableState& state, int seat, Card c) {
    if (IsLegalPlay(state, seat, c)) return nullptr;
    return state.trickCount > 0 ? "Follow suit" : "Spades are not broken yet";
}

// Adds `c`, played by `seat`, to the trick (not full) as its card number `pos` (the trick's
// card count): the led suit, the winning card and its seat follow it.
inline void AddToTrickAt(TableState& state, Card c, int seat, int pos) {
    state.trick[std::size_t(pos)] = c;
    state.trickSeat[std::size_t(pos)] = int8_t(seat);
    // Selects, not branches: which card wins so far is as good as random.
    const bool lead = pos == 0;
    state.ledSuit = lead ? kSuitMaskOfCard[c] : state.ledSuit;
    const bool wins = lead | TakesTrick(c, state.highCard, state.ledSuit);
    state.highCard = wins ? c : state.highCard;
    state.highSeat = wins ? int8_t(seat) : state.highSeat;
    state.trickCount = int8_t(pos + 1);
}
inline void AddToTrick(TableState& state, Card c, int seat) { AddToTrickAt(state, c, seat, state.trickCount); }

// Plays `c` for `seat`, the seat whose turn it is, as the trick's card number `pos`: for a
// caller that knows both (the simulator's loop); see PlayCard.
inline bool PlayCardAt(TableState& state, Card c, int seat, int pos) {
    state.hands[std::size_t(seat)] &= ~CardBit(c);
    AddToTrickAt(state, c, seat, pos);
    // -1 after the fourth card, without a branch.
    state.turn = int8_t(SeatAfter(seat) | -int(pos + 1 == kTrickSize));
    const bool broke = IsSpade(c) & !state.spadesBroken;
    state.spadesBroken = state.spadesBroken | IsSpade(c);
    return broke;
}

// Plays `c` for the seat whose turn it is. The card must be playable (see TryPlayCard).
// Returns true when this card broke spades. After the fourth card `turn` is -1 until
// the trick is collected.
inline bool PlayCard(TableState& state, Card c) { return PlayCardAt(state, c, state.turn, state.trickCount); }
// As PlayCard, but refuses (returns false, changes nothing) a card that may not be played.
bool TryPlayCard(TableState& state, Card c, bool* brokeSpades = nullptr);

// Gathers a complete trick to its winner: made + 1, the winner leads. Returns the winner,
// or -1 (nothing changed) when the trick does not hold four cards.
inline int CollectTrick(TableState& state) {
    if (state.trickCount != kTrickSize) return -1;
    const int winner = state.HighSeat();
    ++state.made[std::size_t(winner)];
    state.trickCount = 0;
    state.ledSuit = 0;
    state.highCard = kNoCard;
    state.highSeat = -1;
    state.turn = int8_t(winner);
    return winner;
}

// The seat of the winning card of the trick so far; -1 for an empty trick.
inline int TrickWinner(const TableState& state) { return state.HighSeat(); }

}  // namespace spades
