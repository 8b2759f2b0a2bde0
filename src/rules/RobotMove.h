#pragma once
// The robots' card play. Deterministic apart from the random suit choices, which draw
// from the generator passed in. The robots see every hand through the table state.
//
// The rules are defined here, inline: the simulator's play loop builds them in where it
// already knows the trick position and the variant, and RobotChooseCard is the same code
// reading both from the state.
#include <array>
#include <bit>
#include <span>
#include <utility>

#include "core/Random.h"
#include "rules/TableState.h"

namespace spades {

// Stateless; the table screen keeps one instance, the simulator calls it directly.
class SpadesRobotMove {
public:
    // The card `seat` plays now (the seat whose turn it is). Only chooses: the caller
    // plays it. Always a card of the seat's hand that the rules of play allow.
    static Card RobotChooseCard(const TableState& state, int seat, Random& rng);

    // RobotChooseCard for a seat whose hand is not empty, with the trick's card count
    // (`position`, 0 when leading) and whether the variant is Solo given by a caller that
    // knows them; with constants the decision folds down to that one case.
    [[gnu::always_inline]] static inline Card ChooseCardAt(const TableState& state, int seat, int position, bool solo,
                                                           Random& rng);

    // The parts of the choice, for tests and for people tuning the robots.
    [[gnu::always_inline]] static inline Card FirstTurnChoose(const TableState& state, bool isNormal, int seat,
                                                              Random& rng);
    static inline Card FirstChooseCard(const TableState& state, int seat);
    [[gnu::always_inline]] static inline Card NormalTurnChoose(const TableState& state, int seat, int position,
                                                               Random& rng);
    [[gnu::always_inline]] static inline Card SoloTurnChoose(const TableState& state, int seat, Random& rng);

    // The aggressive tests: partnership variants, and Solo (only the user's nil counts).
    static bool isHighNormalFirst(const TableState& state, int seat) {
        // Plain & rather than &&: all three are cheap and the branches would be unpredictable.
        return (int(!state.IsNil(seat)) & int(!state.IntactNil(SeatAfter(seat))) &
                int(!state.IntactNil(SeatAfter(seat, 3)))) != 0;
    }
    static bool isThrowHighcardSolo(const TableState& state) { return !state.IntactNil(0); }

    static bool isCardExist(CardMask hand, CardType suit) { return HoldsSuit(hand, suit); }
    static bool isOnlySpade(CardMask hand) { return (hand & kNonSpadeMask) == 0; }
    // suit < 0: a random held suit; otherwise that suit if held, else a random held suit.
    static inline CardType getCardType(CardMask hand, int suit, Random& rng);
    // A random held suit other than spades (the hand must hold one).
    static inline CardType RandomNonSpadeSuit(CardMask hand, Random& rng);
    // Lowest (ishigh false) or highest card by value, ties to the suit latest in hand
    // order; spades left out unless isAll. kNoCard when nothing qualifies.
    static inline Card getConditionalCard(bool ishigh, CardMask hand, bool isAll);
    // isHigh with a high card: NextHighCard; isHigh without: the suit's highest; else its lowest.
    static inline Card GetNormalCard(bool isHigh, CardMask hand, Card high, CardType suit);
    // The lowest card of c's suit in the hand that beats c, or kNoCard.
    static Card NextHighCard(Card c, CardMask hand) { return LowestOrNone(hand & AboveInSuit(c)); }
    static bool isHighCardAvail(Card c, CardMask hand) { return (hand & AboveInSuit(c)) != 0; }
    static bool isLowCardAvail(Card c, CardMask hand) { return (hand & BelowInSuit(c)) != 0; }
    // The highest card of c's suit below c, or kNoCard.
    static Card GetSecondLowestNumber(Card c, CardMask hand) { return HighestOrNone(hand & BelowInSuit(c)); }
    // True when no other seat holds a card of `suit` of `value` or higher.
    static bool CheckHighCardGone(const TableState& state, int seat, CardType suit, int value) {
        const CardMask atOrAbove = SuitMask(suit) & ~(CardBit(MakeCard(suit, value)) - 1);
        return (state.OthersHands(seat) & atOrAbove) == 0;
    }

    // The platform list sort the high lead orders its candidates with (by value,
    // ascending): 2 and 3 elements by compare-and-swap steps, which do not keep equal
    // values in order, 4 to 16 by a stable insertion sort.
    static inline void SortByValue(std::span<Card> cards);
};

namespace robot_detail {

inline Card LowestOfSuit(CardMask hand, CardType suit) { return LowestOrNone(hand & SuitMask(suit)); }
inline Card HighestOfSuit(CardMask hand, CardType suit) { return HighestOrNone(hand & SuitMask(suit)); }
// Every card numbered above or below c; with a mask of c's own suit, the higher or lower cards of it.
constexpr CardMask AboveCard(Card c) { return ~((CardBit(c) << 1) - 1); }
constexpr CardMask BelowCard(Card c) { return CardBit(c) - 1; }

inline CardType RandomHeldSuit(CardMask hand, Random& rng) {
    if (hand == 0) return CardType::L;  // never asked of an empty hand; a draw would not end
    for (;;) {
        const CardType suit = CardType(rng.RangeInclusive(0, kSuitCount - 1));
        if (hand & SuitMask(suit)) return suit;
    }
}

// Spades if held, otherwise a random held suit.
inline CardType PreferredSuit(CardMask hand, Random& rng) {
    return SpadesRobotMove::getCardType(hand, int(CardType::K), rng);
}

// Lowest card of the hand, spades included; the highest when the seat bid nil.
inline Card VoidRule(CardMask hand, bool ownNil) { return SpadesRobotMove::getConditionalCard(ownNil, hand, true); }

// The blank-card fallback: the first card of the hand the rules of play allow.
inline Card FirstPlayable(const TableState& state, int seat) { return LowestOrNone(PlayableCards(state, seat)); }

}  // namespace robot_detail

inline CardType SpadesRobotMove::getCardType(CardMask hand, int suit, Random& rng) {
    if (suit >= 0 && suit < kSuitCount && (hand & SuitMask(CardType(suit)))) return CardType(suit);
    return robot_detail::RandomHeldSuit(hand, rng);
}

inline CardType SpadesRobotMove::RandomNonSpadeSuit(CardMask hand, Random& rng) {
    if ((hand & kNonSpadeMask) == 0) return robot_detail::RandomHeldSuit(hand, rng);
    // Random held suits until one is not spades: the same draws as drawing from four
    // until a held plain suit comes up.
    for (;;) {
        const CardType suit = CardType(rng.RangeInclusive(0, kSuitCount - 1));
        if (suit != CardType::K && (hand & SuitMask(suit))) return suit;
    }
}

inline Card SpadesRobotMove::getConditionalCard(bool ishigh, CardMask hand, bool isAll) {
    const CardMask m = isAll ? hand : hand & kNonSpadeMask;
    if (m == 0) return kNoCard;
    const uint32_t ranks = uint32_t((m | (m >> 13) | (m >> 26) | (m >> 39)) & 0x1FFF);
    const int rank = ishigh ? 31 - std::countl_zero(ranks) : std::countr_zero(ranks);
    // Of the suits holding that value, the one met last in hand order.
    return HighestCard(m & (kRankColumn << rank));
}

inline Card SpadesRobotMove::GetNormalCard(bool isHigh, CardMask hand, Card high, CardType suit) {
    if (isHigh && high != kNoCard) return NextHighCard(high, hand);
    return isHigh ? robot_detail::HighestOfSuit(hand, suit) : robot_detail::LowestOfSuit(hand, suit);
}

inline void SpadesRobotMove::SortByValue(std::span<Card> cards) {
    auto swapIfGreater = [&](std::size_t i, std::size_t j) {
        if (ValueOf(cards[i]) > ValueOf(cards[j])) std::swap(cards[i], cards[j]);
    };
    const std::size_t n = cards.size();
    if (n == 2) {
        swapIfGreater(0, 1);
    } else if (n == 3) {
        swapIfGreater(0, 1);
        swapIfGreater(0, 2);
        swapIfGreater(1, 2);
    } else if (n > 3) {
        for (std::size_t i = 1; i < n; ++i) {
            const Card t = cards[i];
            std::size_t j = i;
            while (j > 0 && ValueOf(t) < ValueOf(cards[j - 1])) {
                cards[j] = cards[j - 1];
                --j;
            }
            cards[j] = t;
        }
    }
}

inline Card SpadesRobotMove::FirstChooseCard(const TableState& state, int seat) {
    const CardMask hand = state.hands[std::size_t(seat)];
    // The candidates are the plain kings and aces in hand order, sorted by value as
    // SortByValue does; the outcome of that sort in closed form, without a branch per card.
    constexpr CardMask kPlainAces = kNonSpadeMask & (kRankColumn << (kAceValue - 2));
    constexpr CardMask kPlainKings = kNonSpadeMask & (kRankColumn << (kKingValue - 2));
    const CardMask aces = hand & kPlainAces;
    const CardMask kings = hand & kPlainKings;
    if (aces) {
        // The last after sorting is the latest ace, but for the three-element sort, which
        // leaves the earlier of two aces last when one king follows both.
        const CardMask secondAce = aces & (aces - 1);
        const bool twoAces = secondAce && (secondAce & (secondAce - 1)) == 0;
        const bool oneKingAfter = kings && (kings & (kings - 1)) == 0 && kings > aces;
        return twoAces && oneKingAfter ? LowestCard(aces) : HighestCard(aces);
    }
    // Kings only: the sort keeps equal values in order; from the last back, the first
    // whose ace no other hand holds (no other hand holds the king itself).
    const CardMask kingsAceGone = kings & ~(state.OthersHands(seat) >> 1);
    if (kingsAceGone) return HighestCard(kingsAceGone);
    const bool all = isOnlySpade(hand);
    const bool partnerNil = state.IsNil(PartnerOf(seat));
    if (partnerNil && state.variant != Varient::Suicide) return getConditionalCard(true, hand, all);
    return getConditionalCard(false, hand, all);
}

inline Card SpadesRobotMove::FirstTurnChoose(const TableState& state, bool isNormal, int seat, Random&) {
    const bool aggressive = isNormal ? isHighNormalFirst(state, seat) : isThrowHighcardSolo(state);
    if (aggressive) return FirstChooseCard(state, seat);
    const CardMask hand = state.hands[std::size_t(seat)];
    Card c = getConditionalCard(false, hand, true);
    if (c != kNoCard && IsSpade(c) && (hand & kNonSpadeMask) && !state.spadesBroken)
        c = getConditionalCard(false, hand, false);
    return c == kNoCard ? kNoCard : robot_detail::LowestOfSuit(hand, SuitOf(c));
}

inline Card SpadesRobotMove::NormalTurnChoose(const TableState& state, int seat, int position, Random& rng) {
    using namespace robot_detail;
    const CardMask hand = state.hands[std::size_t(seat)];
    const Card led = state.LedCard();
    const Card high = state.HighCard();
    const int partner = PartnerOf(seat);
    const bool aggressive = isHighNormalFirst(state, seat);
    const bool ownNil = state.IsNil(seat);
    const bool partnerNil = state.IsNil(partner);
    const CardMask ledCards = hand & state.ledSuit;
    const bool holdsLed = ledCards != 0;
    const bool spadeLed = state.ledSuit == kSpadeMask;
    const bool holdsPlain = (hand & kNonSpadeMask) != 0;
    const bool holdsSpade = (hand & kSpadeMask) != 0;
    Card r = kNoCard;

    if (position == 2) {
        if (holdsLed) {
            // Over the card if it can be beaten and the seat goes high (the highest of the suit
            // for a nil partner, else the lowest that beats it); under the led card for its own
            // nil; else the lowest. The choice is as good as random, so it is made by selecting
            // a mask and a scan, not by branches.
            const CardMask above = ledCards & AboveCard(high);
            const CardMask below = ledCards & BelowCard(led);
            const bool goHigh = (above != 0) & (partnerNil | aggressive);
            const bool duck = !goHigh & ownNil & (below != 0);
            const CardMask from = goHigh ? (partnerNil ? ledCards : above) : (duck ? below : ledCards);
            const bool highest = goHigh ? partnerNil : duck;
            r = highest ? HighestCard(from) : LowestCard(from);
        } else if (spadeLed) {
            r = VoidRule(hand, ownNil);
        } else if (!holdsPlain) {
            r = getConditionalCard(false, hand, true);
        } else {
            r = aggressive ? LowestOfSuit(hand, PreferredSuit(hand, rng)) : getConditionalCard(false, hand, false);
            if (ownNil) r = getConditionalCard(true, hand, false);
        }
    } else {
        const bool fourth = position == 4;
        const bool partnerWinning = state.HighSeat() == partner;
        const bool highInLed = (state.ledSuit & CardBit(high)) != 0;
        if (holdsLed && highInLed) {
            // Whether to try to win the trick.
            const bool tryToWin = partnerWinning ? partnerNil
                                  : !partnerNil  ? ((fourth && !aggressive) ? !ownNil : aggressive)
                                                 : (aggressive || fourth);
            // The lowest card that wins; else for its own nil the highest under the winning card;
            // else the lowest. Selected, not branched, as above.
            const CardMask above = ledCards & AboveCard(high);
            const CardMask below = ledCards & BelowCard(high);
            const bool win = tryToWin & (above != 0);
            const bool duck = !win & ownNil & (below != 0);
            const CardMask from = win ? above : (duck ? below : ledCards);
            r = duck ? HighestCard(from) : LowestCard(from);
        } else if (holdsLed) {
            // Trumped on a plain lead: nothing of the led suit can win.
            r = ownNil ? HighestCard(ledCards) : LowestCard(ledCards);
        } else if (spadeLed) {
            r = VoidRule(hand, ownNil);
        } else if (!IsSpade(high)) {
            // The preferred suit is drawn once per decision; where the rule asks for it again
            // below, a second draw would choose among the same held suits alike.
            const CardType preferred = PreferredSuit(hand, rng);
            r = LowestOfSuit(hand, preferred);
            if (holdsPlain && partnerWinning) {
                if (!aggressive || !partnerNil) {
                    const CardType plain = preferred != CardType::K ? preferred : RandomNonSpadeSuit(hand, rng);
                    r = LowestOfSuit(hand, plain);
                    if (!aggressive && ownNil) r = getConditionalCard(true, hand, false);
                }
            } else if (!holdsPlain || !ownNil) {
                if (fourth && holdsPlain && !aggressive && state.variant != Varient::Suicide) {
                    const int highSeat = state.HighSeat();
                    if (highSeat != partner && state.IntactNil(highSeat)) r = getConditionalCard(false, hand, false);
                }
            } else {
                r = getConditionalCard(true, hand, false);
            }
        } else if (holdsSpade) {
            // The high card is a spade: every card numbered above it is a higher spade.
            const CardMask overtrumps = hand & AboveCard(high);
            const bool overtrump = aggressive && overtrumps;
            r = overtrump ? LowestCard(overtrumps) : LowestOfSuit(hand, CardType::K);
            if (holdsPlain) {
                if (!overtrump) {
                    r = LowestOfSuit(hand, RandomNonSpadeSuit(hand, rng));
                    if (ownNil) r = getConditionalCard(true, hand, false);
                } else if (partnerWinning) {
                    r = partnerNil ? LowestOfSuit(hand, CardType::K)
                                   : LowestOfSuit(hand, RandomNonSpadeSuit(hand, rng));
                    if (ownNil) r = getConditionalCard(true, hand, false);
                }
            }
        } else {
            r = VoidRule(hand, ownNil);
        }
    }
    return r;
}

inline Card SpadesRobotMove::SoloTurnChoose(const TableState& state, int seat, Random& rng) {
    using namespace robot_detail;
    const CardMask hand = state.hands[std::size_t(seat)];
    const CardMask ledCards = hand & state.ledSuit;
    const Card high = state.HighCard();
    const bool aggressive = isThrowHighcardSolo(state);
    if (ledCards) {
        const CardMask above = ledCards & AboveCard(high);
        const bool win = ((state.ledSuit & CardBit(high)) != 0) & aggressive & (above != 0);
        return LowestCard(win ? above : ledCards);
    }
    if (state.ledSuit == kSpadeMask) return LowestOfSuit(hand, RandomHeldSuit(hand, rng));
    if (!IsSpade(high)) return LowestOfSuit(hand, PreferredSuit(hand, rng));
    if (hand & kSpadeMask) {
        if (aggressive && isHighCardAvail(high, hand)) return NextHighCard(high, hand);
        if (isOnlySpade(hand)) return LowestOfSuit(hand, CardType::K);
        return LowestOfSuit(hand, RandomNonSpadeSuit(hand, rng));
    }
    return LowestOfSuit(hand, RandomHeldSuit(hand, rng));
}

inline Card SpadesRobotMove::ChooseCardAt(const TableState& state, int seat, int position, bool solo, Random& rng) {
    Card r;
    if (position == 0)
        r = FirstTurnChoose(state, !solo, seat, rng);
    else if (solo)
        r = SoloTurnChoose(state, seat, rng);
    else
        r = NormalTurnChoose(state, seat, position + 1, rng);
    // A blank choice falls back to the first card of the hand that may be played.
    if (r == kNoCard) r = robot_detail::FirstPlayable(state, seat);
    return r;
}

}  // namespace spades
