#include <algorithm>
#include <vector>

#include "TableFixture.h"
#include "core/Helpers.h"

namespace spades::test {
namespace {

// Compares only r, g and b, with a small tolerance for float rounding.
bool SameColor(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-3 && std::abs(a.g - b.g) < 1e-3 && std::abs(a.b - b.b) < 1e-3;
}

class GestureTest : public TableTest {
protected:
    // The table is already open when a test body starts, so a setting that must be in place before
    // Open() can't be made there.
    void SetUp() override {
        TableTest::SetUp();
        Open();
    }
    // A user's turn with at least one card that may not be played.
    void ToTurnWithUnplayable() {
        // Both kinds of card must be in hand, so a test may take FindView(true) and
        // FindView(false) without checking for null.
        ASSERT_TRUE(RunToUserTurn([&] { return FindView(false) != nullptr && FindView(true) != nullptr; }, 300));
    }
    size_t TrickSize() const { return dist->FourDeckCardList.size(); }
    // Built from the base fixture's engine, which exists by then because base members are
    // constructed first.
    PointerScript pointer{engine};
};

TEST_F(GestureTest, DoubleTapOnAPlayableCardPlaysIt) {
    ToTurnWithUnplayable();
    SpadesCardCell* card = FindView(true);
    const size_t before = dist->UserCards.size();
    pointer.Tap(VisiblePoint(*card));
    EXPECT_TRUE(UsersTurn());
    pointer.Tap(VisiblePoint(*card));
    EXPECT_FALSE(UsersTurn());
    EXPECT_EQ(dist->UserCards.size(), before - 1);
    EXPECT_EQ(dist->FourDeckCardList.back(), card->_card);
    // With four cards down nobody is to play until the trick is gathered, hence -1; otherwise the
    // turn passes from seat 0 to seat 1.
    EXPECT_EQ(dist->SeatToPlay(), TrickSize() == 4 ? -1 : 1);
}

TEST_F(GestureTest, TapsOnTwoCardsDoNotPlay) {
    ASSERT_TRUE(RunToUserTurn(
        [&] {
            // Two playable cards are needed: a refused second tap would prove nothing about taps
            // on different cards.
            int playable = 0;
            for (auto* v : dist->UserCards) playable += v->interactable;
            return playable >= 2;
        },
        300));
    std::vector<SpadesCardCell*> playable;
    for (auto* v : dist->UserCards)
        if (v->interactable) playable.push_back(v);
    SpadesCardCell* a = playable[0];
    SpadesCardCell* b = playable[1];
    const size_t hand = dist->UserCards.size();
    pointer.Tap(VisiblePoint(*a));
    pointer.Tap(VisiblePoint(*b));
    EXPECT_TRUE(UsersTurn());
    EXPECT_EQ(dist->UserCards.size(), hand);
    // The second card's touch lowered the first: at most one card is up.
    EXPECT_FALSE(a->isCardUp);
}

TEST_F(GestureTest, UnplayableCardLiftsButNeverPlays) {
    ToTurnWithUnplayable();
    SpadesCardCell* card = FindView(false);
    const size_t trick = TrickSize();
    // Touch-down lifts it, the click (refused) lowers it again.
    pointer.Press(VisiblePoint(*card));
    EXPECT_TRUE(card->isCardUp);
    pointer.Release();
    EXPECT_FALSE(card->isCardUp);
    pointer.Tap(VisiblePoint(*card));  // a second touch is refused the same way; no double tap play
    engine.RunFor(0.2);
    EXPECT_FALSE(card->isCardUp);
    EXPECT_TRUE(UsersTurn());
    EXPECT_EQ(TrickSize(), trick);
    // The refused lift must leave the disabled tint, not the Selected one.
    EXPECT_TRUE(SameColor(card->color, HexToColor(gs.card_colors.NormalDisable)));
    // A swipe that starts on it plays nothing, whatever it passes over.
    pointer.Drag(VisiblePoint(*card), VisiblePoint(*card) + Vec2{0, 200});
    engine.RunFor(0.2);
    EXPECT_TRUE(UsersTurn());
    EXPECT_EQ(TrickSize(), trick);
}

TEST_F(GestureTest, SwipeFromAPlayableCardPlaysThatCard) {
    ToTurnWithUnplayable();
    SpadesCardCell* card = FindView(true);
    SpadesCardCell* other = FindView(false);
    // The swipe ends above an unplayable card, which shows that the card under the press decides
    // what is played, not the one passed later.
    pointer.Drag(VisiblePoint(*card), VisiblePoint(*other) + Vec2{0, 150}, 8);
    EXPECT_FALSE(UsersTurn());
    EXPECT_EQ(dist->FourDeckCardList.back(), card->_card);
}

TEST_F(GestureTest, SingleClickLeavesTheCardLiftedAndASecondPlaysIt) {
    ToTurnWithUnplayable();
    // The turn opened with its prompt above the hand, and it waits for the user.
    EXPECT_EQ(play->handNoticeText->text, kYourTurnText);
    engine.RunFor(5.0);
    EXPECT_FLOAT_EQ(play->handNotice->scale.x, 1);
    SpadesCardCell* card = FindView(true);
    const float rest = card->cardinitY;
    const size_t hand = dist->UserCards.size();
    pointer.Tap(VisiblePoint(*card));
    engine.RunFor(1.0);  // well past a double tap
    EXPECT_TRUE(card->isCardUp);
    // Touched: the prompt goes, and it was clear of the lifted card.
    EXPECT_FLOAT_EQ(play->handNotice->scale.x, 0);
    EXPECT_GT(play->handNotice->WorldCentre().y - play->handNotice->LayoutSize().y * 0.5f,
              card->WorldCentre().y + card->LayoutSize().y * 0.5f);
    EXPECT_FLOAT_EQ(card->position.y, rest + card->cardUpFactor);
    EXPECT_TRUE(SameColor(card->color, HexToColor(gs.card_colors.Selected)));
    EXPECT_TRUE(UsersTurn());
    EXPECT_EQ(dist->UserCards.size(), hand);
    pointer.Tap(VisiblePoint(*card));
    EXPECT_FALSE(UsersTurn());
    EXPECT_EQ(dist->UserCards.size(), hand - 1);
    EXPECT_EQ(dist->FourDeckCardList.back(), card->_card);
}

TEST_F(GestureTest, ClickOnAnUnplayableCardSaysWhyAndLowersIt) {
    ToTurnWithUnplayable();
    SpadesCardCell* card = FindView(false);
    // Taken before the tap, so the expected reason comes from the same position the click is
    // judged in.
    const TableState state = table->inPlay.StateFor(0);
    pointer.Tap(VisiblePoint(*card));
    engine.RunFor(0.3);
    EXPECT_FALSE(card->isCardUp);
    EXPECT_EQ(play->handNoticeText->text, WhyNotPlayable(state, 0, CardOf(*card->_card)));
    // With cards in the trick, the refusal is about the led suit; with trickCount 0 the user
    // leads, and only unbroken spades can be refused.
    EXPECT_EQ(play->handNoticeText->text, state.trickCount > 0 ? "Follow suit" : "Spades are not broken yet");
    EXPECT_FLOAT_EQ(play->handNotice->scale.x, 1);
    EXPECT_TRUE(UsersTurn());
}

// A card of the led suit lifted while the robots play is playable when the turn comes, and
// keeps its Selected look (the turn's re-tint once reset it to Normal).
TEST_F(GestureTest, LiftedCardKeepsItsSelectedTintWhenTheTurnComes) {
    SpadesCardCell* lifted = nullptr;
    bool checked = false;
    const double end = Now() + 300;
    // Each pass steps one frame, then either handles the user's turn or looks for a card to lift
    // while the robots play.
    while (!checked && !handOver && Now() < end) {
        Step();
        if (UsersTurn()) {
            if (lifted) {
                ASSERT_TRUE(lifted->isCardUp);
                ASSERT_TRUE(lifted->interactable);
                EXPECT_TRUE(SameColor(lifted->color, HexToColor(gs.card_colors.Selected)));
                checked = true;
            } else {
                // The turn came with nothing lifted, for instance when the user leads, so any
                // legal card is played to reach a later trick.
                FindView(true)->ThrowCard();
            }
            continue;
        }
        const auto& trick = dist->FourDeckCardList;
        // A lift is useful only once a suit has been led and the trick is still open; a second
        // card is never lifted, as that would lower the first.
        if (lifted || trick.empty() || trick.size() >= 4 || dist->isDistribution) continue;
        // Seat 0 has already played to this trick, so its next turn belongs to another trick,
        // where this suit may not be playable.
        if (std::any_of(trick.begin(), trick.end(), [](const SPADESCARD* c) { return c->_deckindex == 0; })) continue;
        for (SpadesCardCell* v : dist->UserCards)
            if (v->_card && v->_card->card_type == trick.front()->card_type) {
                pointer.Tap(VisiblePoint(*v));
                lifted = v;
                break;
            }
    }
    // Fails the test if no suitable trick turned up, as the loop would otherwise end without
    // checking anything.
    EXPECT_TRUE(checked);
}

TEST_F(GestureTest, TwoTapsInOneFramePlayOneCardOnly) {
    ToTurnWithUnplayable();
    SpadesCardCell* card = FindView(true);
    const size_t hand = dist->UserCards.size();
    const size_t trick = TrickSize();
    // Events go straight to the input so that all three press and release pairs come before a
    // single Step.
    PointerInput& input = engine.Input();
    const Vec2 p = VisiblePoint(*card);
    input.Press(p);
    input.Release(p);
    input.Press(p);
    input.Release(p);
    // The second tap already plays the card; this third one must not play another from the same
    // spot.
    input.Press(p);
    input.Release(p);
    Step();
    EXPECT_EQ(dist->UserCards.size(), hand - 1);
    EXPECT_EQ(TrickSize(), trick + 1);
    EXPECT_FALSE(UsersTurn());
}

TEST_F(GestureTest, OutsideTheTurnTouchesOnlyLift) {
    ToTurnWithUnplayable();
    FindView(true)->ThrowCard();  // the robots play now
    Step();
    ASSERT_FALSE(UsersTurn());
    SpadesCardCell* card = dist->UserCards.front();
    const size_t hand = dist->UserCards.size();
    pointer.Tap(VisiblePoint(*card));
    pointer.Tap(VisiblePoint(*card));
    pointer.Drag(VisiblePoint(*card), VisiblePoint(*card) + Vec2{0, 200});
    EXPECT_EQ(dist->UserCards.size(), hand);
    // The card views and the seat's own card list must both be unchanged.
    EXPECT_EQ(play->PlayersData[0].player_cards.size(), hand);
}

TEST_F(GestureTest, TouchesDuringTheFirstDealDoNothing) {
    ASSERT_TRUE(RunUntil([&] { return dist->UserCards.size() >= 3; }, 10));
    // Confirms that the deal is still running, since the same taps are treated differently after
    // it.
    ASSERT_TRUE(dist->isDistribution);
    SpadesCardCell* card = dist->UserCards.front();
    engine.RunFor(0.6);  // it has reached its slot
    pointer.Tap(card->WorldCentre());
    pointer.Tap(card->WorldCentre());
    EXPECT_FALSE(card->isCardUp);
    EXPECT_EQ(dist->FourDeckCardList.size(), 0u);
}

// The hint shows only after four single taps since the last played card, and five
// times at most in all.
TEST_F(GestureTest, PlayHintCounters) {
    ToTurnWithUnplayable();
    SpadesCardCell* card = FindView(true);
    for (int i = 0; i < 4; ++i) {
        // Clicks are sent without a touch-down, and their times are 1 apart, so they count as
        // separate single taps.
        card->OnPointerClick(PointerEvent{PointerKind::Click, {}, {}, {}, 0, 100.0 + i, 0, false});
    }
    // The fourth tap only reaches the threshold: _Count is 4, but no showing has been recorded
    // yet.
    EXPECT_EQ(gs.prefs.GetInt("showCount", 0), 0);
    EXPECT_EQ(gs._Count, 4);
    for (int i = 0; i < 400; ++i)
        card->OnPointerClick(PointerEvent{PointerKind::Click, {}, {}, {}, 0, 200.0 + i, 0, false});
    // The 400 further clicks go far past the limit, yet the stored count stops at 5.
    EXPECT_EQ(gs.prefs.GetInt("showCount", 0), 5);
    // Shown above the hand, not over the cards.
    EXPECT_EQ(play->handNoticeText->text, kPlayHintText);
    EXPECT_GT(play->handNotice->WorldCentre().y, dist->UserCards.front()->WorldCentre().y);
    card->ThrowCard();
    // Playing a card starts the tap count again from zero.
    EXPECT_EQ(gs._Count, 0);
}

}  // namespace
}  // namespace spades::test
