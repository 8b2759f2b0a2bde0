/*
 * Converts variants and suits to text and back, and fills, searches and sorts the card records. A
 * card's name is the source of its suit and value: InitCards builds each name and setCardDetail
 * reads both out of it, so a deck has to pass through InitCards before FindCard can match a name
 * such as "K-14". Sorting reorders pointers only; the records stay in their deck slots.
 */
#include "core/Cards.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/Log.h"

namespace spades {

std::string_view VariantName(Varient v) {
    switch (v) {
        case Varient::Classic: return "Classic";
        case Varient::Solo: return "Solo";
        case Varient::Suicide: return "Suicide";
        case Varient::Whiz: return "Whiz";
        case Varient::Mirror: return "Mirror";
        case Varient::Quick: return "Quick";
    }
    return "";
}

std::string VariantLabel(Varient v) {
    std::string label(VariantName(v));
    // The cast matters: std::toupper is undefined for a negative char.
    for (char& c : label) c = char(std::toupper(static_cast<unsigned char>(c)));
    return label;
}

std::optional<Varient> VariantFromName(std::string_view name) {
    for (Varient v : kAllVariants) {
        const std::string_view known = VariantName(v);
        // std::equal reads as many characters from name as known has, so unequal lengths must be
        // skipped first.
        if (known.size() != name.size()) continue;
        const bool same = std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
        if (same) return v;
    }
    return std::nullopt;
}

std::optional<Varient> VariantFromInt(int32_t value) {
    // 0..5 pass; -1 and 6 must not reach the cast.
    if (value < 0 || value >= kVariantCount) return std::nullopt;
    return Varient(value);
}

char CardTypeLetter(CardType t) {
    switch (t) {
        case CardType::L: return 'L';
        case CardType::S: return 'S';
        case CardType::F: return 'F';
        case CardType::K: return 'K';
    }
    return '?';
}

std::optional<CardType> CardTypeFromLetter(char letter) {
    switch (letter) {
        case 'L': return CardType::L;
        case 'S': return CardType::S;
        case 'F': return CardType::F;
        case 'K': return CardType::K;
        default: return std::nullopt;
    }
}

void SPADESCARD::setCardDetail(std::string_view nameIn) {
    // Copied first: the caller may pass a view of this card's own name.
    std::string owned(nameIn);
    const std::string_view name = owned;
    // Tested in this order: a name holds exactly one suit letter, F first.
    if (name.find('F') != std::string_view::npos)
        card_type = CardType::F;
    else if (name.find('K') != std::string_view::npos)
        card_type = CardType::K;
    else if (name.find('S') != std::string_view::npos)
        card_type = CardType::S;
    else
        card_type = CardType::L;

    card_value = 0;
    // Skips the suit letter and the dash: "L-10" leaves "10".
    const std::string_view digits = name.size() > 2 ? name.substr(2) : std::string_view();
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check rejects trailing characters: "K-1x" parses a 1 but stops before the x, so the
    // value stays 0.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        Log::Warning("Card name without a value: \"" + owned + "\"");
    } else {
        card_value = value;
    }
    // Moved last, because name and digits are views into owned.
    card_name = std::move(owned);
}

void InitCards(Deck& deck) {
    static constexpr char kSuitOrder[] = {'F', 'K', 'L', 'S'};
    std::size_t index = 0;
    for (char suit : kSuitOrder) {
        for (int value = 2; value <= 14; ++value) {
            SPADESCARD& card = deck[index++];
            // Clears the slot, isHigh and seat of earlier play, which setCardDetail does not
            // touch.
            card = SPADESCARD();
            card.setCardDetail(std::string(1, suit) + "-" + std::to_string(value));
        }
    }
}

SPADESCARD* FindCard(Deck& deck, std::string_view name) {
    for (SPADESCARD& card : deck)
        if (card.card_name == name) return &card;
    return nullptr;
}

// The comparator dereferences the pointers, so the list must hold no null.
void SortCardList(std::span<SPADESCARD*> cards) {
    std::stable_sort(cards.begin(), cards.end(),
                     [](const SPADESCARD* a, const SPADESCARD* b) { return HandOrderLess(*a, *b); });
}

std::vector<SPADESCARD*>& SortCardList(std::vector<SPADESCARD*>& cards) {
    // The explicit span selects the other overload; passing the vector would call this function
    // again without end.
    SortCardList(std::span<SPADESCARD*>(cards));
    return cards;
}

}  // namespace spades
