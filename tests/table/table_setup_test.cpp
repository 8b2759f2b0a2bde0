#include <gtest/gtest.h>

#include <optional>

#include "app/engine/Engine.h"
#include "app/platform/Settings.h"
#include "core/Config.h"
#include "core/Helpers.h"
#include "player/GS.h"
#include "support/TestPlatform.h"
#include "table/screens/TableSetup.h"

namespace spades::test {
namespace {

TEST(TableSetup, RobotNeedsMoreThanFiveBoots) {
    PlayerInfo robot;
    robot.userId = 5;
    robot.chip = 5 * 2000;
    EXPECT_FALSE(IsRobotEligible(robot, 2000, {}));
    robot.chip += 1;
    EXPECT_TRUE(IsRobotEligible(robot, 2000, {}));
    PlayerInfo same = robot;
    EXPECT_FALSE(IsRobotEligible(robot, 2000, {{&same, ""}}));
}

TEST(TableSetup, RosterGrowsWhenOnlyTwoQualify) {
    Engine engine;
    TestPlatform platform{engine};
    GS gs{engine, platform};
    gs._tableInfo.boot_amount = 150000;
    for (int i = 0; i < 6; ++i) {
        PlayerInfo r;
        r.userId = 1000 + i;
        r.chip = i < 2 ? 20000000 : 750000;  // 750000 is exactly 5 x boot
        gs.myProfile.AddRoboPlayer(r);
    }
    Random rng(3);
    SeatPlayers(gs, rng);
    EXPECT_GT(gs.myProfile.RoboPlayerDetails.size(), 6u);
    ASSERT_EQ(gs._playersUIInfo.size(), 4u);
    EXPECT_EQ(gs._playersUIInfo[0].detail, &gs.myProfile.myInfo);
    for (int s = 1; s < 4; ++s) {
        EXPECT_GT(gs._playersUIInfo[std::size_t(s)].detail->chip, 750000);
        EXPECT_NE(gs._playersUIInfo[std::size_t(s)].pp, "avatar/11");
        for (int t = 1; t < s; ++t)
            EXPECT_NE(gs._playersUIInfo[std::size_t(s)].detail->userId,
                      gs._playersUIInfo[std::size_t(t)].detail->userId);
    }
}

// Four faces at one table, never two alike, over many seatings (the user's own among them).
TEST(TableSetup, NoTwoSeatsShareAPicture) {
    Engine engine;
    TestPlatform platform{engine};
    GS gs{engine, platform};
    gs._tableInfo.boot_amount = 2000;
    for (int i = 0; i < 6; ++i) gs.myProfile.AddRoboPlayer(PlayerInfo{100 + i, "r", "", 90000000, 0});
    ASSERT_GE(gs.AvatarList.size(), 4u);
    gs.userProfileSprite = gs.AvatarList[2];
    for (uint64_t seed = 0; seed < 200; ++seed) {
        Random rng(seed);
        SeatPlayers(gs, rng);
        ASSERT_EQ(gs._playersUIInfo.size(), 4u);
        for (std::size_t s = 1; s < 4; ++s)
            for (std::size_t t = 0; t < s; ++t)
                ASSERT_NE(gs._playersUIInfo[s].pp, gs._playersUIInfo[t].pp) << "seed " << seed << ", seats " << t << s;
    }
}

TEST(TableSetup, IndexesPickBootAndLimits) {
    Engine engine;
    TestPlatform platform{engine};
    GS gs{engine, platform};
    for (int i = 0; i < 3; ++i) gs.myProfile.AddRoboPlayer(PlayerInfo{100 + i, "r", "", 90000000, 0});
    gs._tableInfo._varient = Varient::Whiz;
    LoadGameWithTableInfo(gs, 7, 7, 7);
    EXPECT_EQ(gs._tableInfo.boot_amount, 150000);
    EXPECT_EQ(gs._tableInfo.min_trick, -300);
    EXPECT_EQ(gs._tableInfo.max_trick, 300);
    LoadGameWithTableInfo(gs, 0, 0, 0);
    EXPECT_EQ(gs._tableInfo.boot_amount, 2000);
    EXPECT_EQ(gs._tableInfo.min_trick, -100);
    // A private table's own limits, then "continue": the limits of the boot's index.
    LoadGameWithTableInfo(gs, 2, 5, 7);
    EXPECT_EQ(gs._tableInfo.min_trick, -250);
    EXPECT_EQ(gs._tableInfo.max_trick, 300);
    LoadGameWithExistingTableInfo(gs, 2, gs._playersUIInfo);
    EXPECT_EQ(gs._tableInfo.boot_amount, 8000);
    EXPECT_EQ(gs._tableInfo.min_trick, -200);
    EXPECT_EQ(gs._tableInfo.max_trick, 150);
    // Out of range is clamped, not a crash.
    LoadGameWithTableInfo(gs, 99, -1, 8);
    EXPECT_EQ(gs._tableInfo.boot_amount, 150000);
    EXPECT_EQ(gs._tableInfo.min_trick, -100);
}

// Who plays the robot seats: what the set-up is given, else the "robots" setting, and the
// standard robots for a missing or unknown value.
TEST(TableSetup, RobotKindFromTheSetUpOrTheSetting) {
    Engine engine;
    TestPlatform platform{engine};
    GS gs{engine, platform};
    for (int i = 0; i < 3; ++i) gs.myProfile.AddRoboPlayer(PlayerInfo{100 + i, "r", "", 90000000, 0});
    struct Case {
        const char* setting;  // nullptr: not set
        std::optional<RobotKind> given;
        RobotKind expected;
    };
    const Case cases[] = {
        {nullptr, std::nullopt, RobotKind::Standard},         {"standard", std::nullopt, RobotKind::Standard},
        {"expert", std::nullopt, RobotKind::Expert},          {"grandmaster", std::nullopt, RobotKind::Standard},
        {"expert", RobotKind::Standard, RobotKind::Standard}, {"standard", RobotKind::Expert, RobotKind::Expert},
    };
    for (const Case& c : cases) {
        if (c.setting) platform.settings.Set(SettingKey::kRobots, c.setting);
        gs.tableRobots = c.expected == RobotKind::Expert ? RobotKind::Standard : RobotKind::Expert;
        LoadGameWithTableInfo(gs, 0, 0, 0, c.given);
        EXPECT_EQ(gs.tableRobots, c.expected) << (c.setting ? c.setting : "(none)");
    }
    // "Play again" keeps the table's robots.
    LoadGameWithExistingTableInfo(gs, 0, gs._playersUIInfo);
    EXPECT_EQ(gs.tableRobots, RobotKind::Expert);
}

// `--table VARIANT:INDEX` applies the lobby's rule: a boot the balance does not cover opens
// nothing and takes nothing (a new profile at Classic:7 once stored -100000 chips).
TEST(TableSetup, DirectTableNeedsABalanceThatCoversItsBoot) {
    struct Case {
        int64_t balance;
        int index;
        bool opens;
    };
    const Case cases[] = {{50000, 7, false}, {50000, 5, true},  {49999, 5, false}, {1999, 0, false},
                          {2000, 0, true},   {150000, 7, true}, {0, 0, false},     {-5, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balance << " at " << c.index);
        Engine engine;
        TestPlatform platform{engine};
        GS gs{engine, platform};
        for (int i = 0; i < 3; ++i) gs.myProfile.AddRoboPlayer(PlayerInfo{100 + i, "r", "", 90000000, 0});
        gs.myProfile.myInfo.chip = c.balance;
        std::string why;
        EXPECT_EQ(StartTableDirect(gs, Varient::Classic, c.index, &why), c.opens);
        EXPECT_EQ(gs.myProfile.myInfo.chip, c.balance);
        EXPECT_EQ(why.empty(), c.opens);
        EXPECT_EQ(gs._playersUIInfo.empty(), !c.opens);
        if (!c.opens) {
            EXPECT_NE(why.find(FormatNumber(Config::_BetValues[std::size_t(c.index)])), std::string::npos) << why;
        }
    }
}

// "Play again" keeps the robots that can still pay the boot and replaces the others as the
// set-up would: an eligible robot not already seated, the roster grown when none is left.
TEST(TableSetup, PlayAgainReplacesRobotsThatCannotPayTheBoot) {
    Engine engine;
    TestPlatform platform{engine};
    GS gs{engine, platform};
    gs._tableInfo.boot_amount = 8000;
    const int64_t chips[] = {8000, 7999, 0, 90000000};
    for (int i = 0; i < 4; ++i) gs.myProfile.AddRoboPlayer(PlayerInfo{100 + i, "r", "", chips[i], 0});
    auto& roster = gs.myProfile.RoboPlayerDetails;
    std::vector<TablePlayerUIInfo> seats = {
        {&gs.myProfile.myInfo, "me"}, {roster[0].get(), "a"}, {roster[1].get(), "b"}, {roster[2].get(), "c"}};
    LoadGameWithExistingTableInfo(gs, 2, seats);
    ASSERT_EQ(gs._playersUIInfo.size(), 4u);
    EXPECT_EQ(gs._playersUIInfo[0].detail, &gs.myProfile.myInfo);
    EXPECT_EQ(gs._playersUIInfo[1].detail, roster[0].get());  // 8000 still pays 8000
    EXPECT_EQ(gs._playersUIInfo[1].pp, "a");
    EXPECT_EQ(gs._playersUIInfo[2].detail, roster[3].get());  // the one eligible robot
    EXPECT_GT(roster.size(), 4u);                             // grown for the third seat
    for (int s = 1; s < 4; ++s) {
        EXPECT_GE(gs._playersUIInfo[std::size_t(s)].detail->chip, 8000);
        for (int t = 1; t < s; ++t)
            EXPECT_NE(gs._playersUIInfo[std::size_t(s)].detail->userId,
                      gs._playersUIInfo[std::size_t(t)].detail->userId);
    }
    EXPECT_GT(gs._playersUIInfo[3].detail->chip, 5 * 8000);
}

}  // namespace
}  // namespace spades::test
