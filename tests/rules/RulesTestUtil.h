#pragma once
// Short card strings for rules tests: "L-5 L-9 K-2".
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "rules/Bidding.h"
#include "rules/CardSet.h"
#include "rules/TableState.h"

namespace spades::test {

// Every answer mixed into one 64-bit FNV-1a hash: a table of seeds and hashes pins the
// answers of thousands of seeded cases, so a faster path must give the very same ones.
struct AnswerHash {
    uint64_t value = 0xcbf29ce484222325ULL;
    void Add(int64_t answer) {
        for (int i = 0; i < 8; ++i) {
            value ^= uint8_t(uint64_t(answer) >> (8 * i));
            value *= 0x100000001b3ULL;
        }
    }
};

inline CardMask Cards(std::string_view text) {
    const std::optional<CardMask> m = ParseCardList(text);
    EXPECT_TRUE(m.has_value()) << "bad card list in the test: " << text;
    return m.value_or(0);
}

inline Card C(std::string_view name) {
    const std::optional<Card> c = ParseCardName(name);
    EXPECT_TRUE(c.has_value()) << "bad card name in the test: " << name;
    return c.value_or(kNoCard);
}

inline std::vector<Card> CardList(std::string_view text) {
    std::vector<Card> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        if (j > i) out.push_back(C(text.substr(i, j - i)));
        i = j;
    }
    return out;
}

// A table after the bids: hands as given, the trick so far played from `leader` by the
// library's own PlayCard (each card first put in its player's hand).
inline TableState Table(Varient variant, const std::array<std::string_view, 4>& hands, std::array<int, 4> bids,
                        std::array<int, 4> made = {}, int leader = 0, std::string_view trick = "",
                        bool spadesBroken = false) {
    TableState st;
    st.variant = variant;
    for (int s = 0; s < 4; ++s) {
        st.hands[std::size_t(s)] = Cards(hands[std::size_t(s)]);
        SetBid(st, s, bids[std::size_t(s)]);
        st.made[std::size_t(s)] = int8_t(made[std::size_t(s)]);
    }
    st.spadesBroken = spadesBroken;
    st.turn = int8_t(leader);
    for (Card c : CardList(trick)) {
        st.hands[std::size_t(st.turn)] |= CardBit(c);
        PlayCard(st, c);
    }
    return st;
}

}  // namespace spades::test
