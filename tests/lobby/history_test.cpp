// The profile's HISTORY list and STATISTICS page over the lobby: the games kept, page by
// page, a game's hands opened in review above the list, and the page's figures and charts.
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "lobby/HistoryUI.h"
#include "lobby/ProfileUI.h"
#include "rules/Simulation.h"
#include "table/screens/HandReviewUI.h"
#include "ui/Charts.h"

namespace spades::test {
namespace {

class HistoryTest : public LobbyTest {
protected:
    // `games` games kept: odd ones won, each with two real hands.
    void Keep(int games) {
        TableSimulator sim(Varient::Classic, -500, 500);
        Random rng(5);
        std::vector<std::string> hands;
        for (int h = 0; h < 2; ++h) {
            HandRecord r;
            sim.PlayHand(rng, &r);
            hands.push_back(HandRecordLine(Varient::Classic, 1, h + 1, r));
        }
        for (int n = 1; n <= games; ++n) {
            HistoryGame g;
            g.variant = n % 3 ? Varient::Classic : Varient::Solo;
            g.seats = {"You", "Ann", "Bo", "Cy"};
            g.won = n % 2 == 1;
            g.balance = 1000 * n;
            g.chips = g.won ? 500 : -500;
            g.hands = hands;
            GameHistory::Write(gs->prefs, g);
        }
    }
    template <class T>
    T* Top() {
        return dynamic_cast<T*>(engine.Modals().Top());
    }
};

TEST_F(HistoryTest, TheProfileListsTheKeptGamesAndOpensOneInReviewAboveTheList) {
    Keep(GameHistory::kKept + 3);
    DashboardUI& lobby = OpenLobby();
    ProfileUI& profile = ProfileUI::Open(*gs, lobby.Root());
    RunFor(0.6);
    pointer.Tap(*profile.historyButton);
    Step();
    HistoryUI* list = Top<HistoryUI>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Games().size(), std::size_t(GameHistory::kKept));
    EXPECT_EQ(list->Games().front().id, GameHistory::kKept + 3);
    EXPECT_EQ(list->Pages(), (GameHistory::kKept + HistoryUI::kRowsPerPage - 1) / HistoryUI::kRowsPerPage);
    ASSERT_EQ(list->reviewButtons.size(), std::size_t(HistoryUI::kRowsPerPage));
    pointer.Tap(*list->nextButton);
    Step();
    EXPECT_EQ(list->Page(), 1);
    EXPECT_EQ(list->pageText->text, "2 / " + std::to_string(list->Pages()));

    pointer.Tap(*list->reviewButtons[0]);
    Step();
    HandReviewUI* review = Top<HandReviewUI>();
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->HandCount(), 2);
    EXPECT_EQ(review->HandIndex(), 0);
    pointer.Tap(*review->nextHandButton);
    Step();
    EXPECT_EQ(review->HandIndex(), 1);
    // The back key closes only the topmost: the review, then the list, then the profile.
    engine.Input().Back();
    RunFor(0.1);
    EXPECT_EQ(Top<HistoryUI>(), list);
    engine.Input().Back();
    RunFor(0.1);
    EXPECT_EQ(Top<ProfileUI>(), &profile);
}

TEST_F(HistoryTest, TheStatisticsPageCountsEachVariantAndChartsTheBalance) {
    Keep(12);
    DashboardUI& lobby = OpenLobby();
    StatisticsUI& page = StatisticsUI::Open(*gs, lobby.Root());
    Step();
    const VariantStats& classic = page.Stats()[std::size_t(Varient::Classic)];
    const VariantStats& solo = page.Stats()[std::size_t(Varient::Solo)];
    EXPECT_EQ(classic.games, 8);
    EXPECT_EQ(solo.games, 4);
    EXPECT_EQ(classic.wins + solo.wins, 6);
    ASSERT_EQ(page.Balances().size(), 12u);
    EXPECT_EQ(page.Balances().front(), 1000);  // oldest first
    EXPECT_EQ(page.Balances().back(), 12000);
    // The line rises with the balance; each bar is as tall as its rate.
    Node* area = page.Find("panel/balanceChart/area");
    ASSERT_NE(area, nullptr);
    EXPECT_LT(area->FindChild("dot0")->position.y, area->FindChild("dot11")->position.y);
    Node* bars = page.Find("panel/winChart/area");
    ASSERT_NE(bars, nullptr);
    const float classicBar = bars->FindChild("bar0")->size.y, soloBar = bars->FindChild("bar1")->size.y;
    EXPECT_NEAR(classicBar / soloBar, classic.WinRate() / solo.WinRate(), 1e-3);
    engine.Input().Back();
    RunFor(0.1);
    EXPECT_EQ(Top<StatisticsUI>(), nullptr);
}

}  // namespace
}  // namespace spades::test
