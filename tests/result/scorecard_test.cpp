/*
 * Drives the scorecard on a running table by taps, swipes and direct calls, and checks which page,
 * buttons, rows and rule texts it then shows. The fixture opens a table, adds pages until the
 * wanted number is there and opens the scorecard with the score button used in play. The row tests
 * write bids and points straight into the seats, then call UpdateLatestHandeDetail, which carries
 * them to the newest page and leaves the older ones alone. Taps and swipes are followed by RunFor,
 * so that fades and page turns are over before the checks.
 */
#include "ResultFixture.h"

namespace spades::test {
namespace {

class ScorecardTest : public ResultTest {
protected:
    // A table with `pages` hands begun; the game itself waits at the bids.
    void OpenWithPages(int pages, Varient variant = Varient::Classic) {
        Open(variant);
        // The table makes the first page by itself. Waiting for it here lets the loop below count
        // from a known state.
        ASSERT_TRUE(RunUntil([&] { return score->HandCount() == 1; }, 2));
        // Starts at 1 for the page already there: with three pages asked for, two are added and
        // the label reads HAND 3.
        for (int p = 1; p < pages; ++p) score->InstantiateProfileData();
        play->onPlayingScreenButtonclick("score");
        RunFor(0.5);
    }
    ScorePager& Pager() { return score->Pager(); }
    // A positive dx drags to the right, towards earlier pages, a negative one towards later pages.
    // The drag lies evenly about the viewport's centre: 400 runs from 200 left of it to 200 right
    // of it.
    void Swipe(float dx) {
        const Vec2 centre = Pager().viewport->WorldCentre();
        pointer.Drag(centre - Vec2{dx * 0.5f, 0}, centre + Vec2{dx * 0.5f, 0}, 8);
        RunFor(0.3);
    }
    std::string Label() { return Pager().Handtxt->text; }
};

TEST_F(ScorecardTest, OpensOnTheLatestHandAndPagesByButtons) {
    OpenWithPages(3);
    ScorePager& pager = Pager();
    EXPECT_EQ(score->root->scale.x, 1);
    EXPECT_FLOAT_EQ(score->scoreCanvas->opacity, 1);
    EXPECT_EQ(Label(), "HAND 3");
    EXPECT_TRUE(pager.prevBtn->IsShown());
    EXPECT_FALSE(pager.nextBtn->IsShown());
    EXPECT_TRUE(score->_closeBtn->interactable);
    // The continue buttons belong to the end of a hand. Opened during play, the scorecard offers
    // its close button instead.
    EXPECT_FALSE(score->continueBtns[0]->IsShown());
    EXPECT_FALSE(score->continueBtns[1]->IsShown());

    pointer.Tap(*pager.prevBtn);
    RunFor(0.3);
    EXPECT_EQ(Label(), "HAND 2");
    // The scroll position runs from 0 on the first page to 1 on the last, so the middle one of
    // three stands at 1 / 2 = 0.5.
    EXPECT_NEAR(pager._scrolbar, 0.5f, 1e-3);
    EXPECT_TRUE(pager.prevBtn->IsShown());
    EXPECT_TRUE(pager.nextBtn->IsShown());
    pointer.Tap(*pager.prevBtn);
    RunFor(0.3);
    EXPECT_EQ(Label(), "HAND 1");
    EXPECT_NEAR(pager._scrolbar, 0.0f, 1e-3);
    EXPECT_FALSE(pager.prevBtn->IsShown());
}

TEST_F(ScorecardTest, SwipesTurnPagesOnlyPastTheDistance) {
    OpenWithPages(3);
    ScorePager& pager = Pager();
    Swipe(-400);  // towards the next page, already on the last
    EXPECT_EQ(pager.page, 2);
    EXPECT_EQ(Label(), "HAND 3");
    Swipe(400);
    EXPECT_EQ(pager.page, 1);
    EXPECT_EQ(Label(), "HAND 2");
    Swipe(200);  // too short
    EXPECT_EQ(pager.page, 1);
    // 300 turns the page where 200 did not, so the distance needed lies between the two.
    Swipe(-300);
    EXPECT_EQ(pager.page, 2);
    EXPECT_NEAR(pager._scrolbar, 1.0f, 1e-3);
}

TEST_F(ScorecardTest, OnePageHasNoPagingAtAll) {
    OpenWithPages(1);
    ScorePager& pager = Pager();
    EXPECT_FALSE(pager.prevBtn->IsShown());
    EXPECT_FALSE(pager.nextBtn->IsShown());
    Swipe(400);
    Swipe(-400);
    EXPECT_EQ(pager.page, 0);
    EXPECT_EQ(Label(), "HAND 1");
}

TEST_F(ScorecardTest, PartnershipRowsShowSideSumsAndHideSeatAreas) {
    OpenWithPages(2);
    auto& players = table->inPlay.SeatsForSetup();
    const std::array<int, 4> bids = {4, 2, 3, 5};
    for (size_t s = 0; s < 4; ++s) {
        players[s].handDetail.Bid = bids[s];
        // Partners get the same total because the side's last row shows it once and does not add
        // it up: 130 and 130 give 130. Bids are added: 4 + 3 and 2 + 5 both give 7.
        players[s].handDetail.TotalPoints = s % 2 == 0 ? 130 : -20;
    }
    score->UpdateLatestHandeDetail();
    const auto& rows = score->normalController->normalHandlist.back().normalPointList;
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].player1txt->text, "4");
    EXPECT_EQ(rows[0].player3txt->text, "3");
    EXPECT_EQ(rows[0].team1txt->text, "7");
    EXPECT_EQ(rows[0].team2txt->text, "7");
    EXPECT_EQ(rows[7].team1txt->text, "130");
    EXPECT_EQ(rows[7].team2txt->text, "-20");
    EXPECT_EQ(rows[5].centerTitle->text, "10-Bag Penalty");
    // The first four rows have figures by seat as well as by side. The last four have side figures
    // alone.
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(rows[size_t(k)].pointObj->ActiveInHierarchy()) << k;
    for (int k = 4; k < 8; ++k) EXPECT_FALSE(rows[size_t(k)].pointObj->ActiveInHierarchy()) << k;
    // The first page keeps the values of its own hand.
    EXPECT_EQ(score->normalController->normalHandlist.front().normalPointList[0].team1txt->text, "0");
    // To_String adds two numbers given as text. Text that is no number counts as 0, so x and 5
    // give 5.
    EXPECT_EQ(SpadesNormalPointCell::To_String("12", "-5"), "7");
    EXPECT_EQ(SpadesNormalPointCell::To_String("x", "5"), "5");
}

TEST_F(ScorecardTest, SoloRowsAreBySeat) {
    OpenWithPages(1, Varient::Solo);
    EXPECT_EQ(score->SoloScorerect->scale.x, 1);
    EXPECT_EQ(score->NormalScorerect->scale.x, 0);
    auto& players = table->inPlay.SeatsForSetup();
    // Each seat gets a different bid, 1 to 4, so a value shown in the wrong seat's column would be
    // noticed.
    for (size_t s = 0; s < 4; ++s) players[s].handDetail.Bid = int32_t(s + 1);
    score->UpdateLatestHandeDetail();
    const auto& rows = score->soloController->soloHandlist.back().soloPointList;
    EXPECT_EQ(rows[0].playertxt[3]->text, "4");
    EXPECT_EQ(rows[5].centerTitle->text, "5-Bag Penalty");
}

TEST_F(ScorecardTest, QuickHidesThePageLabel) {
    OpenWithPages(1, Varient::Quick);
    EXPECT_FALSE(score->handCounter->ActiveInHierarchy());
}

TEST_F(ScorecardTest, AtAHandsEndOnlyContinueShows) {
    Open(Varient::Classic);
    ASSERT_TRUE(RunUntil([&] { return score->HandCount() == 1; }, 2));
    // Called directly, this puts the scorecard in its end-of-hand state without a whole hand being
    // played.
    score->ScoreUpdate();
    RunFor(0.5);
    EXPECT_FALSE(score->_closeBtn->IsShown());
    EXPECT_TRUE(score->continueBtns[1]->IsShown());
    // Opened again during play, it has its close back.
    score->CloseScorecard();
    RunFor(0.5);
    play->onPlayingScreenButtonclick("score");
    RunFor(0.5);
    EXPECT_TRUE(score->_closeBtn->IsShown());
}

TEST_F(ScorecardTest, CloseDuringPlayFadesItOut) {
    OpenWithPages(1);
    pointer.Tap(*score->_closeBtn);
    RunFor(0.5);
    EXPECT_EQ(score->root->scale.x, 0);
    EXPECT_FLOAT_EQ(score->scoreCanvas->opacity, 0);
}

}  // namespace
}  // namespace spades::test

namespace spades::test {
namespace {

// A private table with house rules says so: the badge by the variant's name opens their list,
// and the scorecard and the result name them; a table at the standard rules shows none of it.
TEST_F(ScorecardTest, HouseRulesAreNamedOnTheTable) {
    // The rules are set before the table opens, so that the badge, the texts and the row titles
    // are built with them.
    gs.tableRules.bagLimit = 5;
    gs.tableRules.bagPenalty = 50;
    gs.tableRules.blindNil = false;
    OpenWithPages(1);
    const std::string named = "House rules: bags 5 cost 50, no blind nil";
    EXPECT_TRUE(play->houseRulesBadge->IsShown());
    EXPECT_EQ(score->rulesText->text, named);
    EXPECT_EQ(win->rulesText->text, named);
    EXPECT_EQ(score->normalController->normalHandlist.back().normalPointList[5].centerTitle->text, "5-Bag Penalty");

    score->CloseScorecard();
    RunFor(1.0);
    pointer.Tap(*play->houseRulesBadge);
    RunFor(0.5);
    Node* list = table->popups.FindChild("houseRulesList");
    ASSERT_NE(list, nullptr);
    // The panel's texts named line are gathered in child order, so the order of the rules is
    // checked too. Without a panel the list stays empty and the comparison fails.
    std::vector<std::string> lines;
    if (Node* panel = list->FindChild("popup"))
        for (const auto& child : panel->Children())
            if (auto* t = dynamic_cast<Text*>(child.get()); t && child->name == "line") lines.push_back(t->text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Bags: 5 cost 50", "No blind nil"}));
    pointer.Back();
    RunFor(0.5);
    EXPECT_EQ(table->popups.FindChild("houseRulesList"), nullptr);
}

TEST_F(ScorecardTest, StandardRulesShowNoBadge) {
    // Solo's own bags are these: at Solo they are no house rule.
    gs.tableRules.bagLimit = 5;
    gs.tableRules.bagPenalty = 50;
    OpenWithPages(1, Varient::Solo);
    EXPECT_FALSE(play->houseRulesBadge->IsShown());
    EXPECT_EQ(score->rulesText->text, "");
    EXPECT_EQ(win->rulesText->text, "");
}

}  // namespace
}  // namespace spades::test
