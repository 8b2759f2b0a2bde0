#include "player/QuestManager.h"

#include <algorithm>

#include "app/platform/PrefsStore.h"
#include "core/Config.h"
#include "core/Helpers.h"
#include "core/Log.h"

namespace spades {

QuestManager* QuestManager::Inst = nullptr;

QuestManager::QuestManager(PrefsStore& store, std::string versionText)
    : store_(store), versionText_(std::move(versionText)) {
    Inst = this;
}

QuestManager::~QuestManager() {
    // Cleared only while it still points here, so destroying an older manager doesn't unhook a
    // newer one.
    if (Inst == this) Inst = nullptr;
}

void QuestManager::Start() {
    started_ = true;
    // Lists stored before the quest tables were settled are dropped once: while the marker
    // is below 1. Lists made here are under the settled tables, so they set the marker too.
    const int32_t updates = store_.GetInt(kQuestUpdateKey, 0);
    // Only the marker is put right: a stored 3 becomes 1 and the quests are kept, since updates is
    // not below 1.
    if (updates > 1) {
        Log::Warning("Stored " + std::string(kQuestUpdateKey) + " " + std::to_string(updates) +
                     " is out of range; it counts as 1");
        store_.SetInt(kQuestUpdateKey, 1);
    }
    if (updates < 1) {
        if (store_.HasKey(kQuestKey)) {
            Log::Message("Quest reset =======");
            // The deletion and the marker go out in the same save, so the reset doesn't repeat on
            // the next start.
            store_.DeleteKey(kQuestKey);
            store_.SetInt(kQuestUpdateKey, 1);
            store_.Save();
        } else {
            store_.SetInt(kQuestUpdateKey, 1);  // goes with the first save
        }
    }
    // Built before the record is read, because the fresh lists serve as the defaults for whatever
    // it lacks.
    MakeQuests();
    if (!store_.HasKey(kQuestKey)) return;  // stored with the first save
    const QuestData fresh = ToData();
    std::vector<std::string> problems;
    QuestData data = ReadQuestData(store_.GetString(kQuestKey), fresh, problems);
    DailyQuests = std::move(data.DailyQuest);
    mileStoneQuests = std::move(data.MilestoneQuest);
    if (problems.empty()) return;
    // One line for the lot; the stored text stays until the next save replaces it.
    constexpr size_t kNamedProblems = 8;
    // Names at most eight problems: with 11 of them the line ends in "and 3 more".
    std::string line = "Stored quests read with defaults where they could not be read:";
    for (size_t i = 0; i < problems.size() && i < kNamedProblems; ++i) line += (i == 0 ? " " : "; ") + problems[i];
    if (problems.size() > kNamedProblems) line += "; and " + std::to_string(problems.size() - kNamedProblems) + " more";
    Log::Warning(line);
}

Quest QuestManager::GetQuest(int32_t id, std::string Name, QuestType questType, int64_t TargetValue, int64_t Bonus,
                             Varient tableType) {
    // AchievedValue and isCompleted keep their initial 0 and false, so each quest made here starts
    // without progress.
    Quest q;
    q.id = id;
    q.Name = std::move(Name);
    q.questType = questType;
    q.TargetValue = TargetValue;
    q.Bonus = Bonus;
    q.tableType = tableType;
    return q;
}

void QuestManager::MakeQuests() {
    using QT = QuestType;
    using V = Varient;
    // The order matters, as stored entry i is read over entry i here. Stored fields win over this
    // table, so a changed target or bonus doesn't reach a player whose record already holds that
    // field.
    DailyQuests = {
        GetQuest(0, "Play Quick mode for 20 times", QT::PlayGame, 20, 1500, V::Quick),
        GetQuest(1, "Play Classic mode for 20 times", QT::PlayGame, 20, 1000, V::Classic),
        GetQuest(2, "Play Solo mode for 20 times", QT::PlayGame, 20, 800, V::Solo),
        GetQuest(3, "Play Mirror mode 20 times", QT::PlayGame, 20, 900, V::Mirror),
        GetQuest(4, "Play Suicide mode 20 times", QT::PlayGame, 20, 900, V::Suicide),
        GetQuest(5, "Play Whiz mode 20 times", QT::PlayGame, 20, 900, V::Whiz),
        GetQuest(6, "Won any games for 10 times", QT::WonGame, 10, 1200, V::Classic),
        GetQuest(7, "Watch video for 5 times", QT::WatchVideo, 5, 1000, V::Classic),
        GetQuest(8, "Bet Chips", QT::PlayGameChips, 50000, 2000, V::Classic),
        GetQuest(9, "Won Chips", QT::WonGameChips, 20000, 1500, V::Classic),
        GetQuest(10, "Share game with your 5 friends & get coins", QT::ShareGame, 5, 5000, V::Classic),
    };
    mileStoneQuests = {
        GetQuest(0, "Play Quick mode for 50 times", QT::PlayGame, 50, 5000, V::Quick),
        GetQuest(1, "Play Classic mode for 40 times", QT::PlayGame, 40, 4000, V::Classic),
        GetQuest(2, "Play Solo mode for 30 times", QT::PlayGame, 30, 3000, V::Solo),
        GetQuest(3, "Play Mirror mode 35 times", QT::PlayGame, 35, 3500, V::Mirror),
        GetQuest(4, "Play Suicide mode 35 times", QT::PlayGame, 35, 3500, V::Suicide),
        GetQuest(5, "Play Whiz mode 40 times", QT::PlayGame, 40, 4000, V::Whiz),
        GetQuest(6, "Won any games for 20 times", QT::WonGame, 20, 5000, V::Classic),
        GetQuest(7, "Watch video for 15 times", QT::WatchVideo, 15, 3000, V::Classic),
        GetQuest(8, "Bet Chips", QT::PlayGameChips, 150000, 5000, V::Classic),
        GetQuest(9, "Won Chips", QT::WonGameChips, 50000, 2500, V::Classic),
    };
}

void QuestManager::UpdateQuest(QuestType questType, int64_t value, Varient tableType) {
    for (auto* list : {&DailyQuests, &mileStoneQuests}) {
        // Type and variant must both match, and only the first match in a list moves. PlayGame
        // with Quick advances quest 0 in both fresh lists, while WonGame with Quick finds nothing,
        // because the win quests are filed under Classic. A list without a match, such as the
        // milestones for ShareGame, is left as it is.
        const auto it = std::find_if(list->begin(), list->end(), [&](const Quest& q) {
            return q.questType == questType && q.tableType == tableType;
        });
        if (it != list->end()) it->AchievedValue += value;
    }
    SaveData();
}

int QuestManager::pendingQuestCount() const {
    const auto pending = [](const Quest& q) { return q.IsPending(); };
    return static_cast<int>(std::count_if(DailyQuests.begin(), DailyQuests.end(), pending) +
                            std::count_if(mileStoneQuests.begin(), mileStoneQuests.end(), pending));
}

void QuestManager::UpdateCompletedQuest(Quest& vo) {
    // The claimed flag triggers the renewal and is cleared by it, so a second call changes
    // nothing.
    if (!vo.isCompleted) return;
    vo.isCompleted = false;
    // Renewals grow both by a quarter, held below the chip limit so they never overflow.
    vo.Bonus = std::min(vo.Bonus + vo.Bonus * 25 / 100, Config::kChipLimit);
    vo.TargetValue = std::min(vo.TargetValue + vo.TargetValue * 25 / 100, Config::kChipLimit);
    vo.AchievedValue = 0;
}

void QuestManager::ResetDailyQuest() {
    // Targets and bonuses stay as they are; unlike milestones, daily quests don't grow.
    for (auto& q : DailyQuests) {
        q.AchievedValue = 0;
        q.isCompleted = false;
    }
    SaveData();
}

// Puts the record into the store without saving it, which is left to SaveData or another caller.
void QuestManager::StageData() {
    store_.SetString(kVersionKey, versionText_);
    store_.SetString(kQuestKey, DumpQuestData(ToData()));
}

void QuestManager::SaveData() {
    // Runs before staging, so quest changes made by the callback are part of the same record.
    if (onQuestsSaved) onQuestsSaved();
    StageData();
    // When set, flush takes the place of the store's own save and must do the writing itself.
    if (flush)
        flush();
    else
        store_.Save();
}

QuestRowState QuestManager::PrepareRow(Quest& quest, bool isDaily) {
    // Renewal comes first, so a claimed milestone shows its next round: with a target of 20 it
    // reads 0 / 25. A claimed daily quest stays claimed until ResetDailyQuest.
    if (!isDaily) UpdateCompletedQuest(quest);
    // Changes the quest itself, not just the text: 23 of 20 becomes 20, which also keeps the fill
    // from passing 1.
    if (quest.AchievedValue > quest.TargetValue) quest.AchievedValue = quest.TargetValue;

    QuestRowState row;
    row.NameText = quest.Name;
    row.ProgressText = FormatNumber(quest.AchievedValue) + " / " + FormatNumber(quest.TargetValue);
    row.BonusText = FormatNumber(quest.Bonus);
    // The bar moves in whole percent steps: 7 of 20 gives 35 and a fill of 0.35. A zero target
    // gives an empty bar instead of a division by zero.
    row.fill =
        quest.TargetValue == 0 ? 0.0f : static_cast<float>(quest.AchievedValue * 100 / quest.TargetValue) / 100.0f;
    // A row shows exactly one of the claimed mark, the claim button and the bonus.
    if (quest.isCompleted) {
        row.showClaimed = true;
    } else {
        row.showClaimButton = quest.AchievedValue >= quest.TargetValue;
        row.showBonus = !row.showClaimButton;
    }
    return row;
}

}  // namespace spades
