// The user's bidding turn by variant, the pre-bid choice, the texts and counters of a
// bid, and presses that must not bid.
#include "BiddingFixture.h"

namespace spades::test {
namespace {

struct PanelCase {
    const char* name;
    Varient variant;
    // By seat, the user first. A hand with fewer than 13 cards is filled up by Deal.
    std::array<std::string, 4> hands;
    std::optional<int> partnerBid;  // seat 2 bid before the user
    bool preBid;                    // the blind-nil choice comes first
    std::vector<int> enabled;       // after "see" when preBid; empty for a forced bid
    int forcedBid;                  // -1 unless the bid is set without a panel
    int nilCount;                   // partnerGameNil afterwards
};

// Seat 3 holds the ace of spades unless a case gives it to someone else.
const std::vector<PanelCase>& Cases() {
    // Classic stops at 13 less the partner's bid: after a 5 the user may bid 0 to 8. Holding the
    // ace of spades bars nil, so the range is 1 to 13; without it Quick and Solo stop at 12. A
    // partner at 13 leaves only 0, even with the ace. Solo ignores the partner's 9. Short hands
    // such as WhizFourSpades expect the spades they name, so Deal's filler, taken from the front
    // of the deck, must not bring seat 0 another.
    static const std::vector<PanelCase> cases = {
        {"ClassicPartnerAtFive", Varient::Classic, {kNoSpadesNoAce, "", "", "K-14"}, 5, true, Range(0, 8), -1, 0},
        {"ClassicAceOfSpadesNoPartnerBid",
         Varient::Classic,
         {"K-14 K-2 L-3", "", "", ""},
         std::nullopt,
         true,
         Range(1, 13),
         -1,
         0},
        {"ClassicPartnerAtThirteenWithAce", Varient::Classic, {"K-14 K-2 L-3", "", "", ""}, 13, true, {0}, -1, 0},
        {"QuickNoAce", Varient::Quick, {"L-2 K-5", "", "", "K-14"}, std::nullopt, true, Range(0, 12), -1, 0},
        {"SoloAceOfSpades", Varient::Solo, {"K-14 L-2", "", "", ""}, std::nullopt, false, Range(1, 13), -1, 0},
        {"SoloPartnerBidIgnored", Varient::Solo, {"L-2", "", "", "K-14"}, 9, false, Range(0, 12), -1, 0},
        {"WhizNoSpades", Varient::Whiz, {kNoSpadesNoAce, "", "", "K-14"}, std::nullopt, false, {0}, -1, 0},
        {"WhizFourSpades", Varient::Whiz, {"K-2 K-3 K-4 K-5 L-2", "", "", "K-14"}, std::nullopt, false, {0, 4}, -1, 0},
        {"WhizAceOfSpadesBidsItsSpades",
         Varient::Whiz,
         {"K-14 K-3 K-4 L-2 L-3 L-4 L-5 L-6 L-7 L-8 L-9 L-10 L-11", "", "", ""},
         std::nullopt,
         false,
         {},
         3,
         0},
        {"SuicideAfterPartnerNil", Varient::Suicide, {"L-2", "", "", "K-14"}, 0, false, Range(4, 13), -1, 0},
        {"SuicideAfterPartnerSix", Varient::Suicide, {"L-2", "", "", "K-14"}, 6, false, {}, 0, 1},
        {"SuicidePartnerHoldsAce", Varient::Suicide, {"L-2", "", "K-14", ""}, std::nullopt, false, {}, 0, 1},
        {"SuicideUserHoldsAce", Varient::Suicide, {"K-14", "", "", ""}, std::nullopt, false, Range(4, 13), -1, 0},
        {"SuicideAceElsewhere",
         Varient::Suicide,
         {"L-2", "", "", "K-14"},
         std::nullopt,
         false,
         Range(4, 13, {0}),
         -1,
         0},
        {"MirrorNoSpades", Varient::Mirror, {kNoSpadesNoAce, "", "", "K-14"}, std::nullopt, false, {}, 0, 1},
        {"MirrorFiveSpades",
         Varient::Mirror,
         {"K-2 K-3 K-4 K-5 K-6 L-2", "", "", "K-14"},
         std::nullopt,
         false,
         {},
         5,
         0},
    };
    return cases;
}

// Whiz with the ace and Mirror force the number of spades held. Suicide forces nil after a
// partner's 6 or when the partner holds the ace and has yet to bid. After a partner's nil, or with
// the ace in the user's own hand, it offers 4 to 13; with the ace at an opponent it adds nil to
// those.
class UserPanel : public BiddingTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(UserPanel, OffersTheVariantsBids) {
    const PanelCase& c = GetParam();
    Deal(c.hands);
    // Seat 2 is the user's partner. The bid is set after Deal, which clears the seats, and before
    // StartBidding, which takes it into the hand.
    if (c.partnerBid) PresetBid(2, *c.partnerBid);
    StartBidding(c.variant, 0);

    // No frame has run yet, so everything checked in this branch must have been done inside
    // StartBidding.
    if (c.forcedBid >= 0) {
        // No panel: the bid is announced at once and the next seat's turn begins.
        EXPECT_EQ(bid->_rectTrans->scale.x, 0);
        EXPECT_TRUE(Seat(0).bid_decide);
        EXPECT_EQ(Seat(0).handDetail.Bid, c.forcedBid);
        EXPECT_EQ(bid->BidText[0]->text,
                  c.forcedBid == 0 ? std::string("Nil") : "I Bid " + std::to_string(c.forcedBid));
        EXPECT_EQ(play->player_bid[0]->text, (c.forcedBid == 0 ? "Nil 0/" : "0/") + std::to_string(c.forcedBid));
        // One bid is counted although nothing was pressed, so the turn does not wait for the user.
        EXPECT_EQ(bid->BidSelectProcedureCount, 1);
        // A forced nil counts in the user's statistics just like a chosen one; a forced 3 or 5
        // leaves the counter at 0.
        EXPECT_EQ(Stats().partnerGameNil, c.nilCount);
        return;
    }

    if (c.preBid) {
        ASSERT_TRUE(RunUntil([&] { return OptionReady(); }, 2));
        // The number panel must stay hidden while the choice is open, or the user could bid before
        // deciding to look.
        EXPECT_FALSE(bid->Bid_Selection->IsShown());
        pointer.Tap(*bid->seeButton);
    }
    ASSERT_TRUE(RunUntil([&] { return SelectionReady(); }, 2));
    // EnabledBids goes up from 0, so the expected lists must be ascending too; that is why Range
    // puts the extra nil in front of 4 to 13.
    EXPECT_EQ(EnabledBids(), c.enabled);
    // Opening the panels and pressing "see" must not count as a bid or as a nil.
    EXPECT_EQ(bid->BidSelectProcedureCount, 0);
    EXPECT_EQ(Stats().partnerGameNil, 0);
}

INSTANTIATE_TEST_SUITE_P(Variants, UserPanel, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The rule that decided is said where the user looks: on the panel, or in a note when no
// panel opens.
struct ReasonCase {
    const char* name;
    Varient variant;
    std::array<std::string, 4> hands;
    std::optional<int> partnerBid;
    const char* reason;
};

class BidReason : public BiddingTest, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(BidReason, SaysWhy) {
    const ReasonCase& c = GetParam();
    Deal(c.hands);
    if (c.partnerBid) PresetBid(2, *c.partnerBid);
    StartBidding(c.variant, 0);
    // StartBidding leaves the bidding's root at scale 0 when the bid was forced and at 1 when a
    // panel is to open, so the scale tells the two kinds of case apart.
    if (bid->_rectTrans->scale.x == 0) {  // forced: no panel
        EXPECT_EQ(bid->noteText->text, c.reason);
        // The text is set at once, but the note grows to full size over some frames.
        ASSERT_TRUE(RunUntil([&] { return bid->Bid_Note->scale.x == 1; }, 1));
        EXPECT_TRUE(bid->Bid_Note->IsShown());
        // It leaves on its own once read.
        ASSERT_TRUE(RunUntil([&] { return bid->Bid_Note->scale.x == 0; }, BidTiming::kNoteShown + 1));
    } else {
        ASSERT_TRUE(RunUntil([&] { return SelectionReady(); }, 2));
        EXPECT_EQ(bid->selectionHint->text, c.reason);
        // With a panel open the reason stands there, and the note must stay closed so it is not
        // said twice.
        EXPECT_EQ(bid->Bid_Note->scale.x, 0);
    }
}

// The numbers in the texts come from each case: three spades named in WhizAce, five in Mirror,
// four in WhizChoice, and the partner's preset 6 in SuicidePartnerSix. SoloAce and WhizChoice open
// a panel and are checked on its hint; the other four are forced and checked on the note.
INSTANTIATE_TEST_SUITE_P(Variants, BidReason,
                         ::testing::Values(ReasonCase{"WhizAce",
                                                      Varient::Whiz,
                                                      {"K-14 K-3 K-4 L-2", "", "", ""},
                                                      std::nullopt,
                                                      "Whiz: you hold the A\u2660, so you bid your 3 spades"},
                                           ReasonCase{"Mirror",
                                                      Varient::Mirror,
                                                      {"K-2 K-3 K-4 K-5 K-6 L-2", "", "", "K-14"},
                                                      std::nullopt,
                                                      "Mirror: you bid your 5 spades"},
                                           ReasonCase{"SuicidePartnerSix",
                                                      Varient::Suicide,
                                                      {"L-2", "", "", "K-14"},
                                                      6,
                                                      "Suicide: your partner bid 6, so you bid Nil"},
                                           ReasonCase{"SuicidePartnerAce",
                                                      Varient::Suicide,
                                                      {"L-2", "", "K-14", ""},
                                                      std::nullopt,
                                                      "Suicide: your partner bids, you bid Nil"},
                                           ReasonCase{"SoloAce",
                                                      Varient::Solo,
                                                      {"K-14 L-2", "", "", ""},
                                                      std::nullopt,
                                                      "Nil is not allowed while you hold the A\u2660"},
                                           ReasonCase{"WhizChoice",
                                                      Varient::Whiz,
                                                      {"K-2 K-3 K-4 K-5 L-2", "", "", "K-14"},
                                                      std::nullopt,
                                                      "Whiz: bid Nil or your 4 spades"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BiddingTest, PanelSlidesInAfterItsDelayAndBidButtonsAreLabelled) {
    Deal({"K-14", "", "", ""});
    StartBidding(Varient::Solo, 0);
    // The root is shown at once, while the panel itself waits off to the side until its delay is
    // over.
    EXPECT_EQ(bid->_rectTrans->scale.x, 1);
    EXPECT_EQ(bid->Bid_Selection->position.x, BidLayout::kSelectionExitX);
    // Just before the delay ends the panel must not have moved at all.
    RunFor(BidTiming::kPanelInDelay - 0.05);
    EXPECT_EQ(bid->Bid_Selection->position.x, BidLayout::kSelectionExitX);
    ASSERT_TRUE(RunUntil([&] { return bid->Bid_Selection->position.x == 0; }, 1));
    // A button's index is the bid it makes, with 0 labelled as nil.
    EXPECT_EQ(bid->bidButtons[0]->FindAs<Text>("label")->text, "NIL");
    EXPECT_EQ(bid->bidButtons[13]->FindAs<Text>("label")->text, "13");
    // A disabled bid is drawn dimmer than an enabled one.
    EXPECT_LT(bid->bidButtons[0]->DrawColor().a, bid->bidButtons[1]->DrawColor().a);
}

TEST_F(BiddingTest, ChosenBidIsAnnouncedAndThePanelLeaves) {
    Deal({"K-14", "", "", ""});
    StartBidding(Varient::Classic, 0);
    ASSERT_TRUE(RunUntil([&] { return OptionReady(); }, 2));
    pointer.Tap(*bid->seeButton);
    ASSERT_TRUE(RunUntil([&] { return SelectionReady(); }, 2));
    // The test runs no frames between this tap and the checks on the bid, so the press itself must
    // record the bid, fill the texts and pass the turn; only the bubble and the panel's exit take
    // time.
    pointer.Tap(*bid->bidButtons[4]);
    // The turn has passed to seat 1.
    EXPECT_TRUE(dist->glowimages[1]->IsActive());
    EXPECT_FALSE(dist->glowimages[0]->IsActive());
    EXPECT_EQ(Seat(0).handDetail.Bid, 4);
    EXPECT_FALSE(Seat(0).isBidnil);
    EXPECT_EQ(bid->BidText[0]->text, "I Bid 4");
    EXPECT_EQ(play->player_bid[0]->text, "0/4");
    EXPECT_EQ(bid->BidSelectProcedureCount, 1);
    // The bubble opens, then closes after its second of real time.
    ASSERT_TRUE(RunUntil([&] { return bid->BidLabel[0]->scale.x == 1; }, 0.5));
    ASSERT_TRUE(RunUntil([&] { return bid->_rectTrans->scale.x == 0; }, 0.5));
    // Once the root has closed, the panel is back at its starting place, where the next opening
    // expects it.
    EXPECT_EQ(bid->Bid_Selection->position.x, BidLayout::kSelectionExitX);
    ASSERT_TRUE(RunUntil([&] { return bid->BidLabel[0]->scale.x == 0; }, 1.5));
    EXPECT_GE(Now(), BidTiming::kBubbleShown);
}

TEST_F(BiddingTest, NilBidCountsInTheVariantsCounter) {
    // Seat 3 takes the ace of spades, since Solo would bar nil if the user held it.
    Deal({"L-2", "", "", "K-14"});
    StartBidding(Varient::Solo, 0);
    ASSERT_TRUE(RunUntil([&] { return SelectionReady(); }, 2));
    pointer.Tap(*bid->bidButtons[0]);
    // Solo keeps its own nil counter, so the partner-game one must stay at 0.
    EXPECT_EQ(Stats().soloGameNil, 1);
    EXPECT_EQ(Stats().partnerGameNil, 0);
    EXPECT_EQ(bid->BidText[0]->text, "Nil");
}

TEST_F(BiddingTest, BlindNilTextsAndCounter) {
    Deal({"L-2", "", "", "K-14"});
    StartBidding(Varient::Classic, 0);
    ASSERT_TRUE(RunUntil([&] { return OptionReady(); }, 2));
    pointer.Tap(*bid->blindNilButton);
    // A blind nil and an ordinary nil are both a bid of 0; this flag is what tells them apart.
    EXPECT_TRUE(Seat(0).isBidnil);
    EXPECT_EQ(Seat(0).handDetail.Bid, 0);
    EXPECT_EQ(bid->BidText[0]->text, "I Bid Nil");
    // The double zero marks the blind nil, where an ordinary one reads "Nil 0/0".
    EXPECT_EQ(play->player_bid[0]->text, "0/00");
    // Exactly one of the two counters moves: a blind nil is not counted as an ordinary nil as
    // well.
    EXPECT_EQ(Stats().partnerGameBlindNil, 1);
    EXPECT_EQ(Stats().partnerGameNil, 0);
    ASSERT_TRUE(RunUntil([&] { return bid->_rectTrans->scale.x == 0; }, 1));
    EXPECT_FALSE(bid->Bid_Option->IsActive());
    // Tricks taken later keep the blind nil's mark.
    Seat(0).handDetail.Made = 3;
    // Redraws the counter from the seat's data: 3 made against a blind nil gives "3/00", so the
    // mark comes from the flag and not from the earlier text.
    bid->ShowBidAndHand(0, Seat(0));
    EXPECT_EQ(play->player_bid[0]->text, "3/00");
}

// --- presses that must not bid

TEST_F(BiddingTest, SecondPressWhileLockedDoesNotBidTwice) {
    Deal({"L-2", "", "", "K-14"});
    StartBidding(Varient::Solo, 0);
    ASSERT_TRUE(RunUntil([&] { return SelectionReady(); }, 2));
    pointer.Tap(*bid->bidButtons[0]);
    // Despite its name, touchEnable is true while input is locked.
    ASSERT_TRUE(gs.touchEnable);
    pointer.Tap(*bid->bidButtons[0]);  // the panel is still leaving
    // Calls the handler directly, past the button, so the handler's own check is tested. A
    // different bid is used so that an accepted press would show as a 5.
    bid->onBidSelectionClick(5);
    EXPECT_EQ(Stats().soloGameNil, 1);
    EXPECT_EQ(bid->BidSelectProcedureCount, 1);
    EXPECT_EQ(Seat(0).handDetail.Bid, 0);
    // Nor once the lock has ended: the user's turn is over.
    RunFor(GS::kTouchLockSeconds + 0.1);
    ASSERT_FALSE(gs.touchEnable);
    // The lock is off now, so only the check that the user's turn is over can refuse this.
    bid->onBidSelectionClick(5);
    EXPECT_EQ(Seat(0).handDetail.Bid, 0);
    EXPECT_EQ(bid->BidSelectProcedureCount, 1);
}

TEST_F(BiddingTest, DisabledButtonDoesNothing) {
    Deal({"K-14", "", "", ""});
    StartBidding(Varient::Solo, 0);
    ASSERT_TRUE(RunUntil([&] { return SelectionReady(); }, 2));
    ASSERT_FALSE(bid->bidButtons[0]->interactable);
    pointer.Tap(*bid->bidButtons[0]);
    // The tap was stopped by the button; this call goes around it, and the handler must refuse a
    // disabled bid too.
    bid->onBidSelectionClick(0);
    EXPECT_EQ(bid->BidSelectProcedureCount, 0);
    EXPECT_EQ(Stats().soloGameNil, 0);
    // A refused press must not start the input lock, or the valid tap on 3 below would be lost.
    EXPECT_FALSE(gs.touchEnable);
    EXPECT_TRUE(bid->SelectionPanelOpen());
    pointer.Tap(*bid->bidButtons[3]);
    EXPECT_EQ(Seat(0).handDetail.Bid, 3);
    EXPECT_EQ(bid->BidSelectProcedureCount, 1);
}

TEST_F(BiddingTest, PreBidPanelAfterItHasLeftDoesNothing) {
    Deal({"L-2", "", "", "K-14"});
    StartBidding(Varient::Classic, 0);
    ASSERT_TRUE(RunUntil([&] { return OptionReady(); }, 2));
    // Taken before "see" is pressed, because the button moves away with its panel. The later tap
    // goes to the place where a hurried second press would land.
    const Vec2 nilAt = bid->blindNilButton->WorldCentre();
    pointer.Tap(*bid->seeButton);
    pointer.Tap(nilAt);  // the panel is on its way out
    ASSERT_TRUE(RunUntil([&] { return SelectionReady(); }, 2));
    EXPECT_FALSE(bid->Bid_Option->IsShown());
    // A late press reaching the handler once the lock is off.
    bid->onBidOptionalBtnClick("nil");
    // The selection panel is ready, so the lock is off and only the closed pre-bid panel can make
    // the handler ignore these two calls.
    bid->onBidOptionalBtnClick("see");
    EXPECT_FALSE(Seat(0).isBidnil);
    EXPECT_EQ(Stats().partnerGameBlindNil, 0);
    EXPECT_EQ(bid->BidSelectProcedureCount, 0);
    // The late "nil" and "see" must also leave the open panel alone, so the user can still bid.
    EXPECT_TRUE(bid->SelectionPanelOpen());
}

TEST_F(BiddingTest, PressesOutOfTurnAreIgnored) {
    Deal({"L-2", kFiveHand, "", ""});
    StartBidding(Varient::Classic, 1);
    // Seat 1 is thinking: nothing the user can press bids.
    bid->onBidSelectionClick(3);
    // Both handlers are called directly, since no panel is open for the user to tap.
    bid->onBidOptionalBtnClick("nil");
    // Seat 1 is still thinking after half a second, so a count of 0 below means that neither call
    // was taken as a bid.
    RunFor(0.5);
    EXPECT_FALSE(Seat(0).bid_decide);
    EXPECT_FALSE(Seat(0).isBidnil);
    EXPECT_EQ(bid->BidSelectProcedureCount, 0);
    EXPECT_EQ(Stats().partnerGameBlindNil, 0);
}

TEST_F(BiddingTest, UnknownPreBidActionDoesNothing) {
    Deal({"L-2", "", "", "K-14"});
    StartBidding(Varient::Classic, 0);
    ASSERT_TRUE(RunUntil([&] { return OptionReady(); }, 2));
    // The handler is given its action as text; one other than "nil" or "see" must leave the panel
    // open and start no lock.
    bid->onBidOptionalBtnClick("blind");
    EXPECT_TRUE(bid->OptionPanelOpen());
    EXPECT_FALSE(gs.touchEnable);
}

TEST(BidHelpers, PartnerAceAndSpadeCount) {
    // The index returned is the partner's, two seats on: 3 gives (3 + 2) % 4 = 1.
    EXPECT_EQ(SpadesBidSelectUI::GetOpponentIndex(0), 2);
    EXPECT_EQ(SpadesBidSelectUI::GetOpponentIndex(1), 3);
    EXPECT_EQ(SpadesBidSelectUI::GetOpponentIndex(2), 0);
    EXPECT_EQ(SpadesBidSelectUI::GetOpponentIndex(3), 1);
    std::array<SPADESCARD, 4> cards;
    // Two spades, K-14 and K-2, next to the ace of hearts, which must not pass for the ace of
    // spades.
    const char* names[] = {"K-14", "K-2", "L-14", "F-13"};
    std::vector<SPADESCARD*> list;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        cards[i].setCardDetail(names[i]);
        // The list points into the array, so the cards must outlive it.
        list.push_back(&cards[i]);
    }
    EXPECT_TRUE(SpadesBidSelectUI::CheckUserHaveK_1(list));
    EXPECT_EQ(SpadesBidSelectUI::FetchSpadesCountinList(list), 2);
    // Removes K-14. The ace of hearts is still there, yet the ace check turns false, and K-2 alone
    // gives a count of 1.
    list.erase(list.begin());
    EXPECT_FALSE(SpadesBidSelectUI::CheckUserHaveK_1(list));
    EXPECT_EQ(SpadesBidSelectUI::FetchSpadesCountinList(list), 1);
    EXPECT_EQ(SpadesBidSelectUI::FetchSpadesCountinList({}), 0);
}

}  // namespace
}  // namespace spades::test
