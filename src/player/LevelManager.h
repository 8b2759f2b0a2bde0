#pragma once
// The level table and the user's progress through it.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "player/LevelData.h"

namespace spades {

class LevelManager {
public:
    // The fields it works on belong to GS (currentLevel, CurrentLevelChips) and must
    // outlive the manager.
    LevelManager(int32_t& currentLevel, int64_t& CurrentLevelChips);
    ~LevelManager();
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    static LevelManager* Inst;

    std::vector<LevelData> AllLevels;  // row i is level i + 1
    LevelData CurrentLevelData;        // the level being played for
    LevelData LastLevelUpData;         // the level most recently completed; while its screen shows, that screen's level
    bool isLevelUp = false;            // a level-up screen is due
    // Completed levels whose screens have not been shown yet, oldest first: two level-ups
    // before one collect each get their own screen and bonus, one after the other.
    std::deque<LevelData> pendingLevelUps;

    // What the manager asks of the screens. The game sets them; unset ones do nothing.
    // updateProgress: the lobby's level and progress refresh, while the lobby exists.
    std::function<void()> updateProgress;
    // invokeAfter: runs fn after the given game seconds (the level-up screen's delay).
    std::function<void(double seconds, std::function<void()> fn)> invokeAfter;
    // showLevelUpScreen: creates the level-up screen for LastLevelUpData over the current
    // scene; the screen reports LevelUpScreenOpened and LevelUpScreenClosed.
    std::function<void()> showLevelUpScreen;

    static constexpr int32_t kTableLevels = 100;
    static constexpr int32_t kRowsBeyondLevel = 4;  // rows kept past a level above 100
    // The highest level: rows are built one by one up to the level, and the last level
    // repeats once reached instead of counting on towards overflow.
    static constexpr int32_t kMaxLevel = 100000;
    static constexpr double kLevelUpScreenDelay = 1.0;

    // Runs after GS has loaded the level fields.
    void Start();
    void SetAllLevelData();
    static LevelData getLevel(int32_t Level, int64_t BonusChips, int64_t TargetBet);
    // Adds progress; at the target the level rises by one (never more per call).
    void UpdateLevelChips(int64_t Chips);
    void UpdateLevel();
    // Progress in per cent, 0 to 100.
    float GetLevelPer();
    // Shows the oldest due level-up, unless a level-up screen is open: the next one waits
    // for it to close.
    void displayLevelUpScreen();
    // The screen's life: while one is open no other opens. A screen that goes without its
    // collect (its scene closed under it) puts its level back first in line; the next due
    // screen opens on the next frame, over the scene then current.
    void LevelUpScreenOpened();
    void LevelUpScreenClosed(const LevelData& completed, bool collected);
    // The screen could not be created (no scene to show it over): it stays due.
    void LevelUpScreenNotShown(const LevelData& completed);
    bool LevelUpScreenOpen() const { return screenOpen_; }
    // While held, a due level-up screen waits: a game's result is settled under its last
    // scorecard, and the screen it earns comes with the result (1 s after the release).
    void HoldScreens(bool hold);

    int32_t currentLevel() const { return currentLevel_; }
    int64_t CurrentLevelChips() const { return currentLevelChips_; }

private:
    // The row of a level, the level limited to the table.
    const LevelData& RowOf(int32_t level);
    void EnsureCurrent();

    void ScheduleDisplay(double seconds);

    int32_t& currentLevel_;
    int64_t& currentLevelChips_;
    bool screenOpen_ = false;
    bool held_ = false;
    bool heldDisplay_ = false;  // a display came due while held
};

// The level row of the fixed table (levels 1 to 100).
LevelData LevelTableRow(int32_t level);

// A per cent as the progress text shows it: up to 7 significant digits, no trailing
// zeros, "%" after it: 41.66667%, 37.5%, 40%.
std::string FormatLevelPercent(float percent);

}  // namespace spades
