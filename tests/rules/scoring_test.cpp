/*
 * Checks how a finished hand is turned into points, bags and bonuses, when a game ends, and which
 * nil counts in the statistics. Bids and tricks go through ScoreHand, whose four records are
 * compared with rows worked out by hand; a further test feeds each result back in as the next
 * hand's carry-over. Seats 0 and 2 form one side and seats 1 and 3 the other, except in Solo,
 * where each seat scores alone. The later tests fill in records directly, so the end of the game
 * and the best round are judged without the scoring.
 */
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "rules/Scoring.h"

namespace spades {
namespace {

using Seats = std::array<int32_t, 4>;
using Flags = std::array<bool, 4>;

// Arrays are indexed by seat. What a row leaves out is zero or false: no blind nil and nothing
// carried over. In a partnership game the carried bags and points belong to the side, so the rows
// give both partners the same number.
HandScoreInput Input(Seats bid, Seats made, Flags blind = {}, Seats bags = {}, Seats points = {}) {
    HandScoreInput in;
    in.bid = bid;
    in.made = made;
    in.blindNil = blind;
    in.totalBags = bags;
    in.totalPoints = points;
    return in;
}

// Takes the fields in the order in which a hand is worked out: bid and tricks, what the round
// gave, the penalty, then the totals after it.
HandData Row(int32_t bid, int32_t made, int32_t roundBags, int32_t bonus, int32_t roundPoints, int32_t bagPenalty,
             int32_t totalBags, int32_t totalPoints) {
    HandData h;
    h.Bid = bid;
    h.Made = made;
    h.RoundBags = roundBags;
    h.Bonus = bonus;
    h.RoundPoints = roundPoints;
    h.BagPenalty = bagPenalty;
    h.TotalBags = totalBags;
    h.TotalPoints = totalPoints;
    return h;
}

// Prints the fields in Row's order, so a failed record can be held against its row in the table.
std::string Describe(const HandData& h) {
    std::ostringstream os;
    os << "{bid " << h.Bid << ", made " << h.Made << ", bags " << h.RoundBags << ", bonus " << h.Bonus << ", points "
       << h.RoundPoints << ", penalty " << h.BagPenalty << ", totalBags " << h.TotalBags << ", total " << h.TotalPoints
       << "}";
    return os.str();
}

// Each case scores a whole table but compares the record of one seat.
struct SeatCase {
    const char* what;
    Varient variant;
    HandScoreInput in;
    int seat;
    HandData expected;
};

// A side earns ten a bid trick and one for each trick over: 7 bid and 9 taken give 72. A set side
// loses ten a bid trick. A nil's own tricks still count for the side, so a broken nil with 2
// tricks beside a partner's 3 on a bid of 4 gives 40 + 1 - 100 = -59.
TEST(ScoringTest, SeatRecordsAfterOneHand) {
    // Partners pay 100 at ten bags, Solo seats 50 at five, once a hand at most. So 9 + 12 = 21
    // bags leave 11, and the next hand is charged even without a new bag. In Solo, 3 + 4 = 7 bags
    // leave 2, and 14 - 50 gives -36.
    const SeatCase cases[] = {
        {"side bids 4+3, takes 5+4", Varient::Classic, Input({4, 2, 3, 2}, {5, 2, 4, 2}), 0,
         Row(4, 5, 2, 0, 72, 0, 2, 72)},
        {"nil kept beside a partner's overtrick", Varient::Classic, Input({0, 3, 4, 3}, {0, 4, 5, 4}), 0,
         Row(0, 0, 1, 100, 141, 0, 1, 141)},
        {"nil broken, partner's side still over", Varient::Classic, Input({0, 4, 4, 4}, {2, 4, 3, 4}), 0,
         Row(0, 2, 1, -100, -59, 0, 1, -59)},
        {"blind nil made", Varient::Classic, Input({0, 4, 5, 4}, {0, 4, 5, 4}, {true, false, false, false}), 0,
         Row(0, 0, 0, 200, 250, 0, 0, 250)},
        {"blind nil broken", Varient::Quick, Input({0, 4, 5, 4}, {1, 4, 4, 4}, {true, false, false, false}), 0,
         Row(0, 1, 0, -200, -150, 0, 0, -150)},
        {"side bids 7, takes 6", Varient::Classic, Input({3, 3, 4, 3}, {3, 4, 3, 3}), 0,
         Row(3, 3, 0, 0, -70, 0, 0, -70)},
        {"set side keeps its carried bags", Varient::Mirror, Input({3, 3, 4, 3}, {3, 4, 3, 3}, {}, {6, 0, 6, 0}), 0,
         Row(3, 3, 0, 0, -70, 0, 6, -70)},
        {"8 bags + 3: penalty after the round points", Varient::Classic,
         Input({2, 4, 2, 2}, {4, 4, 3, 2}, {}, {8, 0, 8, 0}, {50, 0, 50, 0}), 2, Row(2, 3, 3, 0, 43, -100, 1, -7)},
        {"exactly 10 bags is penalised", Varient::Whiz, Input({2, 4, 2, 2}, {3, 4, 2, 4}, {}, {9, 0, 9, 0}), 0,
         Row(2, 3, 1, 0, 41, -100, 0, -59)},
        {"9 bags + 12: penalised once, 11 carried", Varient::Suicide,
         Input({0, 0, 1, 0}, {0, 0, 13, 0}, {}, {9, 0, 9, 0}), 0, Row(0, 0, 12, 100, 122, -100, 11, 22)},
        {"11 carried and no new bag: penalised again", Varient::Classic,
         Input({3, 3, 4, 3}, {3, 3, 4, 3}, {}, {11, 0, 11, 0}, {22, 0, 22, 0}), 0, Row(3, 3, 0, 0, 70, -100, 1, -8)},
        {"both partners nil: their tricks are all bags", Varient::Classic, Input({0, 6, 0, 5}, {1, 6, 0, 6}), 2,
         Row(0, 0, 1, 100, 1, 0, 1, 1)},
        {"other side is scored the same way", Varient::Classic, Input({4, 2, 3, 0}, {5, 2, 4, 2}), 3,
         Row(0, 2, 2, -100, -78, 0, 2, -78)},
        {"solo: bid 3, takes 5", Varient::Solo, Input({3, 0, 4, 4}, {5, 1, 3, 4}), 0, Row(3, 5, 2, 0, 32, 0, 2, 32)},
        {"solo: nil broken", Varient::Solo, Input({3, 0, 4, 4}, {5, 1, 3, 4}), 1, Row(0, 1, 0, -50, -50, 0, 0, -50)},
        {"solo: set", Varient::Solo, Input({3, 0, 4, 4}, {5, 1, 3, 4}), 2, Row(4, 3, 0, 0, -40, 0, 0, -40)},
        {"solo: nil kept", Varient::Solo, Input({0, 5, 4, 4}, {0, 5, 4, 4}, {}, {}, {10, 0, 0, 0}), 0,
         Row(0, 0, 0, 50, 50, 0, 0, 60)},
        {"solo: 4 bags + 1", Varient::Solo, Input({2, 4, 3, 3}, {3, 4, 3, 3}, {}, {4, 0, 0, 0}, {30, 0, 0, 0}), 0,
         Row(2, 3, 1, 0, 21, -50, 0, 1)},
        {"solo: 3 bags + 4, penalised once", Varient::Solo, Input({1, 4, 3, 1}, {5, 4, 3, 1}, {}, {3, 0, 0, 0}), 0,
         Row(1, 5, 4, 0, 14, -50, 2, -36)},
    };
    for (const SeatCase& c : cases) {
        const HandScores out = ScoreHand(c.in, c.variant);
        const HandData& got = out[std::size_t(c.seat)];
        EXPECT_EQ(got, c.expected) << c.what << "\n got " << Describe(got) << "\n want " << Describe(c.expected);
    }
}

// Here seat 0 breaks its nil while seat 2 is one short of its own bid, so the partners' records
// differ wherever a field belongs to the seat. The shared fields must still agree.
TEST(ScoringTest, PartnersShareTheSideFields) {
    const HandScores out =
        NormalScoreCalculation(Input({0, 3, 4, 3}, {2, 4, 3, 4}, {}, {5, 7, 5, 7}, {100, -20, 100, -20}));
    // Seats 0 and 1 stand for the two sides; Partner supplies the other half of each.
    for (int s = 0; s < 2; ++s) {
        const HandData& a = out[std::size_t(s)];
        const HandData& b = out[std::size_t(Partner(s))];
        EXPECT_EQ(a.RoundBags, b.RoundBags);
        EXPECT_EQ(a.RoundPoints, b.RoundPoints);
        EXPECT_EQ(a.BagPenalty, b.BagPenalty);
        EXPECT_EQ(a.TotalBags, b.TotalBags);
        EXPECT_EQ(a.TotalPoints, b.TotalPoints);
    }
    // Bid, Made and the nil bonus stay each seat's own.
    EXPECT_EQ(out[0].Bonus, -100);
    EXPECT_EQ(out[2].Bonus, 0);
    EXPECT_EQ(out[0].Made, 2);
    EXPECT_EQ(out[2].Made, 3);
}

// The helpers give parts of a score, not the final one. A bid above 0 earns no nil bonus even with
// no trick taken. The Solo helper returns 30 points and 2 bags for 3 bid and 5 taken; ScoreHand
// reports 32 for that seat.
TEST(ScoringTest, BonusHelpers) {
    EXPECT_EQ(FetchBonusPointNormalCase(0, 0, true), 200);
    EXPECT_EQ(FetchBonusPointNormalCase(0, 3, true), -200);
    EXPECT_EQ(FetchBonusPointNormalCase(0, 0, false), 100);
    EXPECT_EQ(FetchBonusPointNormalCase(0, 1, false), -100);
    EXPECT_EQ(FetchBonusPointNormalCase(5, 0, false), 0);
    const SoloSeatScore over = FetchBonusPointSoloCase(3, 5);
    EXPECT_EQ(over.bonus, 0);
    EXPECT_EQ(over.points, 30);
    EXPECT_EQ(over.bags, 2);
    const SoloSeatScore exact = FetchBonusPointSoloCase(4, 4);
    EXPECT_EQ(exact.points, 40);
    EXPECT_EQ(exact.bags, 0);
}

// Side 0 scores 81, 61 and 91 with one bag each time, side 1 scores -50, 60 and 30.
TEST(ScoringTest, CarriedTotalsRunThroughAGame) {
    // Each hand starts from the carry-over of the last; the totals must keep adding up.
    HandScores hands{};
    const Seats bids[] = {{4, 3, 4, 2}, {3, 3, 3, 3}, {5, 2, 4, 1}};
    const Seats made[] = {{5, 3, 4, 1}, {4, 3, 3, 3}, {6, 2, 4, 1}};
    int32_t side0 = 0;
    for (int h = 0; h < 3; ++h) {
        HandScores next{};
        for (int s = 0; s < 4; ++s) {
            // The carried record has to be made first, since the assignment replaces the whole
            // element and would wipe a Bid or Made set before it.
            next[std::size_t(s)] = HandData(kCarryOver, hands[std::size_t(s)]);
            next[std::size_t(s)].Bid = bids[h][std::size_t(s)];
            next[std::size_t(s)].Made = made[h][std::size_t(s)];
        }
        hands = ScoreHand(ScoreInputFrom(next, {}), Varient::Classic);
        side0 += hands[0].RoundPoints + hands[0].BagPenalty;
        EXPECT_EQ(hands[0].TotalPoints, side0) << "hand " << h;
    }
    EXPECT_EQ(hands[0].TotalBags, 3);
    EXPECT_EQ(hands[1].TotalPoints, -50 + 60 + 30);
}

struct EndCase {
    Varient variant;
    Seats totals;
    bool over;
};

// Reaching a limit exactly is enough: 200 or -150 ends the game, 199 and -149 do not. In Solo a
// single seat at a limit suffices. Quick ends after its hand whatever the totals.
TEST(ScoringTest, EndOfGameByVariantWithInclusiveLimits) {
    constexpr int32_t kMin = -150, kMax = 200;
    const EndCase cases[] = {
        {Varient::Quick, {0, 0, 0, 0}, true},      {Varient::Quick, {-10, 10, -10, 10}, true},
        {Varient::Solo, {199, -149, 0, 0}, false}, {Varient::Solo, {0, 0, 0, 200}, true},
        {Varient::Solo, {0, 0, -150, 0}, true},    {Varient::Solo, {0, 300, 0, 0}, true},
    };
    for (const EndCase& c : cases) {
        HandScores s{};
        for (int i = 0; i < 4; ++i) s[std::size_t(i)].TotalPoints = c.totals[std::size_t(i)];
        EXPECT_EQ(isResultDeclared(s, c.variant, kMin, kMax), c.over) << VariantName(c.variant);
    }
    const EndCase sides[] = {
        {Varient::Classic, {199, -149, 199, -149}, false}, {Varient::Classic, {200, 0, 200, 0}, true},
        {Varient::Classic, {0, 200, 0, 200}, true},        {Varient::Classic, {-150, 0, -150, 0}, true},
        {Varient::Classic, {0, -151, 0, -151}, true},
    };
    for (Varient v : {Varient::Classic, Varient::Suicide, Varient::Whiz, Varient::Mirror}) {
        for (const EndCase& c : sides) {
            HandScores s{};
            for (int i = 0; i < 4; ++i) s[std::size_t(i)].TotalPoints = c.totals[std::size_t(i)];
            EXPECT_EQ(isResultDeclared(s, v, kMin, kMax), c.over) << VariantName(v) << " " << c.totals[0];
        }
    }
    // Tries the overload that takes the variant and limits from a TableInfo. The sides score 70
    // and 60, inside the limits, so it is the variant that ends the game.
    TableInfo quick;
    quick._varient = Varient::Quick;
    quick.min_trick = -100;
    quick.max_trick = 100;
    EXPECT_TRUE(isResultDeclared(ScoreHand(Input({3, 3, 4, 3}, {3, 3, 4, 3}), Varient::Quick), quick));
}

// Sets points and bids alone; Made and the bonus stay 0. The default bid of 3 keeps a nil from
// slipping into rows that do not ask for one.
HandScores WithRoundPoints(Seats points, Seats bids = {3, 3, 3, 3}) {
    HandScores s{};
    for (int i = 0; i < 4; ++i) {
        s[std::size_t(i)].RoundPoints = points[std::size_t(i)];
        s[std::size_t(i)].Bid = bids[std::size_t(i)];
    }
    return s;
}

// The question is asked for seat 0. Points of 30, 20, 60, 20 count as best with a partner, but in
// Solo seat 2's 60 beats seat 0's 30.
TEST(ScoringTest, BestOfTheHandAndNilStatistics) {
    EXPECT_TRUE(isWinThisRound(WithRoundPoints({50, 50, 50, 50}), Varient::Classic));  // a tie is best
    EXPECT_FALSE(isWinThisRound(WithRoundPoints({40, 41, 40, 41}), Varient::Classic));
    EXPECT_TRUE(isWinThisRound(WithRoundPoints({30, 20, 60, 20}), Varient::Classic));  // the partner counts
    EXPECT_FALSE(isWinThisRound(WithRoundPoints({30, 20, 60, 20}), Varient::Solo));    // but not in Solo
    EXPECT_TRUE(isWinThisRound(WithRoundPoints({-10, -20, -30, -10}), Varient::Solo));

    struct NilCase {
        const char* what;
        Varient variant;
        HandScores scored;
        bool userBlind;
        NilOutcome outcome;
    };
    // What decides is a bid of 0 by seat 0 together with the best round points; the blind flag
    // then picks the kind of partnership nil.
    const NilCase cases[] = {
        {"nil, side best", Varient::Classic, WithRoundPoints({141, 40, 141, 40}, {0, 4, 4, 4}), false,
         NilOutcome::PartnerNilSuccess},
        {"nil broken, side still best", Varient::Whiz, WithRoundPoints({50, 40, 50, 40}, {0, 4, 4, 4}), false,
         NilOutcome::PartnerNilSuccess},
        {"blind nil, side best", Varient::Classic, WithRoundPoints({250, 70, 250, 70}, {0, 4, 5, 4}), true,
         NilOutcome::PartnerBlindNilSuccess},
        {"nil, side behind", Varient::Classic, WithRoundPoints({-59, 80, -59, 80}, {0, 4, 4, 4}), false,
         NilOutcome::None},
        {"no nil", Varient::Classic, WithRoundPoints({70, 40, 70, 40}), false, NilOutcome::None},
        {"solo nil, best", Varient::Solo, WithRoundPoints({50, 30, 40, 20}, {0, 3, 4, 2}), false,
         NilOutcome::SoloNilSuccess},
        {"solo nil, not best", Varient::Solo, WithRoundPoints({50, 60, 40, 20}, {0, 6, 4, 2}), false, NilOutcome::None},
    };
    for (const NilCase& c : cases)
        EXPECT_EQ(CheckCurrentRoundWithUpdate(c.scored, c.userBlind, c.variant), c.outcome) << c.what;

    // Each outcome raises its own counter and None raises nothing. The play count stays 0, so a
    // nil is not counted as a game played.
    Statistics stats;
    ApplyNilOutcome(stats, NilOutcome::PartnerBlindNilSuccess);
    ApplyNilOutcome(stats, NilOutcome::PartnerNilSuccess);
    ApplyNilOutcome(stats, NilOutcome::SoloNilSuccess);
    ApplyNilOutcome(stats, NilOutcome::None);
    EXPECT_EQ(stats.partnerGameBlindNilSuccess, 1);
    EXPECT_EQ(stats.partnerGameNilSuccess, 1);
    EXPECT_EQ(stats.soloGameNilSuccess, 1);
    EXPECT_EQ(stats.totalPlay(), 0);
}

}  // namespace
}  // namespace spades
