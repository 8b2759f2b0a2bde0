/*
 * Turns level chips into levels and queues each completed level until its bonus screen has been
 * dealt with. UpdateLevelChips adds progress and, at the target, queues the level; ScheduleDisplay
 * waits out the delay or a hold, and displayLevelUpScreen hands the oldest entry to the screen.
 * The screen's reports then either put that level back or let the next one come. Level and chips
 * are references to fields owned elsewhere, so changes show there at once. Start must run after
 * those fields are loaded, as it limits them and sizes the table by the level.
 */
#include "player/LevelManager.h"

#include <algorithm>
#include <cstdio>

#include "core/Config.h"

namespace spades {

LevelManager* LevelManager::Inst = nullptr;

// Each band counts from its own base. Level 10 gives a bonus of 2000 and a target of 300,000;
// level 51 gives 6100 and 1,110,000; level 100 gives 14,000 and 1,800,000.
LevelData LevelTableRow(int32_t n) {
    if (n <= 9) return {n, 1000 + 100 * int64_t{n - 1}, 100000 + 20000 * int64_t{n - 1}};
    if (n <= 50) return {n, 2000 + 100 * int64_t{n - 10}, 300000 + 20000 * int64_t{n - 10}};
    if (n <= 70) {
        // Level 69 pays the same as level 68.
        const int64_t bonus = n == 69 ? 7800 : 6000 + 100 * int64_t{n - 50};
        return {n, bonus, 1100000 + 10000 * int64_t{n - 50}};
    }
    if (n <= 80) return {n, 8000 + 200 * int64_t{n - 70}, 1300000 + 10000 * int64_t{n - 70}};
    return {n, 10000 + 200 * int64_t{n - 80}, 1400000 + 20000 * int64_t{n - 80}};
}

std::string FormatLevelPercent(float percent) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(percent));
    std::string text = buf;
    // %.7g turns to an exponent below 0.0001: 0.00005 prints as 5e-05, is printed again as
    // 0.0000500000 and trimmed to 0.00005.
    if (text.find('e') != std::string::npos) {
        // Tiny progress: keep it in plain decimals, never an exponent.
        std::snprintf(buf, sizeof buf, "%.10f", static_cast<double>(percent));
        text = buf;
        while (!text.empty() && text.back() == '0') text.pop_back();
        // A value too small for ten decimals is trimmed to "0." first, and to "0" here.
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return text + "%";
}

LevelManager::LevelManager(int32_t& currentLevel, int64_t& CurrentLevelChips)
    : currentLevel_(currentLevel), currentLevelChips_(CurrentLevelChips) {
    Inst = this;
}

LevelManager::~LevelManager() {
    if (Inst == this) Inst = nullptr;
}

LevelData LevelManager::getLevel(int32_t Level, int64_t BonusChips, int64_t TargetBet) {
    return {Level, BonusChips, TargetBet};
}

void LevelManager::SetAllLevelData() {
    std::vector<LevelData> levels;
    levels.reserve(kTableLevels + kRowsBeyondLevel);
    for (int32_t n = 1; n <= kTableLevels; ++n) {
        const LevelData row = LevelTableRow(n);
        levels.push_back(getLevel(row.Level, row.BonusChips, row.TargetBet));
    }
    // From level 100 on, rows run four past the current level, up to kMaxLevel. At level 100 they
    // reach 104, and row 101 continues from row 100 with 14,200 and 1,820,000.
    if (currentLevel_ >= kTableLevels) {
        const int64_t last = std::min<int64_t>(int64_t{currentLevel_} + kRowsBeyondLevel, kMaxLevel);
        while (levels.back().Level < last) {
            const LevelData& prev = levels.back();
            // prev is read in full before push_back may move the rows, and is taken anew on each
            // pass.
            levels.push_back(getLevel(prev.Level + 1, prev.BonusChips + 200, prev.TargetBet + 20000));
        }
    }
    // Replacing the table invalidates references RowOf gave out earlier, so callers copy the row.
    AllLevels = std::move(levels);
}

const LevelData& LevelManager::RowOf(int32_t level) {
    if (AllLevels.empty()) SetAllLevelData();
    const auto index = std::clamp<int64_t>(int64_t{level} - 1, 0, static_cast<int64_t>(AllLevels.size()) - 1);
    return AllLevels[static_cast<size_t>(index)];
}

void LevelManager::Start() {
    currentLevel_ = std::clamp(currentLevel_, 1, kMaxLevel);
    currentLevelChips_ = std::clamp<int64_t>(currentLevelChips_, 0, Config::kChipLimit);
    SetAllLevelData();
    currentLevel_ = std::min<int32_t>(currentLevel_, static_cast<int32_t>(AllLevels.size()));
    CurrentLevelData = LastLevelUpData = RowOf(currentLevel_);
    UpdateLevel();
}

void LevelManager::EnsureCurrent() {
    if (CurrentLevelData.Level == 0) CurrentLevelData = LastLevelUpData = RowOf(currentLevel_);
}

// One call completes at most one level: 90,000 chips at level 1 plus 250,000 more passes the
// 100,000 target and leaves level 2 with 0.
void LevelManager::UpdateLevelChips(int64_t Chips) {
    EnsureCurrent();
    currentLevelChips_ += Chips;
    if (currentLevelChips_ >= CurrentLevelData.TargetBet) {
        LastLevelUpData = CurrentLevelData;
        pendingLevelUps.push_back(CurrentLevelData);
        isLevelUp = true;
        ScheduleDisplay(kLevelUpScreenDelay);
        // The table must grow before the next row is asked for, or RowOf would return the last row
        // again. At kMaxLevel it cannot grow, and that repeat is what keeps the level there.
        if (currentLevel_ >= static_cast<int32_t>(AllLevels.size())) SetAllLevelData();
        // The next level starts from nothing: progress past the target is dropped.
        CurrentLevelData = RowOf(currentLevel_ + 1);
        currentLevelChips_ = 0;
        currentLevel_ = CurrentLevelData.Level;
    }
    UpdateLevel();
}

void LevelManager::UpdateLevel() {
    if (updateProgress) updateProgress();
}

// The two early returns also keep a zero target out of the division. 50,000 of 120,000 gives
// 41.66667.
float LevelManager::GetLevelPer() {
    EnsureCurrent();
    if (currentLevelChips_ >= CurrentLevelData.TargetBet) return 100.0f;
    if (currentLevelChips_ <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(currentLevelChips_) * 100.0 /
                              static_cast<double>(CurrentLevelData.TargetBet));
}

// However many displays came due during the hold, the release schedules one; the remaining levels
// follow as each screen closes.
void LevelManager::HoldScreens(bool hold) {
    held_ = hold;
    if (hold || !heldDisplay_) return;
    heldDisplay_ = false;
    ScheduleDisplay(kLevelUpScreenDelay);
}

void LevelManager::ScheduleDisplay(double seconds) {
    if (held_) {
        heldDisplay_ = true;
        return;
    }
    if (invokeAfter) invokeAfter(seconds, [this] { displayLevelUpScreen(); });
}

// Several timers may be pending at once; one that fires with nothing due or a screen open does
// nothing, since closing that screen schedules the next.
void LevelManager::displayLevelUpScreen() {
    if (!isLevelUp || pendingLevelUps.empty() || screenOpen_) return;
    LastLevelUpData = pendingLevelUps.front();
    pendingLevelUps.pop_front();
    isLevelUp = !pendingLevelUps.empty();
    if (showLevelUpScreen) showLevelUpScreen();
}

void LevelManager::LevelUpScreenOpened() { screenOpen_ = true; }

void LevelManager::LevelUpScreenClosed(const LevelData& completed, bool collected) {
    // Cleared first, or the display scheduled below would find a screen still open and give up.
    screenOpen_ = false;
    if (!collected) pendingLevelUps.push_front(completed);
    if (pendingLevelUps.empty()) return;
    isLevelUp = true;
    ScheduleDisplay(0);
}

void LevelManager::LevelUpScreenNotShown(const LevelData& completed) {
    pendingLevelUps.push_front(completed);
    isLevelUp = true;
    ScheduleDisplay(kLevelUpScreenDelay);
}

}  // namespace spades
