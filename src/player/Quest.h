#pragma once
// Quest records and their stored JSON form.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Cards.h"

namespace spades {

// What a quest counts. Stored as its integer value.
enum class QuestType : int32_t {
    None = 0,
    PlayGame = 1,       // games started
    WonGame = 2,        // games won
    WatchVideo = 3,     // rewarded videos watched
    PlayGameChips = 4,  // chips staked
    WonGameChips = 5,   // chips won
    ShareGame = 6,      // successful shares
};

std::optional<QuestType> QuestTypeFromInt(int64_t value);

struct Quest {
    int32_t id = 0;  // position in its list
    std::string Name;
    QuestType questType = QuestType::None;
    int64_t Bonus = 0;
    int64_t TargetValue = 0;
    int64_t AchievedValue = 0;
    // Classic also stands for "any variant" in quests not tied to one.
    Varient tableType = Varient::Classic;
    bool isCompleted = false;  // the bonus has been claimed

    bool IsReached() const { return AchievedValue >= TargetValue; }
    // Reached and not yet claimed: what the lobby's badge counts.
    bool IsPending() const { return !isCompleted && IsReached(); }

    friend bool operator==(const Quest&, const Quest&) = default;
};

struct QuestData {
    std::vector<Quest> DailyQuest;
    std::vector<Quest> MilestoneQuest;

    friend bool operator==(const QuestData&, const QuestData&) = default;
};

// {"DailyQuest":[...],"MilestoneQuest":[...]}, each quest with its eight fields by name,
// in field order; enumerations as integers.
std::string DumpQuestData(const QuestData& data);

// Reads the stored record field by field over `defaults` (the fresh lists): a missing or
// unreadable list, entry or field keeps its default, a number outside its range is held
// at the nearest end (amounts 0 to the chip limit, targets from 1), and the rest is kept.
// Each thing replaced is described in `problems`.
QuestData ReadQuestData(std::string_view text, const QuestData& defaults, std::vector<std::string>& problems);

}  // namespace spades
