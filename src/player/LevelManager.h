#pragma once
// The level table and the user's progress through it.
#include <cstdint>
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
    LevelData LastLevelUpData;         // the level most recently completed
    bool isLevelUp = false;            // a level-up screen is due

    // What the manager asks of the screens. The game sets them; unset ones do nothing.
    // updateProgress: the lobby's level and progress refresh, while the lobby exists.
    std::function<void()> updateProgress;
    // invokeAfter: runs fn after the given game seconds (the level-up screen's delay).
    std::function<void(double seconds, std::function<void()> fn)> invokeAfter;
    // showLevelUpScreen: creates the level-up screen over the current scene.
    std::function<void()> showLevelUpScreen;

    static constexpr int32_t kTableLevels = 100;
    static constexpr int32_t kRowsBeyondLevel = 4;  // rows kept past a level above 100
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
    void displayLevelUpScreen();
    // A level-up screen went without its collect (its scene closed under it): the bonus
    // stays due and the screen opens again on the next frame, over the scene then current.
    void LevelUpNotCollected(const LevelData& completed);

    int32_t currentLevel() const { return currentLevel_; }
    int64_t CurrentLevelChips() const { return currentLevelChips_; }

private:
    // The row of a level, the level limited to the table.
    const LevelData& RowOf(int32_t level);
    void EnsureCurrent();

    int32_t& currentLevel_;
    int64_t& currentLevelChips_;
};

// The level row of the fixed table (levels 1 to 100).
LevelData LevelTableRow(int32_t level);

// A per cent as the progress text shows it: up to 7 significant digits, no trailing
// zeros, "%" after it: 41.66667%, 37.5%, 40%.
std::string FormatLevelPercent(float percent);

}  // namespace spades
