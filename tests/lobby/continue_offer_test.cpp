// The lobby's offer of a saved game: on the popup stack, leave is the table's leave done
// once, continue seats the saved table again.
#include "LobbyFixture.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "core/Config.h"
#include "lobby/ContinueGamePopup.h"
#include "player/SavedTable.h"

namespace spades::test {
namespace {

// A Solo game at the second table after one scored hand, two robots not in the roster.
SavedTable WaitingGame() {
    SavedTable t;
    t.table = {Varient::Solo, Config::_MinValues[1], Config::_MaxValues[1], Config::_BetValues[1]};
    for (std::size_t s = 1; s < std::size_t(kSeatCount); ++s) {
        t.seats[s].player.userId = 900000 + int32_t(s);
        t.seats[s].player.username = "robot" + std::to_string(s);
        t.seats[s].player.chip = 123000 + int64_t(s);
        t.seats[s].picture = "avatar/" + std::to_string(s);
    }
    t.pot = 4 * t.table.boot_amount;
    t.game = 1;
    HandScores scored{};
    for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) scored[s].TotalPoints = int32_t(10 * s);
    t.scoredHands.push_back(scored);
    t.recordLines.push_back("{}");
    Deck deck;
    InitCards(deck);
    for (std::size_t i = 0; i < std::size_t(kDeckSize); ++i) t.deck[i] = Card(i);
    t.draws = {1, 2, 3, 4};
    return t;
}

class ContinueOfferTest : public LobbyTest {
protected:
    ContinueGamePopup& Offer() {
        fakes.prefs.SetString(kSavedTableKey, EncodeSavedTable(WaitingGame()));
        OpenLobby();
        EXPECT_TRUE(
            RunUntil([] { return ContinueGamePopup::Inst && ContinueGamePopup::Inst->popup->scale.x >= 1; }, 3.0));
        return *ContinueGamePopup::Inst;
    }
};

TEST_F(ContinueOfferTest, ShowsTheGameOnThePopupStackAndTheBackKeyLeavesNothing) {
    ContinueGamePopup& offer = Offer();
    EXPECT_EQ(engine.Modals().Top(), &offer);
    EXPECT_EQ(offer.detailText->text, "SOLO  ·  Boot 5,000\nScore 0 : 10 : 20 : 30  ·  Hand 1");
    // Leaving loses the game: never by a key on the way.
    EXPECT_TRUE(engine.Modals().Back());
    RunFor(1.0);
    EXPECT_EQ(ContinueGamePopup::Inst, &offer);
    EXPECT_TRUE(HasSavedTable(fakes.prefs));
}

TEST_F(ContinueOfferTest, LeaveIsTheTablesLeaveOnce) {
    ContinueGamePopup& offer = Offer();
    const int64_t chips = Chips();
    const Statistics statistics = gs->myProfile.statistics;
    const int commits = gs->wallet.commits();
    pointer.Tap(*offer.leaveButton);
    pointer.Tap(*offer.leaveButton);
    offer.OnButtonClick("continue");  // one answer per popup
    EXPECT_FALSE(HasSavedTable(fakes.prefs));
    EXPECT_EQ(gs->wallet.commits(), commits + 1);
    RunFor(2.0);
    EXPECT_EQ(ContinueGamePopup::Inst, nullptr);
    EXPECT_EQ(tablesOpened, 0);
    EXPECT_EQ(Chips(), chips);  // the boot stays spent, nothing else moves
    EXPECT_EQ(gs->myProfile.statistics, statistics);
    EXPECT_EQ(gs->tableToResume, nullptr);
}

TEST_F(ContinueOfferTest, ContinueSeatsTheSavedTableAgain) {
    ContinueGamePopup& offer = Offer();
    pointer.Tap(*offer.continueButton);
    ASSERT_TRUE(RunUntil([&] { return tablesOpened == 1; }, 2.0));
    const SavedTable saved = WaitingGame();
    EXPECT_EQ(gs->_tableInfo._varient, Varient::Solo);
    EXPECT_EQ(gs->_tableInfo.boot_amount, saved.table.boot_amount);
    ASSERT_EQ(gs->_playersUIInfo.size(), std::size_t(kSeatCount));
    EXPECT_EQ(gs->_playersUIInfo[0].detail, &gs->myProfile.myInfo);
    for (std::size_t s = 1; s < std::size_t(kSeatCount); ++s) {
        ASSERT_NE(gs->_playersUIInfo[s].detail, nullptr);
        EXPECT_EQ(*gs->_playersUIInfo[s].detail, saved.seats[s].player);
        EXPECT_EQ(gs->_playersUIInfo[s].pp, saved.seats[s].picture);
    }
    ASSERT_NE(gs->tableToResume, nullptr);
    EXPECT_EQ(gs->tableToResume->scoredHands.size(), 1u);
    // Still waiting in the store until the table's next safe point replaces it.
    EXPECT_TRUE(HasSavedTable(fakes.prefs));
}

// One the store cannot give back: kept aside, the player told, nothing offered.
TEST_F(ContinueOfferTest, AnUnreadableOneIsKeptAsideAndThePlayerTold) {
    fakes.prefs.SetString(kSavedTableKey, "{\"format\":1");
    OpenLobby();
    RunFor(2.0);
    EXPECT_EQ(ContinueGamePopup::Inst, nullptr);
    EXPECT_FALSE(HasSavedTable(fakes.prefs));
    EXPECT_EQ(fakes.prefs.GetString(kUnreadableTableKey), "{\"format\":1");
    ASSERT_NE(fakes.toast, nullptr);
    EXPECT_EQ(fakes.toast->CurrentText(), kTableNotRestoredText);
}

}  // namespace
}  // namespace spades::test
