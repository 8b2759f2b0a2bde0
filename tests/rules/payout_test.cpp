/*
 * Checks how the final totals of a game become chips, trophies, win flags and roster changes.
 * ComputePayout works from the variant, the boot and the four totals, and its answers are held
 * against a table of cases. ApplyPayout then takes that result to a small profile with seated
 * robots, where the tests look at the win counters and the new roster order. It does not pay the
 * chips itself, so the balance must stay as it was.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "core/Records.h"
#include "rules/Payout.h"

namespace spades {
namespace {

// The table below counts in boots, so a Solo winner's 3 stands for 15000 chips.
constexpr int64_t kBoot = 5000;

// One finished game and the whole payout expected for it, with the user at seat 0.
struct PayoutCase {
    const char* name;
    Varient variant;
    std::array<int32_t, 4> totals;
    std::array<int64_t, 4> paid;   // in boots
    std::array<int64_t, 4> shown;  // in boots: the net change, paid less the boot
    std::array<bool, 4> trophy;
    bool userWon;   // counted as a won game
    // In the table this is set for partnership wins and not for Solo, even where userWon is true.
    bool questWin;  // WonGame / WonGameChips reports
    int32_t levelMin, levelMax;
    // Seats whose robots go to the end of the roster, in this order.
    std::vector<int> rosterMoves;
};

// Solo pays first place 3 boots and second place 1, so second comes out even. On equal totals the
// lower seat ranks higher: with 200 at seats 1 and 3, seat 1 is first and seat 3 second.
const PayoutCase kCases[] = {
    {"draw", Varient::Classic, {120, 120, 120, 120}, {1, 1, 1, 1}, {0, 0, 0, 0}, {}, false, false, 10, 14, {2, 1, 3}},
    {"user side wins", Varient::Classic, {130, 80, 130, 80}, {2, 0, 2, 0}, {1, -1, 1, -1}, {}, true, true, 10, 14, {2}},
    {"user side loses",
     Varient::Mirror,
     {-110, 60, -110, 60},
     {0, 2, 0, 2},
     {-1, 1, -1, 1},
     {},
     false,
     false,
     2,
     4,
     {1, 3}},
    {"quick single hand win",
     Varient::Quick,
     {41, -20, 41, -20},
     {2, 0, 2, 0},
     {1, -1, 1, -1},
     {},
     true,
     true,
     10,
     14,
     {2}},
    {"solo 180 120 120 -40",
     Varient::Solo,
     {180, 120, 120, -40},
     {3, 1, 0, 0},
     {2, 0, -1, -1},
     {true, false, false, false},
     true,
     false,
     10,
     14,
     {1}},
    {"solo user second",
     Varient::Solo,
     {90, 150, 60, -10},
     {1, 3, 0, 0},
     {0, 2, -1, -1},
     {false, true, false, false},
     true,
     false,
     10,
     14,
     {1}},
    {"solo seats 1 and 3 tied on top",
     Varient::Solo,
     {50, 200, 10, 200},
     {0, 3, 0, 1},
     {-1, 2, -1, 0},
     {false, true, false, false},
     false,
     false,
     2,
     4,
     {1, 3}},
    {"solo all equal",
     Varient::Solo,
     {70, 70, 70, 70},
     {3, 1, 0, 0},
     {2, 0, -1, -1},
     {true, false, false, false},
     true,
     false,
     10,
     14,
     {1}},
};

class PayoutTable : public ::testing::TestWithParam<PayoutCase> {};

TEST_P(PayoutTable, PaysAsTheRulesOfTheTableSay) {
    const PayoutCase& c = GetParam();
    const GamePayout p = ComputePayout(c.variant, kBoot, c.totals);
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(p.paid[s], c.paid[s] * kBoot) << "seat " << s;
        EXPECT_EQ(p.shown[s], c.shown[s] * kBoot) << "seat " << s;
        EXPECT_EQ(p.trophy[s], c.trophy[s]) << "seat " << s;
    }
    EXPECT_EQ(p.userWonGame, c.userWon);
    EXPECT_EQ(p.questWin, c.questWin);
    EXPECT_EQ(p.levelPercentMin, c.levelMin);
    EXPECT_EQ(p.levelPercentMax, c.levelMax);
    EXPECT_EQ(p.rosterMoves, c.rosterMoves);
    // The pot is 4 boots; a draw and a partnership win give all of it back, Solo too.
    int64_t total = 0;
    for (int64_t v : p.paid) total += v;
    EXPECT_EQ(total, 4 * kBoot);
}

// Test names may hold only letters, digits and underscores, so other characters are replaced:
// "quick single hand win" becomes "quick_single_hand_win".
INSTANTIATE_TEST_SUITE_P(Result, PayoutTable, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(Payout, PartnershipVerdictsAndBoldWinners) {
    EXPECT_EQ(ComputePayout(Varient::Classic, kBoot, {5, 5, 5, 5}).verdict, PartnerVerdict::Draw);
    const GamePayout win = ComputePayout(Varient::Suicide, kBoot, {100, 20, 100, 20});
    EXPECT_EQ(win.verdict, PartnerVerdict::UserSideWins);
    EXPECT_EQ(win.bold, (std::array<bool, 4>{true, false, true, false}));
    const GamePayout loss = ComputePayout(Varient::Whiz, kBoot, {-100, 20, -100, 20});
    EXPECT_EQ(loss.verdict, PartnerVerdict::OtherSideWins);
    EXPECT_FALSE(loss.userPaid);
}

// A profile with the user at seat 0 and robots 100, 101 and 102 at seats 1 to 3. The seats point
// into the profile and own nothing, so a Table must not be copied or outlived by them.
struct Table {
    PlayersData profile;
    std::array<PlayerInfo*, 4> seats{};
    Table() {
        profile.myInfo.chip = 100000;
        profile.myInfo.highestChip = 100000;
        seats[0] = &profile.myInfo;
        // Five robots for three seats leave two waiting, which makes a move to the end of the
        // roster visible.
        for (int i = 0; i < 5; ++i) {
            PlayerInfo robot;
            robot.userId = 100 + i;
            robot.chip = 20000000;
            profile.AddRoboPlayer(robot);
        }
        for (int s = 1; s < 4; ++s) seats[s] = profile.RoboPlayerDetails[s - 1].get();
    }
    std::vector<int32_t> RosterIds() const {
        std::vector<int32_t> ids;
        for (const auto& r : profile.RoboPlayerDetails) ids.push_back(r->userId);
        return ids;
    }
};

TEST(Payout, ApplyRecordsTheWinAndReordersTheRoster) {
    Table t;
    const GamePayout p = ComputePayout(Varient::Classic, kBoot, {200, 10, 200, 10});
    ApplyPayout(p, t.seats, t.profile);
    EXPECT_EQ(t.profile.myInfo.chip, 100000);  // the chips move through the wallet
    EXPECT_EQ(t.profile.statistics.partnerGameWon, 1);
    // The partner (robot 101) moved to the end; the seats still point at live records.
    EXPECT_EQ(t.RosterIds(), (std::vector<int32_t>{100, 102, 103, 104, 101}));
    EXPECT_EQ(t.seats[2]->userId, 101);
}

TEST(Payout, DrawIsNoWin) {
    Table t;
    ApplyPayout(ComputePayout(Varient::Classic, kBoot, {40, 40, 40, 40}), t.seats, t.profile);
    EXPECT_EQ(t.profile.statistics.partnerGameWon, 0);
    // The moves for a draw are seats 2, 1 and 3. Robots 101, 100 and 102 go to the end one after
    // another, which leaves 103 and 104 in front.
    EXPECT_EQ(t.RosterIds(), (std::vector<int32_t>{103, 104, 101, 100, 102}));
}

TEST(Payout, SoloSecondPlaceCountsAsAWonGame) {
    Table t;
    // Seat 0 is second with 90 behind 150, and that is enough for the Solo counter.
    ApplyPayout(ComputePayout(Varient::Solo, kBoot, {90, 150, 60, -10}), t.seats, t.profile);
    EXPECT_EQ(t.profile.statistics.soloGameWon, 1);
    EXPECT_EQ(t.profile.statistics.partnerGameWon, 0);
}

}  // namespace
}  // namespace spades
