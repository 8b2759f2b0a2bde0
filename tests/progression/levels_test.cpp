/*
 * Checks how LevelManager builds its level table, limits a stored level, counts chips towards the
 * next level and formats the percentage. The manager works directly on the level and chips of a
 * test's Profile, so the tests read results from there and from the manager's own rows. Start
 * builds the table and picks the current row; UpdateLevelChips then adds chips and raises the
 * level by at most one. The level-up screen comes later through the invokeAfter hook, which a
 * probe captures so that no test has to wait.
 */
#include <gtest/gtest.h>

#include <vector>

#include "player/LevelManager.h"

namespace spades {
namespace {

// Stands in for the stored profile. The manager keeps using these two fields after construction,
// so a Profile has to be declared before its LevelManager and outlive it.
struct Profile {
    int32_t level = 1;
    int64_t chips = 0;
};

TEST(LevelTable, TellingRows) {
    Profile p;
    LevelManager lm(p.level, p.chips);
    lm.SetAllLevelData();
    ASSERT_EQ(lm.AllLevels.size(), 100u);
    struct Row {
        int32_t level;
        int64_t bonus, target;
    };
    // The rows sit where the steps change. Targets rise by 20000 up to level 9, jump by 40000 to
    // level 10, rise by 10000 from 51 to 80, then by 20000 again. The bonus stands still from 68
    // to 69 and grows by 200 from level 70 on.
    const Row rows[] = {{1, 1000, 100000},   {9, 1800, 260000},    {10, 2000, 300000},   {50, 6000, 1100000},
                        {51, 6100, 1110000}, {68, 7800, 1280000},  {69, 7800, 1290000},  {70, 8000, 1300000},
                        {71, 8200, 1310000}, {80, 10000, 1400000}, {81, 10200, 1420000}, {100, 14000, 1800000}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        // Level n lives at index n - 1; the loop after this one checks that for the whole table.
        const LevelData& d = lm.AllLevels[static_cast<size_t>(r.level - 1)];
        EXPECT_EQ(d.Level, r.level);
        EXPECT_EQ(d.BonusChips, r.bonus);
        EXPECT_EQ(d.TargetBet, r.target);
    }
    for (size_t i = 0; i < lm.AllLevels.size(); ++i) EXPECT_EQ(lm.AllLevels[i].Level, static_cast<int32_t>(i + 1));
}

TEST(LevelTable, StoredLevel150ExtendsTheTable) {
    Profile p{150, 777};
    LevelManager lm(p.level, p.chips);
    lm.Start();
    // A stored level of 100 or more gets four rows beyond itself, here 150 + 4.
    ASSERT_EQ(lm.AllLevels.size(), 154u);
    EXPECT_EQ(p.level, 150);
    EXPECT_EQ(p.chips, 777);
    EXPECT_EQ(lm.CurrentLevelData.Level, 150);
    EXPECT_EQ(lm.LastLevelUpData, lm.CurrentLevelData);
    EXPECT_EQ(lm.AllLevels[100], (LevelData{101, 14200, 1820000}));
    // Past level 100 a row adds 200 bonus and 20000 target per level, so level 150 pays 24000 and
    // needs 2800000.
    EXPECT_EQ(lm.AllLevels[149], (LevelData{150, 14000 + 50 * 200, 1800000 + 50 * 20000}));
    EXPECT_EQ(lm.AllLevels.back().Level, 154);
}

TEST(LevelTable, StartLimitsTheStoredLevel) {
    struct Case {
        int32_t stored, loaded;
        size_t rows;
    };
    // The table stops at this level, so top - 4 and top both give top rows, and a stored level
    // above it is lowered to it.
    constexpr int32_t top = LevelManager::kMaxLevel;
    // A level near INT32_MAX once built rows one by one until bad_alloc and overflowed.
    const Case cases[] = {{0, 1, 100},
                          {-7, 1, 100},
                          {1, 1, 100},
                          {99, 99, 100},
                          {100, 100, 104},
                          {top - 4, top - 4, size_t(top)},
                          {top, top, size_t(top)},
                          {INT32_MAX - 4, top, size_t(top)},
                          {INT32_MAX, top, size_t(top)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Profile p{c.stored, 0};
        LevelManager lm(p.level, p.chips);
        int refreshed = 0;
        lm.updateProgress = [&] { ++refreshed; };
        lm.Start();
        EXPECT_EQ(p.level, c.loaded);
        EXPECT_EQ(lm.CurrentLevelData.Level, c.loaded);
        EXPECT_EQ(lm.AllLevels.size(), c.rows);
        EXPECT_EQ(refreshed, 1);
    }
}

// Records the delayed call so the test can run it when "1 s" has passed.
struct LevelUpProbe {
    std::vector<double> delays;
    std::vector<std::function<void()>> pending;
    int screens = 0;
    LevelData shownLevel;

    void Attach(LevelManager& lm) {
        lm.invokeAfter = [this](double s, std::function<void()> fn) {
            delays.push_back(s);
            pending.push_back(std::move(fn));
        };
        // Reads LastLevelUpData when the screen opens, not when the level-up happens, so
        // shownLevel shows what a delayed screen would really see.
        lm.showLevelUpScreen = [this, &lm] {
            ++screens;
            shownLevel = lm.LastLevelUpData;
        };
    }
    void RunPending() {
        // Taking the queue out first lets a running call schedule another one without disturbing
        // this loop; the new call waits for the next RunPending.
        auto calls = std::move(pending);
        pending.clear();
        for (auto& fn : calls) fn();
    }
};

TEST(LevelUp, AtTheExactTargetAndOneChipBelow) {
    {
        Profile p{1, 99999};
        LevelManager lm(p.level, p.chips);
        LevelUpProbe probe;
        probe.Attach(lm);
        lm.Start();
        // Adding 0 chips still runs the target check: 99999 is below 100000, so nothing may be
        // scheduled.
        lm.UpdateLevelChips(0);
        EXPECT_EQ(p.level, 1);
        EXPECT_EQ(p.chips, 99999);
        EXPECT_FALSE(lm.isLevelUp);
        EXPECT_TRUE(probe.pending.empty());
        EXPECT_LT(lm.GetLevelPer(), 100.0f);
    }
    {
        Profile p{1, 99999};
        LevelManager lm(p.level, p.chips);
        LevelUpProbe probe;
        probe.Attach(lm);
        lm.Start();
        lm.UpdateLevelChips(1);
        EXPECT_EQ(p.level, 2);
        EXPECT_EQ(p.chips, 0);
        // The current row moves on to level 2 while LastLevelUpData keeps level 1, the level whose
        // bonus of 1000 the screen shows.
        EXPECT_EQ(lm.CurrentLevelData, (LevelData{2, 1100, 120000}));
        EXPECT_EQ(lm.LastLevelUpData, (LevelData{1, 1000, 100000}));
        // The flag stays set until the delayed call has run, which RunPending triggers below.
        EXPECT_TRUE(lm.isLevelUp);
        ASSERT_EQ(probe.delays, std::vector<double>{1.0});
        EXPECT_EQ(probe.screens, 0);
        probe.RunPending();
        EXPECT_EQ(probe.screens, 1);
        EXPECT_EQ(probe.shownLevel.Level, 1);
        EXPECT_EQ(probe.shownLevel.BonusChips, 1000);
        EXPECT_FALSE(lm.isLevelUp);
    }
}

TEST(LevelUp, OneLevelPerCallAndOverflowDropped) {
    Profile p{1, 99900};
    LevelManager lm(p.level, p.chips);
    lm.Start();
    // 99900 + 200 is 100 past the target of 100000; those 100 chips are not carried into level 2.
    lm.UpdateLevelChips(2000 * 10 / 100);  // a won game at boot 2000, r = 10
    EXPECT_EQ(p.level, 2);
    EXPECT_EQ(p.chips, 0);
    lm.UpdateLevelChips(5'000'000);  // far past several targets: still one level
    EXPECT_EQ(p.level, 3);
    EXPECT_EQ(p.chips, 0);
}

TEST(LevelUp, PastTheEndOfTheTable) {
    Profile p{100, 0};
    LevelManager lm(p.level, p.chips);
    lm.Start();
    ASSERT_EQ(lm.AllLevels.size(), 104u);
    // The target is read afresh on each pass, so every call lands exactly on it and gains one
    // level: 100 to 105.
    for (int i = 0; i < 5; ++i) lm.UpdateLevelChips(lm.CurrentLevelData.TargetBet);
    EXPECT_EQ(p.level, 105);
    EXPECT_EQ(lm.CurrentLevelData, (LevelData{105, 15000, 1900000}));
    EXPECT_EQ(lm.LastLevelUpData.Level, 104);
    EXPECT_EQ(lm.AllLevels.size(), 108u);  // rebuilt once level 104 was reached
}

// The last level repeats: its level-ups pay again, the level never counts past it.
TEST(LevelUp, AtTheHighestLevel) {
    Profile p{LevelManager::kMaxLevel - 1, 0};
    LevelManager lm(p.level, p.chips);
    lm.Start();
    for (int i = 0; i < 3; ++i) lm.UpdateLevelChips(lm.CurrentLevelData.TargetBet);
    EXPECT_EQ(p.level, LevelManager::kMaxLevel);
    EXPECT_EQ(lm.CurrentLevelData.Level, LevelManager::kMaxLevel);
    // All three level-ups are queued, including the two that leave the level where it was.
    EXPECT_EQ(lm.pendingLevelUps.size(), 3u);
    EXPECT_EQ(lm.AllLevels.size(), size_t(LevelManager::kMaxLevel));
    EXPECT_EQ(p.chips, 0);
}

TEST(LevelUp, NotStartedYetUsesTheStoredLevel) {
    Profile p{12, 10};
    LevelManager lm(p.level, p.chips);
    // Start has not run, so the call itself has to find the row of level 12 before it adds 30 to
    // the stored 10.
    lm.UpdateLevelChips(30);
    EXPECT_EQ(lm.CurrentLevelData.Level, 12);
    EXPECT_EQ(p.chips, 40);
}

TEST(LevelPercent, ValuesAndText) {
    Profile p{2, 50000};  // level 2's target is 120000
    LevelManager lm(p.level, p.chips);
    lm.Start();
    EXPECT_FLOAT_EQ(lm.GetLevelPer(), 41.66667f);
    EXPECT_EQ(FormatLevelPercent(lm.GetLevelPer()), "41.66667%");
    // Changing the profile is enough: the percentage is worked out from the chips at each call,
    // here 45000 / 120000.
    p.chips = 45000;
    EXPECT_EQ(FormatLevelPercent(lm.GetLevelPer()), "37.5%");
    p.chips = 48000;
    EXPECT_EQ(FormatLevelPercent(lm.GetLevelPer()), "40%");
    p.chips = 0;
    EXPECT_EQ(FormatLevelPercent(lm.GetLevelPer()), "0%");
    p.chips = 120000;  // held at the target (not yet counted up)
    EXPECT_EQ(lm.GetLevelPer(), 100.0f);
    EXPECT_EQ(FormatLevelPercent(100.0f), "100%");
    // Tiny values must stay in plain decimals, without an exponent.
    EXPECT_EQ(FormatLevelPercent(0.000005f), "0.000005%");
}

}  // namespace
}  // namespace spades
