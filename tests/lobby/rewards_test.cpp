// The daily wheel, free chips and the rewarded video behind them, on the virtual clock with
// real pointer taps on the real buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "LobbyFixture.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "app/engine/Tween.h"
#include "core/Helpers.h"
#include "lobby/DailyBonus.h"
#include "lobby/DailyBonusUI.h"
#include "lobby/FreeChips.h"
#include "player/QuestManager.h"
#include "services/AdNetworkSim.h"
#include "services/AdsManager.h"
#include "services/VideoAdScreen.h"

namespace spades::test {
namespace {

// Plays the daily wheel, the free chips popup and the ad service behind them from the first tap to
// the payout, on the fixture's clock, date and stored values. A test chooses its ad settings first
// and then calls StartAds. For the wheel the order is stored date, today, OpenWheel,
// SpinAndCollect; the last reads the bonuses before it taps collect, since collecting moves the
// streak on. Results are checked in the chips, the toasts and the saved preferences, which have to
// agree.
class RewardsTest : public LobbyTest {
protected:
    // The ads service as launched, after the settings a test chose.
    AdsManager& StartAds() {
        // Destroyed before the new one is made: assigning alone would build the second service
        // while the first still lives, and tear the first down after that.
        ads_.reset();
        ads_ = std::make_unique<AdsManager>(*gs);
        ads_->Start();
        Step();
        return *ads_;
    }
    void TearDown() override {
        // The service was given *gs, so it goes while the fixture's state still stands.
        ads_.reset();
        LobbyTest::TearDown();
    }
    std::unique_ptr<AdsManager> ads_;
    // Day bonus of the last SpinAndCollect, for checks made after the streak has moved on.
    int64_t dayPaid = 0;
    bool Shown(const Node* n) const { return n && n->IsShown(); }
    void TapWhenShown(Node& n) {
        ASSERT_TRUE(RunUntil([&] { return n.IsShown() && n.WorldOpacity() > 0.99f; }, 10));
        pointer.Tap(n);
        Step();
    }
    // Watches the showing video to its end (or not) and closes it.
    void WatchVideo(bool toTheEnd) {
        ASSERT_TRUE(RunUntil([] { return VideoAdScreen::Inst != nullptr; }, 5));
        if (toTheEnd) {
            ASSERT_TRUE(RunUntil([] { return VideoAdScreen::Inst->Finished(); }, 30));
        }
        // The same button closes the video in both cases; only a video that has finished pays its
        // reward.
        pointer.Tap(*VideoAdScreen::Inst->closeButton);
        Step();
        Step();
    }
    DailyBonusUI& OpenWheel() {
        // Called for its effects, not its answer: it works out timer->_Days anew from today and
        // the stored date before the wheel opens.
        timer->isAbleToCollect();
        DailyBonusUI& ui = DailyBonusUI::Open(*gs, engine.Scenes().Current()->Root());
        Step();
        return ui;
    }
    // Spins, waits for the result panel, optionally watches the video, collects.
    int64_t SpinAndCollect(bool video) {
        DailyBonusUI& ui = *DailyBonusUI::Inst;
        TapWhenShown(*ui.Spinner->spinBTN);
        // The panel can be active while its opening tween still runs, so both are awaited;
        // otherwise the tap could miss a button that is still moving.
        EXPECT_TRUE(RunUntil([&] { return ui.collectPopup->IsActive() && !Tween::IsTweening(*ui.collectPopup); }, 20));
        if (video) {
            pointer.Tap(*ui.adButton);
            Step();
            WatchVideo(true);
        }
        dayPaid = ui.DayBonus();
        const int64_t total = ui.TotalBonus();
        EXPECT_EQ(total, dayPaid + ui.Spinner->prizeValue + ui.VideoBonus());
        pointer.Tap(*ui.collectButton);
        Step();
        return total;
    }
    // The key holds the date from which the next bonus is counted; a collect writes the current
    // date over it.
    void SetLaunchDate(const char* text) { fakes.prefs.SetString(DailyBonus::kLaunchDateKey, text); }
};

TEST(DailyBonusRules, SectorBoundariesAreMultiplesOfThirty) {
    // An angle on an exact multiple of 30 gives sector 0, whichever sectors it lies between. Other
    // angles are brought into 0 to 360 and divided by 30, dropping the fraction: 90.1 gives 3,
    // -0.5 becomes 359.5 and gives 11, 390.5 becomes 30.5 and gives 1.
    const struct {
        double z;
        int sector;
    } cases[] = {
        {0, 0},    {15, 0},  {30.0, 0},   {30.5, 1}, {59.9, 1},  {60, 0},
        {90.1, 3}, {330, 0}, {359.9, 11}, {360, 0},  {-0.5, 11}, {390.5, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(DailyBonus::SectorAt(c.z), c.sector) << c.z;
}

TEST_F(RewardsTest, EligibleFromTheNextCalendarDay) {
    // Calendar days count, not hours: nearly 24 hours within the 10th give 0, two minutes across
    // midnight give 1, and noon on the 7th to nine on the 10th, less than 72 hours, gives 3. A
    // days value of -1 asks only for a very large count.
    const struct {
        const char* stored;
        LocalDateTime today;
        bool due;
        int days;
    } cases[] = {
        {"2024-03-09 23:59:00", {2024, 3, 10, 0, 1, 0}, true, 1},  // one minute after midnight
        {"2024-03-10 00:00:01", {2024, 3, 10, 23, 59, 0}, false, 0},
        {"2024-03-07 12:00:00", {2024, 3, 10, 9, 0, 0}, true, 3},
        {"garbage", {2024, 3, 10, 9, 0, 0}, true, -1},  // long ago
    };
    for (const auto& c : cases) {
        SetLaunchDate(c.stored);
        today = c.today;
        EXPECT_EQ(timer->isAbleToCollect(), c.due) << c.stored;
        if (c.days >= 0) {
            EXPECT_EQ(timer->_Days, c.days) << c.stored;
        } else {
            // 700000 days are more than 1900 years, so an unreadable date makes the bonus due
            // instead of blocking it.
            EXPECT_GT(timer->_Days, 700000);
        }
    }
    fakes.prefs.DeleteKey(DailyBonus::kLaunchDateKey);  // first launch: written now, not due
    EXPECT_FALSE(timer->isAbleToCollect());
    EXPECT_TRUE(fakes.prefs.HasKey(DailyBonus::kLaunchDateKey));
}

TEST_F(RewardsTest, SevenDayStreakThenAGap) {
    StartAds();
    OpenLobby();
    SetLaunchDate("2024-03-09 08:00:00");
    const int64_t start = Chips();
    int64_t paid = 0;
    std::set<int> sectors;
    // Eight days in a row pay day bonuses 0..6 and then 0 again.
    for (int day = 0; day < 8; ++day) {
        // The dates run from 10 to 17 March, each one day after the last collect; day % 7 brings
        // the eighth back to position 0.
        today = {2024, 3, 10 + day, 9, 0, 0};
        ASSERT_TRUE(timer->isAbleToCollect());
        DailyBonusUI& ui = OpenWheel();
        EXPECT_EQ(ui.DayBonus(), DailyBonus::kDaysBonus[size_t(day % 7)]) << day;
        const int64_t total = SpinAndCollect(false);
        EXPECT_EQ(dayPaid, DailyBonus::kDaysBonus[size_t(day % 7)]);
        EXPECT_EQ(ui.Spinner->prizeValue, DailyBonus::kPrizes[size_t(DailyBonus::SectorAt(ui.Spinner->Angle()))]);
        // The stop lies inside a sector, not on a boundary.
        EXPECT_GT(std::fmod(ui.Spinner->Angle(), 30.0f), 5.0f);
        EXPECT_LT(std::fmod(ui.Spinner->Angle(), 30.0f), 25.0f);
        sectors.insert(ui.Spinner->index);
        EXPECT_EQ(fakes.toast->CurrentText(), FormatN0(total) + " added to your account.");
        paid += total;
        EXPECT_EQ(Chips(), start + paid);
        EXPECT_FALSE(timer->isAbleToCollect()) << "collected today";
        ui.Destroy();
        Step();
    }
    // Eight collects starting from position 0: 8 % 7 = 1.
    EXPECT_EQ(gs->dailyBonusDay, 1);
    EXPECT_GT(sectors.size(), 2u) << "the draw decides the prize";
    // A skipped day: position 0, and the collect's advance is undone that day, so the next
    // day pays position 0 once more.
    today = {2024, 3, 19, 9, 0, 0};
    // The last collect was on the 17th, two days back, so the streak is broken.
    ASSERT_TRUE(timer->isAbleToCollect());
    EXPECT_EQ(OpenWheel().DayBonus(), DailyBonus::kDaysBonus[0]);
    SpinAndCollect(false);
    EXPECT_EQ(gs->dailyBonusDay, 0);
    // Stored so by the collect itself: a kill right after it finds position 0, not 1.
    EXPECT_EQ(fakes.prefs.GetInt(PrefKey::kDailyBonusDay, -1), 0);
    DailyBonusUI::Inst->Destroy();
    Step();
    today = {2024, 3, 20, 9, 0, 0};
    ASSERT_TRUE(timer->isAbleToCollect());
    EXPECT_EQ(OpenWheel().DayBonus(), DailyBonus::kDaysBonus[0]);
    SpinAndCollect(false);
    // The 20th is one day after the last collect, so there is no gap and this time the advance
    // from 0 to 1 stays.
    EXPECT_EQ(gs->dailyBonusDay, 1);
}

TEST_F(RewardsTest, WheelVideoBonusJoinsTheTotalOnce) {
    StartAds();
    OpenLobby();
    SetLaunchDate("2024-03-09 08:00:00");
    DailyBonusUI& ui = OpenWheel();
    const int64_t before = Chips();
    // A video has to load first; without one the ad button would have nothing to show.
    ASSERT_TRUE(RunUntil([] { return AdsManager::Inst->isRewardAdAvailable(); }, 10));
    const int64_t total = SpinAndCollect(true);
    EXPECT_GT(ui.VideoBonus(), 0);
    EXPECT_FALSE(ui.adButton->IsShown());
    EXPECT_EQ(total, dayPaid + ui.Spinner->prizeValue + ui.VideoBonus());
    EXPECT_EQ(Chips(), before + total);
    EXPECT_EQ(fakes.toast->CurrentText(), FormatN0(total) + " added to your account.");
    EXPECT_EQ(fakes.prefs.GetInt(PrefKey::kDailyBonusDay, -1), 1);  // saved with the credit
    // The collect stores today as the new date, which ends eligibility until tomorrow.
    EXPECT_EQ(fakes.prefs.GetString(DailyBonus::kLaunchDateKey), FormatLocalDateTime(today));
    // The closing panel's continue closes the screen over the lobby.
    TapWhenShown(*ui.skipButton);
    EXPECT_TRUE(RunUntil([] { return DailyBonusUI::Inst == nullptr; }, 5));
}

// Quitting between the spin and the collect buys no second spin: the drawn prize and the
// video bonus are kept when they are drawn, and the next launch shows them to collect.
TEST_F(RewardsTest, QuitBetweenSpinAndCollectKeepsTheDrawnPrize) {
    StartAds();
    OpenLobby();
    SetLaunchDate("2024-03-09 08:00:00");
    DailyBonusUI* ui = &OpenWheel();
    ASSERT_TRUE(RunUntil([] { return AdsManager::Inst->isRewardAdAvailable(); }, 10));
    TapWhenShown(*ui->Spinner->spinBTN);
    ASSERT_TRUE(RunUntil([&] { return ui->collectPopup->IsActive() && !Tween::IsTweening(*ui->collectPopup); }, 20));
    pointer.Tap(*ui->adButton);
    Step();
    WatchVideo(true);
    const int32_t prize = ui->Spinner->prizeValue, video = ui->VideoBonus();
    ASSERT_GT(video, 0);
    // The default of -1 tells a missing key from sector 0.
    EXPECT_EQ(fakes.prefs.GetInt(DailyBonus::kDrawnSectorKey, -1), ui->Spinner->index);
    EXPECT_EQ(fakes.prefs.GetInt(DailyBonus::kDrawnVideoBonusKey), video);
    const int64_t before = Chips();
    ui->Destroy();  // the game quits here
    Step();

    // Still due, because the date is written by the collect and not by the spin.
    ASSERT_TRUE(timer->isAbleToCollect());
    ui = &OpenWheel();
    // The reopened wheel stands at the stored sector with its spin button off, and the result
    // panel comes up without a tap.
    EXPECT_FALSE(ui->Spinner->spinBTN->interactable);
    EXPECT_EQ(ui->Spinner->prizeValue, prize);
    EXPECT_EQ(DailyBonus::SectorAt(ui->Spinner->Angle()), ui->Spinner->index);
    EXPECT_EQ(ui->VideoBonus(), video);
    EXPECT_FALSE(ui->adButton->IsShown());
    ASSERT_TRUE(RunUntil([&] { return ui->collectPopup->IsActive() && !Tween::IsTweening(*ui->collectPopup); }, 20));
    EXPECT_EQ(ui->wheelBonus->text, GS::FormatNumber(prize));
    const int64_t day = ui->DayBonus();
    pointer.Tap(*ui->collectButton);
    Step();
    EXPECT_EQ(Chips(), before + day + prize + video);
    // Both keys must go with the payout, or the next opening would offer the same prize again.
    EXPECT_FALSE(fakes.prefs.HasKey(DailyBonus::kDrawnSectorKey));
    EXPECT_FALSE(fakes.prefs.HasKey(DailyBonus::kDrawnVideoBonusKey));

    // Kept values that are not the wheel's are dropped with a line, and the wheel spins anew.
    for (const int32_t sector : {12, -1}) {
        ui->Destroy();
        Step();
        // Sectors run from 0 to 11, so 12 and -1 are the nearest values outside.
        fakes.prefs.SetInt(DailyBonus::kDrawnSectorKey, sector);
        ui = &OpenWheel();
        EXPECT_TRUE(ui->Spinner->spinBTN->interactable);
        EXPECT_FALSE(fakes.prefs.HasKey(DailyBonus::kDrawnSectorKey));
    }
}

TEST_F(RewardsTest, FreeChipsPayOnlyForAVideoWatchedToItsEnd) {
    StartAds();
    DashboardUI& lobby = OpenLobby();
    pointer.Tap(*lobby.freeChipsBtn);
    Step();
    ASSERT_NE(FreeChips::Inst, nullptr);
    FreeChips& popup = *FreeChips::Inst;
    ASSERT_TRUE(RunUntil([] { return AdsManager::Inst->isRewardAdAvailable(); }, 10));
    const int64_t before = Chips();

    TapWhenShown(*popup.watchButton);
    WatchVideo(false);  // closed early: nothing but a word why, the popup stays
    EXPECT_EQ(Chips(), before);
    EXPECT_TRUE(fakes.toast->IsShowing());
    EXPECT_EQ(fakes.toast->CurrentText(), kVideoClosedEarly);
    ASSERT_EQ(FreeChips::Inst, &popup);

    ASSERT_TRUE(RunUntil([] { return AdsManager::Inst->isRewardAdAvailable(); }, 10));
    TapWhenShown(*popup.watchButton);
    WatchVideo(true);
    const int64_t reward = Chips() - before;
    // The reward must be one of the entries 0 to kFreeChipsDrawLast. The + 1 gives the end of the
    // searched range, which find returns when nothing matches.
    EXPECT_NE(std::find(kFreeChipsTable.begin(), kFreeChipsTable.begin() + kFreeChipsDrawLast + 1, reward),
              kFreeChipsTable.begin() + kFreeChipsDrawLast + 1);
    EXPECT_TRUE(RunUntil([] { return FreeChips::Inst == nullptr; }, 5));
    EXPECT_EQ(fakes.toast->CurrentText(), FormatN0(reward) + " bonus coins added");
    // The slot still holds the closed popup's action: a later video pays nothing twice.
    AdsManager::Inst->OnReward_CompleteCallback();
    EXPECT_EQ(Chips(), before + reward);
    // Chips are saved as text, and the saved amount must match the one in memory.
    EXPECT_EQ(gs->prefs.GetString(PrefKey::kChip), std::to_string(before + reward));
}

TEST_F(RewardsTest, NoVideoAnywhereShowsTheToast) {
    // The two networks are left without a video in different ways: the primary has none to offer,
    // the secondary fails while loading.
    fakes.settings.Set("adPrimaryFill", 0.0);
    fakes.settings.Set("adSecondaryFailure", "load");
    StartAds();
    DashboardUI& lobby = OpenLobby();
    pointer.Tap(*lobby.freeChipsBtn);
    Step();
    RunFor(5);
    const int64_t before = Chips();
    TapWhenShown(*FreeChips::Inst->watchButton);
    EXPECT_EQ(fakes.toast->CurrentText(), kVideoNotAvailable);
    EXPECT_EQ(VideoAdScreen::Inst, nullptr);
    EXPECT_EQ(Chips(), before);
}

TEST_F(RewardsTest, PriorityPicksTheFirstNetworkAndFallsBack) {
    const struct {
        const char* priority;
        double primaryFill;
        double secondaryFill;
        const char* expect;
    } cases[] = {
        {"primary", 1, 1, "Primary network"},
        {"primary", 0, 1, "Secondary network"},
        {"secondary", 1, 1, "Secondary network"},
        {"secondary", 1, 0, "Primary network"},
    };
    // A fill of 1 gives the network a video and 0 leaves it without. So {"primary", 0, 1} prefers
    // the primary, finds nothing there and ends at the secondary.
    for (const auto& c : cases) {
        fakes.settings.Set("adPriority", c.priority);
        fakes.settings.Set("adPrimaryFill", c.primaryFill);
        fakes.settings.Set("adSecondaryFill", c.secondaryFill);
        AdsManager& ads = StartAds();
        RunFor(5);
        int paid = 0;
        // Takes the reward slot that a screen would otherwise fill, to count payouts: one video
        // must pay just once.
        ads.onRewardCompletCallback = [&paid] { ++paid; };
        ads.showRewardAd();
        Step();
        ASSERT_NE(VideoAdScreen::Inst, nullptr) << c.priority << c.primaryFill;
        EXPECT_NE(VideoAdScreen::Inst->FindAs<Text>("sponsor/network")->text.find(c.expect), std::string::npos);
        WatchVideo(true);
        EXPECT_EQ(paid, 1);
    }
}

TEST_F(RewardsTest, ConsentRequiredKeepsThePrimaryOffUntilAnswered) {
    fakes.settings.Set("adConsent", "required");
    // With the secondary off, isRewardAdAvailable speaks for the primary alone.
    fakes.settings.Set("adSecondaryEnabled", false);
    AdsManager& ads = StartAds();
    ASSERT_TRUE(RunUntil([] { return ConsentDialog::Inst != nullptr; }, 5));
    RunFor(5);
    // The empty optional shows that the primary has not been initialized; waiting alone must not
    // change that.
    EXPECT_FALSE(PrimaryAdNetwork::_isInitialized.has_value());
    EXPECT_FALSE(ads.isRewardAdAvailable());
    pointer.Tap(*ConsentDialog::Inst->consentButton);
    Step();
    EXPECT_TRUE(RunUntil([&] { return ads.isRewardAdAvailable(); }, 10));
    EXPECT_EQ(fakes.prefs.GetInt(ConsentService::kAnswerKey, -1), 1);
}

TEST_F(RewardsTest, ConsentErrorLeavesOnlyTheSecondary) {
    fakes.settings.Set("adConsent", "error");
    AdsManager& ads = StartAds();
    RunFor(10);
    // After an error the player is not asked, so the primary stays off, while the secondary does
    // not wait for consent.
    EXPECT_EQ(ConsentDialog::Inst, nullptr);
    EXPECT_FALSE(PrimaryAdNetwork::_isInitialized.has_value());
    EXPECT_TRUE(ads.isRewardAdAvailable());  // the secondary network
}

}  // namespace
}  // namespace spades::test
