/*
 * Checks table set-up: which robots may sit, how seats are filled when too few qualify, and how
 * indexes, settings and arguments become boot, limits and robot kind. Apart from the eligibility
 * test, which needs only player records, each test builds its own engine, fake platform and GS.
 * The last two run several loads on one GS, so their steps depend on what earlier ones left
 * behind.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/engine/Engine.h"
#include "app/platform/Settings.h"
#include "app/platform/TestPlatform.h"
#include "player/GS.h"
#include "table/screens/TableSetup.h"

namespace spades::test {
namespace {

TEST(TableSetup, RobotNeedsMoreThanFiveBoots) {
    PlayerInfo robot;
    robot.userId = 5;
    // The bound is strict: at boot 2000, 10000 chips are refused and 10001 accepted.
    robot.chip = 5 * 2000;
    EXPECT_FALSE(IsRobotEligible(robot, 2000, {}));
    robot.chip += 1;
    EXPECT_TRUE(IsRobotEligible(robot, 2000, {}));
    // A copy has the same userId but another address, so a seated player must be recognised by
    // value, not by pointer.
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
        // Two robots qualify and four sit right on the limit, leaving one of the three robot seats
        // to be filled by a newly added robot.
        r.chip = i < 2 ? 20000000 : 750000;  // 750000 is exactly 5 x boot
        gs.myProfile.AddRoboPlayer(r);
    }
    Random rng(3);
    SeatPlayers(gs, rng);
    EXPECT_GT(gs.myProfile.RoboPlayerDetails.size(), 6u);
    // ASSERT stops the test here, before the seats are indexed.
    ASSERT_EQ(gs._playersUIInfo.size(), 4u);
    EXPECT_EQ(gs._playersUIInfo[0].detail, &gs.myProfile.myInfo);
    for (int s = 1; s < 4; ++s) {
        EXPECT_GT(gs._playersUIInfo[std::size_t(s)].detail->chip, 750000);
        EXPECT_NE(gs._playersUIInfo[std::size_t(s)].pp, "avatar/11");
        // Compares each robot seat with the robot seats before it, so each pair is checked once;
        // the user in seat 0 is left out.
        for (int t = 1; t < s; ++t)
            EXPECT_NE(gs._playersUIInfo[std::size_t(s)].detail->userId, gs._playersUIInfo[std::size_t(t)].detail->userId);
    }
}

TEST(TableSetup, IndexesPickBootAndLimits) {
    Engine engine;
    TestPlatform platform{engine};
    GS gs{engine, platform};
    // 90000000 chips is well over 5 x 150000, so these three can sit at the highest boot used
    // below.
    for (int i = 0; i < 3; ++i) gs.myProfile.AddRoboPlayer(PlayerInfo{100 + i, "r", "", 90000000, 0});
    gs._tableInfo._varient = Varient::Whiz;
    // The indexes pick boot, lower limit and upper limit in that order; the later call with 2, 5,
    // 7 tells them apart.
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
    // Only the boot index is passed, so -250 and 300 from the load before must give way to -200
    // and 150.
    LoadGameWithExistingTableInfo(gs, 2, gs._playersUIInfo);
    EXPECT_EQ(gs._tableInfo.boot_amount, 8000);
    EXPECT_EQ(gs._tableInfo.min_trick, -200);
    EXPECT_EQ(gs._tableInfo.max_trick, 150);
    // Out of range is clamped, not a crash.
    LoadGameWithTableInfo(gs, 99, -1, 8);
    // 99 gives the same boot as index 7, and -1 the same lower limit as index 0.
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
    // The unset case has to come first: settings carry over from row to row, and a null setting
    // leaves the stored value alone.
    const Case cases[] = {
        {nullptr, std::nullopt, RobotKind::Standard},
        {"standard", std::nullopt, RobotKind::Standard},
        {"expert", std::nullopt, RobotKind::Expert},
        {"grandmaster", std::nullopt, RobotKind::Standard},
        {"expert", RobotKind::Standard, RobotKind::Standard},
        {"standard", RobotKind::Expert, RobotKind::Expert},
    };
    for (const Case& c : cases) {
        if (c.setting) platform.settings.Set(SettingKey::kRobots, c.setting);
        // Starts from the opposite kind, so a load that leaves the field untouched fails.
        gs.tableRobots = c.expected == RobotKind::Expert ? RobotKind::Standard : RobotKind::Expert;
        LoadGameWithTableInfo(gs, 0, 0, 0, c.given);
        EXPECT_EQ(gs.tableRobots, c.expected) << (c.setting ? c.setting : "(none)");
    }
    // "Play again" keeps the table's robots.
    LoadGameWithExistingTableInfo(gs, 0, gs._playersUIInfo);
    // The last row left the setting at "standard" but gave Expert, so Expert here shows the
    // setting was not applied again.
    EXPECT_EQ(gs.tableRobots, RobotKind::Expert);
}

}  // namespace
}  // namespace spades::test
