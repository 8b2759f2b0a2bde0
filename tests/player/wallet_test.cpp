// The wallet: every reason's level share, the limit, the highest balance, one commit per event.
#include <gtest/gtest.h>

#include <set>

#include "app/engine/Engine.h"
#include "core/Log.h"
#include "player/GS.h"
#include "player/LevelManager.h"
#include "player/QuestManager.h"
#include "support/TestPlatform.h"

namespace spades {
namespace {

class WalletTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        gs.myProfile.myInfo.chip = 100000;
        gs.myProfile.myInfo.highestChip = 100000;
        gs.CurrentLevelChips = 0;
    }
    void TearDown() override { Log::SetQuiet(false); }

    std::string Stored(const char* key) const { return tp.prefs.GetString(key); }

    Engine engine;
    TestPlatform tp{engine};
    GS gs{engine, tp.platform()};
};

TEST_F(WalletTest, EveryReasonHasItsLevelShareAndIsOneCommit) {
    struct Case {
        ChipReason reason;
        int64_t amount;
        int64_t balance;     // after
        int64_t levelChips;  // after
    };
    const Case cases[] = {
        {ChipReason::Boot, 8000, 92000, 0},
        {ChipReason::Payout, 16000, 116000, 0},  // a result states its own share (AddLevelChips)
        {ChipReason::TimerBonus, 3000, 103000, 150},
        {ChipReason::Wheel, 2500, 102500, 0},
        {ChipReason::VideoReward, 450, 100450, 0},
        {ChipReason::FreeChips, 10000, 110000, 0},
        {ChipReason::QuestClaim, 5000, 105000, 250},
        {ChipReason::LevelUpCollect, 1000, 101000, 0},
        {ChipReason::AvatarPurchase, 600, 99400, 30},
        {ChipReason::CloudRestore, 0, 100000, 0},
    };
    std::set<ChipReason> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(RuleOf(c.reason).name);
        covered.insert(c.reason);
        EXPECT_EQ(RuleOf(c.reason).reason, c.reason);
        gs.myProfile.myInfo.chip = 100000;
        gs.CurrentLevelChips = 0;
        const int saves = tp.prefs.saveCount();
        if (RuleOf(c.reason).debit)
            EXPECT_TRUE(gs.wallet.Debit(c.reason, c.amount));
        else
            EXPECT_EQ(gs.wallet.Credit(c.reason, c.amount), c.amount);
        EXPECT_EQ(gs.myProfile.myInfo.chip, c.balance);
        EXPECT_EQ(gs.CurrentLevelChips, c.levelChips);
        EXPECT_EQ(tp.prefs.saveCount(), saves + 1);
        EXPECT_EQ(Stored("chip"), std::to_string(c.balance));
        EXPECT_EQ(Stored("CurrentLevelChips"), std::to_string(c.levelChips));
        // A movement the other way for the same reason is refused and changes nothing.
        if (RuleOf(c.reason).debit)
            EXPECT_EQ(gs.wallet.Credit(c.reason, c.amount), 0);
        else
            EXPECT_FALSE(gs.wallet.Debit(c.reason, c.amount));
        EXPECT_EQ(gs.myProfile.myInfo.chip, c.balance);
    }
    EXPECT_EQ(covered.size(), kChipRules.size());
}

TEST_F(WalletTest, TheBalanceStaysInsideTheLimitAndTheHighestFollows) {
    PlayerInfo& me = gs.myProfile.myInfo;
    gs.wallet.Credit(ChipReason::Wheel, 50000);
    EXPECT_EQ(me.highestChip, 150000);
    gs.wallet.Debit(ChipReason::Boot, 100000);
    EXPECT_EQ(me.highestChip, 150000);  // a debit never lowers it
    gs.wallet.Credit(ChipReason::LevelUpCollect, 1000);
    EXPECT_EQ(me.highestChip, 150000);

    // A debit larger than the balance takes nothing.
    EXPECT_FALSE(gs.wallet.Debit(ChipReason::AvatarPurchase, 51001));
    EXPECT_EQ(me.chip, 51000);

    me.chip = Wallet::kLimit - 10;
    EXPECT_EQ(gs.wallet.Credit(ChipReason::FreeChips, 2500), 10);
    EXPECT_EQ(me.chip, Wallet::kLimit);
    EXPECT_EQ(me.highestChip, Wallet::kLimit);
    EXPECT_EQ(Stored("chip"), std::to_string(Wallet::kLimit));

    // A restored record is held inside the range the loader accepts.
    struct Restored {
        int64_t chip, highest, wantChip, wantHighest;
    };
    for (const Restored r : {Restored{-9000, 5, 0, 5}, Restored{INT64_MAX, 0, Wallet::kLimit, Wallet::kLimit},
                             Restored{700, 90000, 700, 90000}, Restored{800, 100, 800, 800}}) {
        Wallet::Change change = gs.wallet.Begin();
        change.Restore(r.chip, r.highest);
        change.Commit();
        EXPECT_EQ(me.chip, r.wantChip);
        EXPECT_EQ(me.highestChip, r.wantHighest);
    }
}

// One event, several parts: the balance, the counters, a quest list's own save and a row of
// another record all reach the store in the one commit at the end.
TEST_F(WalletTest, AChangeHoldsEverySaveUntilItsCommit) {
    QuestManager quests(tp.prefs, "1.0");
    quests.flush = [this] { gs.SaveData(); };
    quests.Start();
    const int saves = tp.prefs.saveCount();
    {
        Wallet::Change change = gs.wallet.Begin();
        ASSERT_TRUE(change.Debit(ChipReason::Boot, 5000));
        ++gs.myProfile.statistics.partnerGamePlay;
        quests.UpdateQuest(QuestType::PlayGame, 1, Varient::Classic);
        gs.SaveData();
        {
            Wallet::Change inner = gs.wallet.Begin();  // nested: the outer one commits
            inner.Credit(ChipReason::QuestClaim, 1000);
        }
        change.Stage([](PrefsStore& prefs) { prefs.SetString("tableInProgress", "{\"hand\":1}"); });
        EXPECT_EQ(tp.prefs.saveCount(), saves);
        EXPECT_TRUE(gs.wallet.Holding());
        EXPECT_TRUE(change.Commit());
    }
    EXPECT_FALSE(gs.wallet.Holding());
    EXPECT_EQ(tp.prefs.saveCount(), saves + 1);
    EXPECT_EQ(Stored("chip"), "96000");
    EXPECT_EQ(Stored("CurrentLevelChips"), "50");
    EXPECT_EQ(tp.prefs.GetInt("partnerGamePlay"), 1);
    EXPECT_EQ(Stored("tableInProgress"), "{\"hand\":1}");

    // A change left without its commit commits as it goes, so nothing stays held.
    { Wallet::Change forgotten = gs.wallet.Begin(); }
    EXPECT_FALSE(gs.wallet.Holding());
    EXPECT_EQ(tp.prefs.saveCount(), saves + 2);
}

}  // namespace
}  // namespace spades
