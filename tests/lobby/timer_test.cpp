// The timer bonus on the virtual clock: the countdown texts, the ready state, collecting,
// the cycle of intervals and bonuses, background time, and the rating clean-up.
#include <vector>

#include "LobbyFixture.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "app/platform/PrefsStore.h"
#include "lobby/CollectPopup.h"
#include "lobby/MagicBox.h"
#include "support/Fakes.h"

namespace spades::test {
namespace {

TEST(TimerText, MinutesAndSeconds) {
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {60, "01:00"}, {59, "00:59"}, {119, "01:59"}, {120, "02:00"}, {360, "06:00"}, {0, "00:00"}, {3605, "60:05"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TimerController::FormatCountdown(seconds * kMicrosPerSecond), text) << seconds;
}

class TimerTest : public LobbyTest {
protected:
    // Big frames keep the long intervals quick; the ticks are once a second.
    void Advance(double seconds) {
        const double end = Now() + seconds;
        while (Now() < end - 1e-9) engine.Step(kStep);
    }
    // Waits for the bonus, collects it through the button and lets the next interval start.
    int64_t CollectNext(DashboardUI& lobby) {
        Advance(double(timer->_time) + 1.0);
        EXPECT_TRUE(lobby.isOpen());
        const int64_t before = Chips();
        pointer.Tap(*lobby.bonusBtn);
        const int64_t paid = Chips() - before;
        Advance(LobbyTiming::kNextInterval + 0.2);
        if (CollectPopup::Inst) CollectPopup::Inst->OnrateUsClick("submit");
        Advance(1.0);
        return paid;
    }
    static constexpr Micros kStep = 100'000;
};

TEST_F(TimerTest, FreshRunCountsDownAndCollects) {
    DashboardUI& lobby = OpenLobby();
    Chips() = 10000;
    EXPECT_EQ(lobby.bonus_txt->text, "01:00");
    RunFor(1.0);
    EXPECT_EQ(lobby.bonus_txt->text, "00:59");
    EXPECT_EQ(timer->_time, 59);

    // A press while it counts pays nothing.
    pointer.Tap(*lobby.bonusBtn);
    EXPECT_EQ(Chips(), 10000);
    EXPECT_FALSE(lobby.bonusBtn->interactable);

    Advance(59.05);
    EXPECT_EQ(timer->_time, 0);
    EXPECT_EQ(lobby.bonus_txt->text, "Collect It!");
    EXPECT_TRUE(lobby.isOpen());
    EXPECT_TRUE(lobby.bonusBtn->interactable);
    EXPECT_TRUE(lobby.glowObj->IsShown());
    RunFor(0.5);
    EXPECT_TRUE(MagicBox::Inst->Playing());

    pointer.Tap(*lobby.bonusBtn);
    EXPECT_EQ(Chips(), 12000);              // credited at once
    EXPECT_EQ(gs->CurrentLevelChips, 100);  // 5 % of 2000
    EXPECT_FALSE(lobby.isOpen());
    EXPECT_FALSE(lobby.bonusBtn->interactable);
    EXPECT_FALSE(MagicBox::Inst->Playing());
    EXPECT_EQ(MagicBox::Inst->frameIndex(), 0);
    EXPECT_EQ(timer->_time, 1);
    EXPECT_FALSE(timer->Ticking());  // a tick still due cannot reopen it

    // The counter counts up over 2 s; the 14 coins leave 0.1 s apart.
    RunFor(1.4);
    EXPECT_NE(lobby.userChip->text, "12,000");
    EXPECT_EQ(lobby.CoinsInFlight(), kCoinCount);
    RunFor(0.65);
    EXPECT_EQ(lobby.userChip->text, "12,000");
    ASSERT_NE(CollectPopup::Inst, nullptr);
    EXPECT_EQ(CollectPopup::Inst->msgText->text, "Congratulations! You got 2,000 gold coins by timer bonus.");
    EXPECT_EQ(lobby.bonus_txt->text, "Collect It!");

    // 3 s after the press the next interval starts.
    RunFor(1.0);
    EXPECT_EQ(lobby.bonus_txt->text, "02:00");
    EXPECT_EQ(timer->_index, 1);
    EXPECT_FALSE(lobby.glowObj->IsActive());
    EXPECT_FALSE(lobby.bonusBtn->interactable);
    RunFor(0.4);
    EXPECT_EQ(lobby.CoinsInFlight(), 0);
}

TEST_F(TimerTest, CycleRepeatsItsFourBonuses) {
    DashboardUI& lobby = OpenLobby();
    std::vector<int64_t> paid;
    for (int i = 0; i < 5; ++i) paid.push_back(CollectNext(lobby));
    EXPECT_EQ(paid, (std::vector<int64_t>{2000, 3000, 4000, 5000, 2000}));
    EXPECT_EQ(timer->_index, 1);
    EXPECT_EQ(lobby.bonus_txt->text.substr(0, 2), "01");  // 02:00 less the second waited
}

TEST_F(TimerTest, BackgroundTimeDoesNotCount) {
    DashboardUI& lobby = OpenLobby();
    Advance(10);
    EXPECT_EQ(lobby.bonus_txt->text, "00:50");
    timer->OnApplicationPause(true);
    Advance(600);  // ten minutes away
    timer->OnApplicationPause(false);
    EXPECT_EQ(lobby.bonus_txt->text, "00:50");
    EXPECT_EQ(timer->_time, 50);
    Advance(1.0);
    EXPECT_EQ(lobby.bonus_txt->text, "00:49");
    Advance(49.0);
    EXPECT_TRUE(lobby.isOpen());
}

TEST_F(TimerTest, RunsWhileNoLobbyIsLoadedAndTheLobbyShowsItsState) {
    Advance(61);  // still on the empty scene
    EXPECT_EQ(timer->_time, 0);
    DashboardUI& lobby = OpenLobby();
    EXPECT_EQ(lobby.bonus_txt->text, "Collect It!");
    EXPECT_TRUE(lobby.isOpen());
    EXPECT_TRUE(lobby.bonusBtn->interactable);
}

// Leaving the lobby within the 3 s after a collect must not end the cycle: the next
// interval starts from the timer itself, and the next lobby shows it counting down.
class TimerLeaveTest : public TimerTest, public ::testing::WithParamInterface<double> {};

TEST_P(TimerLeaveTest, NextIntervalStartsWhateverScreenIsUp) {
    DashboardUI& lobby = OpenLobby();
    Advance(61);
    ASSERT_TRUE(lobby.isOpen());
    pointer.Tap(*lobby.bonusBtn);
    const double collectedAt = Now();
    Advance(GetParam());
    engine.Scenes().LoadImmediately("Empty");
    engine.Step(kStep);
    ASSERT_EQ(DashboardUI::Inst, nullptr);
    Advance(collectedAt + LobbyTiming::kNextInterval + 0.05 - Now());
    EXPECT_EQ(timer->_index, 1);
    EXPECT_EQ(timer->_time, 120);
    EXPECT_TRUE(timer->Ticking());
    DashboardUI& next = OpenLobby();
    EXPECT_EQ(next.bonus_txt->text, "02:00");
    Advance(1.0);
    EXPECT_EQ(next.bonus_txt->text, "01:59");
    Advance(119.0);
    EXPECT_TRUE(next.isOpen());
}

INSTANTIATE_TEST_SUITE_P(LeaveAfterCollect, TimerLeaveTest, ::testing::Values(0.5, 2.9));

// A pause keeps the part of the second already run: the first tick after the resume comes
// after what was left of it, so pauses never lengthen the interval.
TEST_F(TimerTest, PauseKeepsThePartOfTheSecondAlreadyRun) {
    constexpr Micros kFine = 10'000;
    const auto Fine = [this](double seconds) {
        const double end = Now() + seconds;
        while (Now() < end - 1e-9) engine.Step(kFine);
    };
    DashboardUI& lobby = OpenLobby();
    Advance(5);
    for (const double ran : {0.6, 0.0, 0.95, 0.3}) {
        SCOPED_TRACE(ran);
        // Line up on a tick.
        const std::string before = lobby.bonus_txt->text;
        while (lobby.bonus_txt->text == before) engine.Step(kFine);
        const int32_t time = timer->_time;
        Fine(ran);
        EXPECT_EQ(timer->_time, time);
        timer->OnApplicationPause(true);
        Advance(30);
        timer->OnApplicationPause(false);
        const double left = 1.0 - ran;
        if (left > 0.05) {
            Fine(left - 0.03);
            EXPECT_EQ(timer->_time, time);
        }
        Fine(0.06);
        EXPECT_EQ(timer->_time, time - 1);
    }
}

// The rating clean-up at the start of a run, by the age of "rateDate".
struct CleanUpCase {
    std::string rateDate;
    bool playgamesKept, rateKept;
};

class RatingCleanUpTest : public ::testing::TestWithParam<CleanUpCase> {};

TEST_P(RatingCleanUpTest, ForgetsAnswersByAge) {
    Log::SetQuiet(true);
    const CleanUpCase& c = GetParam();
    Engine engine;
    MemoryPrefsStore prefs;
    prefs.SetString("rateDate", c.rateDate);
    prefs.SetInt("rate", 1);
    prefs.SetInt("playgames", 1);
    TimerController timer(engine, prefs, [] { return LocalDateTime{2024, 3, 10, 8, 30, 0}; });
    timer.Start();
    EXPECT_EQ(prefs.HasKey("playgames"), c.playgamesKept);
    EXPECT_EQ(prefs.HasKey("rate"), c.rateKept);
    EXPECT_EQ(prefs.HasKey("rateDate"), c.rateKept);
    if (!c.playgamesKept) {
        EXPECT_GE(prefs.saveCount(), 1);
    }
    Log::SetQuiet(false);
}

INSTANTIATE_TEST_SUITE_P(Timer, RatingCleanUpTest,
                         ::testing::Values(CleanUpCase{"2024-03-07 23:59:00", true, true},    // 3 days
                                           CleanUpCase{"2024-03-06 00:00:01", false, true},   // 4 days
                                           CleanUpCase{"2024-03-03 10:00:00", false, true},   // 7 days
                                           CleanUpCase{"2024-03-02 10:00:00", false, false},  // 8 days
                                           CleanUpCase{"03/02/2024 10:00:00 PM", false, false},
                                           CleanUpCase{"not a date", false, false}));

TEST(RatingCleanUp, NothingWithoutARateDate) {
    Engine engine;
    MemoryPrefsStore prefs;
    prefs.SetInt("playgames", 1);
    TimerController timer(engine, prefs, [] { return LocalDateTime{2024, 3, 10}; });
    timer.Start();
    EXPECT_TRUE(prefs.HasKey("playgames"));
    EXPECT_EQ(prefs.saveCount(), 0);
}

TEST(LocalDate, ParsesWrittenForms) {
    const auto t = ParseLocalDateTime(FormatLocalDateTime({2023, 12, 31, 23, 5, 9}));
    ASSERT_TRUE(t);
    EXPECT_EQ(FormatLocalDateTime(*t), "2023-12-31 23:05:09");
    EXPECT_TRUE(ParseLocalDateTime("2024-02-29"));
    EXPECT_FALSE(ParseLocalDateTime("2023-02-29 10:00:00"));
    EXPECT_FALSE(ParseLocalDateTime("2024-01-01 25:00:00"));
    EXPECT_FALSE(ParseLocalDateTime(""));
    EXPECT_EQ(DaysFromCivil(2024, 3, 1) - DaysFromCivil(2024, 2, 28), 2);
    EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
}

}  // namespace
}  // namespace spades::test
