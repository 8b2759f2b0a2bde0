// The hand evaluation with fixed draws, the robots' bids by variant, and the bids each
// variant lets a seat choose.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "RulesTestUtil.h"
#include "core/Random.h"
#include "rules/Bidding.h"

namespace spades {
namespace {

using test::Cards;

// One hand with its expected evaluation. The hand is text in the form that Cards reads, suit
// letter and value, with 11 to 14 for jack to ace.
struct EvalCase {
    const char* name;
    const char* hand;
    int queenDraw;  // the draw of every queen; the other cards' draws do not matter
    int expected;
};

// Builds one draw per card, from the lowest card bit up, since the evaluation matches draws to
// cards by position. Clearing the lowest set bit with m &= m - 1 steps to the next card. Cards
// other than queens still need an entry, or the later draws would slip to the wrong card.
std::vector<int> Draws(CardMask hand, int queenDraw) {
    std::vector<int> draws;
    for (CardMask m = hand; m; m &= m - 1) draws.push_back(ValueOf(LowestCard(m)) == kQueenValue ? queenDraw : 1);
    return draws;
}

TEST(HandEvaluation, Examples) {
    // A queen drawn at 6 or more counts as an honour, at 5 or less as a low card, so some hands
    // appear with both draws. King and queen of spades with a low spade give 4 at 6 but 1 at 5;
    // king and queen of a side suit give 2 and 1.
    const EvalCase cases[] = {
        {"nothing to count gives 1", "L-2 L-3 L-4 L-5 S-2 S-3 S-4 S-5 F-2 F-3 F-4 K-2 K-3", 1, 1},
        {"two aces, two guarded kings, four low spades: 6 less 1",
         "K-14 K-13 K-7 K-5 K-3 K-2 L-14 L-13 S-13 S-4 F-11 F-9 F-8", 1, 5},
        {"a guarded king, two ruffs, three low spades left", "K-9 K-8 K-7 K-6 K-2 L-5 S-3 F-13 F-11 F-10 F-9 F-4 F-2",
         1, 4},
        {"king and queen of spades as honours with a low spade: 2 each",
         "L-2 L-3 L-4 L-5 S-2 S-3 S-4 F-2 F-3 F-4 K-4 K-12 K-13", 6, 4},
        {"the queen of spades drawn low: the king counts once", "L-2 L-3 L-4 L-5 S-2 S-3 S-4 F-2 F-3 F-4 K-4 K-12 K-13",
         5, 1},
        {"king and queen of spades without a low spade: 1 each",
         "L-2 L-3 L-4 L-5 S-2 S-3 S-4 S-5 F-2 F-3 F-4 K-12 K-13", 9, 2},
        {"a lone queen of spades beside the ace", "L-2 L-3 L-4 L-5 S-2 S-3 S-4 F-2 F-3 F-4 F-5 K-12 K-14", 9, 2},
        {"a lone queen of spades without the ace plays low", "L-2 L-3 L-4 S-2 S-3 S-4 F-2 F-3 F-4 K-2 K-3 K-4 K-12", 9,
         2},
        {"king and queen of a side suit: 1 each", "L-2 L-3 L-12 L-13 S-2 S-3 S-4 F-2 F-3 F-4 F-5 K-2 K-3", 6, 2},
        {"a side queen drawn low guards its king", "L-2 L-3 L-12 L-13 S-2 S-3 S-4 F-2 F-3 F-4 F-5 K-2 K-3", 5, 1},
        {"a singleton ace counts and opens a ruff", "L-14 S-2 S-3 S-4 S-5 F-2 F-3 F-4 F-5 K-2 K-3 K-4 K-5", 1, 3},
        {"a king without a low card of its suit does not count",
         "L-13 L-14 S-2 S-3 S-4 S-5 F-2 F-3 F-4 F-5 F-6 K-2 K-3", 1, 1},
        {"a singleton without low spades is no ruff", "L-5 S-2 S-3 S-4 S-5 S-6 F-2 F-3 F-4 F-5 F-6 F-7 F-8", 1, 1},
    };
    for (const EvalCase& c : cases) {
        const CardMask hand = Cards(c.hand);
        const std::vector<int> draws = Draws(hand, c.queenDraw);
        EXPECT_EQ(BidSelectionNormal(hand, draws), c.expected) << c.name;
    }
}

// One draw per card in hand order, whatever the card: the generator's answer equals the
// answer with those same draws written out.
TEST(HandEvaluation, OneDrawPerCardInHandOrder) {
    // A queen in each suit makes four of the thirteen draws matter, so a draw given to the wrong
    // card can change the answer.
    const CardMask hand = Cards("L-12 L-13 S-12 S-4 F-12 F-13 F-2 K-12 K-13 K-4 K-5 K-6 K-14");
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        Random rng(seed);
        // The copy is taken before any draw, so both generators start from the same state and give
        // the same thirteen numbers.
        Random copy = rng;
        std::vector<int> draws;
        for (int i = 0; i < 13; ++i) draws.push_back(copy.RangeInclusive(1, 9));
        EXPECT_EQ(BidSelectionNormal(hand, rng), BidSelectionNormal(hand, draws)) << seed;
        // Equal next numbers show that the evaluation left its generator where thirteen draws
        // leave the copy. A skipped or added draw would part them, even if the bid came out the
        // same.
        EXPECT_EQ(rng.NextU64(), copy.NextU64()) << "exactly 13 draws";
    }
}

// The evaluation and the robots' bids on seeded deals, every answer and the generator
// after it mixed into one hash a seed: every reading of each hand's queens, hands of any
// size, and four bids in turn under the game's rules and under the board.
TEST(HandEvaluation, AnswersOnSeededDealsArePinned) {
    // Pairs of a seed and its hash. The hash depends on order, so moving a hash.Add or a draw from
    // deals below changes the values even when every bid stays the same.
    const std::pair<uint64_t, uint64_t> pinned[] = {
        {1, 6415545110144167103ULL}, {2, 16119353499950573417ULL}, {3, 8100179120162001514ULL},
        {4, 4621918593298747261ULL}, {5, 5034639991228603530ULL},  {6, 14170884867172275944ULL},
    };
    RuleSet board;
    board.minimumSideBid = kHouseMinimumSideBid;
    for (const auto& [seed, want] : pinned) {
        // Each row has its own generator, hash and fresh deck, so a failing seed can be looked at
        // alone. Within a row the deck is not put back in order between deals: each shuffle starts
        // from the one before.
        Random deals(seed);
        test::AnswerHash hash;
        std::array<Card, kDeckSize> deck{};
        for (int i = 0; i < kDeckSize; ++i) deck[std::size_t(i)] = Card(i);
        for (int d = 0; d < 600; ++d) {
            const Varient variant = kAllVariants[std::size_t(d % kVariantCount)];
            Shuffle(std::span<Card>(deck), deals);
            TableState st;
            DealHands(st, deck, variant, 0);
            // Clears the bids as decided, so that the seats below bid in turn from an open
            // auction.
            st.bidDecided = {};
            for (const CardMask dealt : st.hands) {
                // Three hands come from each dealt one: as it is, thinned by a random mask, and
                // filled up with random cards. The thinned hand may even be empty. A braced list
                // is evaluated from left to right, so the two calls of NextU64 keep a fixed order.
                for (const CardMask hand :
                     {dealt, dealt & deals.NextU64(), dealt | (deals.NextU64() & kFullDeckMask)}) {
                    std::vector<int> draws;
                    for (CardMask m = hand; m; m &= m - 1) draws.push_back(deals.RangeInclusive(1, 9));
                    // Shifts the column of the lowest rank up to the queens. The lowest value is
                    // 2, hence the queen's value less 2.
                    const int queens = CountCards(hand & (kRankColumn << (kQueenValue - 2)));
                    // Each bit of honours is the reading of one queen, so the loop covers every
                    // mix. With two queens there are 4 rounds; at honours = 2, binary 10, the
                    // first queen draws 5 and the second 6.
                    for (int honours = 0; honours < (1 << queens); ++honours) {
                        // i counts all cards and gives the place in draws; q counts the queens
                        // alone and gives the bit in honours. The draws of the other cards stay as
                        // they were drawn.
                        int q = 0, i = 0;
                        for (CardMask m = hand; m; m &= m - 1, ++i)
                            if (ValueOf(LowestCard(m)) == kQueenValue)
                                draws[std::size_t(i)] = (honours >> q++) & 1 ? 6 : 5;
                        hash.Add(BidSelectionNormal(hand, draws));
                    }
                    Random rng(deals.NextU64());
                    hash.Add(BidSelectionNormal(hand, rng));
                    // The generator's next number goes into the hash as well, which pins how many
                    // draws the evaluation took.
                    hash.Add(int64_t(rng.NextU64()));
                }
            }
            // From here two auctions run on the same deal. Each keeps its own bids, because a bid
            // that differs under the board's rules can change what the later seats bid.
            TableState boarded = st;
            for (int seat = 0; seat < kSeatCount; ++seat) {
                // Both auctions use this one generator in turn, so the second bid's draws follow
                // on from the first's and depend on how many the first took.
                Random rng(deals.NextU64());
                const int bid = RobotBidSelectionCalculation(st, seat, rng);
                hash.Add(bid);
                hash.Add(int64_t(rng.NextU64()));
                // The bid is recorded before the next seat is asked. Seats 2 and 3 thus bid with
                // their partner's bid known, seats 0 and 1 without it.
                SetBid(st, seat, bid);
                const int boardBid = RobotBidSelectionCalculation(boarded, seat, rng, RulesFor(board, variant));
                hash.Add(boardBid);
                hash.Add(int64_t(rng.NextU64()));
                SetBid(boarded, seat, boardBid);
            }
        }
        EXPECT_EQ(hash.value, want) << "seed " << seed;
    }
}

// The digit in each name is what the hand evaluates to. None of these hands holds a queen, so the
// draws cannot change their bids. Their spades number 6, 5, 2 and 0, which is what Whiz and Mirror
// go by.
constexpr const char* kEval5 = "K-14 K-13 K-7 K-5 K-3 K-2 L-14 L-13 S-13 S-4 F-11 F-9 F-8";  // holds the ace of spades
constexpr const char* kEval4 = "K-9 K-8 K-7 K-6 K-2 L-5 S-3 F-13 F-11 F-10 F-9 F-4 F-2";
constexpr const char* kEval1 = "L-2 L-3 L-4 L-5 S-2 S-3 S-4 S-5 F-2 F-3 F-4 K-2 K-3";
constexpr const char* kNoSpades = "L-2 L-3 L-4 L-5 L-6 S-2 S-3 S-4 S-5 F-2 F-3 F-4 F-5";

// Seat 1 bids and seat 3 is its partner. The two hands are set separately and may share cards,
// which allows a tie between two equal hands.
struct RobotBidCase {
    const char* name;
    Varient variant;
    const char* own;      // seat 1
    const char* partner;  // seat 3
    // Empty means that the partner has not bid yet, which is not the same as a bid of 0, a nil.
    std::optional<int> partnerBid;
    int expected;
};

TEST(RobotBid, ByVariant) {
    // In Classic and Quick the two bids of a side may not pass 13: after a partner's 9, an
    // evaluation of 5 is cut to 13 - 9 = 4, and after 13 nothing but nil remains.
    const RobotBidCase cases[] = {
        {"Classic, partner not bid: the evaluation", Varient::Classic, kEval5, kEval1, std::nullopt, 5},
        {"Classic, partner bid 9: capped at 4", Varient::Classic, kEval5, kEval1, 9, 4},
        {"Classic, partner bid 13: nil", Varient::Classic, kEval5, kEval1, 13, 0},
        {"Classic, partner bid 5: the evaluation", Varient::Classic, kEval5, kEval1, 5, 5},
        {"Quick, partner bid 10: capped at 3", Varient::Quick, kEval5, kEval1, 10, 3},
        {"Solo: the evaluation whatever the seat across bid", Varient::Solo, kEval5, kEval1, 13, 5},
        {"Solo: never nil", Varient::Solo, kEval1, kEval5, std::nullopt, 1},
        {"Suicide, partner bid 5: nil", Varient::Suicide, kEval5, kEval1, 5, 0},
        {"Suicide, partner bid 0: at least 4", Varient::Suicide, kEval1, kEval5, 0, 4},
        {"Suicide, partner bid 0, a strong hand: the evaluation", Varient::Suicide, kEval5, kEval1, 0, 5},
        {"Suicide, before the partner, holding the ace of spades", Varient::Suicide, kEval5, kEval1, std::nullopt, 5},
        {"Suicide, before the partner, the partner holds the ace", Varient::Suicide, kEval4, kEval5, std::nullopt, 0},
        {"Suicide, before the partner, the stronger hand bids", Varient::Suicide, kEval4, kEval1, std::nullopt, 4},
        {"Suicide, before the partner, the weaker hand bids nil", Varient::Suicide, kEval1, kEval4, std::nullopt, 0},
        {"Suicide, before the partner, a tie: nil", Varient::Suicide, kEval1, kEval1, std::nullopt, 0},
        {"Whiz: the number of spades", Varient::Whiz, kEval5, kEval1, 4, 6},
        {"Whiz: no spades, nil", Varient::Whiz, kNoSpades, kEval1, std::nullopt, 0},
        {"Mirror: the number of spades", Varient::Mirror, kEval4, kEval1, std::nullopt, 5},
    };
    for (const RobotBidCase& c : cases) {
        TableState st = test::Table(c.variant, {"", c.own, "", c.partner}, {0, 0, 0, 0});
        // Table has recorded a 0 for every seat. Without this reset the rule would take those
        // zeros for nils already bid.
        st.bidDecided = {};
        if (c.partnerBid) SetBid(st, 3, *c.partnerBid);
        Random rng(1);
        EXPECT_EQ(RobotBidSelectionCalculation(st, 1, rng), c.expected) << c.name;
    }
}

// The chance of each bid the rule can give, worked out from the queens' draws, against how
// often the rule gives it over many draws: the reading of a robot's bid must stay the rule.
TEST(RobotBidChance, MatchesHowOftenTheRuleBidsIt) {
    // The 24 deals go twice through the 12 pairings of t % 6, the variant, and t % 4, the
    // partner's state: not yet bid at 0 and 1, a nil at 2, a bid of 6 at 3.
    Random deals(4);
    std::array<Card, kDeckSize> deck{};
    for (int i = 0; i < kDeckSize; ++i) deck[std::size_t(i)] = Card(i);
    constexpr int kDraws = 20000;
    for (int t = 0; t < 24; ++t) {
        Shuffle(std::span<Card>(deck), deals);
        TableState st;
        DealHands(st, deck, kAllVariants[std::size_t(t % 6)], 0);
        st.bidDecided = {};
        if (t % 4 >= 2) SetBid(st, 3, t % 4 == 2 ? 0 : 6);  // the partner has bid (seat 1 bids)
        std::array<int, kMaxBid + 1> counts{};
        // One generator serves all the draws of a case, so each round reads the queens afresh.
        // Made anew inside the loop, it would repeat the same bid 20000 times.
        Random rng{uint64_t(t)};
        for (int i = 0; i < kDraws; ++i)
            ++counts[std::size_t(std::clamp(RobotBidSelectionCalculation(st, 1, rng), 0, kMaxBid))];
        double total = 0;
        for (int bid = 0; bid <= kMaxBid; ++bid) {
            // The chance is worked out for the same seat and state that the count above used. Bids
            // that never came up are checked too, and must have a chance near 0.
            const double chance = RobotBidChance(st, 1, bid);
            total += chance;
            // A share counted over 20000 draws has a standard error of at most about 0.0035, so
            // 0.015 leaves room for more than four of them. The seeds are fixed, so the result is
            // the same on every run.
            EXPECT_NEAR(chance, double(counts[std::size_t(bid)]) / kDraws, 0.015) << "case " << t << " bid " << bid;
        }
        // The chances over all bids must add up to 1. The small tolerance is for rounding alone,
        // as no counted share enters this sum.
        EXPECT_NEAR(total, 1.0, 1e-9) << "case " << t;
    }
}

// Turns a list of bids into a mask with bit v set for bid v. Items are parted by spaces, and each
// is one number or a range with both ends included: 0 4-13 sets bit 0 and bits 4 to 13.
uint16_t Bids(std::string_view text) {
    uint16_t m = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        if (j > i) {
            const std::string item(text.substr(i, j - i));
            const std::size_t dash = item.find('-');
            const int lo = std::stoi(item.substr(0, dash));
            // Without a dash the item is a single bid, so the range ends where it starts.
            const int hi = dash == std::string::npos ? lo : std::stoi(item.substr(dash + 1));
            for (int v = lo; v <= hi; ++v) m |= uint16_t(1u << v);
        }
        i = j;
    }
    return m;
}

// The context is filled by position: the variant, whether the seat holds the ace of spades, its
// number of spades, the partner's bid if there is one, and whether the partner holds that ace.
struct AllowedCase {
    const char* name;
    BidContext ctx;
    const char* enabled;
    bool blindNil;
    int forced;  // -1: the seat chooses
};

TEST(AllowedBids, ByVariant) {
    using V = Varient;
    // In Classic and Quick a partner's bid caps the seat at 13 less that bid: 5 leaves 0 to 8. The
    // ace of spades removes nil, and its absence removes 13. After a partner's 13 the ace would
    // leave no bid at all, so nil stays open. Solo has no cap from the seat across, so its 12
    // changes nothing.
    const AllowedCase cases[] = {
        {"Classic, partner at 5, no ace of spades", {V::Classic, false, 3, 5, false}, "0-8", true, -1},
        {"Classic, ace of spades, partner not bid: only nil disabled",
         {V::Classic, true, 3, std::nullopt, false},
         "1-13",
         true,
         -1},
        {"Classic, no ace of spades, partner not bid: 13 disabled",
         {V::Classic, false, 3, std::nullopt, false},
         "0-12",
         true,
         -1},
        {"Classic, partner at 13: nil only", {V::Classic, false, 0, 13, false}, "0", true, -1},
        {"Classic, partner at 13 and the ace of spades: nil, not nothing",
         {V::Classic, true, 1, 13, false},
         "0",
         true,
         -1},
        {"Quick, partner at 5", {V::Quick, false, 3, 5, false}, "0-8", true, -1},
        {"Solo, ace of spades", {V::Solo, true, 4, std::nullopt, false}, "1-13", false, -1},
        {"Solo, no ace of spades, the seat across at 12", {V::Solo, false, 4, 12, false}, "0-12", false, -1},
        {"Suicide, partner bid 0", {V::Suicide, false, 2, 0, true}, "4-13", false, -1},
        {"Suicide, partner bid 6: nil without asking", {V::Suicide, true, 2, 6, false}, "0", false, 0},
        {"Suicide, first, holding the ace of spades", {V::Suicide, true, 2, std::nullopt, false}, "4-13", false, -1},
        {"Suicide, first, the partner holds the ace: nil", {V::Suicide, false, 2, std::nullopt, true}, "0", false, 0},
        {"Suicide, first, the ace elsewhere", {V::Suicide, false, 2, std::nullopt, false}, "0 4-13", false, -1},
        {"Whiz, no spades", {V::Whiz, false, 0, std::nullopt, false}, "0", false, -1},
        {"Whiz, four spades", {V::Whiz, false, 4, std::nullopt, false}, "0 4", false, -1},
        {"Whiz, the ace of spades: the spade count without asking",
         {V::Whiz, true, 3, std::nullopt, false},
         "3",
         false,
         3},
        {"Mirror, no spades: nil without asking", {V::Mirror, false, 0, std::nullopt, false}, "0", false, 0},
        {"Mirror, five spades", {V::Mirror, true, 5, 2, false}, "5", false, 5},
    };
    for (const AllowedCase& c : cases) {
        const BidOptions o = AllowedBids(c.ctx);
        // The whole mask is compared, so a bid wrongly allowed fails the case just like one
        // wrongly missing.
        EXPECT_EQ(o.enabled, Bids(c.enabled)) << c.name;
        EXPECT_EQ(o.blindNilOffered, c.blindNil) << c.name;
        // The flag and the value must agree: a seat that chooses has forced false and forcedBid
        // -1. Nil as a forced bid is 0, so it cannot be told from the value being merely nonzero.
        EXPECT_EQ(o.forced, c.forced >= 0) << c.name;
        EXPECT_EQ(o.forcedBid, c.forced) << c.name;
    }
}

// The note names the rule that limits the choice, and joins two where both do.
TEST(BidRuleNote, NamesTheRuleThatDecided) {
    using V = Varient;
    struct NoteCase {
        BidContext ctx;
        const char* note;
    };
    // A partner's 5 caps the bid at 8, so the rule about 13 has nothing left to forbid and is not
    // named. After a partner's nil the cap is 13 and the rule about 13 speaks again. One spade is
    // written without the plural s.
    const NoteCase cases[] = {
        {{V::Classic, true, 3, std::nullopt, false}, "Nil is not allowed while you hold the A\u2660"},
        {{V::Classic, false, 3, std::nullopt, false}, "You may bid 13 only with the A\u2660"},
        {{V::Quick, false, 3, 5, false}, "Your partner bid 5: bid 8 or less"},
        {{V::Classic, true, 3, 4, false}, "Your partner bid 4: bid 9 or less; no Nil with the A\u2660"},
        {{V::Classic, true, 1, 13, false}, "Your partner bid 13: only Nil is left"},
        {{V::Classic, false, 3, 0, false}, "You may bid 13 only with the A\u2660"},
        {{V::Solo, true, 4, 12, false}, "Nil is not allowed while you hold the A\u2660"},
        {{V::Suicide, true, 2, 6, false}, "Suicide: your partner bid 6, so you bid Nil"},
        {{V::Suicide, false, 2, 0, true}, "Suicide: your partner bid Nil, so you bid 4 or more"},
        {{V::Suicide, true, 2, std::nullopt, false}, "Suicide: you hold the A\u2660, so you bid 4 or more"},
        {{V::Suicide, false, 2, std::nullopt, true}, "Suicide: your partner bids, you bid Nil"},
        {{V::Suicide, false, 2, std::nullopt, false}, "Suicide: bid Nil, or 4 or more"},
        {{V::Whiz, true, 4, std::nullopt, false}, "Whiz: you hold the A\u2660, so you bid your 4 spades"},
        {{V::Whiz, true, 1, std::nullopt, false}, "Whiz: you hold the A\u2660, so you bid your 1 spade"},
        {{V::Whiz, false, 0, std::nullopt, false}, "Whiz: you hold no spades, so you bid Nil"},
        {{V::Whiz, false, 4, std::nullopt, false}, "Whiz: bid Nil or your 4 spades"},
        {{V::Mirror, false, 0, std::nullopt, false}, "Mirror: you hold no spades, so you bid Nil"},
        {{V::Mirror, true, 5, 2, false}, "Mirror: you bid your 5 spades"},
    };
    for (const NoteCase& c : cases) EXPECT_EQ(BidRuleNote(c.ctx), c.note) << c.note;
}

TEST(AllowedBids, FromATableState) {
    // Seat 0 holds two spades without the ace, and seat 2 is its partner. The context is to be
    // read from the table this time, not written out by hand.
    TableState st = test::Table(Varient::Classic, {"L-2 K-3 K-9", "", "L-3", ""}, {0, 0, 0, 0});
    st.bidDecided = {};
    // With no bid decided there is no cap, and the missing ace rules out 13 alone.
    EXPECT_EQ(AllowedBids(st, 0).enabled, Bids("0-12"));
    SetBid(st, 2, 5);
    EXPECT_EQ(AllowedBids(st, 0).enabled, Bids("0-8"));
    // 8 and 9 lie on either side of the cap, 13 - 5 = 8.
    EXPECT_TRUE(AllowedBids(st, 0).IsEnabled(8));
    EXPECT_FALSE(AllowedBids(st, 0).IsEnabled(9));
    st.variant = Varient::Whiz;
    // The partner's 5 still stands, but Whiz goes by the seat's own spades: nil or 2.
    EXPECT_EQ(AllowedBids(st, 0).enabled, Bids("0 2"));
}

}  // namespace
}  // namespace spades
