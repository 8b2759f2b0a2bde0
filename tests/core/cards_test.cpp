/*
 * Pins the card, deck, shuffle, hand-order and variant-name code to exact results. Deck tests fill
 * a Deck with InitCards and then work with pointers into it, so the deck has to outlive each hand
 * built from it. The shuffle tests compare Shuffle with the same procedure written out on a second
 * generator of the same seed, and then with fixed deals. The test that feeds in malformed names
 * silences the log and must turn it back on, because that setting outlasts the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Cards.h"
#include "core/Log.h"

namespace spades {
namespace {

// Lets a hand be compared by name, so a failure prints cards instead of addresses. Each pointer is
// dereferenced, so none may be null; FindCard gives null for a name that is not in the deck.
std::vector<std::string> Names(const std::vector<SPADESCARD*>& cards) {
    std::vector<std::string> out;
    for (const SPADESCARD* c : cards) out.push_back(c->card_name);
    return out;
}

TEST(CardTest, SetCardDetailReadsSuitAndValue) {
    struct Case {
        const char* name;
        CardType type;
        int value;
    };
    for (const Case& c : {Case{"K-14", CardType::K, 14}, Case{"S-11", CardType::S, 11}, Case{"L-10", CardType::L, 10},
                          Case{"F-2", CardType::F, 2}}) {
        SPADESCARD card;
        card.setCardDetail(c.name);
        EXPECT_EQ(card.card_name, c.name);
        EXPECT_EQ(card.card_type, c.type) << c.name;
        EXPECT_EQ(card.card_value, c.value) << c.name;
    }
}

TEST(CardTest, NameWithoutValueGivesBlankCard) {
    Log::SetQuiet(true);
    // A name is read whole or not at all: "K-1x" gives value 0, not the 1 it starts with.
    for (const char* bad : {"K-", "K", "", "K-x", "K-1x"}) {
        SPADESCARD card;
        card.setCardDetail(bad);
        EXPECT_EQ(card.card_value, 0) << bad;
        EXPECT_TRUE(card.isBlank());
    }
    Log::SetQuiet(false);
}

TEST(CardTest, SetCardDetailAcceptsItsOwnName) {
    SPADESCARD card("S-12");
    // The argument is the very field the call writes, so the name must not be cleared before it
    // has been read.
    card.setCardDetail(card.card_name);
    EXPECT_EQ(card.card_name, "S-12");
    EXPECT_EQ(card.card_value, 12);
}

// The deck runs F, K, L, S with 13 cards each, 2 up to 14, so a card's index is 13 times its
// suit's place plus its value less 2. L-10 is 13 * 2 + 10 - 2 = 34, and the aces end the suits at
// 12, 25, 38 and 51. FindCard must return the address inside the deck, not that of a copy.
TEST(DeckTest, InitCardsOrderAndIndexes) {
    Deck deck;
    InitCards(deck);
    std::set<std::string> names;
    for (const SPADESCARD& c : deck) names.insert(c.card_name);
    EXPECT_EQ(names.size(), 52u);
    EXPECT_EQ(deck[0].card_name, "F-2");
    EXPECT_EQ(deck[12].card_name, "F-14");
    EXPECT_EQ(deck[13].card_name, "K-2");
    EXPECT_EQ(deck[51].card_name, "S-14");
    for (int ace : {12, 25, 38, 51}) EXPECT_EQ(deck[std::size_t(ace)].card_value, 14) << ace;
    EXPECT_EQ(deck[26].card_type, CardType::L);
    EXPECT_EQ(FindCard(deck, "L-10"), &deck[34]);
    EXPECT_EQ(FindCard(deck, "X-1"), nullptr);
}

TEST(ShuffleTest, SingleElementAndEmptyStayPut) {
    Random rng(7);
    std::vector<int> one{42};
    Shuffle(one, rng);
    EXPECT_EQ(one, std::vector<int>{42});
    std::vector<int> none;
    Shuffle(none, rng);
    EXPECT_TRUE(none.empty());
}

TEST(ShuffleTest, DrawsOneValuePerPositionAndSwapsWithinRange) {
    // The exact procedure: a seed must give the same deal everywhere.
    for (uint64_t seed : {1ULL, 2ULL, 99ULL}) {
        Random a(seed), b(seed);
        Deck deck;
        InitCards(deck);
        Shuffle(deck, a);
        Deck expected;
        InitCards(expected);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // The partner is drawn from position i to the end. With 52 cards, i = 50 and a draw of
            // 0.7 give 50 + int(0.7 * 2) = 51. The last position can only swap with itself but
            // still uses up a draw.
            const std::size_t j = i + std::size_t(b.Value01() * double(expected.size() - i));
            ASSERT_LT(j, expected.size());
            std::swap(expected[i], expected[j]);
        }
        for (std::size_t i = 0; i < deck.size(); ++i) EXPECT_EQ(deck[i].card_name, expected[i].card_name);
        // Equal next values show that Shuffle took as many draws as the loop. One more or fewer
        // would leave this order right but change whatever is drawn from the generator afterwards.
        EXPECT_EQ(a.NextU64(), b.NextU64());
    }
    // The same deals on many seeds and lengths, the generator run on with its draws in order;
    // and the deals of four seeds pinned, as the game and the simulator have always dealt them.
    for (const std::size_t n : {2, 3, 13, 52, 1000}) {
        for (uint64_t seed = 0; seed < 3000; ++seed) {
            Random a(seed), b(seed);
            std::vector<int> got(n), want(n);
            for (std::size_t i = 0; i < n; ++i) got[i] = want[i] = int(i);
            Shuffle(got, a);
            // The min keeps the index at n - 1 even if the product were to round up to n - i.
            for (std::size_t i = 0; i < n; ++i)
                std::swap(want[i], want[std::min(n - 1, i + std::size_t(b.Value01() * double(n - i)))]);
            ASSERT_EQ(got, want) << n << " items, seed " << seed;
            ASSERT_EQ(a.NextU64(), b.NextU64());
        }
    }
    const std::pair<uint64_t, std::string> pinned[] = {
        {1,
         "36 27 30 22 37 11 9 24 46 32 49 50 10 39 0 47 18 34 19 21 17 14 40 33 35 2 16 48 8 51 25 12 3 6 45 13 "
         "7 31 43 20 41 23 28 1 42 38 4 44 29 5 15 26 "},
        {4,
         "13 47 24 50 14 33 28 39 9 23 11 49 31 37 42 29 12 22 38 36 6 21 0 19 44 34 30 3 43 26 2 15 25 7 45 10 "
         "27 32 20 46 40 18 16 51 35 41 1 4 48 8 17 5 "},
        {77,
         "22 12 31 50 26 13 9 36 32 4 3 16 0 15 39 2 1 27 29 28 8 6 14 44 5 17 10 43 49 40 51 21 20 24 34 11 45 "
         "46 33 38 47 35 23 37 42 25 30 18 19 41 48 7 "},
        {20270103,
         "15 31 38 8 18 4 1 22 26 43 27 17 11 0 29 42 5 34 35 37 24 46 33 20 9 30 3 36 10 13 32 51 39 49 47 "
         "19 50 6 48 14 41 2 44 25 40 7 12 21 45 28 16 23 "},
    };
    // These fixed orders catch what the comparisons above cannot: a change in Random itself would
    // move both generators alike and still pass there.
    for (const auto& [seed, order] : pinned) {
        Random rng(seed);
        std::array<int, 52> deck{};
        for (int i = 0; i < 52; ++i) deck[std::size_t(i)] = i;
        Shuffle(deck, rng);
        std::string text;
        for (int c : deck) text += std::to_string(c) + " ";
        EXPECT_EQ(text, order) << seed;
    }
}

TEST(ShuffleTest, EveryOrderOfThreeIsEquallyLikely) {
    Random rng(12345);
    std::map<std::array<int, 3>, int> seen;
    constexpr int kRuns = 60000;
    for (int r = 0; r < kRuns; ++r) {
        std::array<int, 3> v{0, 1, 2};
        Shuffle(v, rng);
        ++seen[v];
    }
    // Comes before the loop because an order that never turned up has no entry in the map, and the
    // loop would pass over it.
    ASSERT_EQ(seen.size(), 6u);
    // Each order is expected 60000 / 6 = 10000 times. The standard deviation is about 91, so 500
    // is a wide margin, and the fixed seed makes every run count the same.
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, kRuns / 6, 500);
}

TEST(SortCardListTest, SortsBySuitThenValue) {
    Deck deck;
    InitCards(deck);
    std::vector<SPADESCARD*> hand;
    for (const char* n : {"K-3", "F-14", "L-9", "F-2", "S-12", "L-4"}) hand.push_back(FindCard(deck, n));
    // SortCardList sorts in place and returns the same vector, not a sorted copy. The hand order
    // of suits is L, S, F, K, which differs from the deck's F, K, L, S.
    std::vector<SPADESCARD*>& same = SortCardList(hand);
    EXPECT_EQ(&same, &hand);
    EXPECT_EQ(Names(hand), (std::vector<std::string>{"L-4", "L-9", "S-12", "F-2", "F-14", "K-3"}));

    std::vector<SPADESCARD*> empty;
    EXPECT_TRUE(SortCardList(empty).empty());

    // Whatever the input order, the full deck ends L-2 .. L-14, S, F, K.
    std::vector<SPADESCARD*> all;
    for (SPADESCARD& c : deck) all.push_back(&c);
    Random rng(3);
    Shuffle(all, rng);
    SortCardList(all);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                               [](const SPADESCARD* a, const SPADESCARD* b) { return HandOrderLess(*a, *b); }));
    EXPECT_EQ(all.front()->card_name, "L-2");
    EXPECT_EQ(all.back()->card_name, "K-14");
}

TEST(VariantTest, NamesLabelsAndParsing) {
    EXPECT_EQ(VariantName(Varient::Whiz), "Whiz");
    EXPECT_EQ(VariantLabel(Varient::Classic), "CLASSIC");
    EXPECT_EQ(VariantLabel(Varient::Quick), "QUICK");
    // Both the name and the label must lead back to the variant, so text in either form can be
    // read. Unknown text and numbers out of range give nullopt, not a default variant.
    for (Varient v : kAllVariants) {
        EXPECT_EQ(VariantFromName(VariantName(v)), v);
        EXPECT_EQ(VariantFromName(VariantLabel(v)), v);
        EXPECT_EQ(VariantFromInt(int32_t(v)), v);
    }
    EXPECT_EQ(VariantFromName("Bridge"), std::nullopt);
    EXPECT_EQ(VariantFromName(""), std::nullopt);
    EXPECT_EQ(VariantFromInt(6), std::nullopt);
    EXPECT_EQ(VariantFromInt(-1), std::nullopt);
    EXPECT_EQ(CardTypeFromLetter('K'), CardType::K);
    EXPECT_EQ(CardTypeFromLetter('H'), std::nullopt);
    EXPECT_EQ(CardTypeLetter(CardType::S), 'S');
}

}  // namespace
}  // namespace spades
