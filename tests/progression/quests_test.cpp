#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/platform/PrefsStore.h"
#include "core/Log.h"
#include "player/QuestManager.h"
#include "support/Fakes.h"

namespace spades {
namespace {

class Quests : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        store.SetInt("questUpdate", 1);  // past the one-time discard
    }
    void TearDown() override { Log::SetQuiet(false); }

    QuestManager& Started() {
        qm.Start();
        return qm;
    }
    const Quest& Daily(size_t i) const { return qm.DailyQuests.at(i); }
    const Quest& Milestone(size_t i) const { return qm.mileStoneQuests.at(i); }
    // Progress of every quest, daily list first.
    std::vector<int64_t> Progress() const {
        std::vector<int64_t> v;
        for (const auto& q : qm.DailyQuests) v.push_back(q.AchievedValue);
        for (const auto& q : qm.mileStoneQuests) v.push_back(q.AchievedValue);
        return v;
    }

    MemoryPrefsStore store;
    QuestManager qm{store, "1.4"};
};

TEST_F(Quests, NewListsAsTabled) {
    Started();
    ASSERT_EQ(qm.DailyQuests.size(), 11u);
    ASSERT_EQ(qm.mileStoneQuests.size(), 10u);
    for (size_t i = 0; i < qm.DailyQuests.size(); ++i) EXPECT_EQ(Daily(i).id, static_cast<int32_t>(i));
    for (size_t i = 0; i < qm.mileStoneQuests.size(); ++i) EXPECT_EQ(Milestone(i).id, static_cast<int32_t>(i));
    EXPECT_EQ(Daily(3).Name, "Play Mirror mode 20 times");
    EXPECT_EQ(Daily(3).tableType, Varient::Mirror);
    EXPECT_EQ(Daily(10).Name, "Share game with your 5 friends & get coins");
    EXPECT_EQ(Daily(10).questType, QuestType::ShareGame);
    EXPECT_EQ(Daily(10).Bonus, 5000);
    EXPECT_EQ(Daily(8).TargetValue, 50000);
    EXPECT_EQ(Milestone(0).Name, "Play Quick mode for 50 times");
    EXPECT_EQ(Milestone(0).TargetValue, 50);
    EXPECT_EQ(Milestone(0).Bonus, 5000);
    EXPECT_EQ(Milestone(8).TargetValue, 150000);
    EXPECT_EQ(Milestone(9).Bonus, 2500);
    EXPECT_FALSE(store.HasKey("Quest"));  // nothing stored before the first save
    EXPECT_EQ(qm.pendingQuestCount(), 0);
}

TEST_F(Quests, ReportsReachTheRightQuests) {
    Started();
    // A Whiz game starts at boot 5000.
    qm.UpdateQuest(QuestType::PlayGame, 1, Varient::Whiz);
    qm.UpdateQuest(QuestType::PlayGameChips, 5000, Varient::Classic);
    EXPECT_EQ(Daily(5).AchievedValue, 1);
    EXPECT_EQ(Milestone(5).AchievedValue, 1);
    EXPECT_EQ(Daily(8).AchievedValue, 5000);
    EXPECT_EQ(Milestone(8).AchievedValue, 5000);
    std::vector<int64_t> expected(21, 0);
    expected[5] = 1;
    expected[8] = 5000;
    expected[11 + 5] = 1;
    expected[11 + 8] = 5000;
    EXPECT_EQ(Progress(), expected);

    // A won Mirror partnership game at boot 8000.
    qm.UpdateQuest(QuestType::WonGame, 1, Varient::Classic);
    qm.UpdateQuest(QuestType::WonGameChips, 2 * 8000, Varient::Classic);
    expected[6] = expected[11 + 6] = 1;
    expected[9] = expected[11 + 9] = 16000;
    EXPECT_EQ(Progress(), expected);

    // Reports with a type or table nothing counts change nothing (but still save).
    const int saves = store.saveCount();
    qm.UpdateQuest(QuestType::WonGame, 1, Varient::Solo);
    qm.UpdateQuest(QuestType::ShareGame, 1, Varient::Quick);
    EXPECT_EQ(Progress(), expected);
    EXPECT_EQ(store.saveCount(), saves + 2);

    // Shares and videos reach only the daily list where the milestone list has none.
    qm.UpdateQuest(QuestType::ShareGame, 1, Varient::Classic);
    qm.UpdateQuest(QuestType::WatchVideo, 1, Varient::Classic);
    expected[10] = 1;
    expected[7] = expected[11 + 7] = 1;
    EXPECT_EQ(Progress(), expected);
}

TEST_F(Quests, SavedAsJsonWithFieldNamesAndReadBack) {
    Started();
    int refreshed = 0;
    qm.onQuestsSaved = [&] { ++refreshed; };
    qm.UpdateQuest(QuestType::PlayGame, 3, Varient::Quick);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(store.GetString("version"), "1.4");
    const auto j = nlohmann::ordered_json::parse(store.GetString("Quest"));
    ASSERT_TRUE(j.contains("DailyQuest") && j.contains("MilestoneQuest"));
    const auto& first = j["DailyQuest"][0];
    EXPECT_EQ(first.dump(),
              R"({"id":0,"Name":"Play Quick mode for 20 times","questType":1,"Bonus":1500,"TargetValue":20,)"
              R"("AchievedValue":3,"tableType":5,"isCompleted":false})");

    QuestManager again(store, "1.4");
    again.Start();
    EXPECT_EQ(again.ToData(), qm.ToData());
}

TEST_F(Quests, OneTimeDiscardOfAnEarlierList) {
    store.SetInt("questUpdate", 0);
    {
        QuestManager first(store, "1.4");
        first.Start();
        first.UpdateQuest(QuestType::PlayGame, 7, Varient::Classic);  // stored during the first run
    }
    Log::StartCapture();
    QuestManager second(store, "1.4");
    second.Start();
    EXPECT_NE(Log::StopCapture().find("Quest reset ======="), std::string::npos);
    EXPECT_EQ(store.GetInt("questUpdate"), 1);
    EXPECT_FALSE(store.HasKey("Quest"));
    EXPECT_EQ(second.DailyQuests.at(1).AchievedValue, 0);

    second.UpdateQuest(QuestType::PlayGame, 2, Varient::Classic);
    QuestManager third(store, "1.4");
    third.Start();
    EXPECT_EQ(store.GetInt("questUpdate"), 1);
    EXPECT_EQ(third.DailyQuests.at(1).AchievedValue, 2);
}

TEST_F(Quests, CorruptStoredListGivesFreshListsAndOneLogLine) {
    const char* stored[] = {
        "not json at all {",
        "[1, 2, 3]",
        R"({"DailyQuest": []})",
        R"({"DailyQuest": {}, "MilestoneQuest": []})",
        R"({"DailyQuest": [{"id": 0, "Name": "x", "questType": 9, "Bonus": 1, "TargetValue": 1,
            "AchievedValue": 0, "tableType": 0, "isCompleted": false}], "MilestoneQuest": []})",
        R"({"DailyQuest": [{"id": 0, "Name": "x", "questType": 1, "Bonus": "lots", "TargetValue": 1,
            "AchievedValue": 0, "tableType": 0, "isCompleted": false}], "MilestoneQuest": []})",
        R"({"DailyQuest": [{"id": 0, "Name": "x", "questType": 1, "Bonus": 1, "TargetValue": 1,
            "AchievedValue": 0, "tableType": 7, "isCompleted": false}], "MilestoneQuest": []})",
        R"({"DailyQuest": [{"id": 0, "Name": "x", "questType": 1, "Bonus": 1, "TargetValue": 1,
            "AchievedValue": 0, "tableType": 0, "isCompleted": 1}], "MilestoneQuest": []})",
        R"({"DailyQuest": [{"id": 0, "Name": "x", "questType": 1, "Bonus": 1, "TargetValue": 1.5,
            "AchievedValue": 0, "tableType": 0, "isCompleted": false}], "MilestoneQuest": []})",
        R"({"DailyQuest": [7], "MilestoneQuest": []})",
    };
    for (const char* text : stored) {
        SCOPED_TRACE(text);
        MemoryPrefsStore s;
        s.SetInt("questUpdate", 1);
        s.SetString("Quest", text);
        Log::StartCapture();
        QuestManager q(s, "1.4");
        q.Start();
        const std::string log = Log::StopCapture();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_EQ(q.DailyQuests.size(), 11u);
        EXPECT_EQ(q.mileStoneQuests.size(), 10u);
        EXPECT_EQ(s.GetString("Quest"), text);  // kept until the next save replaces it
    }
    // A stored value of another type reads as absent text: also fresh lists.
    MemoryPrefsStore s;
    s.SetInt("questUpdate", 1);
    s.SetInt("Quest", 5);
    QuestManager q(s, "1.4");
    q.Start();
    EXPECT_EQ(q.DailyQuests.size(), 11u);
}

TEST_F(Quests, MilestoneRenewal) {
    Started();
    Quest& quick = qm.mileStoneQuests[0];
    quick.AchievedValue = 50;
    quick.isCompleted = true;  // claimed
    QuestRowState row = QuestManager::PrepareRow(quick, false);
    EXPECT_EQ(quick.TargetValue, 62);
    EXPECT_EQ(quick.Bonus, 6250);
    EXPECT_EQ(quick.AchievedValue, 0);
    EXPECT_FALSE(quick.isCompleted);
    EXPECT_EQ(row.ProgressText, "0 / 62");
    EXPECT_EQ(row.BonusText, "6,250");
    EXPECT_TRUE(row.showBonus);
    EXPECT_FALSE(row.showClaimButton);

    quick.AchievedValue = 62;
    quick.isCompleted = true;
    QuestManager::PrepareRow(quick, false);
    EXPECT_EQ(quick.TargetValue, 77);
    EXPECT_EQ(quick.Bonus, 7812);

    // Not claimed: nothing renews. A claimed daily quest is never renewed by showing it.
    QuestManager::UpdateCompletedQuest(quick);
    EXPECT_EQ(quick.TargetValue, 77);
    Quest& daily = qm.DailyQuests[0];
    daily.AchievedValue = 20;
    daily.isCompleted = true;
    row = QuestManager::PrepareRow(daily, true);
    EXPECT_TRUE(daily.isCompleted);
    EXPECT_EQ(daily.TargetValue, 20);
    EXPECT_TRUE(row.showClaimed);
    EXPECT_FALSE(row.showClaimButton);
    EXPECT_FALSE(row.showBonus);
}

TEST_F(Quests, RowStates) {
    struct Case {
        int64_t achieved, target;
        bool completed;
        std::string progress;
        float fill;
        bool claimed, button, bonus;
        int64_t stored;
    };
    const Case cases[] = {
        {25, 20, false, "20 / 20", 1.0f, false, true, false, 20},  // over-counted: clamped
        {20, 20, false, "20 / 20", 1.0f, false, true, false, 20},
        {19, 20, false, "19 / 20", 0.95f, false, false, true, 19},
        {33333, 50000, false, "33,333 / 50,000", 0.66f, false, false, true, 33333},  // whole per cents
        {0, 0, false, "0 / 0", 0.0f, false, true, false, 0},
        {30, 20, true, "20 / 20", 1.0f, true, false, false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        Quest q = QuestManager::GetQuest(0, "Won Chips", QuestType::WonGameChips, c.target, 1500, Varient::Classic);
        q.AchievedValue = c.achieved;
        q.isCompleted = c.completed;
        const QuestRowState row = QuestManager::PrepareRow(q, true);
        EXPECT_EQ(row.NameText, "Won Chips");
        EXPECT_EQ(row.ProgressText, c.progress);
        EXPECT_FLOAT_EQ(row.fill, c.fill);
        EXPECT_EQ(row.showClaimed, c.claimed);
        EXPECT_EQ(row.showClaimButton, c.button);
        EXPECT_EQ(row.showBonus, c.bonus);
        EXPECT_EQ(q.AchievedValue, c.stored);
    }
}

TEST_F(Quests, BadgeCountAndDailyReset) {
    Started();
    qm.DailyQuests[1].AchievedValue = 20;
    qm.DailyQuests[6].AchievedValue = 11;
    qm.mileStoneQuests[9].AchievedValue = 50000;
    qm.DailyQuests[2].AchievedValue = 19;  // not reached
    qm.DailyQuests[3].AchievedValue = 20;
    qm.DailyQuests[3].isCompleted = true;  // claimed
    EXPECT_EQ(qm.pendingQuestCount(), 3);
    qm.DailyQuests[1].isCompleted = true;
    EXPECT_EQ(qm.pendingQuestCount(), 2);

    const int saves = store.saveCount();
    qm.ResetDailyQuest();
    EXPECT_EQ(store.saveCount(), saves + 1);
    for (const auto& q : qm.DailyQuests) {
        EXPECT_EQ(q.AchievedValue, 0);
        EXPECT_FALSE(q.isCompleted);
    }
    EXPECT_EQ(qm.mileStoneQuests[9].AchievedValue, 50000);  // milestones are never cleared
    EXPECT_EQ(qm.pendingQuestCount(), 1);
}

}  // namespace
}  // namespace spades
