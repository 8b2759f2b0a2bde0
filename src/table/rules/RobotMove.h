#pragma once
// The robots' card play. Deterministic apart from the random suit choices, which draw
// from the generator passed in. The robots see every hand through the table state.
#include <span>

#include "core/Random.h"
#include "table/rules/TableState.h"

namespace spades {

// Stateless; the table screen keeps one instance, the simulator calls it directly.
class SpadesRobotMove {
public:
    // The card `seat` plays now (the seat whose turn it is). Only chooses: the caller
    // plays it. Always a card of the seat's hand that the rules of play allow.
    static Card RobotChooseCard(const TableState& state, int seat, Random& rng);

    // The parts of the choice, for tests and for people tuning the robots.
    static Card FirstTurnChoose(const TableState& state, bool isNormal, int seat, Random& rng);
    static Card FirstChooseCard(const TableState& state, int seat);
    static Card NormalTurnChoose(const TableState& state, int seat, int position, Random& rng);
    static Card SoloTurnChoose(const TableState& state, int seat, Random& rng);

    // The aggressive tests: partnership variants, and Solo (only the user's nil counts).
    static bool isHighNormalFirst(const TableState& state, int seat);
    static bool isThrowHighcardSolo(const TableState& state);

    static bool isCardExist(CardMask hand, CardType suit) { return HoldsSuit(hand, suit); }
    static bool isOnlySpade(CardMask hand) { return (hand & kNonSpadeMask) == 0; }
    // suit < 0: a random held suit; otherwise that suit if held, else a random held suit.
    static CardType getCardType(CardMask hand, int suit, Random& rng);
    // A random held suit other than spades (the hand must hold one).
    static CardType RandomNonSpadeSuit(CardMask hand, Random& rng);
    // Lowest (ishigh false) or highest card by value, ties to the suit latest in hand
    // order; spades left out unless isAll. kNoCard when nothing qualifies.
    static Card getConditionalCard(bool ishigh, CardMask hand, bool isAll);
    // isHigh with a high card: NextHighCard; isHigh without: the suit's highest; else its lowest.
    static Card GetNormalCard(bool isHigh, CardMask hand, Card high, CardType suit);
    // The lowest card of c's suit in the hand that beats c, or kNoCard.
    static Card NextHighCard(Card c, CardMask hand) { return LowestOrNone(hand & AboveInSuit(c)); }
    static bool isHighCardAvail(Card c, CardMask hand) { return (hand & AboveInSuit(c)) != 0; }
    static bool isLowCardAvail(Card c, CardMask hand) { return (hand & BelowInSuit(c)) != 0; }
    // The highest card of c's suit below c, or kNoCard.
    static Card GetSecondLowestNumber(Card c, CardMask hand) { return HighestOrNone(hand & BelowInSuit(c)); }
    // True when no other seat holds a card of `suit` of `value` or higher.
    static bool CheckHighCardGone(const TableState& state, int seat, CardType suit, int value);

    // The platform list sort the high lead orders its candidates with (by value,
    // ascending): 2 and 3 elements by compare-and-swap steps, which do not keep equal
    // values in order, 4 to 16 by a stable insertion sort.
    static void SortByValue(std::span<Card> cards);
};

}  // namespace spades
