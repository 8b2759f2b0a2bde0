#pragma once
// Cards, the one shared deck, and the sorted-hand order. Which card wins a trick is the
// rules' to say (rules/TableState.h).
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Random.h"

namespace spades {

// The suit. K is spades, the trump suit; the numeric order is the sorted-hand order.
enum class CardType : int32_t { L = 0, S = 1, F = 2, K = 3 };

enum class Varient : int32_t { Classic = 0, Solo = 1, Suicide = 2, Whiz = 3, Mirror = 4, Quick = 5 };

inline constexpr int kVariantCount = 6;
inline constexpr std::array<Varient, kVariantCount> kAllVariants = {Varient::Classic, Varient::Solo,   Varient::Suicide,
                                                                    Varient::Whiz,    Varient::Mirror, Varient::Quick};

// "Classic", "Solo", ...; "" for a value outside the enumeration.
std::string_view VariantName(Varient v);
// The label shown on the table: the name upper-cased, "CLASSIC", "SOLO", ...
std::string VariantLabel(Varient v);
// Accepts the name in any letter case ("Classic", "CLASSIC", "classic").
std::optional<Varient> VariantFromName(std::string_view name);
std::optional<Varient> VariantFromInt(int32_t value);

// 'L', 'S', 'F', 'K'.
char CardTypeLetter(CardType t);
std::optional<CardType> CardTypeFromLetter(char letter);

struct SPADESCARD {
    int32_t card_Index = 0;  // 1-based slot in the user's fanned hand
    std::string card_name;   // "F-2", "L-10", "K-14"
    int32_t card_value = 0;  // 2..14, aces high; 0 marks a blank card
    CardType card_type = CardType::F;
    bool isHigh = false;     // currently winning the trick in progress (the table's hand sets it)
    int32_t _deckindex = 0;  // seat that played it into the trick in progress

    SPADESCARD() = default;
    explicit SPADESCARD(std::string_view name) { setCardDetail(name); }

    // Fills name, suit and value from a name such as "K-14". A value that does not
    // parse leaves card_value 0 (a blank card) and logs a warning.
    void setCardDetail(std::string_view name);

    bool isBlank() const { return card_value == 0; }
    bool isSpade() const { return card_type == CardType::K; }
};

// The 52 records the whole game shares. The owner (GS) keeps one of these for the
// run; hands, tricks and views hold pointers into it, never copies.
inline constexpr int kDeckSize = 52;
using Deck = std::array<SPADESCARD, kDeckSize>;

// Suits F, K, L, S, values 2..14 each: index 0 F-2, 12 F-14, 13 K-2, 51 S-14.
void InitCards(Deck& deck);

// First card of the deck with that name, or nullptr.
SPADESCARD* FindCard(Deck& deck, std::string_view name);

// In-place shuffle: for each i, j = i + floor(r * (n - i)) with r in [0, 1) (Value01), swap i and j.
// The draw order is fixed so a seed always gives the same deal.
template <class T>
void Shuffle(std::span<T> items, Random& rng) {
    const std::size_t n = items.size();
    // A local copy keeps the generator in registers: stores into a byte array could
    // otherwise alias it and force a reload on every draw.
    Random local = rng;
    // r = m * 2^-53 and the count left times 2^-53 are both exact, so m times the scaled count
    // rounds once to the very product r * left does: one multiply a card instead of two and a
    // conversion. The scaled count steps down by 2^-53 exactly.
    constexpr double kUnit = 0x1.0p-53;
    double scaledLeft = double(n) * kUnit;
    for (std::size_t i = 0; i < n; ++i) {
        // The product is never negative, so truncation is the floor (and far cheaper than std::floor);
        // through int64_t it is one instruction, where size_t needs a test for values past 2^63.
        std::size_t j = i + std::size_t(int64_t(double(local.NextU64() >> 11) * scaledLeft));
        if (j >= n) j = n - 1;  // r just below 1 must not round up past the end
        using std::swap;
        swap(items[i], items[j]);
        scaledLeft -= kUnit;
    }
    rng = local;
}
template <class T>
void Shuffle(std::vector<T>& items, Random& rng) {
    Shuffle(std::span<T>(items), rng);
}
template <class T, std::size_t N>
void Shuffle(std::array<T, N>& items, Random& rng) {
    Shuffle(std::span<T>(items), rng);
}

// Sorted-hand order: suit L, S, F, K, then value ascending.
constexpr bool HandOrderLess(const SPADESCARD& a, const SPADESCARD& b) {
    if (a.card_type != b.card_type) return int32_t(a.card_type) < int32_t(b.card_type);
    return a.card_value < b.card_value;
}

// Sorts a seat's cards in place into sorted-hand order and returns the same list.
std::vector<SPADESCARD*>& SortCardList(std::vector<SPADESCARD*>& cards);
void SortCardList(std::span<SPADESCARD*> cards);

}  // namespace spades
