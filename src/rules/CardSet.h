#pragma once
// Compact cards for the rules: a card is a number 0..51, a hand a 52-bit mask.
// Bit order is the sorted-hand order (suit L, S, F, K, then value ascending), so
// "the first card of a suit" is its lowest bit and a scan in hand order is a bit scan.
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/Cards.h"

namespace spades {

using Card = uint8_t;       // suit * 13 + value - 2
using CardMask = uint64_t;  // bit c set: card c is in the set

inline constexpr Card kNoCard = 0xFF;  // the rules' blank card: no card chosen
inline constexpr int kSuitCount = 4;
inline constexpr int kSuitSize = 13;
inline constexpr int kAceValue = 14;
inline constexpr int kKingValue = 13;
inline constexpr int kQueenValue = 12;

constexpr Card MakeCard(CardType suit, int value) { return Card(int(suit) * kSuitSize + value - 2); }
constexpr CardType SuitOf(Card c) { return CardType(c / kSuitSize); }
constexpr int ValueOf(Card c) { return c % kSuitSize + 2; }
constexpr CardMask CardBit(Card c) { return CardMask(1) << c; }
constexpr CardMask SuitMask(CardType suit) { return CardMask(0x1FFF) << (int(suit) * kSuitSize); }
constexpr bool IsSpade(Card c) { return c >= int(CardType::K) * kSuitSize && c < kDeckSize; }

inline constexpr CardMask kSpadeMask = SuitMask(CardType::K);
inline constexpr CardMask kFullDeckMask = (CardMask(1) << kDeckSize) - 1;
inline constexpr CardMask kNonSpadeMask = kFullDeckMask & ~kSpadeMask;
// One bit per suit at the same rank offset: shifted by a rank it selects that rank in all suits.
inline constexpr CardMask kRankColumn = 1ULL | (1ULL << 13) | (1ULL << 26) | (1ULL << 39);

constexpr bool Holds(CardMask m, Card c) { return (c < kDeckSize) & ((m >> (c & 63)) & 1); }
constexpr bool HoldsSuit(CardMask m, CardType suit) { return (m & SuitMask(suit)) != 0; }
constexpr int CountCards(CardMask m) {
#if defined(__POPCNT__) || !(defined(__x86_64__) || defined(__i386__))
    return std::popcount(m);
#else
    // Without the popcnt instruction the library call costs more than these few steps.
    m = m - ((m >> 1) & 0x5555555555555555ULL);
    m = (m & 0x3333333333333333ULL) + ((m >> 2) & 0x3333333333333333ULL);
    m = (m + (m >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return int((m * 0x0101010101010101ULL) >> 56);
#endif
}
// Both require a non-empty mask: the bit scans then need no test for an empty one (the
// sanitizer build reports an empty mask).
constexpr Card LowestCard(CardMask m) { return Card(__builtin_ctzll(m)); }
constexpr Card HighestCard(CardMask m) { return Card(63 ^ __builtin_clzll(m)); }
constexpr Card LowestOrNone(CardMask m) { return m ? LowestCard(m) : kNoCard; }
constexpr Card HighestOrNone(CardMask m) { return m ? HighestCard(m) : kNoCard; }

// Cards of the same suit above or below c.
constexpr CardMask AboveInSuit(Card c) { return SuitMask(SuitOf(c)) & ~((CardBit(c) << 1) - 1); }
constexpr CardMask BelowInSuit(Card c) { return SuitMask(SuitOf(c)) & (CardBit(c) - 1); }

// Strict form of a card name: suit letter, "-", value 2..14 ("K-14", "L-10").
std::optional<Card> ParseCardName(std::string_view name);
std::string CardName(Card c);

// The record's suit and value; kNoCard for a blank or out-of-range record.
Card CardOf(const SPADESCARD& card);
CardMask MaskOf(std::span<const SPADESCARD* const> cards);
CardMask MaskOf(std::span<SPADESCARD* const> cards);
// The record in `cards` that stands for c, or nullptr.
SPADESCARD* FindRecord(std::span<SPADESCARD* const> cards, Card c);

// "L-4 L-9 K-3" in hand order; tests and messages use it.
std::string MaskToString(CardMask m);
// Parses a list of names separated by spaces or commas; nullopt on a bad name or a repeat.
std::optional<CardMask> ParseCardList(std::string_view text);

}  // namespace spades
