// House rules: the scoring, bidding, lead and end-of-game rules a private table may change,
// each case beside the game's own answer, and the default set answering as the game does.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <sstream>
#include <string>

#include "core/Random.h"
#include "rules/Bidding.h"
#include "rules/RuleSet.h"
#include "rules/Scoring.h"
#include "rules/Simulation.h"
#include "rules/TableHand.h"

namespace spades {
namespace {

using Seats = std::array<int32_t, 4>;
using Flags = std::array<bool, 4>;

// Reads a rule set for a test. A text that is refused is reported with its reason, and the default
// set is returned so that the test can go on. EXPECT is used because ASSERT cannot leave a
// function that returns a value.
RuleSet Rules(const char* json) {
    std::string why;
    const std::optional<RuleSet> r = RuleSetFromText(json, why);
    EXPECT_TRUE(r.has_value()) << json << ": " << why;
    return r.value_or(RuleSet{});
}

// The bags and points are the totals carried in from earlier hands. Whatever a case leaves out is
// zero or false.
HandScoreInput Input(Seats bid, Seats made, Flags blind = {}, Seats bags = {}, Seats points = {}) {
    HandScoreInput in;
    in.bid = bid;
    in.made = made;
    in.blindNil = blind;
    in.totalBags = bags;
    in.totalPoints = points;
    return in;
}

// bid, made, round bags, bonus, round points, bag penalty, total bags, total points
HandData Row(int32_t bid, int32_t made, int32_t roundBags, int32_t bonus, int32_t roundPoints, int32_t bagPenalty,
             int32_t totalBags, int32_t totalPoints) {
    HandData h;
    h.Bid = bid;
    h.Made = made;
    h.RoundBags = roundBags;
    h.Bonus = bonus;
    h.RoundPoints = roundPoints;
    h.BagPenalty = bagPenalty;
    h.TotalBags = totalBags;
    h.TotalPoints = totalPoints;
    return h;
}

// Prints the fields in the order Row takes them, so the output of a failed case can be held
// against its table row.
std::string Describe(const HandData& h) {
    std::ostringstream os;
    os << "{bid " << h.Bid << ", made " << h.Made << ", bags " << h.RoundBags << ", bonus " << h.Bonus << ", points "
       << h.RoundPoints << ", penalty " << h.BagPenalty << ", totalBags " << h.TotalBags << ", total " << h.TotalPoints
       << "}";
    return os.str();
}

// One hand scored twice, by the variant's own rules and with the rules text applied, looking at a
// single seat's row.
struct HouseCase {
    const char* rules;
    Varient variant;
    HandScoreInput in;
    int seat;
    HandData standard;  // the game's own rules
    HandData house;
};

TEST(HouseRules, ScoringBesideTheGamesOwn) {
    // In a partnership variant seats 0 and 2 are scored together. In the first case they bid 4 + 3
    // = 7 and make 5 + 4 = 9, which is 70 points and 2 bags, so 72. The 3 bags carried in make 5,
    // which is under the game's own limit. With a limit of 5 the penalty of 100 falls due, the
    // bags go back to 0 and the total is 72 - 100 = -28.
    const HouseCase cases[] = {
        // Bags: how many bring the penalty, and what it costs.
        {R"({"bagLimit": 5})", Varient::Classic, Input({4, 2, 3, 2}, {5, 2, 4, 2}, {}, {3, 0, 3, 0}), 0,
         Row(4, 5, 2, 0, 72, 0, 5, 72), Row(4, 5, 2, 0, 72, -100, 0, -28)},
        {R"({"bagLimit": 10})", Varient::Solo, Input({2, 4, 3, 3}, {3, 4, 3, 3}, {}, {4, 0, 0, 0}, {30, 0, 0, 0}), 0,
         Row(2, 3, 1, 0, 21, -50, 0, 1), Row(2, 3, 1, 0, 21, 0, 5, 51)},
        {R"({"bagPenalty": 50})", Varient::Classic, Input({2, 4, 2, 2}, {3, 4, 2, 4}, {}, {9, 0, 9, 0}), 0,
         Row(2, 3, 1, 0, 41, -100, 0, -59), Row(2, 3, 1, 0, 41, -50, 0, -9)},
        {R"({"bagPenalty": 100})", Varient::Solo, Input({2, 4, 3, 3}, {3, 4, 3, 3}, {}, {4, 0, 0, 0}, {30, 0, 0, 0}), 0,
         Row(2, 3, 1, 0, 21, -50, 0, 1), Row(2, 3, 1, 0, 21, -100, 0, -49)},
        // Off: the bags still count up, and nothing is taken for them.
        {R"({"bagPenalty": 0})", Varient::Classic, Input({2, 4, 2, 2}, {3, 4, 2, 4}, {}, {9, 0, 9, 0}), 0,
         Row(2, 3, 1, 0, 41, -100, 0, -59), Row(2, 3, 1, 0, 41, 0, 10, 41)},
        {R"({"bagLimit": 5, "bagPenalty": 50})", Varient::Classic,
         Input({2, 4, 2, 2}, {4, 4, 3, 2}, {}, {2, 0, 2, 0}, {50, 0, 50, 0}), 2, Row(2, 3, 3, 0, 43, 0, 5, 93),
         Row(2, 3, 3, 0, 43, -50, 0, 43)},
        {R"({"bagPoints": false})", Varient::Classic, Input({4, 2, 3, 2}, {5, 2, 4, 2}), 0,
         Row(4, 5, 2, 0, 72, 0, 2, 72), Row(4, 5, 2, 0, 70, 0, 2, 70)},
        {R"({"bagPoints": false})", Varient::Solo, Input({3, 0, 4, 4}, {5, 1, 3, 4}), 0, Row(3, 5, 2, 0, 32, 0, 2, 32),
         Row(3, 5, 2, 0, 30, 0, 2, 30)},
        // Nil and blind nil.
        {R"({"nilValue": 50})", Varient::Classic, Input({0, 3, 4, 3}, {0, 4, 5, 4}), 0,
         Row(0, 0, 1, 100, 141, 0, 1, 141), Row(0, 0, 1, 50, 91, 0, 1, 91)},
        {R"({"nilValue": 100})", Varient::Solo, Input({0, 5, 4, 4}, {0, 5, 4, 4}, {}, {}, {10, 0, 0, 0}), 0,
         Row(0, 0, 0, 50, 50, 0, 0, 60), Row(0, 0, 0, 100, 100, 0, 0, 110)},
        {R"({"blindNil": false})", Varient::Classic, Input({0, 4, 5, 4}, {0, 4, 5, 4}, {true, false, false, false}), 0,
         Row(0, 0, 0, 200, 250, 0, 0, 250), Row(0, 0, 0, 100, 150, 0, 0, 150)},
        {R"({"blindNilValue": 100})", Varient::Quick, Input({0, 4, 5, 4}, {1, 4, 4, 4}, {true, false, false, false}), 0,
         Row(0, 1, 0, -200, -150, 0, 0, -150), Row(0, 1, 0, -100, -50, 0, 0, -50)},
        // Ten for two hundred: a made 10 or more; a set one still costs ten a trick.
        {R"({"tenForTwoHundred": true})", Varient::Classic, Input({6, 1, 5, 1}, {6, 0, 5, 2}), 0,
         Row(6, 6, 0, 0, 110, 0, 0, 110), Row(6, 6, 0, 0, 200, 0, 0, 200)},
        {R"({"tenForTwoHundred": true})", Varient::Classic, Input({6, 1, 5, 1}, {6, 1, 4, 2}), 0,
         Row(6, 6, 0, 0, -110, 0, 0, -110), Row(6, 6, 0, 0, -110, 0, 0, -110)},
        {R"({"tenForTwoHundred": true})", Varient::Classic, Input({5, 1, 4, 1}, {6, 1, 4, 2}), 0,
         Row(5, 6, 1, 0, 91, 0, 1, 91), Row(5, 6, 1, 0, 91, 0, 1, 91)},
        {R"({"tenForTwoHundred": true})", Varient::Solo, Input({10, 1, 1, 1}, {10, 1, 1, 1}), 0,
         Row(10, 10, 0, 0, 100, 0, 0, 100), Row(10, 10, 0, 0, 200, 0, 0, 200)},
        // The board: a side's bid under 4 is scored as 4; Suicide already holds a side to 4.
        {R"({"minimumSideBid": 4})", Varient::Classic, Input({1, 3, 2, 4}, {2, 3, 3, 5}), 0,
         Row(1, 2, 2, 0, 32, 0, 2, 32), Row(1, 2, 1, 0, 41, 0, 1, 41)},
        {R"({"minimumSideBid": 4})", Varient::Quick, Input({1, 4, 1, 4}, {1, 5, 2, 5}), 0,
         Row(1, 1, 1, 0, 21, 0, 1, 21), Row(1, 1, 0, 0, -40, 0, 0, -40)},
        {R"({"minimumSideBid": 4})", Varient::Suicide, Input({0, 4, 3, 0}, {0, 5, 4, 4}), 0,
         Row(0, 0, 1, 100, 131, 0, 1, 131), Row(0, 0, 1, 100, 131, 0, 1, 131)},
    };
    // In Solo a seat stands alone: bid 2 and made 3 is 21, and 4 + 1 = 5 bags cost 50, so 30 + 21
    // - 50 = 1. A failed nil still helps the partner's bid: in the Quick case 1 + 4 tricks meet
    // the bid of 5 for 50, and the lost blind nil takes 200 or, by the house rule, 100. Under the
    // board a side that bid 1 + 1 and made 3 is scored as a set bid of 4, so 21 becomes -40.
    for (const HouseCase& c : cases) {
        // The call without a rule set must give the game's own row, so a house rule that leaked
        // into the plain scoring would show here and not only in the house row.
        const HandData standard = ScoreHand(c.in, c.variant)[std::size_t(c.seat)];
        const HandData house = ScoreHand(c.in, c.variant, Rules(c.rules))[std::size_t(c.seat)];
        EXPECT_EQ(standard, c.standard) << c.rules << " standard\n got " << Describe(standard);
        EXPECT_EQ(house, c.house) << c.rules << " in " << VariantName(c.variant) << "\n got " << Describe(house)
                                  << "\n want " << Describe(c.house);
    }
}

// The last argument of isResultDeclared turns off the ending at the lower limit. The totals change
// step by step through the test, so each check depends on the assignments above it.
TEST(HouseRules, OnlyTheUpperLimitEndsTheGame) {
    HandScores s{};
    s[0].TotalPoints = s[2].TotalPoints = -120;
    s[1].TotalPoints = s[3].TotalPoints = 40;
    // Seats 0 and 2 at -120 are past the lower limit of -100, which ends the game by the usual
    // rule. With the flag set it goes on, because the other side at 40 can still climb.
    EXPECT_TRUE(isResultDeclared(s, Varient::Classic, -100, 200));
    EXPECT_FALSE(isResultDeclared(s, Varient::Classic, -100, 200, true));
    s[1].TotalPoints = s[3].TotalPoints = 200;
    // A total equal to the upper limit is enough to end the game.
    EXPECT_TRUE(isResultDeclared(s, Varient::Classic, -100, 200, true));
    // Everyone under the lower limit: nobody is on the way up, so the game still ends.
    s[1].TotalPoints = s[3].TotalPoints = -100;
    // The totals are now -120 and -100, so a total equal to the lower limit counts as down too.
    EXPECT_TRUE(isResultDeclared(s, Varient::Classic, -100, 200, true));
    EXPECT_TRUE(isResultDeclared(HandScores{}, Varient::Quick, -100, 200, true));  // Quick is one hand
    // This overload takes the variant and both limits from the table: min_trick is the lower limit
    // and max_trick the upper one.
    TableInfo table;
    table._varient = Varient::Solo;
    table.min_trick = -100;
    table.max_trick = 300;
    s[1].TotalPoints = 40;
    // The seats now stand at -120, 40, -120 and -100. By the usual rule the low seats end the
    // game. With upperLimitOnly it goes on, since seat 1 is above -100 and nobody has reached 300.
    EXPECT_TRUE(isResultDeclared(s, table));
    EXPECT_FALSE(isResultDeclared(s, table, Rules(R"({"upperLimitOnly": true})")));
}

TEST(HouseRules, JsonFormEveryNameOptional) {
    EXPECT_TRUE(Rules("{}").IsStandard());
    const RuleSet all = Rules(R"({"bagLimit": 5, "bagPenalty": 0, "bagPoints": false, "nilValue": 50,
        "blindNil": false, "blindNilValue": 100, "tenForTwoHundred": true, "minimumSideBid": 4,
        "spadesLeadAnyTime": true, "upperLimitOnly": true})");
    // The set goes out as JSON text and is read in again, so a name that only one of the two
    // directions knew would be lost or refused here.
    EXPECT_EQ(Rules(RuleSetToJson(all).dump().c_str()), all);
    // Values nobody chose are not written. An empty object therefore still means the variant's own
    // rules, whichever variant it is later applied to.
    EXPECT_EQ(RuleSetToJson(RuleSet{}).dump(), "{}");

    // A name left out keeps the variant's own value: Solo's bags and nil differ.
    EXPECT_EQ(RulesFor(RuleSet{}, Varient::Solo), StandardRulesFor(Varient::Solo));
    // Only the named value changes: the penalty goes from Solo's 50 to 100, while the bag limit of
    // 5 and the nil of 50 stay.
    const VariantRules solo = RulesFor(Rules(R"({"bagPenalty": 100})"), Varient::Solo);
    EXPECT_EQ(solo.bagLimit, 5);
    EXPECT_EQ(solo.bagPenalty, 100);
    EXPECT_EQ(solo.nilValue, 50);
    // The limit and the penalty are separate choices, so lowering the limit to 5 does not bring
    // Solo's cheaper penalty with it.
    EXPECT_EQ(RulesFor(Rules(R"({"bagLimit": 5})"), Varient::Whiz).bagPenalty, 100);
    // The board only where the sides choose their bids.
    for (Varient v : kAllVariants)
        EXPECT_EQ(RulesFor(Rules(R"({"minimumSideBid": 4})"), v).minimumSideBid, VariantHasBoard(v) ? 4 : 0)
            << VariantName(v);

    // A misspelt name is refused instead of being skipped, since a skipped rule would leave the
    // table playing something else than was asked. 18446744073709551615 is the largest unsigned
    // 64-bit number and must be reported as written, not wrapped round to -1. 50.0 is refused
    // although it equals 50, because JSON reads it as a floating-point number.
    const struct {
        const char* text;
        const char* reason;
    } refused[] = {
        {R"({"bagLimt": 5})", "unknown rule \"bagLimt\""},
        {R"({"bagLimit": 7})", "rule \"bagLimit\" is 7, not 5 or 10"},
        {R"({"bagPenalty": 75})", "rule \"bagPenalty\" is 75, not 0, 50 or 100"},
        {R"({"bagPenalty": -50})", "rule \"bagPenalty\" is -50"},
        {R"({"bagLimit": 18446744073709551615})", "rule \"bagLimit\" is 18446744073709551615"},
        {R"({"nilValue": "50"})", "rule \"nilValue\" must be 50 or 100"},
        {R"({"nilValue": 50.0})", "rule \"nilValue\" must be 50 or 100"},
        {R"({"blindNil": 1})", "rule \"blindNil\" must be true or false"},
        {R"({"minimumSideBid": 3})", "not 0 or 4"},
        {R"({"spadesLeadAnyTime": null})", "must be true or false"},
        {R"([5, 10])", "the rules must be a JSON object"},
        {R"({"bagLimit": 5)", "the rules are not valid JSON"},
    };
    for (const auto& r : refused) {
        std::string why;
        EXPECT_FALSE(RuleSetFromText(r.text, why).has_value()) << r.text;
        // The reason is looked for inside the message, because several rows give only a part of
        // the full text.
        EXPECT_NE(why.find(r.reason), std::string::npos) << r.text << ": " << why;
    }
}

TEST(HouseRules, LinesNameOnlyWhatDiffersFromTheVariant) {
    EXPECT_EQ(RulesInForceText(RuleSet{}, Varient::Classic), "Standard rules");
    // Solo's own bags are 5 for 50: the same values there are no house rule.
    const RuleSet solo = Rules(R"({"bagLimit": 5, "bagPenalty": 50})");
    // The set is compared after it is applied to the variant, so the same set is silent in Solo
    // and a house rule in Classic.
    EXPECT_EQ(RulesInForceText(solo, Varient::Solo), "Standard rules");
    EXPECT_EQ(RulesInForceText(solo, Varient::Classic), "House rules: bags 5 cost 50");
    EXPECT_EQ(RulesInForceText(Rules(R"({"blindNil": false, "minimumSideBid": 4})"), Varient::Classic),
              "House rules: no blind nil, board 4");
    // Mirror fixes the bids by the spades held and offers no blind nil, so neither rule changes
    // anything there and no line is due.
    EXPECT_TRUE(HouseRuleLines(Rules(R"({"blindNil": false, "minimumSideBid": 4})"), Varient::Mirror).empty());
    // The lines keep an order of their own: the bag rule comes first although the text names the
    // lead rule first.
    EXPECT_EQ(HouseRuleLines(Rules(R"({"spadesLeadAnyTime": true, "bagPenalty": 0})"), Varient::Whiz),
              (std::vector<std::string>{"Bags: no penalty", "Spades may be led at any time"}));
}

// Builds the question a seat faces when it bids. A partnerBid of nullopt means the partner has not
// bid yet, which is not the same as 0, a nil.
BidContext Context(Varient v, std::optional<int> partnerBid, bool ace = false, const char* rules = "{}") {
    BidContext c;
    c.variant = v;
    c.holdsAceOfSpades = ace;
    // The Mirror case below relies on this count: its only open bid is 3.
    c.spadeCount = 3;
    c.partnerBid = partnerBid;
    ApplyRules(c, RulesFor(Rules(rules), v));
    return c;
}

// Joins the open bids into one text, so that a failed check shows the whole range and not a single
// bid.
std::string Enabled(const BidOptions& o) {
    std::string s;
    for (int b = 0; b <= kMaxBid; ++b)
        if (o.IsEnabled(b)) s += (s.empty() ? "" : " ") + std::to_string(b);
    return s;
}

TEST(HouseRules, BidOptionsAndTheReasonLine) {
    const char* board = R"({"minimumSideBid": 4})";
    const char* noBlind = R"({"blindNil": false})";
    // A partner's bid of 1 leaves 13 - 1 = 12 as the highest bid, and a board of 4 makes 4 - 1 = 3
    // the lowest. The note then speaks of the board, though the cap of 12 still holds. After a
    // partner's 5 the board is already met and only the cap of 8 remains. Holding the ace of
    // spades opens 13 but closes nil while the partner has not bid. The note about blind nil is
    // added after the other reason, behind a semicolon.
    const struct {
        BidContext ctx;
        const char* enabled;
        bool blindNil;
        const char* note;
    } cases[] = {
        {Context(Varient::Classic, 1), "0 1 2 3 4 5 6 7 8 9 10 11 12", true, "Your partner bid 1: bid 12 or less"},
        {Context(Varient::Classic, 1, false, board), "3 4 5 6 7 8 9 10 11 12", true,
         "House rules: your side bids at least 4: bid 3 or more"},
        {Context(Varient::Quick, 0, true, board), "4 5 6 7 8 9 10 11 12 13", true,
         "House rules: your side bids at least 4: bid 4 or more"},
        // Before the partner has bid, the partner can still make the board up.
        {Context(Varient::Classic, std::nullopt, false, board), "0 1 2 3 4 5 6 7 8 9 10 11 12", true,
         "You may bid 13 only with the A\u2660"},
        {Context(Varient::Classic, 5, false, board), "0 1 2 3 4 5 6 7 8", true, "Your partner bid 5: bid 8 or less"},
        {Context(Varient::Classic, std::nullopt, true, noBlind), "1 2 3 4 5 6 7 8 9 10 11 12 13", false,
         "Nil is not allowed while you hold the A\u2660; House rules: no blind nil"},
        {Context(Varient::Quick, 2, false, noBlind), "0 1 2 3 4 5 6 7 8 9 10 11", false,
         "Your partner bid 2: bid 11 or less; House rules: no blind nil"},
        // The variants that fix the bids keep their own rule.
        {Context(Varient::Mirror, std::nullopt, false, board), "3", false, "Mirror: you bid your 3 spades"},
        {Context(Varient::Suicide, 0, false, board), "4 5 6 7 8 9 10 11 12 13", false,
         "Suicide: your partner bid Nil, so you bid 4 or more"},
    };
    for (const auto& c : cases) {
        // The open bids and the note are both worked out from the same context, so checking them
        // side by side keeps the text shown to the player in step with what can be bid.
        const BidOptions o = AllowedBids(c.ctx);
        EXPECT_EQ(Enabled(o), c.enabled) << c.note;
        EXPECT_EQ(o.blindNilOffered, c.blindNil) << c.note;
        EXPECT_EQ(BidRuleNote(c.ctx), c.note);
    }
}

TEST(HouseRules, RobotsMakeUpTheBoardAndBidAsBeforeOtherwise) {
    const VariantRules board = RulesFor(Rules(R"({"minimumSideBid": 4})"), Varient::Classic);
    // The deals have a generator of their own, so the draws made while bidding cannot change the
    // later deals.
    Random deals(5);
    int raised = 0;
    for (int game = 0; game < 400; ++game) {
        std::array<Card, kDeckSize> deck{};
        for (int c = 0; c < kDeckSize; ++c) deck[std::size_t(c)] = Card(c);
        Shuffle(std::span<Card>(deck), deals);
        TableState st;
        DealHands(st, deck, Varient::Classic, game % 4);
        const int first = game % 4, second = (first + 2) % 4;  // partners
        // The partner bids 1, 2 or 3 in turn, so the second seat must add at least 3, 2 or 1 to
        // reach the board of 4.
        SetBid(st, first, 1 + game % 3);
        const uint64_t seed = uint64_t(game);
        // Both generators start from the same seed, so the two bids come from the same draws and
        // differ only by the rules.
        Random a(seed), b(seed);
        const int own = RobotBidSelectionCalculation(st, second, a);
        const int house = RobotBidSelectionCalculation(st, second, b, board);
        // The board lifts a bid that is too low and leaves the others alone. After a partner's 1
        // an own bid of 2 becomes 3, and an own bid of 5 stays 5.
        EXPECT_EQ(house, std::max(own, 4 - st.bid[std::size_t(first)])) << "game " << game;
        EXPECT_EQ(a.NextU64(), b.NextU64()) << "the same draws either way";
        raised += house != own;
        // The expert reads the robots' bids by these chances: the board's, summing to 1.
        double sum = 0;
        for (int v = 0; v <= kMaxBid; ++v) {
            const double p = RobotBidChance(st, second, v, board);
            // Bids under the floor must have a chance of exactly zero. As the sum must still reach
            // 1, what they had has to turn up among the bids that remain.
            if (v < 4 - st.bid[std::size_t(first)]) {
                EXPECT_EQ(p, 0.0) << v;
            }
            sum += p;
            EXPECT_EQ(RobotBidChance(st, second, v), RobotBidChance(st, second, v, StandardRulesFor(Varient::Classic)));
        }
        EXPECT_NEAR(sum, 1.0, 1e-9);
        // The bid the robot really made has to be one that the chances allow.
        EXPECT_GT(RobotBidChance(st, second, house, board), 0.0);
    }
    // Without at least one raised bid the comparisons above would never have tried the board at
    // all.
    EXPECT_GT(raised, 0);
}

// Every question the rules answer, asked of the default set and of the game's own rules.
TEST(HouseRules, TheDefaultSetAnswersAsTheGameDoes) {
    Random rng(11);
    for (int i = 0; i < 3000; ++i) {
        const Varient v = kAllVariants[std::size_t(i % kVariantCount)];
        HandScoreInput in;
        // The made tricks have to add up to 13. Seats 0 to 2 each take a random share of what is
        // left and seat 3 gets the rest: after 5, 3 and 0 it takes 5.
        int left = kHandSize;
        for (int s = 0; s < kSeatCount; ++s) {
            in.bid[std::size_t(s)] = rng.RangeInclusive(0, 6);
            const int m = s == 3 ? left : rng.RangeInclusive(0, left);
            in.made[std::size_t(s)] = m;
            left -= m;
            // The blind flag is set only beside a bid of 0, in about one nil out of four.
            in.blindNil[std::size_t(s)] = in.bid[std::size_t(s)] == 0 && rng.RangeInclusive(0, 3) == 0;
            // Up to 12 bags are carried in, so both limits, 5 and 10, are met and passed.
            in.totalBags[std::size_t(s)] = rng.RangeInclusive(0, 12);
            in.totalPoints[std::size_t(s)] = rng.RangeInclusive(-300, 300);
        }
        EXPECT_EQ(ScoreHand(in, v), ScoreHand(in, v, RuleSet{})) << i;
        const HandScores out = ScoreHand(in, v);
        EXPECT_EQ(isResultDeclared(out, v, -100, 200),
                  isResultDeclared(out, v, -100, 200, RulesFor({}, v).upperLimitOnly));

        BidContext ctx;
        ctx.variant = v;
        ctx.holdsAceOfSpades = i % 3 == 0;
        ctx.spadeCount = i % 7;
        // On even rounds the partner has not bid yet.
        if (i % 2) ctx.partnerBid = rng.RangeInclusive(0, 13);
        ctx.partnerHoldsAceOfSpades = i % 5 == 0;
        // The copy is taken before the rules are applied, so the two contexts differ in nothing
        // but the call to ApplyRules.
        BidContext withRules = ctx;
        ApplyRules(withRules, RulesFor(RuleSet{}, v));
        const BidOptions a = AllowedBids(ctx), b = AllowedBids(withRules);
        EXPECT_EQ(a.enabled, b.enabled);
        EXPECT_EQ(a.blindNilOffered, b.blindNilOffered);
        EXPECT_EQ(a.forced, b.forced);
        EXPECT_EQ(BidRuleNote(ctx), BidRuleNote(withRules));
    }
    // Whole games: the same hands, bids, cards and scores.
    for (Varient v : kAllVariants) {
        TableSimulator own(v, -200, 300), house(v, -200, 300, RuleSet{});
        // Each generator runs on through all 30 hands, so one extra draw on either side would
        // shift the hands that follow and be noticed.
        Random a(3), b(3);
        for (int h = 0; h < 30; ++h) {
            HandRecord x, y;
            own.PlayHand(a, &x);
            house.PlayHand(b, &y);
            // Comparing the written lines covers the deal, the bids, the plays and the scores at
            // once. The second line also writes the rules its simulator holds, which must come out
            // the same as the variant's own.
            EXPECT_EQ(HandRecordLine(v, 1, h, x), HandRecordLine(v, 1, h, y, RulesFor(house.Rules(), v)));
        }
    }
}

// The leader's legal cards, at the table, by the lead rule.
TEST(HouseRules, SpadesLedAtAnyTimeInTheLegalityTable) {
    // The K cards are the spades here. The same hand is asked with and without the lead rule, and
    // the last case shows that a hand of spades alone may lead one under the game's own rules.
    const struct {
        const char* rules;
        std::initializer_list<const char*> hand;
        const char* card;
        bool legal;
    } cases[] = {
        {"{}", {"L-3", "K-9"}, "K-9", false},  // spades not broken
        {R"({"spadesLeadAnyTime": true})", {"L-3", "K-9"}, "K-9", true},
        {R"({"spadesLeadAnyTime": true})", {"L-3", "K-9"}, "L-3", true},
        {"{}", {"K-2", "K-9"}, "K-2", true},  // nothing else held
    };
    for (const auto& c : cases) {
        // Deck and table are new for each case, since a card that is played changes the hand.
        Deck deck;
        InitCards(deck);
        TableHand hand;
        // The cards are put in the seats before StartHand. Only seat 0 gets any, because just the
        // opening lead is asked about.
        hand.SeatsForSetup().assign(kSeatCount, TableUserData());
        for (const char* n : c.hand) hand.SeatsForSetup()[0].player_cards.push_back(FindCard(deck, n));
        hand.StartHand(Varient::Classic, 3, Rules(c.rules));  // seat 0 leads
        EXPECT_EQ(hand.Play(0, *FindCard(deck, c.card)).played, c.legal) << c.rules << " " << c.card;
        // The hand keeps the rules already worked out for its variant and not the bare set it was
        // given.
        EXPECT_EQ(hand.Rules(), RulesFor(Rules(c.rules), Varient::Classic));
    }
}

}  // namespace
}  // namespace spades
