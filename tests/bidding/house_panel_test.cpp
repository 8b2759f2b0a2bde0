// The user's bid panel at a private table with house rules: the buttons the board greys,
// no pre-bid choice without blind nil, and the reason line saying so.
#include "BiddingFixture.h"

namespace spades::test {
namespace {

// One row of the panel test: the state set up before bidding starts and what the panel must then
// offer. The hands are indexed by seat, with the user at 0 and the partner at 2. The enabled list
// is complete, not a sample, and the reason must match the hint text exactly. The name becomes
// part of the generated test's name, so it must be unique and made of letters and digits.
struct HousePanelCase {
    const char* name;
    Varient variant;
    const char* rules;
    std::array<std::string, 4> hands;
    std::optional<int> partnerBid;  // seat 2 bid before the user
    bool preBid;                    // the blind-nil choice comes first
    std::vector<int> enabled;
    const char* reason;
};

// Turns a case's rules text into a RuleSet. A text that does not parse fails the test with the
// parser's own reason, and the test then runs on with a default RuleSet. The check is an EXPECT
// because GoogleTest's ASSERT macros return without a value, which does not compile in a function
// that returns one.
RuleSet Parse(const char* json) {
    std::string why;
    const std::optional<RuleSet> r = RuleSetFromText(json, why);
    EXPECT_TRUE(r.has_value()) << why;
    return r.value_or(RuleSet{});
}

// The least the two partners may bid between them. Whoever bids second owes what the first left: 4
// - 1 = 3 after a bid of 1, and the whole 4 after nil.
constexpr const char* kBoard = R"({"minimumSideBid": 4})";

class HousePanel : public BiddingTest, public ::testing::WithParamInterface<HousePanelCase> {};

TEST_P(HousePanel, OffersTheBidsTheRulesAllow) {
    const HousePanelCase& c = GetParam();
    gs.tableRules = Parse(c.rules);
    Deal(c.hands);
    // Asks whether a bid is present, not whether it is nonzero: BoardAfterPartnerNil holds 0,
    // which is a real bid and must be preset too.
    if (c.partnerBid) PresetBid(2, *c.partnerBid);
    StartBidding(c.variant, 0);
    if (c.preBid) {
        ASSERT_TRUE(RunUntil([&] { return OptionReady(); }, 2));
        pointer.Tap(*bid->seeButton);
    }
    ASSERT_TRUE(RunUntil([&] { return SelectionReady(); }, 2));
    // Where preBid is false nothing was tapped, so here this shows that the blind-nil choice is
    // not standing open beside the panel.
    EXPECT_FALSE(bid->Bid_Option->IsShown());
    EXPECT_EQ(EnabledBids(), c.enabled);
    EXPECT_EQ(bid->selectionHint->text, c.reason);
}

// The upper end is 12 in the first five rows, but the reason differs: after a partner's 1 it is
// the total of 13 (13 - 1 = 12), before any partner bid it is the missing ace. The board moves
// only the lower end, and only once the partner has bid; until then the partner can still make up
// the sum. Two reasons that apply together are joined with "; ". In the Whiz row the four K cards
// are the four spades, so just 0 and 4 stay open.
INSTANTIATE_TEST_SUITE_P(Rules, HousePanel,
                         ::testing::Values(HousePanelCase{"StandardClassic",
                                                          Varient::Classic,
                                                          "{}",
                                                          {kNoSpadesNoAce, "", "", "K-14"},
                                                          1,
                                                          true,
                                                          Range(0, 12),
                                                          "Your partner bid 1: bid 12 or less"},
                                           HousePanelCase{"BoardAfterPartnerOne",
                                                          Varient::Classic,
                                                          kBoard,
                                                          {kNoSpadesNoAce, "", "", "K-14"},
                                                          1,
                                                          true,
                                                          Range(3, 12),
                                                          "House rules: your side bids at least 4: bid 3 or more"},
                                           HousePanelCase{"BoardAfterPartnerNil",
                                                          Varient::Quick,
                                                          kBoard,
                                                          {kNoSpadesNoAce, "", "", "K-14"},
                                                          0,
                                                          true,
                                                          Range(4, 12),
                                                          "House rules: your side bids at least 4: bid 4 or more"},
                                           HousePanelCase{"BoardBeforePartner",
                                                          Varient::Classic,
                                                          kBoard,
                                                          {kNoSpadesNoAce, "", "", "K-14"},
                                                          std::nullopt,
                                                          true,
                                                          Range(0, 12),
                                                          "You may bid 13 only with the A\u2660"},
                                           HousePanelCase{
                                               "NoBlindNil",
                                               Varient::Classic,
                                               R"({"blindNil": false})",
                                               {kNoSpadesNoAce, "", "", "K-14"},
                                               std::nullopt,
                                               false,
                                               Range(0, 12),
                                               "You may bid 13 only with the A\u2660; House rules: no blind nil"},
                                           HousePanelCase{"BoardLeavesWhizAlone",
                                                          Varient::Whiz,
                                                          kBoard,
                                                          {"K-2 K-3 K-4 K-5 L-2", "", "", "K-14"},
                                                          std::nullopt,
                                                          false,
                                                          {0, 4},
                                                          "Whiz: bid Nil or your 4 spades"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The robot partner bidding after the user makes the side's bid up to the board.
TEST_F(BiddingTest, RobotPartnerMakesUpTheBoard) {
    gs.tableRules = Parse(kBoard);
    Deal({kNoSpadesNoAce, "", "", "K-14"});
    StartBidding(Varient::Classic, 0);
    ASSERT_TRUE(RunUntil([&] { return OptionReady(); }, 2));
    pointer.Tap(*bid->seeButton);
    ASSERT_TRUE(RunUntil([&] { return SelectionReady(); }, 2));
    // Button 0 bids nil, which leaves the whole board of 4 to the partner.
    pointer.Tap(*bid->bidButtons[0]);
    // Waits for both the seat's flag and the table state's, so the bid is read only when the two
    // agree.
    ASSERT_TRUE(RunUntil([&] { return Seat(2).bid_decide && table->inPlay.State().bidDecided[2]; }, 10));
    RunFor(0.1);
    EXPECT_EQ(Seat(0).handDetail.Bid, 0);
    // At least 4, not exactly 4: the board is a floor, and the robot may bid higher.
    EXPECT_GE(Seat(2).handDetail.Bid, 4);
}

}  // namespace
}  // namespace spades::test
