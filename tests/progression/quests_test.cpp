/*
 * Runs QuestManager over an in-memory prefs store: building the daily and milestone lists, adding
 * reported progress, saving and reading them as JSON, and preparing the rows a quest screen shows.
 * A launch is imitated by constructing another manager on the same store and calling Start, which
 * handles the "questUpdate" marker and then reads "Quest". Start leaves a readable or damaged
 * record as it is; UpdateQuest and ResetDailyQuest are what write the lists back. Tests of damaged
 * records use their own stores and count log lines, so an extra warning fails them too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/platform/PrefsStore.h"
#include "core/Config.h"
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

    // Start is not part of SetUp, so that a test can change the store or build its own managers
    // first.
    QuestManager& Started() {
        qm.Start();
        return qm;
    }
    // at() throws on a short list, which fails the test instead of reading past the end.
    const Quest& Daily(size_t i) const { return qm.DailyQuests.at(i); }
    const Quest& Milestone(size_t i) const { return qm.mileStoneQuests.at(i); }
    // Progress of every quest, daily list first.
    std::vector<int64_t> Progress() const {
        // With 11 daily quests, milestone i ends up at index 11 + i, which is how the tests below
        // address it.
        std::vector<int64_t> v;
        for (const auto& q : qm.DailyQuests) v.push_back(q.AchievedValue);
        for (const auto& q : qm.mileStoneQuests) v.push_back(q.AchievedValue);
        return v;
    }

    // The store has to come before qm: members are built in this order and destroyed in reverse,
    // and qm uses the store throughout.
    MemoryPrefsStore store;
    QuestManager qm{store, "1.4"};
};

TEST_F(Quests, NewListsAsTabled) {
    Started();
    // Asserted rather than expected, because the lines below index into both lists.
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
    // Chip quests are reported under Classic whatever table was played, so this Whiz game needs
    // two reports: one for the game, one for its chips.
    qm.UpdateQuest(QuestType::PlayGameChips, 5000, Varient::Classic);
    EXPECT_EQ(Daily(5).AchievedValue, 1);
    EXPECT_EQ(Milestone(5).AchievedValue, 1);
    EXPECT_EQ(Daily(8).AchievedValue, 5000);
    EXPECT_EQ(Milestone(8).AchievedValue, 5000);
    // Comparing all 21 values also proves that no other quest moved, such as the Classic play
    // quest at index 1.
    std::vector<int64_t> expected(21, 0);
    expected[5] = 1;
    expected[8] = 5000;
    expected[11 + 5] = 1;
    expected[11 + 8] = 5000;
    EXPECT_EQ(Progress(), expected);

    // A won Mirror partnership game at boot 8000.
    qm.UpdateQuest(QuestType::WonGame, 1, Varient::Classic);
    // The amount reported is twice the boot, 2 * 8000 = 16000, and it is added to the won-chips
    // quest of both lists.
    qm.UpdateQuest(QuestType::WonGameChips, 2 * 8000, Varient::Classic);
    expected[6] = expected[11 + 6] = 1;
    expected[9] = expected[11 + 9] = 16000;
    EXPECT_EQ(Progress(), expected);

    // Reports with a type or table nothing counts change nothing (but still save).
    const int saves = store.saveCount();
    // Both the quest type and the table have to match: won games and shares are counted under
    // Classic, so Solo and Quick find no quest.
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
    // The hook runs once per save, after one report here, so a screen can refresh from it.
    qm.onQuestsSaved = [&] { ++refreshed; };
    qm.UpdateQuest(QuestType::PlayGame, 3, Varient::Quick);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(store.GetString("version"), "1.4");
    // ordered_json keeps the fields in their stored order; plain json would sort them by name and
    // the text comparison below would not see the real order.
    const auto j = nlohmann::ordered_json::parse(store.GetString("Quest"));
    ASSERT_TRUE(j.contains("DailyQuest") && j.contains("MilestoneQuest"));
    const auto& first = j["DailyQuest"][0];
    // Fixes the stored format: field names, their order, and enums as numbers (PlayGame is 1,
    // Quick is 5). Changing any of these would make records already on a device read differently.
    EXPECT_EQ(first.dump(),
              R"({"id":0,"Name":"Play Quick mode for 20 times","questType":1,"Bonus":1500,"TargetValue":20,)"
              R"("AchievedValue":3,"tableType":5,"isCompleted":false})");

    QuestManager again(store, "1.4");
    again.Start();
    EXPECT_EQ(again.ToData(), qm.ToData());
}

TEST_F(Quests, OneTimeDiscardOfAnEarlierList) {
    // Undoes the marker set in SetUp, so that the list stored below counts as one from before the
    // discard.
    store.SetInt("questUpdate", 0);
    {
        QuestManager earlier(store, "1.3");  // lists an earlier version stored, without the marker
        // MakeQuests fills the lists without touching the store. Start would set the marker, and
        // the list could then no longer pass for an old one.
        earlier.MakeQuests();
        earlier.DailyQuests[1].AchievedValue = 7;
        store.SetString("Quest", DumpQuestData(earlier.ToData()));
    }
    Log::StartCapture();
    QuestManager second(store, "1.4");
    second.Start();
    EXPECT_NE(Log::StopCapture().find("Quest reset ======="), std::string::npos);
    EXPECT_EQ(store.GetInt("questUpdate"), 1);
    // The old record is removed and not replaced: the fresh lists exist only in memory until the
    // first save.
    EXPECT_FALSE(store.HasKey("Quest"));
    EXPECT_EQ(second.DailyQuests.at(1).AchievedValue, 0);

    // This report saves the lists while the marker is 1, so the third manager must keep the 2
    // instead of discarding again.
    second.UpdateQuest(QuestType::PlayGame, 2, Varient::Classic);
    QuestManager third(store, "1.4");
    third.Start();
    EXPECT_EQ(store.GetInt("questUpdate"), 1);
    EXPECT_EQ(third.DailyQuests.at(1).AchievedValue, 2);
}

TEST_F(Quests, CorruptStoredListGivesWholeListsAndOneLogLine) {
    // Covers broken JSON, a wrong root, missing or wrongly typed lists, and single bad fields.
    // Most of these also have too few quests, so one record can have several faults at once.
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
        // Without the marker, Start would discard the record before reading it.
        s.SetInt("questUpdate", 1);
        s.SetString("Quest", text);
        Log::StartCapture();
        QuestManager q(s, "1.4");
        q.Start();
        const std::string log = Log::StopCapture();
        // However many faults the record has, they share one warning line.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        // Missing entries are filled in, so the lists have full length even when the record held
        // one quest or none.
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

// The marker of the one-time discard: below 1 with a stored list discards it once; a new
// install sets it with its first lists, so its second launch keeps the first run's progress;
// values above 1 count as 1 and nothing overflows.
TEST_F(Quests, DiscardMarkerKeepsANewInstallsProgressAndNeverOverflows) {
    struct Case {
        // An empty optional means the key is not stored at all, which is different from a stored
        // 0.
        std::optional<int32_t> marker;
        bool listStored;
        bool discarded;
        bool warned;
    };
    const Case cases[] = {
        {std::nullopt, false, false, false},
        {std::nullopt, true, true, false},
        {0, true, true, false},
        {-5, true, true, false},
        {INT32_MIN, true, true, false},
        {1, true, false, false},
        {2, true, false, true},
        {INT32_MAX, true, false, true},
        {INT32_MAX, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.marker ? std::to_string(*c.marker) : "absent") << " " << c.listStored);
        MemoryPrefsStore s;
        if (c.marker) s.SetInt("questUpdate", *c.marker);
        if (c.listStored) {
            // Writes a list with progress 7 straight to the store, leaving the marker exactly as
            // the case set it.
            QuestManager earlier(s, "1.3");
            earlier.MakeQuests();
            earlier.DailyQuests[1].AchievedValue = 7;
            s.SetString("Quest", DumpQuestData(earlier.ToData()));
        }
        Log::StartCapture();
        QuestManager q(s, "1.4");
        q.Start();
        const std::string log = Log::StopCapture();
        // The 7 survives only where a list was stored and not discarded; otherwise the fresh list
        // starts at 0.
        EXPECT_EQ(q.DailyQuests.at(1).AchievedValue, c.listStored && !c.discarded ? 7 : 0);
        // Whatever the marker was, absent, negative or too large, Start leaves it at exactly 1.
        EXPECT_EQ(s.GetInt("questUpdate"), 1);
        EXPECT_EQ(log.find("out of range") != std::string::npos, c.warned) << log;

        // Two more launches keep what this run stores.
        q.UpdateQuest(QuestType::PlayGame, 3, Varient::Classic);
        // The value to keep is 7 + 3 = 10 after a kept list and 3 after a fresh one. A second
        // launch would show a marker that drifts from one start to the next.
        for (int launch = 0; launch < 2; ++launch) {
            QuestManager again(s, "1.4");
            again.Start();
            EXPECT_EQ(again.DailyQuests.at(1).AchievedValue, q.DailyQuests.at(1).AchievedValue) << launch;
            EXPECT_EQ(s.GetInt("questUpdate"), 1);
        }
    }
}

// The stored record is read field by field: one bad field (or entry, or list) gets its
// default and everything else is kept, milestone renewals and progress included.
TEST_F(Quests, StoredRecordIsReadFieldByField) {
    using nlohmann::json;
    QuestManager made(store, "1.4");
    made.MakeQuests();
    made.DailyQuests[1].AchievedValue = 7;
    made.DailyQuests[2].isCompleted = true;
    made.DailyQuests[2].AchievedValue = 20;
    Quest& renewed = made.mileStoneQuests[0];
    // These are the values after one renewal of 50 and 5000. They differ from the defaults, so the
    // cases can tell a kept field from a replaced one.
    renewed.TargetValue = 62;
    renewed.Bonus = 6250;
    renewed.AchievedValue = 3;
    made.mileStoneQuests[9].AchievedValue = 12345;
    made.DailyQuests[8].AchievedValue = 9000;
    const QuestData kept = made.ToData();
    // Rebuilds the lists for the defaults, so kept has to be copied before this and renewed must
    // not be used after it.
    made.MakeQuests();
    const QuestData fresh = made.ToData();

    struct Case {
        const char* what;
        // Edits the parsed JSON rather than a QuestData, since wrong types and missing fields
        // cannot be expressed in the struct.
        std::function<void(json&)> damage;
        std::function<void(QuestData&)> expect;  // applied to the kept record
    };
    const int64_t limit = Config::kChipLimit;
    // Numbers out of range are limited: -4 becomes 0, a target of 0 becomes 1, and UINT64_MAX
    // becomes the chip limit. Missing or wrongly typed fields take the value of the fresh quest at
    // the same index. Where expect does nothing, that default equals the kept value or the entry
    // is dropped. 4294967297 is 2^32 + 1, which would turn into 1 if it were narrowed before the
    // range check.
    const Case cases[] = {
        {"progress not a number", [](json& j) { j["DailyQuest"][1]["AchievedValue"] = "lots"; },
         [](QuestData& d) { d.DailyQuest[1].AchievedValue = 0; }},
        {"progress negative", [](json& j) { j["DailyQuest"][1]["AchievedValue"] = -4; },
         [](QuestData& d) { d.DailyQuest[1].AchievedValue = 0; }},
        {"progress past int64", [](json& j) { j["DailyQuest"][1]["AchievedValue"] = UINT64_MAX; },
         [limit](QuestData& d) { d.DailyQuest[1].AchievedValue = limit; }},
        {"progress a fraction", [](json& j) { j["MilestoneQuest"][9]["AchievedValue"] = 1.5; },
         [](QuestData& d) { d.MilestoneQuest[9].AchievedValue = 0; }},
        {"target zero", [](json& j) { j["MilestoneQuest"][0]["TargetValue"] = 0; },
         [](QuestData& d) { d.MilestoneQuest[0].TargetValue = 1; }},
        {"bonus missing", [](json& j) { j["MilestoneQuest"][0].erase("Bonus"); },
         [&fresh](QuestData& d) { d.MilestoneQuest[0].Bonus = fresh.MilestoneQuest[0].Bonus; }},
        {"bonus huge", [](json& j) { j["MilestoneQuest"][0]["Bonus"] = INT64_MAX; },
         [limit](QuestData& d) { d.MilestoneQuest[0].Bonus = limit; }},
        {"unknown quest type", [](json& j) { j["DailyQuest"][3]["questType"] = 9; }, [](QuestData&) {}},
        {"unknown table type", [](json& j) { j["DailyQuest"][3]["tableType"] = 77; }, [](QuestData&) {}},
        {"table type past int32", [](json& j) { j["DailyQuest"][3]["tableType"] = 4294967297LL; }, [](QuestData&) {}},
        {"claim not true/false", [](json& j) { j["DailyQuest"][2]["isCompleted"] = 1; },
         [](QuestData& d) { d.DailyQuest[2].isCompleted = false; }},
        {"name not text", [](json& j) { j["DailyQuest"][2]["Name"] = 5; }, [](QuestData&) {}},
        {"id negative", [](json& j) { j["DailyQuest"][2]["id"] = -1; }, [](QuestData& d) { d.DailyQuest[2].id = 0; }},
        {"entry not an object", [](json& j) { j["DailyQuest"][1] = 7; },
         [&fresh](QuestData& d) { d.DailyQuest[1] = fresh.DailyQuest[1]; }},
        {"milestone list not a list", [](json& j) { j["MilestoneQuest"] = "x"; },
         [&fresh](QuestData& d) { d.MilestoneQuest = fresh.MilestoneQuest; }},
        {"daily list missing", [](json& j) { j.erase("DailyQuest"); },
         [&fresh](QuestData& d) { d.DailyQuest = fresh.DailyQuest; }},
        {"daily list short", [](json& j) { j["DailyQuest"].erase(j["DailyQuest"].begin() + 5, j["DailyQuest"].end()); },
         [&fresh](QuestData& d) {
             // Entries 0 to 4 keep their progress, while 5 to 10 come from the fresh list, so the
             // 9000 stored at index 8 is lost.
             std::copy(fresh.DailyQuest.begin() + 5, fresh.DailyQuest.end(), d.DailyQuest.begin() + 5);
         }},
        {"a whole extra quest", [&kept](json& j) { j["MilestoneQuest"].push_back(j["MilestoneQuest"][1]); },
         [&kept](QuestData& d) { d.MilestoneQuest.push_back(kept.MilestoneQuest[1]); }},
        {"an incomplete extra quest",
         [](json& j) {
             // Index 10 is past the built-in milestones, so there is no default to fill the gaps
             // from and the entry is dropped.
             j["MilestoneQuest"].push_back(json{{"id", 10}});
         },
         [](QuestData&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json stored = json::parse(DumpQuestData(kept));
        c.damage(stored);
        MemoryPrefsStore s;
        s.SetInt("questUpdate", 1);
        s.SetString("Quest", stored.dump());
        Log::StartCapture();
        QuestManager q(s, "1.4");
        q.Start();
        const std::string log = Log::StopCapture();
        QuestData want = kept;
        c.expect(want);
        EXPECT_EQ(q.ToData(), want);
        // A complete extra quest is kept as it is and nothing is replaced, so this is the one case
        // without a warning.
        const bool whole = std::string_view(c.what) == "a whole extra quest";
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), whole ? 0 : 1) << log;
        EXPECT_EQ(s.GetString("Quest"), stored.dump());  // kept until the next save replaces it
    }
}

TEST_F(Quests, MilestoneRenewal) {
    Started();
    Quest& quick = qm.mileStoneQuests[0];
    quick.AchievedValue = 50;
    quick.isCompleted = true;  // claimed
    // The second argument says whether the row belongs to the daily list. With false, a claimed
    // quest is renewed before the texts are made, so the row already shows the new target.
    QuestRowState row = QuestManager::PrepareRow(quick, false);
    // Target and bonus grow by a quarter with the fraction dropped: 50 gives 62.5, so 62, and 5000
    // gives 6250.
    EXPECT_EQ(quick.TargetValue, 62);
    EXPECT_EQ(quick.Bonus, 6250);
    EXPECT_EQ(quick.AchievedValue, 0);
    // Clearing the claim along with the progress keeps the next PrepareRow from renewing the quest
    // again.
    EXPECT_FALSE(quick.isCompleted);
    EXPECT_EQ(row.ProgressText, "0 / 62");
    EXPECT_EQ(row.BonusText, "6,250");
    EXPECT_TRUE(row.showBonus);
    EXPECT_FALSE(row.showClaimButton);

    quick.AchievedValue = 62;
    quick.isCompleted = true;
    QuestManager::PrepareRow(quick, false);
    // The next step starts from the rounded values: 62 * 1.25 = 77.5 gives 77, and 6250 * 1.25 =
    // 7812.5 gives 7812.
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
        // AchievedValue after the call: PrepareRow writes the limited progress back into the
        // quest, not just into the text.
        int64_t stored;
    };
    // In each case exactly one of claimed, button and bonus is shown. 33333 / 50000 is 66.67 per
    // cent, cut to 66, so the bar is at 0.66. A target of 0 counts as reached but leaves the bar
    // empty, with no division by zero.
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
        // Prepared as a daily quest, so the claimed case stays claimed instead of being renewed.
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
    // Counts quests that are reached but not claimed, over both lists: daily 1, daily 6 and
    // milestone 9. Progress beyond the target still counts.
    EXPECT_EQ(qm.pendingQuestCount(), 3);
    qm.DailyQuests[1].isCompleted = true;
    EXPECT_EQ(qm.pendingQuestCount(), 2);

    const int saves = store.saveCount();
    qm.ResetDailyQuest();
    // The whole reset is stored with a single save, not one per quest.
    EXPECT_EQ(store.saveCount(), saves + 1);
    for (const auto& q : qm.DailyQuests) {
        EXPECT_EQ(q.AchievedValue, 0);
        EXPECT_FALSE(q.isCompleted);
    }
    EXPECT_EQ(qm.mileStoneQuests[9].AchievedValue, 50000);  // milestones are never cleared
    // Daily 6 has lost its progress, which leaves milestone 9 as the one quest waiting to be
    // claimed.
    EXPECT_EQ(qm.pendingQuestCount(), 1);
}

}  // namespace
}  // namespace spades
