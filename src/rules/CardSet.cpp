/*
 * Converts cards between text, game records and the compact numbers and masks of the rules.
 * ParseCardList splits text and hands each piece to ParseCardName; MaskToString goes the other way
 * through CardName. Records enter through CardOf, whose range check MaskOf and FindRecord rely on.
 * No state is kept between calls.
 */
#include "rules/CardSet.h"

#include <charconv>

namespace spades {

std::optional<Card> ParseCardName(std::string_view name) {
    if (name.size() < 3 || name[1] != '-') return std::nullopt;
    const std::optional<CardType> suit = CardTypeFromLetter(name[0]);
    if (!suit) return std::nullopt;
    const std::string_view digits = name.substr(2);
    // Without this "L-04" would parse as 4, a second name for "L-4".
    if (digits.front() == '0' || digits.front() == '+') return std::nullopt;  // one spelling per card
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check rejects trailing characters, as in "L-10x".
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (value < 2 || value > kAceValue) return std::nullopt;
    return MakeCard(*suit, value);
}

std::string CardName(Card c) {
    if (c >= kDeckSize) return "none";
    return std::string(1, CardTypeLetter(SuitOf(c))) + "-" + std::to_string(ValueOf(c));
}

Card CardOf(const SPADESCARD& card) {
    const int suit = int(card.card_type);
    // Checked before packing, since a bad value would land on another card: suit 1 with value 1
    // gives 13 + 1 - 2 = 12, the ace of suit 0.
    if (suit < 0 || suit >= kSuitCount || card.card_value < 2 || card.card_value > kAceValue) return kNoCard;
    return MakeCard(card.card_type, card.card_value);
}

CardMask MaskOf(std::span<const SPADESCARD* const> cards) {
    CardMask m = 0;
    for (const SPADESCARD* card : cards) {
        if (card == nullptr) continue;
        const Card c = CardOf(*card);
        // kNoCard is 255, too large a shift for CardBit's 64-bit mask.
        if (c != kNoCard) m |= CardBit(c);
    }
    return m;
}

CardMask MaskOf(std::span<SPADESCARD* const> cards) {
    return MaskOf(std::span<const SPADESCARD* const>(cards.data(), cards.size()));
}

// Matches by suit and value, not by pointer; the first match wins, and kNoCard finds the first
// blank record.
SPADESCARD* FindRecord(std::span<SPADESCARD* const> cards, Card c) {
    for (SPADESCARD* card : cards)
        if (card != nullptr && CardOf(*card) == c) return card;
    return nullptr;
}

std::string MaskToString(CardMask m) {
    std::string out;
    for (; m; m &= m - 1) {
        if (!out.empty()) out += ' ';
        out += CardName(LowestCard(m));
    }
    return out;
}

// Empty text or separators alone give an empty mask, not nullopt.
std::optional<CardMask> ParseCardList(std::string_view text) {
    CardMask m = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != ',') ++j;
        // Trailing separators leave an empty piece here, which is no bad name.
        if (j > i) {
            const std::optional<Card> c = ParseCardName(text.substr(i, j - i));
            if (!c || (m & CardBit(*c))) return std::nullopt;
            m |= CardBit(*c);
        }
        i = j;
    }
    return m;
}

}  // namespace spades
