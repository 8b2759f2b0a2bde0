// The expert robot thinking beside the frame loop: the card it takes is the one the
// synchronous call gives, it starts as the turn opens, a late answer makes the card late
// rather than a frame long, and a table that goes away mid-decision drops it cleanly.
#include <algorithm>
#include <array>
#include <future>
#include <map>
#include <numeric>
#include <optional>
#include <span>
#include <string>

#include "TableFixture.h"
#include "core/BackgroundWorker.h"
#include "core/Log.h"
#include "rules/Bidding.h"
#include "rules/RobotMove.h"
#include "table/screens/ExpertThinking.h"
#include "table/screens/SpadesAlertUI.h"
#include "table/screens/SpadesBidSelectUI.h"

namespace spades::test {
namespace {

constexpr double kFrame = 1.0 / 60 + 1e-6;

// A seeded deal with every bid made, played on by the game's robots for `played` cards from
// `leader`: the position and what every seat has seen of it.
struct Seen {
    TableState state;
    PlayHistory history;
    ScoreContext score;
    ExpertQuestion Question() const {
        return ExpertQuestion::Card(SeatOnlyView::Of(state, state.turn, history, score));
    }
};
Seen PositionSeen(uint64_t seed, int leader, int played) {
    std::array<Card, kDeckSize> deck{};
    std::iota(deck.begin(), deck.end(), Card(0));
    Random rng(seed);
    Shuffle(std::span<Card>(deck), rng);
    Seen q;
    DealHands(q.state, deck, Varient::Classic, leader);
    q.history.Reset(leader);
    for (int s = 0; s < kSeatCount; ++s) SetBid(q.state, s, 2 + s);
    for (int i = 0; i < played; ++i) {
        const int seat = q.state.turn;
        const Card c = SpadesRobotMove::RobotChooseCard(q.state, seat, rng);
        q.history.Note(q.state, seat, c);
        PlayCard(q.state, c);
        if (q.state.trickCount == kTrickSize) CollectTrick(q.state);
    }
    q.score.totalPoints = {40, -20, 40, -20};
    q.score.totalBags = {3, 1, 3, 1};
    return q;
}
ExpertQuestion Position(uint64_t seed, int leader, int played) { return PositionSeen(seed, leader, played).Question(); }

struct PositionCase {
    uint64_t seed;
    int leader;
    int played;
};
// The first lead, a card into a trick, a third seat, and late positions where the search
// reaches the exact ending.
constexpr PositionCase kPositions[] = {{1, 0, 0}, {2, 1, 1}, {3, 2, 6}, {4, 3, 23}, {5, 0, 31}, {6, 1, 38}};

uint64_t SeedFor(const PositionCase& c) { return 1000 + c.seed; }

std::string Name(std::optional<int> c) { return c ? CardName(Card(*c)) : "nothing"; }

TEST(ExpertThinking, TakesTheCardTheSynchronousCallGives) {
    ExpertThinking thinking;
    for (const PositionCase& c : kPositions) {
        const ExpertQuestion q = Position(c.seed, c.leader, c.played);
        ExpertRobot fresh;
        const Card want = Card(AnswerExpertQuestion(fresh, q, SeedFor(c)));
        ASSERT_NE(want, kNoCard);
        thinking.Begin(q, SeedFor(c));
        EXPECT_TRUE(thinking.Pending());
        EXPECT_EQ(Name(thinking.Take(q)), CardName(want)) << "seed " << c.seed;
        EXPECT_FALSE(thinking.Pending());
        // Decided in the frame (the fallback) it is the same card again.
        EXPECT_EQ(CardName(Card(thinking.DecideNow(q, SeedFor(c)))), CardName(want)) << "seed " << c.seed;
    }
}

// A question for another table state, seat or score is not answered from the old one.
TEST(ExpertThinking, AnAnswerIsTakenOnlyForTheQuestionAsked) {
    const Seen seen = PositionSeen(3, 2, 6);
    const ExpertQuestion asked = seen.Question();
    Seen score = seen, history = seen, state = seen;
    score.score.totalBags[1] = 9;
    history.history.voids[3] ^= 1;
    state.state.spadesBroken = !state.state.spadesBroken;
    const ExpertQuestion otherScore = score.Question(), otherHistory = history.Question(),
                         otherState = state.Question(), otherKind = ExpertQuestion::Bid(asked.view);
    ExpertThinking thinking;
    EXPECT_FALSE(thinking.Take(asked).has_value());  // nothing begun
    for (const ExpertQuestion* now : {&otherScore, &otherHistory, &otherState, &otherKind}) {
        thinking.Begin(asked, 11);
        Log::StartCapture();
        EXPECT_FALSE(thinking.Take(*now).has_value());
        EXPECT_NE(Log::StopCapture().find("decides again"), std::string::npos);
        EXPECT_FALSE(thinking.Pending());
    }
}

// A second decision begun before the first is taken replaces it, whatever the worker is doing.
TEST(ExpertThinking, ASecondDecisionReplacesTheFirst) {
    const ExpertQuestion first = Position(1, 0, 0), second = Position(2, 1, 1);
    ExpertRobot fresh;
    const Card want = Card(AnswerExpertQuestion(fresh, second, 5));
    ExpertThinking thinking;
    thinking.Begin(first, 4);
    thinking.Begin(second, 5);
    EXPECT_FALSE(thinking.Take(first).has_value());
    thinking.Begin(first, 4);
    thinking.Begin(second, 5);
    EXPECT_EQ(Name(thinking.Take(second)), CardName(want));
}

// Keeps the shared worker busy until released (at the latest when the test ends), so a
// decision the table begins stays unanswered meanwhile.
class WorkerHold {
public:
    WorkerHold() {
        std::shared_future<void> opened = gate_.get_future().share();
        BackgroundWorker::Shared().Post([opened] { opened.wait(); });
    }
    ~WorkerHold() {
        Release();
        Drain();
    }
    WorkerHold(const WorkerHold&) = delete;
    WorkerHold& operator=(const WorkerHold&) = delete;
    void Release() {
        if (released_) return;
        released_ = true;
        gate_.set_value();
    }
    // Returns once every job posted so far has ended.
    static void Drain() {
        BackgroundWorker::Shared().Submit([] { return 0; }).get();
    }

private:
    std::promise<void> gate_;
    bool released_ = false;
};

class ExpertTableTest : public TableTest {
protected:
    // Runs, throwing the user's first playable card at each of its turns, until an expert
    // robot's decision has begun.
    bool RunToExpertDecision(double maxSeconds = 120) {
        const double end = Now() + maxSeconds;
        while (Now() < end) {
            const auto cardThinking = [&] { return dist->ExpertThinkingNow() && !dist->ExpertBiddingNow(); };
            if (!RunUntil([&] { return cardThinking() || UsersTurn() || handOver; }, end - Now())) return false;
            if (cardThinking()) return true;
            if (handOver) return false;
            if (SpadesCardCell* v = FindView(true)) v->ThrowCard();
        }
        return false;
    }
    // Runs until every seat has bid, letting the worker answer each bid (frames here run far
    // faster than a wall-clock table's would).
    bool RunToBidsMade(double maxSeconds = 60) {
        return RunUntil(
            [&] {
                if (dist->ExpertBiddingNow()) WorkerHold::Drain();
                const auto& decided = table->inPlay.State().bidDecided;
                return std::all_of(decided.begin(), decided.end(), [](bool d) { return d; }) &&
                       !dist->ExpertBiddingNow() && table->inPlay.Seats()[0].bid_decide;
            },
            maxSeconds);
    }
    struct Asked {
        ExpertQuestion question;
        uint64_t seed = 0;
        double time = 0;
    };
    // Notes each decision as it begins, by seat.
    void WatchQuestions() {
        dist->onExpertQuestion = [this](const ExpertQuestion& q, uint64_t seed) {
            (q.bid ? askedBid : asked).insert_or_assign(q.view.Seat(), Asked{q, seed, Now()});
        };
    }
    static Card SynchronousCard(const Asked& a) {
        ExpertRobot fresh;
        return Card(AnswerExpertQuestion(fresh, a.question, a.seed));
    }
    std::map<int, Asked> asked, askedBid;
};

// A whole hand at an expert table: every robot bid and card is the synchronous answer to
// what the seat saw as its turn opened, and its decision began a robot's wait before the
// bid or card came.
TEST_F(ExpertTableTest, EveryExpertCardIsTheSynchronousAnswerBegunAsTheTurnOpened) {
    gs.tableRobots = RobotKind::Expert;
    pilot.emplace(engine, gs, 1, false);
    Open();
    WatchQuestions();
    std::size_t seen = 0;
    int robotCards = 0, thinkingFrames = 0;
    std::array<bool, kSeatCount> bidSeen{};
    int robotBids = 0;
    onFrame = [&] {
        if (dist->ExpertThinkingNow()) ++thinkingFrames;
        // A robot's bid comes a whole bid wait after its search began.
        for (int seat = 1; seat < kSeatCount; ++seat) {
            if (bidSeen[std::size_t(seat)] || !table->inPlay.State().bidDecided[std::size_t(seat)]) continue;
            bidSeen[std::size_t(seat)] = true;
            ++robotBids;
            ASSERT_TRUE(askedBid.count(seat)) << "seat " << seat;
            EXPECT_GE(Now() - askedBid.at(seat).time, double(BidTiming::kRobotThinkMin) - kFrame) << "seat " << seat;
        }
        const std::size_t n = dist->FourDeckCardList.size();
        if (n > seen) {
            const SPADESCARD* c = dist->FourDeckCardList.back();
            const int seat = c->_deckindex;
            if (seat != 0) {
                ++robotCards;
                ASSERT_TRUE(asked.count(seat)) << "seat " << seat;
                const Asked& a = asked.at(seat);
                EXPECT_EQ(CardName(SynchronousCard(a)), c->card_name) << "seat " << seat;
                EXPECT_GE(Now() - a.time, double(DealTiming::kRobotMin) - kFrame) << "seat " << seat;
                asked.erase(seat);
            }
        }
        seen = n;
    };
    ASSERT_TRUE(RunUntil([&] { return handOver; }, 200)) << pilot->WhereItStands();
    EXPECT_EQ(robotCards, 39);
    EXPECT_EQ(robotBids, 3);
    // The three robots' bids were decided the same way, through their bid waits.
    EXPECT_EQ(dist->expertDecisions, 39 + 3);
    ASSERT_EQ(askedBid.size(), 3u);
    for (const auto& [seat, a] : askedBid) {
        ExpertRobot fresh;
        EXPECT_EQ(AnswerExpertQuestion(fresh, a.question, a.seed), int(table->inPlay.State().bid[std::size_t(seat)]))
            << "seat " << seat;
    }
    EXPECT_FALSE(dist->ExpertThinkingNow());
    // The decisions were pending through the robots' waits, not only in the frame of the card.
    EXPECT_GT(thinkingFrames, 39 * int(double(DealTiming::kRobotMin) * 60) - 39);
    // Without a wall clock an answer not yet in is waited for in its frame: no card is late.
    EXPECT_EQ(dist->expertFramesLate, 0);
}

// With a wall clock, an answer the worker has not given when the card is due makes the card
// wait while frames go on; once given, the card is the synchronous one.
TEST_F(ExpertTableTest, ALateAnswerDelaysTheCardNotTheFrames) {
    gs.tableRobots = RobotKind::Expert;
    engine.SetWallClockPaced(true);
    Open();
    WatchQuestions();
    ASSERT_TRUE(RunToBidsMade());
    WorkerHold hold;
    ASSERT_TRUE(RunToExpertDecision());
    const int seat = dist->SeatToPlay();
    ASSERT_TRUE(asked.count(seat));
    const std::size_t cards = dist->FourDeckCardList.size();
    const int64_t frames = engine.FrameCount();
    engine.RunFor(3.0);
    EXPECT_EQ(dist->FourDeckCardList.size(), cards);
    EXPECT_TRUE(dist->ExpertThinkingNow());
    EXPECT_TRUE(dist->glowimages[std::size_t(seat)]->IsActive());
    EXPECT_GE(engine.FrameCount() - frames, 180);
    EXPECT_EQ(dist->expertNotReady, 1);
    EXPECT_GE(dist->expertFramesLate, int((3.0 - double(DealTiming::kRobotMax)) * 60) - 1);

    hold.Release();
    WorkerHold::Drain();
    engine.RunFor(2 * kFrame);
    ASSERT_EQ(dist->FourDeckCardList.size(), cards + 1);
    const SPADESCARD* c = dist->FourDeckCardList.back();
    EXPECT_EQ(c->_deckindex, seat);
    EXPECT_EQ(c->card_name, CardName(SynchronousCard(asked.at(seat))));
    EXPECT_EQ(dist->expertNotReady, 1);
}

// The table goes away while a robot's decision is still with the worker: nothing of it
// reaches a later table, nothing is logged as wrong, and the worker goes on.
struct AwayCase {
    const char* name;
    bool newTable;  // a new game at a new table; otherwise LEAVE back to the lobby
};

class TableGoesAwayTest : public ExpertTableTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(TableGoesAwayTest, MidDecisionTheAnswerIsDropped) {
    gs.tableRobots = RobotKind::Expert;
    engine.SetWallClockPaced(true);
    bool lobbyUp = false;
    engine.Scenes().Register("Dashboard", [&lobbyUp](Scene&) { lobbyUp = true; });
    Open();
    ASSERT_TRUE(RunToBidsMade());
    WorkerHold hold;
    ASSERT_TRUE(RunToExpertDecision());
    EXPECT_TRUE(dist->ExpertThinkingNow());
    Log::StartCapture();
    if (GetParam().newTable) {
        dist = nullptr;  // the scene factory sets it again for the new table
        engine.Scenes().Load("Play");
        ASSERT_TRUE(RunUntil([&] { return dist != nullptr; }, 5));
        EXPECT_EQ(SpadesDistributUI::Inst, dist);
        EXPECT_FALSE(dist->ExpertThinkingNow());
    } else {
        autoBid = false;  // the bid screen goes with the table
        PointerScript pointer(engine);
        pointer.Tap(*play->btnBack);
        SpadesAlertUI* alert = SpadesAlertUI::Newest();
        ASSERT_NE(alert, nullptr);
        engine.RunFor(0.6);  // the dialog grows in
        pointer.Tap(*alert->ButtonObjs[kAlertSlotLeave]);
        ASSERT_TRUE(RunUntil([&] { return lobbyUp; }, 5));
        engine.Step();  // the old screens are deleted after the frame of the switch
        EXPECT_EQ(SpadesDistributUI::Inst, nullptr);
    }
    // The gone table's decision now runs to its end on its own copies.
    hold.Release();
    WorkerHold::Drain();
    if (GetParam().newTable) {
        // The new table plays on, its robots' cards their own synchronous answers.
        WatchQuestions();
        ASSERT_TRUE(RunToBidsMade());
        ASSERT_TRUE(RunToExpertDecision());
        const int seat = dist->SeatToPlay();
        const std::size_t cards = dist->FourDeckCardList.size();
        WorkerHold::Drain();  // in by the time it is due, however quick these frames are
        ASSERT_TRUE(
            RunUntil([&] { return dist->FourDeckCardList.size() > cards; }, double(DealTiming::kRobotMax) + kFrame));
        EXPECT_EQ(dist->expertNotReady, 0);
        EXPECT_EQ(dist->FourDeckCardList.back()->card_name, CardName(SynchronousCard(asked.at(seat))));
    } else {
        engine.RunFor(1.0);
    }
    const std::string log = Log::StopCapture();
    EXPECT_EQ(log.find("decides again"), std::string::npos) << log;
    EXPECT_EQ(log.find("no card to play"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Away, TableGoesAwayTest,
                         ::testing::Values(AwayCase{"LeaveForTheLobby", false}, AwayCase{"NewTable", true}),
                         [](const ::testing::TestParamInfo<AwayCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spades::test
