#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TableFixture.h"
#include "app/engine/PointerScript.h"
#include "platform/TempDir.h"
#include "player/SettingUI.h"
#include "rules/CardSet.h"
#include "rules/ExpertRobot.h"
#include "rules/Scoring.h"
#include "rules/TableRecords.h"
#include "table/screens/PlayScene.h"
#include "table/screens/SpadesAlertUI.h"
#include "table/screens/SpadesWinUI.h"
#include "table/screens/TableSetup.h"
#include "ui/DeckLook.h"

namespace spades::test {
namespace {

class ComfortsTest : public TableTest {
protected:
    void Key(Key k, char ch = 0) { engine.Input().KeyDown(KeyPress{k, ch, false}); }
    // A player with the keyboard only: one key every few frames, as the table asks.
    void DriveByKeys() {
        autoBid = false;
        onFrame = [this] {
            if (++frames_ % 3) return;
            SpadesBidSelectUI* b = SpadesBidSelectUI::Inst;
            if (b && b->OptionPanelOpen()) return Key(Key::Char, 's');
            if (b && b->SelectionPanelOpen()) {
                const int want = b->HintBid();
                if (want <= 9 && b->bidButtons[std::size_t(want)]->interactable)
                    return Key(Key::Char, char('0' + want));
                return TableKeys::Inst->FocusedBid() < 0 ? Key(Key::Right) : Key(Key::Enter);
            }
            if (SpadesPlayUI::Inst && SpadesPlayUI::Inst->isMyTurn)
                return TableKeys::Inst->FocusedCard() ? Key(Key::Enter) : Key(Key::Right);
            Key(Key::Enter);
        };
    }
    int frames_ = 0;

    void TearDown() override {
        TablePace::Set(AnimationSpeed::Normal);
        kit::SetDeckLook({});
        TableTest::TearDown();
    }
    // Game seconds from the table's opening to the end of its first hand, the autopilot playing.
    double FirstHandSeconds(const char* speed) {
        platform.settings.Set(SettingKey::kAnimationSpeed, speed);
        pilot.emplace(engine, gs, 1, false);
        const double start = Now();
        Open();
        EXPECT_TRUE(RunUntil([&] { return handOver; }, 400)) << speed;
        return Now() - start;
    }
};

TEST(TablePaceTest, NamesAndFactors) {
    struct Case {
        const char* name;
        AnimationSpeed speed;
        double factor;
    };
    for (const Case c : {Case{"normal", AnimationSpeed::Normal, 1.0}, Case{"fast", AnimationSpeed::Fast, 0.5},
                         Case{"fastest", AnimationSpeed::Fastest, 0.25}}) {
        ASSERT_EQ(AnimationSpeedFromName(c.name), c.speed) << c.name;
        EXPECT_EQ(AnimationSpeedName(c.speed), c.name);
        TablePace::Set(c.speed);
        EXPECT_DOUBLE_EQ(TablePace::Factor(), c.factor) << c.name;
        EXPECT_DOUBLE_EQ(double(DealTiming::kGatherFlight), 0.3 * c.factor) << c.name;
    }
    TablePace::Set(AnimationSpeed::Normal);
    EXPECT_FALSE(AnimationSpeedFromName("Fast"));
    Settings garbled;
    garbled.Set(SettingKey::kAnimationSpeed, "ludicrous");
    EXPECT_EQ(TablePace::FromSettings(&garbled), AnimationSpeed::Normal);
    EXPECT_EQ(TablePace::FromSettings(nullptr), AnimationSpeed::Normal);
}

// The same seeded hand at Normal and at Fast: every wait and tween at half time.
TEST_F(ComfortsTest, AHandAtFastTakesHalfTheTimeOfNormal) {
    const double normal = FirstHandSeconds("normal");
    handOver = false;
    rng = Random{7};
    const double fast = FirstHandSeconds("fast");
    EXPECT_GT(normal, 30);
    EXPECT_NEAR(fast / normal, 0.5, 0.03) << normal << " s against " << fast << " s";
}

// A hand bid and played with key events only.
TEST_F(ComfortsTest, TheKeyboardBidsAndPlaysAWholeHand) {
    DriveByKeys();
    Open();
    ASSERT_TRUE(RunUntil([&] { return handOver; }, 400));
    EXPECT_TRUE(dist->UserCards.empty());
}

// Left and Right walk over the playable cards only, and stop at the ends.
TEST_F(ComfortsTest, TheFocusSkipsUnplayableCards) {
    Open();
    bool checked = false;
    ASSERT_TRUE(RunToUserTurn(
        [&] {
            std::vector<SpadesCardCell*> playable;
            for (SpadesCardCell* v : dist->UserCards)
                if (v->interactable) playable.push_back(v);
            if (playable.size() == dist->UserCards.size()) return false;  // a lead: every card plays
            std::sort(playable.begin(), playable.end(), [](auto* a, auto* b) { return a->position.x < b->position.x; });
            std::vector<SpadesCardCell*> seen;
            for (std::size_t i = 0; i < playable.size() + 2; ++i) {
                keys->OnKey({Key::Right});
                seen.push_back(keys->FocusedCard());
            }
            for (std::size_t i = 0; i < seen.size(); ++i)
                EXPECT_EQ(seen[i], playable[std::min(i, playable.size() - 1)]) << i;
            keys->OnKey({Key::Left});
            EXPECT_EQ(keys->FocusedCard(), playable.size() > 1 ? playable[playable.size() - 2] : playable[0]);
            keys->OnKey({Key::Up});
            EXPECT_TRUE(keys->FocusedCard()->isCardUp);
            checked = true;
            return true;
        },
        400));
    EXPECT_TRUE(checked);
    // The focus is an outline around the whole card, lifted as it is, not a bar over its edge.
    engine.RunFor(0.5);
    const Node* card = keys->FocusedCard();
    ASSERT_TRUE(card && keys->cardOutline->ActiveInHierarchy());
    EXPECT_FALSE(keys->marker->ActiveInHierarchy());
    const Vec2 c = card->WorldCentre(), o = keys->cardOutline->WorldCentre();
    const Vec2 cs = card->LayoutSize() * card->scale.x, os = keys->cardOutline->LayoutSize();
    EXPECT_NEAR(o.x, c.x, 0.5f);
    EXPECT_NEAR(o.y, c.y, 0.5f);
    EXPECT_GT(os.x, cs.x);
    EXPECT_GT(os.y, cs.y);
}

// A popup over the table takes the keys as it takes the pointer: nothing is played,
// focused or hinted beneath it.
TEST_F(ComfortsTest, KeysDoNotReachTheTableUnderAPopup) {
    Open();
    ASSERT_TRUE(RunToUserTurn([&] { return true; }, 400));
    const std::size_t cards = dist->UserCards.size();
    SettingUI& settings = SettingUI::Open(gs, table->popups);
    for (const KeyPress k :
         {KeyPress{Key::Right}, KeyPress{Key::Enter}, KeyPress{Key::Char, 'h'}, KeyPress{Key::Char, 'l'}})
        EXPECT_FALSE(keys->OnKey(k));
    EXPECT_EQ(keys->FocusedCard(), nullptr);
    settings.Destroy();
    RunUntil([] { return false; }, 0.1);
    EXPECT_EQ(dist->UserCards.size(), cards);
    EXPECT_TRUE(keys->OnKey({Key::Right}));
    EXPECT_TRUE(keys->OnKey({Key::Enter}));
    RunUntil([] { return false; }, 0.1);
    EXPECT_EQ(dist->UserCards.size(), cards - 1);
}

// The whole game as the program builds it, with no pointer at all: the bid, every card,
// the Quick introduction, the scorecard and the result.
TEST_F(ComfortsTest, TheKeyboardPlaysAWholeGame) {
    RegisterPlayScene(engine, gs);
    DriveByKeys();
    StartTableDirect(gs, Varient::Quick, 0);
    gs.isQuickFirstTime = true;
    ASSERT_TRUE(RunUntil([&] { return SpadesWinUI::Inst && SpadesWinUI::Inst->LastPayout(); }, 600));
    EXPECT_FALSE(gs.isQuickFirstTime);
}

// At each of the user's turns, the hint lifts the card the robots' rules choose for seat 0
// and plays nothing; the table's draws are left as they were.
TEST_F(ComfortsTest, TheHintIsTheRobotRulesCardAndNeverPlays) {
    Open();
    int turns = 0;
    RunToUserTurn(
        [&] {
            Random copy = dist->DrawsCopy();
            Random drawsBefore = dist->DrawsCopy();
            SPADESCARD* want = ChooseRobotCard(dist->CurrentState(0), 0, play->PlayersData[0], copy);
            const std::size_t before = dist->UserCards.size();
            EXPECT_TRUE(keys->OnKey({Key::Char, 'h'}));
            EXPECT_EQ(keys->FocusedCard()->_card, want);
            EXPECT_TRUE(keys->FocusedCard()->isCardUp);
            Random after = dist->DrawsCopy();
            EXPECT_EQ(after.NextU64(), drawsBefore.NextU64());
            RunUntil([] { return false; }, 0.5);
            EXPECT_EQ(dist->UserCards.size(), before);
            EXPECT_TRUE(play->isMyTurn);
            return ++turns == 5;
        },
        400);
    EXPECT_EQ(turns, 5);
}

// Nothing before the first trick; then the gathered trick by seat, for three seconds.
TEST_F(ComfortsTest, TheLastTrickShowsForThreeSeconds) {
    Open();
    ASSERT_TRUE(RunUntil([&] { return dist->tricksPlayed == 0 && !table->inPlay.Trick().empty(); }, 200));
    EXPECT_FALSE(keys->OnKey({Key::Char, 'l', true}));
    EXPECT_FALSE(keys->LastTrickShown());
    ASSERT_TRUE(RunToUserTurn([&] { return table->inPlay.LastTrick().has_value(); }, 400));
    const CompletedTrick last = *table->inPlay.LastTrick();
    for (SPADESCARD* c : last.bySeat) EXPECT_NE(c, nullptr);
    EXPECT_GE(last.winner, 0);
    EXPECT_TRUE(keys->OnKey({Key::Char, 'l', true}));
    EXPECT_TRUE(keys->LastTrickShown());
    const double at = Now();
    ASSERT_TRUE(RunUntil([&] { return !keys->LastTrickShown(); }, 5));
    EXPECT_NEAR(Now() - at, 3.0, 0.05);
}

// The menu is a popup over the table: the table's keys wait while it is up, and the back key
// closes it without asking to leave.
TEST_F(ComfortsTest, TheMenuTakesTheKeysAndTheBackKeyClosesIt) {
    Open();
    ASSERT_TRUE(RunToUserTurn([&] { return table->inPlay.LastTrick().has_value(); }, 400));
    menu->Show(true);
    RunUntil([] { return false; }, 0.6);
    ASSERT_EQ(engine.Modals().Top(), menu->root);
    EXPECT_FALSE(keys->OnKey({Key::Char, 'l', true}));
    EXPECT_FALSE(keys->LastTrickShown());
    engine.Input().Back();
    RunUntil([] { return false; }, 0.6);
    EXPECT_FALSE(menu->root->IsActive());
    EXPECT_EQ(SpadesAlertUI::Newest(), nullptr);
    EXPECT_TRUE(keys->OnKey({Key::Char, 'l', true}));
}

// Every card face under a node, by its sprite key.
std::vector<std::string> FaceKeys(const Node& node) {
    std::vector<std::string> keys;
    if (auto* image = dynamic_cast<const Image*>(&node); image && kit::CardNameOfSprite(image->sprite))
        keys.push_back(image->sprite);
    for (const auto& child : node.Children())
        for (std::string& k : FaceKeys(*child)) keys.push_back(std::move(k));
    return keys;
}

bool AllEndWith(const std::vector<std::string>& keys, std::string_view tail) {
    for (const std::string& k : keys)
        if (k.size() < tail.size() || k.compare(k.size() - tail.size(), tail.size(), tail) != 0) return false;
    return true;
}

// A new look chosen at an open table: the hand and the trick on the felt take it at once,
// and every card opened later, the robots' and the last trick's, comes in it.
TEST_F(ComfortsTest, ANewDeckLookRestylesTheOpenTable) {
    Open();
    ASSERT_TRUE(RunToUserTurn([&] { return dist->FourDeckCardList.size() >= 1; }, 200));
    const std::vector<std::string> before = FaceKeys(engine.Root());
    ASSERT_GE(before.size(), 13u + 1);
    EXPECT_TRUE(AllEndWith(before, "")) << "the standard look has no tail";
    for (const std::string& k : before) EXPECT_EQ(k.find("/4"), std::string::npos) << k;

    platform.settings.Set(SettingKey::kDeckStyle, "fourColour");
    platform.settings.Set(SettingKey::kLargeIndex, true);
    kit::ApplyDeckLook(&platform.settings, engine.Root());
    const std::vector<std::string> after = FaceKeys(engine.Root());
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(AllEndWith(after, "/4L"));
    for (SpadesCardCell* v : dist->UserCards) EXPECT_EQ(v->sprite, kit::CardSprite(v->_card->card_name));

    // Two tricks later: the robots' new cards and the last trick's panel are in the new look too.
    const int tricks = dist->tricksPlayed;
    ASSERT_TRUE(
        RunToUserTurn([&] { return dist->tricksPlayed >= tricks + 2 && dist->FourDeckCardList.size() >= 1; }, 400));
    ASSERT_TRUE(keys->OnKey({Key::Char, 'l', true}));
    const std::vector<std::string> later = FaceKeys(engine.Root());
    EXPECT_EQ(dist->UserCards.size(), 11u);
    EXPECT_GE(later.size(), 11u + 1 + 4);  // the hand, the new trick's first card, the last trick
    EXPECT_TRUE(AllEndWith(later, "/4L"));
}

// The settings screen's deck rows, pressed over the table: the faces on screen, the
// screen's own preview among them, take each choice at once.
TEST_F(ComfortsTest, TheSettingsScreensDeckRowsRestyleTheTable) {
    Open();
    ASSERT_TRUE(RunToUserTurn([] { return true; }, 200));
    PointerScript pointer(engine);
    pointer.Tap(*play->btnSettings);
    ASSERT_NE(SettingUI::Inst, nullptr);
    engine.RunFor(0.5);
    SettingUI& screen = *SettingUI::Inst;
    struct Press {
        Node* control;
        const char* tail;
    };
    const Press presses[] = {{screen.deckChoice[1], "/4"},
                             {screen.LargeIndexOnOff->Parent(), "/4L"},
                             {screen.deckChoice[0], "/L"},
                             {screen.LargeIndexOnOff->Parent(), ""}};
    for (const Press& p : presses) {
        pointer.Tap(*p.control);
        const std::vector<std::string> faces = FaceKeys(engine.Root());
        EXPECT_GE(faces.size(), 13u + 4) << p.tail;  // the hand and the preview at least
        for (const std::string& k : faces) {
            const std::string name = *kit::CardNameOfSprite(k);
            EXPECT_EQ(k, "card/" + name + p.tail);
        }
        for (Image* card : screen.previewCards) EXPECT_TRUE(AllEndWith({card->sprite}, p.tail)) << card->sprite;
    }
    EXPECT_EQ(platform.settings.GetString(SettingKey::kDeckStyle), "standard");
    EXPECT_FALSE(platform.settings.GetBool(SettingKey::kLargeIndex));
}

// The game starts in the player's look: the game's state reads it from the settings.
TEST(DeckLookAtStart, TheGameStartsInTheSettingsLook) {
    {
        Engine engine;
        TestPlatform platform{engine};
        platform.settings.Set(SettingKey::kDeckStyle, "fourColour");
        GS gs{engine, platform};
        EXPECT_EQ(kit::CurrentDeckLook(), (kit::DeckLook{true, false}));
        EXPECT_EQ(kit::CardSprite("F-3"), "card/F-3/4");
    }
    Engine engine;
    TestPlatform platform{engine};
    GS gs{engine, platform};
    EXPECT_EQ(kit::CurrentDeckLook(), kit::DeckLook{});
}

// Typed bids: a lone 1 waits for a second digit and then bids 1; 1 then 0 to 3 bids 10 to 13
// when the table allows it, and nothing (never a wrong bid) when it does not.
TEST_F(ComfortsTest, DigitsTypeBidsUpToThirteen) {
    struct Case {
        const char* typed;
        double waitAfter;  // seconds after the last key
        int bid;
    };
    int twoDigitBids = 0;
    for (const Case c : {Case{"12", 0.1, 12}, Case{"10", 0.1, 10}, Case{"13", 0.1, 13}, Case{"11", 0.1, 11},
                         Case{"1", 1.2, 1}, Case{"4", 0.1, 4}}) {
        autoBid = false;
        handOver = false;
        Open();
        const auto ready = [&](bool option) {
            return !gs.touchEnable && (option ? bid->OptionPanelOpen() && bid->Bid_Option->position.x == 0
                                              : bid->SelectionPanelOpen() && bid->Bid_Selection->position.x == 0);
        };
        ASSERT_TRUE(RunUntil([&] { return ready(true) || ready(false); }, 60)) << c.typed;
        if (ready(true)) {
            EXPECT_TRUE(keys->OnKey({Key::Char, 's'}));
        }
        ASSERT_TRUE(RunUntil([&] { return ready(false); }, 60)) << c.typed;
        const bool allowed = bid->bidButtons[std::size_t(c.bid)]->interactable;
        for (const char* k = c.typed; *k; ++k) keys->OnKey({Key::Char, *k});
        if (c.bid == 1) {
            // Still waiting for a second digit: nothing bid yet.
            RunUntil([] { return false; }, 0.3);
            EXPECT_TRUE(bid->SelectionPanelOpen()) << c.typed;
        }
        RunUntil([] { return false; }, c.waitAfter);
        // The panel stays up until a bid is made.
        EXPECT_EQ(!bid->SelectionPanelOpen(), allowed) << c.typed;
        if (allowed) {
            EXPECT_EQ(table->inPlay.Seats()[0].handDetail.Bid, c.bid) << c.typed;
        }
        twoDigitBids += allowed && c.bid >= 10;
    }
    EXPECT_GT(twoDigitBids, 0);
}

// L (with or without Control) shows the last trick and takes it away again; Escape closes it.
TEST_F(ComfortsTest, LAndEscapeShowAndCloseTheLastTrick) {
    Open();
    ASSERT_TRUE(RunToUserTurn([&] { return table->inPlay.LastTrick().has_value(); }, 400));
    EXPECT_TRUE(keys->OnKey({Key::Char, 'l'}));
    EXPECT_TRUE(keys->LastTrickShown());
    EXPECT_TRUE(keys->OnKey({Key::Char, 'l'}));
    EXPECT_FALSE(keys->LastTrickShown());
    EXPECT_TRUE(keys->OnKey({Key::Char, 'l', true}));
    ASSERT_TRUE(keys->LastTrickShown());
    EXPECT_TRUE(engine.Modals().Back());
    EXPECT_FALSE(keys->LastTrickShown());
    // The back key closed the trick only: no leave confirmation came up.
    EXPECT_FALSE(engine.Modals().AnyUp());
}

// With expert robots at the table the hint is the expert's card for the user's seat, and the
// robots' next decisions are as if it had never been asked.
TEST_F(ComfortsTest, TheHintFollowsTheTablesExpertRobots) {
    gs.tableRobots = RobotKind::Expert;
    Open();
    int turns = 0;
    RunToUserTurn(
        [&] {
            ExpertRobot fresh;
            ScoreContext score;
            score.minTrick = gs._tableInfo.min_trick;
            score.maxTrick = gs._tableInfo.max_trick;
            score.bidders.fill(Bidder::Modelled);  // the user and expert robots
            Random copy = dist->DrawsCopy();
            const Card want =
                fresh.ChooseCard(SeatOnlyView::Of(dist->CurrentState(0), 0, dist->History(), score), copy);
            EXPECT_TRUE(keys->OnKey({Key::Char, 'h'}));
            EXPECT_TRUE(keys->FocusedCard() && keys->FocusedCard()->_card->card_name == CardName(want))
                << CardName(want);
            return ++turns == 2;
        },
        400);
    EXPECT_EQ(turns, 2);
}

// The standings: one row a side (partners carry the side's totals alike), one a seat in Solo.
TEST(TableStandingsRows, SidesOrSeats) {
    std::vector<TableUserData> seats(4);
    const std::array<int32_t, 4> points = {120, -40, 120, -40}, bags = {3, 9, 3, 9};
    for (std::size_t s = 0; s < 4; ++s) {
        seats[s].handDetail.TotalPoints = points[s];
        seats[s].handDetail.TotalBags = bags[s];
    }
    const std::vector<StandingRow> sides = Standings(seats, Varient::Classic);
    ASSERT_EQ(sides.size(), 2u);
    EXPECT_EQ(sides[0].points, 120);
    EXPECT_EQ(sides[1].bags, 9);
    EXPECT_EQ(sides[1].bagLimit, kPartnerBagLimit);
    seats[2].handDetail.TotalPoints = 75;
    const std::vector<StandingRow> solo = Standings(seats, Varient::Solo);
    ASSERT_EQ(solo.size(), 4u);
    EXPECT_EQ(solo[2].points, 75);
    EXPECT_EQ(solo[3].bagLimit, kSoloBagLimit);
}

// Off by default; switched on, the table shows each side's running total and bags, and they
// follow the scored hand.
TEST_F(ComfortsTest, BagsOnTheTableFollowEachHand) {
    Open();
    EXPECT_FALSE(standings->Shown());
    platform.settings.Set(SettingKey::kShowBags, true);
    standings->Refresh();
    EXPECT_TRUE(standings->Shown());
    RunUntil([] { return false; }, 0.1);
    EXPECT_EQ(standings->RowTexts(0)[0], "US");
    EXPECT_EQ(standings->RowTexts(1)[1], "0");
    RunToUserTurn([] { return false; }, 400);
    ASSERT_TRUE(handOver);
    RunUntil([] { return false; }, 0.1);
    for (std::size_t side = 0; side < 2; ++side) {
        const HandData& h = table->inPlay.Seats()[side].handDetail;
        EXPECT_EQ(standings->RowTexts(side)[1], std::to_string(h.TotalPoints)) << side;
        EXPECT_EQ(standings->RowTexts(side)[2], std::to_string(h.TotalBags) + "/" + std::to_string(kPartnerBagLimit))
            << side;
    }
}

// The standings sit where no bid bubble and no seat panel reaches, in both layouts.
TEST_F(ComfortsTest, BagsOnTheTableStayClearOfBubblesAndSeats) {
    platform.settings.Set(SettingKey::kShowBags, true);
    const auto box = [](const Node& n) {
        const Vec2 c = n.WorldCentre(), s = n.LayoutSize();
        return Rect{c.x - s.x * 0.5f, c.y - s.y * 0.5f, s.x, s.y};
    };
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (const Varient variant : {Varient::Suicide, Varient::Solo}) {
        SCOPED_TRACE(VariantName(variant));
        Open(variant);
        Step();
        ASSERT_TRUE(standings->Shown());
        const Rect panel = box(*standings->PanelNode());
        for (int s = 0; s < kSeatCount; ++s) {
            EXPECT_FALSE(overlap(panel, box(*bid->BidLabel[std::size_t(s)]))) << "bubble of seat " << s;
            EXPECT_FALSE(overlap(panel, box(*play->seatPanel[std::size_t(s)]))) << "seat " << s;
        }
    }
}

// The animation speed is kept in the user's settings file, beside what was there;
// a garbled file is kept aside for a new one, a FIFO left alone.
TEST(ComfortSettings, OptionsPersistAcrossARestart) {
    TempDir dir;
    {
        std::ofstream(dir.File("settings.json")) << R"({"supportMail": "me@example.org"})";
        Settings first = Settings::LoadLayers(dir.path(), {});
        EXPECT_EQ(first.GetString(SettingKey::kAnimationSpeed), "normal");
        ASSERT_TRUE(first.SetAndKeep(dir.File("settings.json"), SettingKey::kAnimationSpeed, "fastest"));
        EXPECT_EQ(first.GetString(SettingKey::kAnimationSpeed), "fastest");
    }
    Settings again = Settings::LoadLayers(dir.path(), {});
    EXPECT_EQ(again.GetString(SettingKey::kAnimationSpeed), "fastest");
    EXPECT_EQ(again.GetString(SettingKey::kSupportMail), "me@example.org");
    // --set still wins for one run.
    EXPECT_EQ(Settings::LoadLayers(dir.path(), {"animationSpeed=fast"}).GetString(SettingKey::kAnimationSpeed), "fast");

    // Every comfort is kept the same way, beside the others.
    {
        Settings s = Settings::LoadLayers(dir.path(), {});
        EXPECT_EQ(s.GetString(SettingKey::kDeckStyle), "standard");
        EXPECT_FALSE(s.GetBool(SettingKey::kLargeIndex, true));
        EXPECT_FALSE(s.GetBool(SettingKey::kShowBags, true));
        ASSERT_TRUE(s.SetAndKeep(dir.File("settings.json"), SettingKey::kDeckStyle, "fourColour"));
        ASSERT_TRUE(s.SetAndKeep(dir.File("settings.json"), SettingKey::kLargeIndex, true));
        ASSERT_TRUE(s.SetAndKeep(dir.File("settings.json"), SettingKey::kShowBags, true));
    }
    Settings third = Settings::LoadLayers(dir.path(), {});
    EXPECT_EQ(third.GetString(SettingKey::kDeckStyle), "fourColour");
    EXPECT_TRUE(third.GetBool(SettingKey::kLargeIndex));
    EXPECT_TRUE(third.GetBool(SettingKey::kShowBags));
    EXPECT_EQ(third.GetString(SettingKey::kAnimationSpeed), "fastest");

    std::ofstream(dir.File("settings.json"), std::ios::trunc) << "{not json";
    Settings garbled = Settings::LoadLayers(dir.path(), {});
    EXPECT_TRUE(garbled.SetAndKeep(dir.File("settings.json"), SettingKey::kAnimationSpeed, "fast"));
    EXPECT_EQ(garbled.GetString(SettingKey::kAnimationSpeed), "fast");
    {
        std::ifstream in(dir.File("settings.json.corrupt-1"));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{not json");
    }
    // A FIFO in its place neither hangs the choice nor is replaced by it.
    std::filesystem::remove(dir.File("settings.json"));
    ASSERT_EQ(mkfifo(dir.File("settings.json").c_str(), 0600), 0);
    Settings fifo = Settings::LoadLayers(dir.path(), {});
    EXPECT_FALSE(fifo.SetAndKeep(dir.File("settings.json"), SettingKey::kShowBags, true));
    EXPECT_TRUE(fifo.GetBool(SettingKey::kShowBags));
    EXPECT_TRUE(std::filesystem::is_fifo(dir.File("settings.json")));
}

}  // namespace
}  // namespace spades::test
