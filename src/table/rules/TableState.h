#pragma once
// The table as the rules see it: four hands as masks, the bids and tricks taken, the
// trick in progress with its seats and winning card, and whose turn it is. Small and
// flat so it is updated in place as each card is played and never copied per decision.
#include <array>
#include <cstdint>
#include <span>

#include "core/Cards.h"
#include "core/Seats.h"
#include "table/rules/CardSet.h"

namespace spades {

inline constexpr int kTrickSize = 4;
inline constexpr int kHandSize = 13;
inline constexpr int kMaxBid = 13;

struct TableState {
    Varient variant = Varient::Classic;
    std::array<CardMask, kSeatCount> hands{};   // cards still held
    std::array<int8_t, kSeatCount> bid{};       // 0 is nil
    std::array<int8_t, kSeatCount> made{};      // tricks taken this hand
    std::array<bool, kSeatCount> bidDecided{};  // the seat's bidding turn has begun
    std::array<bool, kSeatCount> blindNil{};    // bid 0 made blind (the user only)
    std::array<Card, kTrickSize> trick{};       // the trick so far, in the order played
    std::array<int8_t, kTrickSize> trickSeat{}; // who played each of them
    int8_t trickCount = 0;
    int8_t highIndex = -1;  // position in `trick` of the card winning it, -1 when empty
    int8_t turn = 0;        // the seat to play next (the leader when the trick is empty)
    bool spadesBroken = false;

    bool IsNil(int seat) const { return bid[seat] == 0; }
    // Bid nil and no trick taken yet: the nil still stands.
    bool IntactNil(int seat) const { return bid[seat] == 0 && made[seat] == 0; }
    Card LedCard() const { return trickCount ? trick[0] : kNoCard; }
    Card HighCard() const { return highIndex >= 0 ? trick[std::size_t(highIndex)] : kNoCard; }
    int HighSeat() const { return highIndex >= 0 ? trickSeat[std::size_t(highIndex)] : -1; }
    CardMask OthersHands(int seat) const {
        CardMask m = 0;
        for (int s = 0; s < kSeatCount; ++s)
            if (s != seat) m |= hands[std::size_t(s)];
        return m;
    }
};

// Whether `played` takes the trick from `high`: a spade beats any other suit, a higher
// card of the same suit wins, a third suit never does.
constexpr bool BeatsCard(Card played, Card high) {
    if (SuitOf(played) != SuitOf(high)) return IsSpade(played) && !IsSpade(high);
    return played > high;
}

// A fresh hand: no bids, no tricks, spades unbroken. deck[0..12] go to seat 3,
// [13..25] to seat 2, [26..38] to seat 1, [39..51] to seat 0, as the cards are given out.
void DealHands(TableState& state, std::span<const Card, kDeckSize> deck, Varient variant, int firstSeat);

// The cards `seat` may play now: the led suit when it holds it, otherwise anything; as
// leader anything but spades until they are broken, unless it holds nothing else.
CardMask PlayableCards(const TableState& state, int seat);
inline bool IsLegalPlay(const TableState& state, int seat, Card c) {
    return Holds(PlayableCards(state, seat), c);
}

// Plays `c` for the seat whose turn it is. The card must be playable (see TryPlayCard).
// Returns true when this card broke spades. After the fourth card `turn` is -1 until
// the trick is collected.
bool PlayCard(TableState& state, Card c);
// As PlayCard, but refuses (returns false, changes nothing) a card that may not be played.
bool TryPlayCard(TableState& state, Card c, bool* brokeSpades = nullptr);

// Gathers a complete trick to its winner: made + 1, the winner leads. Returns the winner,
// or -1 (nothing changed) when the trick does not hold four cards.
int CollectTrick(TableState& state);

// The seat of the winning card of the trick so far; -1 for an empty trick.
inline int TrickWinner(const TableState& state) { return state.HighSeat(); }

}  // namespace spades
