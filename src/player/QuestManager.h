#pragma once
// Daily and milestone quests: counting the game's reports, claiming, renewal, storage.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Cards.h"
#include "player/Quest.h"

namespace spades {

class PrefsStore;

// How one quest row reads on the quest screen, worked out from the quest.
struct QuestRowState {
    std::string NameText;
    std::string ProgressText;  // "3 / 20"
    std::string BonusText;
    float fill = 0;  // 0..1, whole per cents
    bool showClaimed = false;
    bool showClaimButton = false;
    bool showBonus = false;
};

class QuestManager {
public:
    // store must outlive the manager. versionText is written as "version" with every save.
    QuestManager(PrefsStore& store, std::string versionText);
    ~QuestManager();
    QuestManager(const QuestManager&) = delete;
    QuestManager& operator=(const QuestManager&) = delete;

    // The one manager of the run (null before it is made).
    static QuestManager* Inst;

    std::vector<Quest> DailyQuests;
    std::vector<Quest> mileStoneQuests;

    // Called after every save; the game points it at the lobby's badge refresh
    // (UpdateQuestNotification) while the lobby exists.
    std::function<void()> onQuestsSaved;
    // The flush that carries the quests; the game points it at GS::SaveData so the chips
    // and the quests reach the store together. Unset: the store's own flush.
    std::function<void()> flush;

    // Launch: discards a list stored before the one-time reset, then loads the lists field by
    // field over fresh ones (or makes them).
    void Start();
    void MakeQuests();
    static Quest GetQuest(int32_t id, std::string Name, QuestType questType, int64_t TargetValue, int64_t Bonus,
                          Varient tableType);

    // Counts value for the first quest of that type and table type in each list, then saves.
    void UpdateQuest(QuestType questType, int64_t value, Varient tableType);
    // Quests reached and not yet claimed, both lists.
    int pendingQuestCount() const;
    // A claimed milestone comes back from zero with target and bonus 25 % higher.
    static void UpdateCompletedQuest(Quest& vo);
    void ResetDailyQuest();
    // Writes the lists to the store without flushing (a larger flush carries them).
    void StageData();
    void SaveData();
    // The lists are loaded (or made): only then may they be written.
    bool started() const { return started_; }

    // Prepares a quest for its row: renews a claimed milestone, lowers over-counted
    // progress to the target (in the list itself), and returns what the row shows.
    static QuestRowState PrepareRow(Quest& quest, bool isDaily);

    QuestData ToData() const { return {DailyQuests, mileStoneQuests}; }

    static constexpr const char* kQuestKey = "Quest";
    static constexpr const char* kQuestUpdateKey = "questUpdate";
    static constexpr const char* kVersionKey = "version";

private:
    PrefsStore& store_;
    std::string versionText_;
    bool started_ = false;
};

}  // namespace spades
