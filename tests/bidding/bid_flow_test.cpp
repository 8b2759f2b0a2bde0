// The order of the four bids, the hand-over to trick play, the robots' bids through the
// screen, and the autopilot on the panels.
#include "BiddingFixture.h"

#include "rules/Bidding.h"
#include "table/screens/PlayScene.h"

namespace spades::test {
namespace {

class BiddingOrder : public BiddingTest, public ::testing::WithParamInterface<int> {};

// Run once for each possible first seat, so the user bids first, last and in between.
TEST_P(BiddingOrder, SeatsBidInTurnFromTheFirstAndTheFirstLeads) {
    const int first = GetParam();
    Deal({"L-2 L-3", "K-14", "", ""});
    std::vector<int> order;
    std::array<bool, 4> seen{};
    onFrame = [&] {
        // Records a seat in the first frame its bid text is filled, so order lists the seats as
        // their bids are announced. The seen flags keep a text that stays up from being recorded
        // again.
        for (int s = 0; s < 4; ++s)
            if (!seen[std::size_t(s)] && !bid->BidText[std::size_t(s)]->text.empty()) {
                seen[std::size_t(s)] = true;
                order.push_back(s);
            }
        // The user bids 2 as soon as a person could.
        if (OptionReady()) pointer.Tap(*bid->seeButton);
        // Classic opens with the pre-bid choice, so "see" has to be pressed before this panel can
        // become ready. Both checks also wait for the input lock to end, since a press during the
        // lock would be ignored.
        if (SelectionReady()) pointer.Tap(*bid->bidButtons[2]);
    };
    StartBidding(Varient::Classic, first);
    EXPECT_TRUE(dist->glowimages[std::size_t(first)]->IsActive());
    ASSERT_TRUE(RunUntil([&] { return order.size() == 4; }, 20));
    std::vector<int> expected;
    // With first 2 this gives 2, 3, 0, 1.
    for (int k = 0; k < 4; ++k) expected.push_back((first + k) % 4);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(Seat(0).handDetail.Bid, 2);
    for (int s = 0; s < 4; ++s) EXPECT_TRUE(Seat(s).bid_decide) << s;
    // Bidding is over: the count is back to 0 and the first bidder is to lead.
    EXPECT_EQ(bid->BidSelectProcedureCount, 0);
    EXPECT_EQ(dist->SeatToPlay(), first);
    ASSERT_TRUE(RunUntil([&] { return bid->_rectTrans->scale.x == 0; }, 1));
}

INSTANTIATE_TEST_SUITE_P(FirstSeat, BiddingOrder, ::testing::Values(0, 1, 2, 3));

struct RobotCase {
    const char* name;
    Varient variant;
    std::optional<int> partnerBid;  // seat 3 bid before seat 1
    int expected;
};

class RobotBid : public BiddingTest, public ::testing::WithParamInterface<RobotCase> {};

// Seat 1 holds the hand that evaluates to 5 (six spades with the ace).
TEST_P(RobotBid, RobotBidsByTheVariantsRuleAfterThinking) {
    const RobotCase& c = GetParam();
    Deal({"L-2", kFiveHand, "", ""});
    // Has to stand between the two calls: Deal clears every seat, and StartBidding takes the
    // preset bids into the hand.
    if (c.partnerBid) PresetBid(3, *c.partnerBid);
    StartBidding(c.variant, 1);
    // Stops just short of the shortest thinking time, to show that the robot has not bid early.
    RunFor(BidTiming::kRobotThinkMin - 0.02);
    EXPECT_FALSE(Seat(1).bid_decide);
    EXPECT_TRUE(bid->BidText[1]->text.empty());
    ASSERT_TRUE(RunUntil([&] { return bid->BidSelectProcedureCount == 1; }, 1.1));
    // No frame ran before StartBidding, so Now() is also the time since the bidding opened. The
    // extra 0.02 s leaves room for the frame in which the bid lands.
    EXPECT_LE(Now(), BidTiming::kRobotThinkMax + 0.02);
    EXPECT_TRUE(Seat(1).bid_decide);
    // The flag marks a blind nil only; a robot's ordinary nil is a bid of 0 with the flag off.
    EXPECT_FALSE(Seat(1).isBidnil);
    EXPECT_EQ(Seat(1).handDetail.Bid, c.expected);
    // A number reads as the bid; a nil is named.
    EXPECT_EQ(bid->BidText[1]->text, c.expected == 0 ? std::string("Nil") : "I Bid " + std::to_string(c.expected));
    // The seat's counter reads tricks made, then the bid: "0/5" for a five, "Nil 0/0" for a nil.
    EXPECT_EQ(play->player_bid[1]->text, (c.expected == 0 ? "Nil 0/" : "0/") + std::to_string(c.expected));
    // Seat 2 thinks next.
    EXPECT_TRUE(dist->glowimages[2]->IsActive());
    EXPECT_FALSE(Seat(2).bid_decide);
}

// The hand evaluates to 5 and holds six spades with the ace. Classic caps the bid at 13 less the
// partner's: 13 - 9 = 4 and 13 - 13 = 0. Solo ignores the partner's 12. Whiz and Mirror bid the
// six spades. In Suicide a partner's 5 makes the robot bid nil, while a partner's nil leaves it to
// bid its 5.
INSTANTIATE_TEST_SUITE_P(Variants, RobotBid,
                         ::testing::Values(RobotCase{"Classic", Varient::Classic, std::nullopt, 5},
                                           RobotCase{"ClassicPartnerAtNine", Varient::Classic, 9, 4},
                                           RobotCase{"ClassicPartnerAtThirteen", Varient::Classic, 13, 0},
                                           RobotCase{"Quick", Varient::Quick, std::nullopt, 5},
                                           RobotCase{"Solo", Varient::Solo, 12, 5},
                                           RobotCase{"SuicideHoldsAce", Varient::Suicide, std::nullopt, 5},
                                           RobotCase{"SuicideAfterPartnerFive", Varient::Suicide, 5, 0},
                                           RobotCase{"SuicideAfterPartnerNil", Varient::Suicide, 0, 5},
                                           RobotCase{"Whiz", Varient::Whiz, std::nullopt, 6},
                                           RobotCase{"Mirror", Varient::Mirror, std::nullopt, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BiddingTest, RobotWithoutSpadesBidsNilInWhiz) {
    // The robot's list names all 13 cards, so Deal adds no filler that could bring it a spade.
    Deal({"K-14", kNoSpadesNoAce, "", ""});
    StartBidding(Varient::Whiz, 1);
    ASSERT_TRUE(RunUntil([&] { return bid->BidSelectProcedureCount == 1; }, 2.1));
    EXPECT_EQ(Seat(1).handDetail.Bid, 0);
    EXPECT_EQ(bid->BidText[1]->text, "Nil");
    EXPECT_EQ(play->player_bid[1]->text, "Nil 0/0");
    // The robot's nil is not the user's statistic.
    EXPECT_EQ(Stats().partnerGameNil, 0);
}

class DealtHand : public BiddingTest {
protected:
    // The table's own deal; the bidding starts when its last card is out.
    void DealAtTheTable(Varient variant, int firstSeat) {
        gs._tableInfo._varient = variant;
        dist->CardassignToPlayer();
        // The dealer is the seat before the first bidder: for firstSeat 0 it is (0 + 3) % 4 = 3.
        // The cards must be assigned before this call, which takes them from Dealt().
        table->inPlay.NewHand(variant, (firstSeat + kSeatCount - 1) % kSeatCount, dist->Dealt(), true);
        dist->Root().StartRoutine(dist->StartCardDistribution());
        // No press is made here, so for the user's seat the wait relies on bid_decide being set
        // when the turn opens, before a bid is chosen. The panels are still to be used when this
        // returns.
        ASSERT_TRUE(RunUntil([&] { return dist->totalcard_dist == 52 && Seat(firstSeat).bid_decide; }, 10));
    }
    int FaceUp() const {
        int n = 0;
        for (auto* v : dist->UserCards) n += v->faceUp ? 1 : 0;
        return n;
    }
};

TEST_F(DealtHand, CardsStayDownUntilTheUserLooks) {
    // Seat 1 bids first, so all three robots have bid before the user's choice appears.
    DealAtTheTable(Varient::Classic, 1);
    ASSERT_EQ(dist->UserCards.size(), 13u);
    ASSERT_TRUE(RunUntil([&] { return OptionReady(); }, 10));
    EXPECT_EQ(FaceUp(), 0);  // robots have bid, the pre-bid choice keeps them down
    pointer.Tap(*bid->seeButton);
    ASSERT_TRUE(RunUntil([&] { return FaceUp() == 13; }, 1));
    EXPECT_TRUE(RunUntil([&] { return SelectionReady(); }, 1));
}

TEST_F(DealtHand, CardsTurnAsThePanelOpensWithoutAChoice) {
    // Solo has no pre-bid choice, so nothing has to be pressed for the cards to turn.
    DealAtTheTable(Varient::Solo, 0);
    EXPECT_TRUE(RunUntil([&] { return FaceUp() == 13; }, 1));
    EXPECT_TRUE(RunUntil([&] { return SelectionReady(); }, 1));
}

TEST_F(DealtHand, BlindNilTurnsTheCardsToo) {
    DealAtTheTable(Varient::Quick, 0);
    ASSERT_TRUE(RunUntil([&] { return OptionReady(); }, 2));
    EXPECT_EQ(FaceUp(), 0);
    // A blind nil settles the bid without the number panel, so the cards must turn on this path as
    // well.
    pointer.Tap(*bid->blindNilButton);
    EXPECT_TRUE(RunUntil([&] { return FaceUp() == 13; }, 1));
}

// --- the autopilot

TEST_F(BiddingTest, AutopilotSeesTheCardsAndBidsNearestItsEvaluation) {
    pilot.emplace(engine, gs, 1, false);
    // Step() runs the pilot after each engine frame, so it presses the panels itself and the test
    // taps nothing.
    pilot->WatchTable(*table);
    // The user's hand evaluates to 5; with the partner at 9 the highest bid left is 4.
    Deal({kFiveHand, "", "L-12", ""});
    PresetBid(2, 9);
    StartBidding(Varient::Classic, 0);
    // Either sign ends the wait: a bid other than 0, or the count moving on, which would also
    // catch a nil.
    ASSERT_TRUE(RunUntil([&] { return Seat(0).handDetail.Bid != 0 || bid->BidSelectProcedureCount > 0; }, 5));
    EXPECT_FALSE(Seat(0).isBidnil);
    EXPECT_EQ(Seat(0).handDetail.Bid, 4);
    EXPECT_EQ(bid->BidSelectProcedureCount, 1);
}

TEST_F(BiddingTest, AutopilotTakesTheOnlyBidWhizAllows) {
    pilot.emplace(engine, gs, 1, false);
    pilot->WatchTable(*table);
    Deal({kNoSpadesNoAce, "", "", "K-14"});
    StartBidding(Varient::Whiz, 0);
    ASSERT_TRUE(RunUntil([&] { return bid->BidSelectProcedureCount > 0; }, 5));
    // Whiz offers nil or the number of spades held; with no spades both are 0.
    EXPECT_EQ(Seat(0).handDetail.Bid, 0);
    // A nil in Whiz goes to the partner-game counter, and unlike a robot's nil the user's is
    // counted.
    EXPECT_EQ(Stats().partnerGameNil, 1);
}

// The whole table scene on the autopilot: the deal ends in the bidding, four bids are
// made in turn, and the hand is played out from them.
class WholeHand : public ::testing::TestWithParam<Varient> {};

TEST_P(WholeHand, BiddingHandsOverToTrickPlay) {
    Engine engine;
    TestPlatform platform{engine};
    GS gs{engine, platform};
    InitCards(gs.OriginalCard);
    gs._tableInfo = TableInfo{GetParam(), -100, 100, 2000};
    gs.isQuickFirstTime = false;
    SeatUserAndRobots(gs, 400, 1000000, "");
    std::optional<Autopilot> pilot;
    pilot.emplace(engine, gs, 1, false);
    RegisterPlayScene(engine, gs);
    engine.Scenes().LoadImmediately("Play");

    std::array<int, 4> bids{-1, -1, -1, -1};
    bool allBidBeforePlay = false;
    auto step = [&] {
        engine.Step();
        pilot->Frame();
        // Both pointers are empty until the scene has built its controllers.
        if (!SpadesPlayUI::Inst || !SpadesDistributUI::Inst) return;
        const auto& seats = SpadesPlayUI::Inst->PlayersData;
        if (seats.size() == 4 && SpadesDistributUI::Inst->tricksPlayed == 0) {
            // The first frame with a seat to play and no trick finished is where the bids are
            // copied. If a seat had not bid then, the flag falls back to false and the next such
            // frame tries again; once all four have bid, the copy is kept.
            if (SpadesDistributUI::Inst->SeatToPlay() >= 0 && !allBidBeforePlay) {
                allBidBeforePlay = true;
                for (int s = 0; s < 4; ++s) {
                    allBidBeforePlay = allBidBeforePlay && seats[std::size_t(s)].bid_decide;
                    bids[std::size_t(s)] = seats[std::size_t(s)].handDetail.Bid;
                }
            }
        }
    };
    // The frame limit, 60 * 240 = 14400, ends the loop if the hand stalls; the count of 13 tricks
    // is then checked below.
    for (int i = 0; i < 60 * 240 && !(SpadesDistributUI::Inst && SpadesDistributUI::Inst->tricksPlayed >= 13); ++i)
        step();
    ASSERT_TRUE(SpadesDistributUI::Inst);
    EXPECT_EQ(SpadesDistributUI::Inst->tricksPlayed, 13);
    EXPECT_TRUE(allBidBeforePlay);
    for (int s = 0; s < 4; ++s) {
        // The bids start at -1, so this also fails if no copy was ever taken.
        EXPECT_GE(bids[std::size_t(s)], 0) << s;
        EXPECT_LE(bids[std::size_t(s)], 13) << s;
    }
    if (GetParam() == Varient::Suicide) {
        // One partner of each side bids nil.
        EXPECT_TRUE((bids[0] == 0) != (bids[2] == 0));
        EXPECT_TRUE((bids[1] == 0) != (bids[3] == 0));
    }
    // gs is declared after engine and so is destroyed before it. Shutting the scenes down here
    // lets the Play scene go while gs still exists.
    engine.Scenes().Shutdown();
}

INSTANTIATE_TEST_SUITE_P(Variants, WholeHand, ::testing::ValuesIn(kAllVariants),
                         [](const auto& info) { return VariantLabel(info.param); });

}  // namespace
}  // namespace spades::test
