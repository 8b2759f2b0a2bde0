// The robots' card play, rule by rule: a hand, the trick so far, the card expected.
// Where a rule draws a random suit, the expected card lists the alternatives ("S-4|F-6")
// and every one of them must turn up over a run of seeds.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "RulesTestUtil.h"
#include "core/Random.h"
#include "rules/RobotMove.h"
#include "rules/Simulation.h"

namespace spades {
namespace {

using test::C;
using test::Cards;

// A row names just the fields that differ from an ordinary moment: each seat bids three, nobody
// has taken a trick, seat 0 leads and spades are unbroken. A bid of 0 is a nil, and a nil with a
// trick in made is a broken one. Partners sit two apart, so seat 1 plays with seat 3 against seats
// 0 and 2.
struct MoveCase {
    const char* name;
    Varient variant = Varient::Classic;
    int seat = 0;
    // Cards are written as suit letter, dash, value, where 13 is the king, 14 the ace and K the
    // spade suit. The other seats' hands are filled in just for the leads that ask whether an ace
    // is held elsewhere. The defaults are empty literals because the test turns each pointer into
    // a string_view, which must not be built from null.
    std::array<const char*, 4> hands{"", "", "", ""};
    std::array<int, 4> bids{3, 3, 3, 3};
    std::array<int, 4> made{0, 0, 0, 0};
    // The seat under test must be next to play: with leader 0 and three cards in the trick, that
    // is seat 3. A row where the robot leads sets this to its own seat, otherwise the turn check
    // in the test stops the row.
    int leader = 0;  // who led the trick so far (the seat itself when it leads)
    // Cards in the order played, starting with the leader's, so the order settles who is winning.
    // In "L-5 L-10 L-7" seat 1 holds the trick with the 10; for seat 3 that is its partner, and it
    // can throw its lowest card.
    const char* trick = "";
    bool spadesBroken = false;
    // One card means the choice may not vary with the seed. Several, separated by '|', mean that
    // each of them has to be seen and nothing else.
    const char* expected = "";
};

constexpr Varient Classic = Varient::Classic;
constexpr Varient Solo = Varient::Solo;
constexpr Varient Suicide = Varient::Suicide;

// clang-format off
const MoveCase kCases[] = {
    // Leading while aggressive: the high lead.
    {.name = "aggressive lead: an ace before a king", .seat = 1, .hands = {"", "L-13 L-4 F-14 F-3 K-5", "", ""}, .leader = 1, .expected = "F-14"},
    {.name = "aggressive lead: the king whose ace is gone", .seat = 1, .hands = {"", "L-13 L-4 S-13 S-6 K-5", "L-14 F-2", ""}, .leader = 1, .expected = "S-13"},
    {.name = "aggressive lead: the earlier king when only its ace is gone", .seat = 1, .hands = {"", "L-13 L-4 S-13 S-6 K-5", "S-14", ""}, .leader = 1, .expected = "L-13"},
    {.name = "aggressive lead: both aces out, the lowest plain card", .seat = 1, .hands = {"L-14 S-14", "L-13 L-4 S-13 S-6 K-2", "", ""}, .leader = 1, .expected = "L-4"},
    {.name = "aggressive lead: partner nil, the highest plain card", .seat = 1, .hands = {"", "L-5 S-10 F-9 K-14", "", ""}, .bids = {3, 3, 3, 0}, .leader = 1, .expected = "S-10"},
    {.name = "aggressive lead: partner nil in Suicide, the lowest plain card", .variant = Suicide, .seat = 1, .hands = {"", "L-5 S-10 F-9 K-14", "", ""}, .bids = {3, 3, 3, 0}, .leader = 1, .expected = "L-5"},
    {.name = "aggressive lead: only spades, the lowest", .seat = 1, .hands = {"", "K-3 K-9 K-14", "", ""}, .leader = 1, .expected = "K-3"},
    {.name = "aggressive lead: only spades, partner nil, the highest", .seat = 1, .hands = {"", "K-3 K-9 K-14", "", ""}, .bids = {3, 3, 3, 0}, .leader = 1, .expected = "K-14"},
    {.name = "high lead order: two aces then a king lead the earlier ace", .seat = 1, .hands = {"", "L-14 S-14 F-13 F-2", "", ""}, .leader = 1, .expected = "L-14"},
    {.name = "high lead order: two aces lead the later ace", .seat = 1, .hands = {"", "L-14 S-14 F-2", "", ""}, .leader = 1, .expected = "S-14"},
    {.name = "high lead order: ace, king, ace lead the later ace", .seat = 1, .hands = {"", "L-14 S-13 S-14 F-2", "", ""}, .leader = 1, .expected = "S-14"},
    {.name = "high lead order: king, ace, ace lead the later ace", .seat = 1, .hands = {"", "L-13 L-14 S-14 F-2", "", ""}, .leader = 1, .expected = "S-14"},
    {.name = "high lead order: three aces lead the latest", .seat = 1, .hands = {"", "L-14 S-14 F-14", "", ""}, .leader = 1, .expected = "F-14"},
    {.name = "high lead order: four candidates keep equal values in order", .seat = 1, .hands = {"", "L-13 L-14 S-14 F-13", "", ""}, .leader = 1, .expected = "S-14"},

    // Leading while not aggressive: the lowest card, spades held back until broken.
    {.name = "cautious lead: the 2 of spades held back", .seat = 1, .hands = {"", "L-5 F-3 K-2", "", ""}, .bids = {3, 0, 3, 3}, .leader = 1, .expected = "F-3"},
    {.name = "cautious lead: spades broken, the 2 of spades", .seat = 1, .hands = {"", "L-5 F-3 K-2", "", ""}, .bids = {3, 0, 3, 3}, .leader = 1, .spadesBroken = true, .expected = "K-2"},
    {.name = "cautious lead: equal lowest values go to the later suit", .seat = 1, .hands = {"", "L-3 S-9 F-3", "", ""}, .bids = {3, 0, 3, 3}, .leader = 1, .expected = "F-3"},
    {.name = "cautious lead: a plain card tied with a spade", .seat = 1, .hands = {"", "L-3 S-9 K-3", "", ""}, .bids = {3, 0, 3, 3}, .leader = 1, .expected = "L-3"},
    {.name = "cautious lead: only spades, unbroken", .seat = 1, .hands = {"", "K-3 K-9", "", ""}, .bids = {3, 0, 3, 3}, .leader = 1, .expected = "K-3"},
    {.name = "cautious lead: an opponent's intact nil", .seat = 1, .hands = {"", "L-13 L-4 F-14", "", ""}, .bids = {0, 3, 3, 3}, .leader = 1, .expected = "L-4"},
    {.name = "an opponent's broken nil does not hold the robot back", .seat = 1, .hands = {"", "L-13 L-4 F-14", "", ""}, .bids = {0, 3, 3, 3}, .made = {1, 0, 0, 0}, .leader = 1, .expected = "F-14"},
    {.name = "Solo: the user's intact nil makes the robot lead low", .variant = Solo, .seat = 1, .hands = {"", "L-13 L-4 F-14", "", ""}, .bids = {0, 3, 3, 3}, .leader = 1, .expected = "L-4"},
    {.name = "Solo: another robot's nil is not looked at", .variant = Solo, .seat = 1, .hands = {"", "L-13 L-4 F-14", "", ""}, .bids = {3, 3, 0, 3}, .leader = 1, .expected = "F-14"},
    {.name = "Solo: the high lead still looks at the seat across", .variant = Solo, .seat = 2, .hands = {"", "", "L-5 S-10 F-9", ""}, .bids = {0, 3, 3, 3}, .made = {1, 0, 0, 0}, .leader = 2, .expected = "S-10"},

    // Second position.
    {.name = "second: partner nil and able to beat, the highest of the suit", .seat = 1, .hands = {"", "L-3 L-9 L-12", "", ""}, .bids = {3, 3, 3, 0}, .trick = "L-5", .expected = "L-12"},
    {.name = "second: aggressive, the lowest card that beats", .seat = 1, .hands = {"", "L-3 L-9 L-12", "", ""}, .trick = "L-5", .expected = "L-9"},
    {.name = "second: nil, the highest card below the led card", .seat = 1, .hands = {"", "L-3 L-7 L-12", "", ""}, .bids = {3, 0, 3, 3}, .trick = "L-10", .expected = "L-7"},
    {.name = "second: nil with nothing below, the lowest of the suit", .seat = 1, .hands = {"", "L-9 L-12", "", ""}, .bids = {3, 0, 3, 3}, .trick = "L-2", .expected = "L-9"},
    {.name = "second: not aggressive, the lowest of the suit", .seat = 1, .hands = {"", "L-3 L-9", "", ""}, .bids = {0, 3, 3, 3}, .trick = "L-5", .expected = "L-3"},
    {.name = "second: void on a spade lead, the lowest card", .seat = 1, .hands = {"", "L-9 S-3 F-2", "", ""}, .trick = "K-5", .spadesBroken = true, .expected = "F-2"},
    {.name = "second: void on a spade lead and nil, the highest card", .seat = 1, .hands = {"", "L-9 S-3 F-2", "", ""}, .bids = {3, 0, 3, 3}, .trick = "K-5", .spadesBroken = true, .expected = "L-9"},
    {.name = "second: void with only spades, the lowest spade", .seat = 1, .hands = {"", "K-3 K-9", "", ""}, .trick = "L-5", .expected = "K-3"},
    {.name = "second: void and aggressive, the lowest trump", .seat = 1, .hands = {"", "S-3 K-9 K-4", "", ""}, .trick = "L-5", .expected = "K-4"},
    {.name = "second: void, aggressive, no spades: a random suit's lowest", .seat = 1, .hands = {"", "S-3 S-9 F-4", "", ""}, .trick = "L-5", .expected = "S-3|F-4"},
    {.name = "second: void, not aggressive: the lowest plain card", .seat = 1, .hands = {"", "S-7 F-4 K-2", "", ""}, .bids = {0, 3, 3, 3}, .trick = "L-5", .expected = "F-4"},
    {.name = "second: void and nil: the highest plain card", .seat = 1, .hands = {"", "S-7 F-4 K-2", "", ""}, .bids = {3, 0, 3, 3}, .trick = "L-5", .expected = "S-7"},

    // Third and fourth position, holding the led suit.
    {.name = "third: partner winning, the lowest of the suit", .seat = 2, .hands = {"", "", "L-3 L-12", ""}, .trick = "L-10 L-5", .expected = "L-3"},
    {.name = "fourth: partner winning, no nil anywhere, the lowest of the suit", .seat = 3, .hands = {"", "", "", "L-3 L-12"}, .trick = "L-5 L-10 L-7", .expected = "L-3"},
    {.name = "fourth: nil partner winning, overtaken", .seat = 3, .hands = {"", "", "", "L-3 L-12 L-13"}, .bids = {3, 0, 3, 3}, .trick = "L-5 L-10 L-7", .expected = "L-12"},
    {.name = "third: opponent winning, aggressive: the lowest that beats", .seat = 2, .hands = {"", "", "L-3 L-11 L-13", ""}, .trick = "L-5 L-10", .expected = "L-11"},
    {.name = "third: opponent winning, not aggressive: the lowest", .seat = 2, .hands = {"", "", "L-3 L-11 L-13", ""}, .bids = {3, 0, 3, 3}, .trick = "L-5 L-10", .expected = "L-3"},
    {.name = "fourth: not aggressive but not nil: tries to win", .seat = 3, .hands = {"", "", "", "L-3 L-11"}, .bids = {0, 3, 3, 3}, .trick = "L-5 L-8 L-10", .expected = "L-11"},
    {.name = "fourth: nil, the highest card below the winner", .seat = 3, .hands = {"", "", "", "L-3 L-9 L-11"}, .bids = {3, 3, 3, 0}, .trick = "L-5 L-8 L-10", .expected = "L-9"},
    {.name = "third: nil partner not winning, aggressive: beats", .seat = 2, .hands = {"", "", "L-3 L-11", ""}, .bids = {0, 3, 3, 3}, .trick = "L-5 L-10", .expected = "L-11"},
    {.name = "third: nil partner not winning, not aggressive: the lowest", .seat = 2, .hands = {"", "", "L-3 L-11", ""}, .bids = {0, 0, 3, 3}, .trick = "L-5 L-10", .expected = "L-3"},
    {.name = "fourth: nil partner not winning, not aggressive: beats anyway", .seat = 3, .hands = {"", "", "", "L-3 L-11"}, .bids = {0, 0, 3, 3}, .trick = "L-5 L-7 L-10", .expected = "L-11"},
    {.name = "trumped plain lead: the lowest of the suit", .seat = 2, .hands = {"", "", "L-3 L-12", ""}, .trick = "L-5 K-2", .expected = "L-3"},
    {.name = "trumped plain lead, nil: the highest of the suit", .seat = 2, .hands = {"", "", "L-3 L-12", ""}, .bids = {3, 3, 0, 3}, .trick = "L-5 K-2", .expected = "L-12"},
    {.name = "third: void on a spade lead, the lowest card", .seat = 2, .hands = {"", "", "L-9 F-2", ""}, .trick = "K-5 K-9", .spadesBroken = true, .expected = "F-2"},
    {.name = "third: void on a spade lead, nil, the highest card", .seat = 2, .hands = {"", "", "L-9 F-2", ""}, .bids = {3, 3, 0, 3}, .trick = "K-5 K-9", .spadesBroken = true, .expected = "L-9"},

    // Void in a plain lead that nobody has trumped.
    {.name = "fourth: void, partner winning, aggressive: no trump, a random plain suit", .seat = 3, .hands = {"", "", "", "S-4 S-9 F-6 K-3"}, .trick = "L-5 L-10 L-7", .expected = "S-4|F-6"},
    {.name = "fourth: void, nil partner winning, aggressive: trumps it", .seat = 3, .hands = {"", "", "", "S-4 F-6 K-3"}, .bids = {3, 0, 3, 3}, .trick = "L-5 L-10 L-7", .expected = "K-3"},
    {.name = "fourth: void, partner winning, not aggressive: a random plain suit", .seat = 3, .hands = {"", "", "", "S-4 F-6 K-3"}, .bids = {0, 3, 3, 3}, .trick = "L-5 L-10 L-7", .expected = "S-4|F-6"},
    {.name = "fourth: void, partner winning, nil: the highest plain card", .seat = 3, .hands = {"", "", "", "S-4 F-6 K-3"}, .bids = {3, 3, 3, 0}, .trick = "L-5 L-10 L-7", .expected = "F-6"},
    {.name = "fourth: void, partner winning, no spades: a random suit", .seat = 3, .hands = {"", "", "", "S-4 F-6"}, .trick = "L-5 L-10 L-7", .expected = "S-4|F-6"},
    {.name = "third: void, opponent winning: the lowest trump", .seat = 2, .hands = {"", "", "S-4 K-3 K-9", ""}, .trick = "L-5 L-10", .expected = "K-3"},
    {.name = "fourth: void, a nil opponent winning, not aggressive: lets it win", .seat = 3, .hands = {"", "", "", "S-4 F-6 K-3"}, .bids = {3, 3, 0, 3}, .trick = "L-5 L-7 L-10", .expected = "S-4"},
    {.name = "fourth: the same in Suicide: trumps", .variant = Suicide, .seat = 3, .hands = {"", "", "", "S-4 F-6 K-3"}, .bids = {3, 3, 0, 3}, .trick = "L-5 L-7 L-10", .expected = "K-3"},
    {.name = "fourth: void, a bidding opponent winning, not aggressive: trumps", .seat = 3, .hands = {"", "", "", "S-4 F-6 K-3"}, .bids = {0, 3, 3, 3}, .trick = "L-5 L-7 L-10", .expected = "K-3"},
    {.name = "third: void, opponent winning, nil: the highest plain card", .seat = 2, .hands = {"", "", "S-4 F-6 K-3", ""}, .bids = {3, 3, 0, 3}, .trick = "L-5 L-10", .expected = "F-6"},
    {.name = "third: void with only spades, nil: the lowest spade", .seat = 2, .hands = {"", "", "K-3 K-9", ""}, .bids = {3, 3, 0, 3}, .trick = "L-5 L-10", .expected = "K-3"},

    // Void in a plain lead that has been trumped.
    {.name = "third: overtrumps when aggressive", .seat = 2, .hands = {"", "", "K-3 K-7 K-12", ""}, .trick = "L-5 K-5", .expected = "K-7"},
    {.name = "third: not aggressive, only spades: the lowest spade", .seat = 2, .hands = {"", "", "K-3 K-7 K-12", ""}, .bids = {3, 0, 3, 3}, .trick = "L-5 K-5", .expected = "K-3"},
    {.name = "third: cannot overtrump: a random plain suit", .seat = 2, .hands = {"", "", "S-4 F-6 K-3", ""}, .trick = "L-5 K-5", .expected = "S-4|F-6"},
    {.name = "third: cannot overtrump, nil: the highest plain card", .seat = 2, .hands = {"", "", "S-4 F-6 K-3", ""}, .bids = {3, 3, 0, 3}, .trick = "L-5 K-5", .expected = "F-6"},
    {.name = "fourth: partner trumped, aggressive: a random plain suit", .seat = 3, .hands = {"", "", "", "S-4 F-6 K-9"}, .trick = "L-5 K-5 L-9", .expected = "S-4|F-6"},
    {.name = "fourth: nil partner trumped: the lowest spade", .seat = 3, .hands = {"", "", "", "S-4 F-6 K-3 K-9"}, .bids = {3, 0, 3, 3}, .trick = "L-5 K-5 L-9", .expected = "K-3"},
    {.name = "third: opponent trumped, aggressive with a higher spade: overtrumps", .seat = 2, .hands = {"", "", "S-4 F-6 K-3 K-9", ""}, .trick = "L-5 K-5", .expected = "K-9"},
    {.name = "third: no led suit and no spades under a trump: the lowest card", .seat = 2, .hands = {"", "", "S-4 F-6", ""}, .trick = "L-5 K-5", .expected = "S-4"},
    {.name = "third: no led suit and no spades under a trump, nil: the highest", .seat = 2, .hands = {"", "", "S-4 F-6", ""}, .bids = {3, 3, 0, 3}, .trick = "L-5 K-5", .expected = "F-6"},

    // Solo.
    {.name = "Solo: follows and beats", .variant = Solo, .seat = 1, .hands = {"", "L-3 L-9 L-12", "", ""}, .trick = "L-5", .expected = "L-9"},
    {.name = "Solo: the user's intact nil, the lowest of the suit", .variant = Solo, .seat = 1, .hands = {"", "L-3 L-9 L-12", "", ""}, .bids = {0, 3, 3, 3}, .trick = "L-5", .expected = "L-3"},
    {.name = "Solo: the robot's own nil is not looked at", .variant = Solo, .seat = 1, .hands = {"", "L-3 L-9 L-12", "", ""}, .bids = {3, 0, 3, 3}, .trick = "L-5", .expected = "L-9"},
    {.name = "Solo: a trumped lead, the lowest of the suit", .variant = Solo, .seat = 2, .hands = {"", "", "L-3 L-12", ""}, .trick = "L-5 K-2", .expected = "L-3"},
    {.name = "Solo: void on a spade lead, a random suit", .variant = Solo, .seat = 1, .hands = {"", "L-9 F-2", "", ""}, .trick = "K-5", .spadesBroken = true, .expected = "L-9|F-2"},
    {.name = "Solo: void, the lowest trump", .variant = Solo, .seat = 1, .hands = {"", "S-4 K-3 K-9", "", ""}, .trick = "L-5", .expected = "K-3"},
    {.name = "Solo: void without spades, a random suit", .variant = Solo, .seat = 1, .hands = {"", "S-4 F-6", "", ""}, .trick = "L-5", .expected = "S-4|F-6"},
    {.name = "Solo: overtrumps", .variant = Solo, .seat = 2, .hands = {"", "", "S-4 K-3 K-9", ""}, .trick = "L-5 K-5", .expected = "K-9"},
    {.name = "Solo: not aggressive under a trump, a random plain suit", .variant = Solo, .seat = 2, .hands = {"", "", "S-4 F-6 K-3 K-9", ""}, .bids = {0, 3, 3, 3}, .trick = "L-5 K-5", .expected = "S-4|F-6"},
    {.name = "Solo: only spades under a trump, the lowest spade", .variant = Solo, .seat = 2, .hands = {"", "", "K-3 K-9", ""}, .bids = {0, 3, 3, 3}, .trick = "L-5 K-5", .expected = "K-3"},
    {.name = "Solo: no led suit and no spades under a trump, a random suit", .variant = Solo, .seat = 2, .hands = {"", "", "S-4 F-6", ""}, .trick = "L-5 K-5", .expected = "S-4|F-6"},
};
// clang-format on

std::set<Card> Alternatives(std::string_view text) {
    // A set, so the order in which a row lists its alternatives does not matter and the result can
    // be compared directly with the cards seen.
    std::set<Card> out;
    std::size_t i = 0;
    // Each pass cuts one piece and moves i past the bar. For "S-4|F-6", which has size 7, i takes
    // the values 0 and 4 and then 8, which ends the loop.
    while (i <= text.size()) {
        // Without another bar, find returns npos, the largest size_t. The min turns it into the
        // end of the text; left as it is, j + 1 would wrap round to 0 and the loop would start
        // over for ever.
        const std::size_t j = std::min(text.find('|', i), text.size());
        out.insert(C(text.substr(i, j - i)));
        i = j + 1;
    }
    return out;
}

// Each row of kCases becomes a test of its own, so one failing rule does not hide the others. The
// fixture holds nothing, because the body builds the whole table from the row.
class RobotCardCase : public ::testing::TestWithParam<MoveCase> {};

// Puts the same position to the robot under 64 seeds. Each answer must be one of the expected
// cards and legal, and together the answers must make up exactly the expected set. A stray card
// and an alternative that is never drawn therefore both fail.
TEST_P(RobotCardCase, PlaysTheExpectedCard) {
    const MoveCase& c = GetParam();
    std::array<std::string_view, 4> hands{};
    for (int s = 0; s < 4; ++s) hands[std::size_t(s)] = c.hands[std::size_t(s)];
    const TableState st = test::Table(c.variant, hands, c.bids, c.made, c.leader, c.trick, c.spadesBroken);
    // An ASSERT, because with another seat to play the checks below would judge a card chosen out
    // of turn.
    ASSERT_EQ(st.turn, c.seat) << "the case's trick does not end before its seat";
    const std::set<Card> expected = Alternatives(c.expected);
    std::set<Card> seen;
    // The seeds are fixed, so a row gives the same result on each run. If two alternatives are
    // equally likely and the draws independent, the odds that 64 of them miss one are about 1 in 2
    // to the 63rd.
    for (uint64_t seed = 1; seed <= 64; ++seed) {
        // A new generator for each seed, with the table const, keeps one choice from depending on
        // the one before it.
        Random rng(seed);
        const Card got = SpadesRobotMove::RobotChooseCard(st, c.seat, rng);
        EXPECT_TRUE(expected.count(got)) << c.name << ": played " << CardName(got) << ", expected " << c.expected;
        // Checked apart from the expected set, so that a row which itself names a forbidden card
        // is caught as well.
        EXPECT_TRUE(IsLegalPlay(st, c.seat, got)) << c.name << ": " << CardName(got) << " may not be played";
        seen.insert(got);
    }
    // A random choice must reach every alternative.
    EXPECT_EQ(seen, expected) << c.name;
}

// GoogleTest needs test names that are unique and made of plain characters. The index in front
// keeps two rows apart even if their texts become equal after the replacement; the first row turns
// into "0_aggressive_lead__an_ace_before_a_king".
std::string CaseName(const ::testing::TestParamInfo<MoveCase>& info) {
    std::string out = std::to_string(info.index) + "_";
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (const char* p = info.param.name; *p; ++p) out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return out;
}

// ValuesIn copies the rows, which is fine for their strings since these are pointers to literals.
// The full test names begin with Rules/RobotCardCase, and a test filter has to match that.
INSTANTIATE_TEST_SUITE_P(Rules, RobotCardCase, ::testing::ValuesIn(kCases), CaseName);

// The first argument picks the highest card (true) or the lowest (false), the last one says
// whether spades may be picked. Suits rank L, S, F, K for ties, so with three 3s the answer is K-3
// when spades count and F-3 when they do not.
TEST(RobotMoveHelpers, LowestAndHighestCardBreakTiesToTheLaterSuit) {
    EXPECT_EQ(SpadesRobotMove::getConditionalCard(false, Cards("L-3 S-9 F-3"), false), C("F-3"));
    EXPECT_EQ(SpadesRobotMove::getConditionalCard(false, Cards("L-3 F-3 K-3"), true), C("K-3"));
    EXPECT_EQ(SpadesRobotMove::getConditionalCard(false, Cards("L-3 F-3 K-3"), false), C("F-3"));
    EXPECT_EQ(SpadesRobotMove::getConditionalCard(true, Cards("L-14 F-14 K-2"), false), C("F-14"));
    EXPECT_EQ(SpadesRobotMove::getConditionalCard(true, Cards("L-14 K-14"), true), C("K-14"));
    // A hand of spades alone has no plain card to give. The answer is then kNoCard, which a caller
    // has to handle before it plays the card.
    EXPECT_EQ(SpadesRobotMove::getConditionalCard(false, Cards("K-5 K-9"), false), kNoCard);
}

// These lookups stay inside the suit of the card they are given: nothing lies above S-9 here
// although L-12 has a higher value. They answer kNoCard when the suit has no card on that side.
TEST(RobotMoveHelpers, SuitCardsAroundACard) {
    const CardMask hand = Cards("L-3 L-7 L-12 S-9");
    EXPECT_EQ(SpadesRobotMove::NextHighCard(C("L-7"), hand), C("L-12"));
    EXPECT_EQ(SpadesRobotMove::NextHighCard(C("L-12"), hand), kNoCard);
    // The answer is the nearest card below, L-7, and not the lowest of the suit, L-3. A nil that
    // follows suit needs this one: it gets rid of its highest card that still loses.
    EXPECT_EQ(SpadesRobotMove::GetSecondLowestNumber(C("L-12"), hand), C("L-7"));
    EXPECT_EQ(SpadesRobotMove::GetSecondLowestNumber(C("L-3"), hand), kNoCard);
    EXPECT_TRUE(SpadesRobotMove::isLowCardAvail(C("L-4"), hand));
    EXPECT_FALSE(SpadesRobotMove::isHighCardAvail(C("S-9"), hand));
    EXPECT_EQ(SpadesRobotMove::GetNormalCard(true, hand, kNoCard, CardType::L), C("L-12"));
    EXPECT_EQ(SpadesRobotMove::GetNormalCard(false, hand, kNoCard, CardType::L), C("L-3"));
    // With a card to beat, the flag no longer asks for the top of the suit but for the cheapest
    // card that wins: over L-5 that is L-7, while L-12 is kept for later. With kNoCard, as above,
    // the same flag gives L-12.
    EXPECT_EQ(SpadesRobotMove::GetNormalCard(true, hand, C("L-5"), CardType::L), C("L-7"));
}

// The asking seat's own cards must be left out, or a robot holding the ace would think it still
// out against itself. The value given counts too: asked about 13, both an ace and a king in
// another hand make the answer false.
TEST(RobotMoveHelpers, CheckHighCardGoneLooksOnlyAtTheOtherHands) {
    const TableState st = test::Table(Classic, {"L-13", "L-14", "", ""}, {3, 3, 3, 3});
    EXPECT_FALSE(SpadesRobotMove::CheckHighCardGone(st, 0, CardType::L, 13));  // seat 1 holds the ace
    EXPECT_FALSE(SpadesRobotMove::CheckHighCardGone(st, 1, CardType::L, 13));  // seat 0 holds the king
    EXPECT_TRUE(SpadesRobotMove::CheckHighCardGone(st, 1, CardType::L, 14));
    // Nobody holds a card of this suit, so even the lowest possible limit finds nothing.
    EXPECT_TRUE(SpadesRobotMove::CheckHighCardGone(st, 0, CardType::S, 2));
}

// Compares the sets of suits drawn, which checks two things at once: a suit that is not held never
// comes up, and each held suit that qualifies does. RandomNonSpadeSuit has to leave out K although
// the hand holds K-3.
TEST(RobotMoveHelpers, RandomSuitsAreHeldSuits) {
    Random rng(3);
    std::set<CardType> plain, any;
    for (int i = 0; i < 200; ++i) {
        plain.insert(SpadesRobotMove::RandomNonSpadeSuit(Cards("S-4 F-6 K-3"), rng));
        // The -1 stands for no wanted suit, so the draw is over the held suits, spades included.
        // The check after the loop passes a suit that is held and gets that very suit back.
        any.insert(SpadesRobotMove::getCardType(Cards("S-4 K-3"), -1, rng));
    }
    EXPECT_EQ(plain, (std::set<CardType>{CardType::S, CardType::F}));
    EXPECT_EQ(any, (std::set<CardType>{CardType::S, CardType::K}));
    EXPECT_EQ(SpadesRobotMove::getCardType(Cards("S-4 K-3"), int(CardType::K), rng), CardType::K);
}

// The order of equal values decides which ace is led, since the high lead takes the last card of
// the sorted list. Three cards L-14 S-14 F-13 come out as F-13 S-14 L-14, as if first and last had
// been swapped, so L-14 is led. A stable sort would put S-14 last and change the robot's play.
TEST(RobotMoveHelpers, ListSortOfThreeDoesNotKeepEqualValuesInOrder) {
    std::array<Card, 3> three = {C("L-14"), C("S-14"), C("F-13")};
    SpadesRobotMove::SortByValue(three);
    EXPECT_EQ(three, (std::array<Card, 3>{C("F-13"), C("S-14"), C("L-14")}));
    // With four cards the two aces keep their order, L-14 before S-14, so here the later ace ends
    // up last.
    std::array<Card, 4> four = {C("L-14"), C("S-14"), C("F-13"), C("L-13")};
    SpadesRobotMove::SortByValue(four);
    EXPECT_EQ(four, (std::array<Card, 4>{C("F-13"), C("L-13"), C("L-14"), C("S-14")}));
}

// The high lead as the rule reads: the plain kings and aces in hand order, put in order by
// the list sort; the last if it is an ace, else from the last back the first king whose ace
// no other hand holds. FirstChooseCard must agree for every set of honours and every place
// of the other aces (with another hand, or played).
TEST(RobotMoveHelpers, HighLeadAgreesWithTheListSortForEveryHonourSet) {
    // The layout is relied on below: suits in hand order, each with its king at index 2 * suit and
    // its ace right after it. Walking the array from the front therefore collects the candidates
    // in hand order, which matters because the sort's result depends on the order it starts from.
    const std::array<Card, 6> honours = {C("L-13"), C("L-14"), C("S-13"), C("S-14"), C("F-13"), C("F-14")};
    // Each bit of held gives seat 1 one of the six honours, and each bit of elsewhere places one
    // ace, which makes 64 * 8 = 512 positions. For example held = 26 sets bits 1, 3 and 4: L-14,
    // S-14 and F-13.
    for (unsigned held = 0; held < 64; ++held) {
        for (unsigned elsewhere = 0; elsewhere < 8; ++elsewhere) {
            // Seat 1 has L-2 in each position, so the lowest plain card is known when no honour
            // can be led. Seat 3, its partner, bids 3 because a nil partner would turn that
            // fallback into the highest plain card.
            TableState st = test::Table(Classic, {"", "L-2 K-5", "", ""}, {3, 3, 3, 3});
            std::vector<Card> candidates;
            for (std::size_t i = 0; i < honours.size(); ++i)
                if (held >> i & 1) {
                    st.hands[1] |= CardBit(honours[i]);
                    candidates.push_back(honours[i]);
                }
            // An ace the seat does not hold is with seat 3 or already played.
            for (int suit = 0; suit < 3; ++suit) {
                const Card ace = honours[std::size_t(2 * suit + 1)];
                // When seat 1 has the ace itself the bit is ignored, which keeps the card from
                // being in two hands; some positions are then simply tested twice. A clear bit
                // leaves the ace in no hand, just as if it had been played.
                if (!Holds(st.hands[1], ace) && (elsewhere >> suit & 1)) st.hands[3] |= CardBit(ace);
            }
            Card expected = kNoCard;
            // Calling back() on an empty vector is undefined, so a hand without honours goes
            // straight to the fallback.
            if (!candidates.empty()) {
                SpadesRobotMove::SortByValue(candidates);
                // The values rise towards the back, so if there is an ace at all, the last
                // candidate is one. The loop after this line therefore sees kings only.
                if (ValueOf(candidates.back()) == kAceValue) expected = candidates.back();
                // The test on expected comes first, so the loop ends at the first king that
                // qualifies. With L-13 and S-13 held and the S ace at seat 3, S-13 is refused and
                // L-13 is taken; with the L ace there too, both are refused and L-2 remains.
                for (std::size_t i = candidates.size(); expected == kNoCard && i-- > 0;)
                    if (SpadesRobotMove::CheckHighCardGone(st, 1, SuitOf(candidates[i]), kKingValue))
                        expected = candidates[i];
            }
            if (expected == kNoCard) expected = C("L-2");  // the lowest plain card
            EXPECT_EQ(SpadesRobotMove::FirstChooseCard(st, 1), expected)
                << "hand " << MaskToString(st.hands[1]) << ", seat 3 " << MaskToString(st.hands[3]);
        }
    }
}

// Hands are empty since these tests look at bids and tricks made alone. The partnership test is
// asked for a seat and turns false on that seat's own nil or an opponent's unbroken one. The Solo
// test takes no seat: only seat 0 counts, as the last line shows, where the three others all bid
// nil and it still holds.
TEST(RobotMoveAggression, PartnershipAndSoloTests) {
    using RM = SpadesRobotMove;
    EXPECT_TRUE(RM::isHighNormalFirst(test::Table(Classic, {}, {3, 3, 0, 3}), 0));   // partner's nil not looked at
    EXPECT_FALSE(RM::isHighNormalFirst(test::Table(Classic, {}, {0, 3, 3, 3}), 0));  // own nil
    EXPECT_FALSE(RM::isHighNormalFirst(test::Table(Classic, {}, {3, 3, 3, 0}), 0));  // opponent's intact nil
    // One trick made by seat 3 breaks its nil. There is nothing left to set by playing low, so the
    // robot may go high again.
    EXPECT_TRUE(RM::isHighNormalFirst(test::Table(Classic, {}, {3, 3, 3, 0}, {0, 0, 0, 1}), 0));
    EXPECT_FALSE(RM::isHighNormalFirst(test::Table(Classic, {}, {3, 0, 3, 3}), 2));
    EXPECT_FALSE(RM::isThrowHighcardSolo(test::Table(Solo, {}, {0, 3, 3, 3})));
    EXPECT_TRUE(RM::isThrowHighcardSolo(test::Table(Solo, {}, {0, 3, 3, 3}, {2, 0, 0, 0})));
    EXPECT_TRUE(RM::isThrowHighcardSolo(test::Table(Solo, {}, {3, 0, 0, 0})));
}

// Every choice over many positions reached by legal play is a held card the rules allow.
TEST(RobotMoveProperty, EveryChoiceIsHeldAndLegal) {
    // One generator with a fixed seed feeds the shuffles, the bids and the choices, so a failure
    // comes back at the same card on each run.
    Random rng(2024);
    std::array<Card, kDeckSize> deck{};
    for (int i = 0; i < kDeckSize; ++i) deck[std::size_t(i)] = Card(i);
    for (int game = 0; game < 600; ++game) {
        const Varient variant = kAllVariants[std::size_t(game % kVariantCount)];
        // The deck is not put back in order between games. Each shuffle starts from the last one's
        // result, so a game depends on all those before it and cannot be replayed alone from its
        // number.
        Shuffle(std::span<Card>(deck), rng);
        TableState st;
        DealHands(st, deck, variant, game % 4);
        // Bids must be in place before the first card, because the choices read them to find out
        // who is nil. The range includes 0, and the bids take no account of the cards held, which
        // also leads to positions that sensible bidding would seldom give.
        for (int s = 0; s < 4; ++s) SetBid(st, s, rng.RangeInclusive(0, 4));  // plenty of nils
        for (int p = 0; p < kDeckSize; ++p) {
            const int seat = st.turn;
            const Card c = SpadesRobotMove::RobotChooseCard(st, seat, rng);
            // Stops at once, since playing a forbidden card would spoil the table and make the
            // later messages misleading.
            ASSERT_TRUE(IsLegalPlay(st, seat, c))
                << VariantName(variant) << " seat " << seat << " chose " << CardName(c) << " from "
                << MaskToString(st.hands[std::size_t(seat)]);
            PlayCard(st, c);
            // The full trick has to be cleared before the next choice, or the next robot would
            // face four cards where it should be leading.
            if (st.trickCount == kTrickSize) CollectTrick(st);
        }
        int tricks = 0;
        for (int m : st.made) tricks += m;
        // Four hands of 13 make 13 tricks and each is credited to one seat, so another sum means
        // that a trick was lost or counted twice.
        EXPECT_EQ(tricks, 13);
    }
}

// The robots' choices in seeded games, every card and the generator after each game mixed
// into one hash a seed, through the table's door (RobotChooseCard, with plenty of nils and
// now and then spades open from the start) and through the simulator's own loop for every
// variant: pinned, so a faster choice must be the very same choice.
TEST(RobotMoveProperty, ChoicesInSeededGamesArePinned) {
    // Each value covers 300 games of 52 cards and 100 simulated hands for each variant. A change
    // to the shuffle, the deal, the order of kAllVariants or the order of the Add calls moves it
    // too, so a mismatch alone does not prove that a card choice changed.
    const std::pair<uint64_t, uint64_t> pinned[] = {
        {1, 17941128290014847435ULL}, {2, 4951267554540537728ULL}, {3, 164193003453714450ULL},
        {4, 11670300427656844739ULL}, {5, 7829169277134138582ULL}, {6, 18433676169993147071ULL},
        {7, 16013775862551066286ULL}, {8, 3947047833328828794ULL},
    };
    for (const auto& [seed, want] : pinned) {
        test::AnswerHash hash;
        Random rng(seed);
        std::array<Card, kDeckSize> deck{};
        for (int i = 0; i < kDeckSize; ++i) deck[std::size_t(i)] = Card(i);
        for (int game = 0; game < 300; ++game) {
            const Varient variant = kAllVariants[std::size_t(game % kVariantCount)];
            Shuffle(std::span<Card>(deck), rng);
            TableState st;
            DealHands(st, deck, variant, game % 4);
            // Set after the deal and before the first card, for games 0, 5, 10 and so on. Leads
            // that hold spades back and leads that may use them are then both covered from the
            // first trick.
            st.spadesBroken = game % 5 == 0;
            for (int s = 0; s < 4; ++s) SetBid(st, s, rng.RangeInclusive(0, 4));
            for (int p = 0; p < kDeckSize; ++p) {
                const Card c = SpadesRobotMove::RobotChooseCard(st, st.turn, rng);
                hash.Add(c);
                PlayCard(st, c);
                if (st.trickCount == kTrickSize) CollectTrick(st);
            }
            // Mixing in the next number pins how many draws the game used. A choice that returned
            // the same cards but drew once more or once less would show up here. The call also
            // moves the generator on, so it is part of the sequence itself.
            hash.Add(int64_t(rng.NextU64()));
        }
        for (const Varient v : kAllVariants) {
            TableSimulator sim(v, -250, 250);
            // Each pair of seed and variant gets a stream of its own as long as variant numbers
            // stay below 16: seed 1 starts from 16 and seed 2 from 32. The enum's numbering is
            // thus part of the pinned values.
            Random draws(seed * 16 + uint64_t(v));
            for (int hand = 0; hand < 100; ++hand) {
                HandRecord record;
                // A true result starts a new game on the same simulator, so the 100 hands can run
                // through several games while the generator carries on.
                if (sim.PlayHand(draws, &record)) sim.NewGame();
                for (const Card c : record.cards) hash.Add(c);
                for (const int b : record.bids) hash.Add(b);
            }
            // As after the table games, this catches a simulator that reaches the same cards and
            // bids with a different number of draws.
            hash.Add(int64_t(draws.NextU64()));
        }
        EXPECT_EQ(hash.value, want) << "seed " << seed;
    }
}

}  // namespace
}  // namespace spades
