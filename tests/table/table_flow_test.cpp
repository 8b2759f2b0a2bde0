#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "TableFixture.h"
#include "player/SettingUI.h"
#include "table/screens/SpadesAlertUI.h"
#include "table/screens/TableLayout.h"

namespace spades::test {
namespace {

constexpr double kFrame = 1.0 / 60 + 1e-6;

struct Play {
    int seat;
    double time;
    bool brokeSpades;
};

// A whole hand with the autopilot playing seat 0 through the pointer: every stated wait,
// the turn order, the first seat and the winner's lead.
TEST_F(TableTest, WholeHandKeepsOrderAndWaits) {
    pilot.emplace(engine, gs, 1, false);
    Open();
    std::vector<std::vector<Play>> tricks(1);
    std::vector<double> cleared;
    std::vector<int> winners;
    size_t seen = 0;
    bool broken = false;
    double firstDealt = -1;
    onFrame = [&] {
        if (firstDealt < 0 && dist->totalcard_dist > 0) firstDealt = Now();
        const size_t n = dist->FourDeckCardList.size();
        if (n > seen) {
            const SPADESCARD* c = dist->FourDeckCardList.back();
            const bool broke = c->isSpade() && !broken;
            broken = broken || c->isSpade();
            tricks.back().push_back({c->_deckindex, Now(), broke});
        } else if (n < seen) {
            cleared.push_back(Now());
            winners.push_back(dist->First_Turn);
            tricks.emplace_back();
        }
        seen = n;
    };
    ASSERT_TRUE(RunUntil([&] { return handOver; }, 200)) << pilot->WhereItStands();
    tricks.pop_back();
    ASSERT_EQ(tricks.size(), 13u);
    ASSERT_EQ(cleared.size(), 13u);

    // The first hand of a game waits 2 s (boot collection included) before the first card.
    EXPECT_GE(firstDealt, 2.0);
    EXPECT_LT(firstDealt, 2.0 + 3 * kFrame);

    int made = 0;
    for (const auto& seat : table->inPlay.SeatsForSetup()) {
        EXPECT_TRUE(seat.player_cards.empty());
        made += seat.handDetail.Made;
    }
    EXPECT_EQ(made, 13);
    EXPECT_EQ(dist->UserCards.size(), 0u);

    const int dealer = play->dealer;
    for (size_t t = 0; t < tricks.size(); ++t) {
        const auto& trick = tricks[t];
        ASSERT_EQ(trick.size(), 4u);
        const int leader = t == 0 ? NextSeat(dealer) : winners[t - 1];
        EXPECT_EQ(trick[0].seat, leader) << "trick " << t;
        for (size_t k = 1; k < 4; ++k) EXPECT_EQ(trick[k].seat, NextSeat(trick[k - 1].seat)) << "trick " << t;
        for (size_t k = 0; k < 4; ++k) {
            const double since = k == 0 ? (t == 0 ? -1 : cleared[t - 1]) : trick[k - 1].time;
            if (since < 0) continue;
            const double extra = k > 0 && trick[k - 1].brokeSpades ? 1.5 : 0;
            const double gap = trick[k].time - since;
            if (trick[k].seat != 0) {
                EXPECT_GE(gap, 0.5 + extra - kFrame) << "trick " << t << " card " << k;
                EXPECT_LE(gap, 0.8 + extra + 2 * kFrame) << "trick " << t << " card " << k;
            } else {
                EXPECT_GE(gap, 0.5 + extra - kFrame) << "trick " << t << " card " << k;
            }
        }
        // Gathering: 1.0-1.5 s after the fourth card (0.5 s + 1.5 s when it broke
        // spades), and the views go 0.6 s later.
        const double wait = cleared[t] - trick[3].time;
        if (trick[3].brokeSpades) {
            EXPECT_NEAR(wait, 1.5 + 0.5 + 0.6, 3 * kFrame);
        } else {
            EXPECT_GE(wait, 1.6 - kFrame);
            EXPECT_LE(wait, 2.1 + 3 * kFrame);
        }
    }
    // The winner's trick count is on its seat.
    for (int s = 0; s < 4; ++s) {
        const auto& d = table->inPlay.SeatsForSetup()[std::size_t(s)].handDetail;
        EXPECT_EQ(play->player_bid[std::size_t(s)]->text, std::to_string(d.Made) + "/" + std::to_string(d.Bid));
    }
    EXPECT_EQ(dist->_spadeBrokeObj(), nullptr);  // the badge goes with the hand
}

// The expert robots at the table: a whole hand, every robot card by the rules of play
// (a seat that once did not follow a suit never plays it later).
TEST_F(TableTest, ExpertRobotsPlayAWholeHand) {
    gs.tableRobots = RobotKind::Expert;
    pilot.emplace(engine, gs, 1, false);
    Open();
    std::array<uint8_t, kSeatCount> shownVoid{};
    std::size_t seen = 0;
    int cards = 0;
    CardMask played = 0;
    onFrame = [&] {
        const std::size_t n = dist->FourDeckCardList.size();
        if (n > seen) {
            const SPADESCARD* c = dist->FourDeckCardList.back();
            // The history the robots decide from holds exactly the cards played so far.
            played |= CardBit(CardOf(*c));
            EXPECT_EQ(dist->History().played, played);
            const SPADESCARD* led = dist->FourDeckCardList.front();
            const int seat = c->_deckindex;
            EXPECT_FALSE((shownVoid[std::size_t(seat)] >> int(c->card_type)) & 1)
                << "seat " << seat << " " << c->card_name;
            if (c->card_type != led->card_type) shownVoid[std::size_t(seat)] |= uint8_t(1u << int(led->card_type));
            EXPECT_EQ(dist->History().voids[std::size_t(seat)] & shownVoid[std::size_t(seat)],
                      shownVoid[std::size_t(seat)]);
            ++cards;
        }
        seen = n;
    };
    ASSERT_TRUE(RunUntil([&] { return handOver; }, 200)) << pilot->WhereItStands();
    EXPECT_EQ(cards, 52);
    int made = 0;
    for (const auto& seat : table->inPlay.SeatsForSetup()) {
        EXPECT_TRUE(seat.player_cards.empty());
        made += seat.handDetail.Made;
    }
    EXPECT_EQ(made, 13);
}

TEST_F(TableTest, PilesVanishAtTheSeventeenthThirtySecondAndFortySeventhCard) {
    Open();
    std::vector<std::array<bool, 3>> byDealt(53);
    std::vector<bool> seenDealt(53, false);
    onFrame = [&] {
        const int n = dist->totalcard_dist;
        if (n <= 52 && !seenDealt[std::size_t(n)]) {
            seenDealt[std::size_t(n)] = true;
            for (int i = 0; i < 3; ++i)
                byDealt[std::size_t(n)][std::size_t(i)] = dist->deckCard[std::size_t(i)]->IsActive();
        }
    };
    ASSERT_TRUE(RunUntil([&] { return dist->totalcard_dist >= 52; }, 10));
    // After card k is dealt (k = totalcard_dist), pile i is gone from 17, 32, 47 on.
    EXPECT_TRUE(byDealt[16][0]);
    EXPECT_FALSE(byDealt[17][0]);
    EXPECT_TRUE(byDealt[31][1]);
    EXPECT_FALSE(byDealt[32][1]);
    EXPECT_TRUE(byDealt[46][2]);
    EXPECT_FALSE(byDealt[47][2]);
    // The user's cards are turned face up in hand order when the user's bidding turn
    // comes, after up to three robots' bids.
    ASSERT_TRUE(RunUntil([&] { return dist->UserCards.size() == 13 && dist->UserCards.back()->faceUp; }, 10));
    for (std::size_t k = 0; k < 13; ++k) {
        const SpadesCardCell& v = *dist->UserCards[k];
        EXPECT_EQ(v.sprite, "card/" + v._card->card_name);
        EXPECT_EQ(v._card, table->inPlay.SeatsForSetup()[0].player_cards[k]);
        EXPECT_EQ(v._card->card_Index, int(k) + 1);
    }
}

// Deal and throw sounds go to the card views' own voice, so they never cut the coin sound
// of the boot collection; effects stay on the effect voice; the sound switch mutes both.
TEST_F(TableTest, CardSoundsPlayOnTheirOwnVoice) {
    Open();
    // Until the user's first turn: boot, deal, bids, and the tricks' first cards.
    ASSERT_TRUE(RunToUserTurn([] { return true; }));
    ASSERT_TRUE(RunToUserTurn([&] { return dist->UserCards.size() <= 12; }));
    const auto& effects = platform.sound.played;
    const auto& cards = platform.sound.cardPlayed;
    EXPECT_NE(std::find(effects.begin(), effects.end(), SoundClip::kCoins), effects.end());
    EXPECT_EQ(std::count(effects.begin(), effects.end(), SoundClip::kDeal), 0);
    EXPECT_EQ(std::count(effects.begin(), effects.end(), SoundClip::kCardThrow), 0);
    // One deal sound for each card given to the seats before the user and the left robot.
    EXPECT_EQ(std::count(cards.begin(), cards.end(), SoundClip::kDeal), 26);
    EXPECT_GE(std::count(cards.begin(), cards.end(), SoundClip::kCardThrow), 1);
    EXPECT_EQ(std::count_if(cards.begin(), cards.end(),
                            [](int c) { return c != SoundClip::kDeal && c != SoundClip::kCardThrow; }),
              0);

    const std::size_t before = cards.size();
    gs.isSoundOn = false;
    ASSERT_TRUE(RunToUserTurn([&] { return dist->UserCards.size() <= 11; }));
    EXPECT_EQ(cards.size(), before);
}

// Canvas bounds of a node's rectangle (no node here is rotated once it has settled).
Rect Bounds(const Node& n) {
    const Rect r = n.LocalRect();
    const Vec2 a = n.LocalToWorld({r.x, r.y}), b = n.LocalToWorld({r.x + r.w, r.y + r.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The four played cards meet in the middle of the felt, clear of the hand (a lifted card
// included), the pot and the seats, and each shows one corner index whatever the order;
// the user's panel has its corner to itself, beside the full fan.
TEST_F(TableTest, TrickSitsAboveTheHandAndTheUsersPanelBesideTheFan) {
    Open();
    ASSERT_TRUE(RunToUserTurn([&] { return dist->UserCards.size() == 13; }));
    float handTop = -1e9f;
    for (const SpadesCardCell* v : dist->UserCards) {
        const Rect card = Bounds(*v);
        handTop = std::max(handTop, card.y + card.h + v->cardUpFactor);
        EXPECT_FALSE(Overlap(card, Bounds(*play->seatPanel[0])));
    }
    EXPECT_FALSE(Overlap(Bounds(*play->seatPanel[0]), Bounds(*play->seatPanel[1])));

    ASSERT_TRUE(RunUntil([&] {
        if (SpadesCardCell* v = UsersTurn() ? FindView(true) : nullptr) v->ThrowCard();
        return dist->FourDeckCardList.size() == 4;
    }));
    RunUntil([] { return false; }, 0.9);  // the last card has landed; the gather is later
    ASSERT_EQ(dist->_4DeckCardlist.size(), 4u);
    std::vector<Rect> trick;
    for (const SpadesCardCell* v : dist->_4DeckCardlist) trick.push_back(Bounds(*v));
    const Rect pot = Bounds(*play->TableBootvalue->Parent());
    for (std::size_t i = 0; i < trick.size(); ++i) {
        SCOPED_TRACE(i);
        const Rect& c = trick[i];
        EXPECT_GE(c.y, handTop + 12);
        EXPECT_FALSE(Overlap(c, pot));
        for (const Node* panel : play->seatPanel) EXPECT_FALSE(Overlap(c, Bounds(*panel)));
        const Rect topLeft{c.x, c.y + c.h * 0.7f, c.w * 0.3f, c.h * 0.3f};
        const Rect bottomRight{c.x + c.w * 0.7f, c.y, c.w * 0.3f, c.h * 0.3f};
        bool topLeftCovered = false, bottomRightCovered = false;
        for (std::size_t j = 0; j < trick.size(); ++j) {
            if (j == i) continue;
            topLeftCovered = topLeftCovered || Overlap(topLeft, trick[j]);
            bottomRightCovered = bottomRightCovered || Overlap(bottomRight, trick[j]);
        }
        EXPECT_FALSE(topLeftCovered && bottomRightCovered);
    }
}

TEST_F(TableTest, BackButtonAsksBeforeLeaving) {
    Open();
    Step();
    play->onPlayingScreenButtonclick("nothing");
    EXPECT_EQ(SpadesAlertUI::Newest(), nullptr);
    PointerScript(engine).Tap(*play->btnBack);
    SpadesAlertUI* alert = SpadesAlertUI::Newest();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle->text, "Alert");
    EXPECT_EQ(alert->alertMsg->text, "Are your sure! on leave table, You lose your boot amount & lose the game.");
    EXPECT_TRUE(alert->ButtonObjs[1]->IsActive());
    EXPECT_TRUE(alert->ButtonObjs[2]->IsActive());
}

TEST_F(TableTest, MenuButtonOpensTheMenuWhoseLeaveAsksFirst) {
    Open();
    Step();
    ASSERT_TRUE(play->btnMenu->IsShown());
    EXPECT_FALSE(menu->root->IsActive());
    PointerScript pointer(engine);
    pointer.Tap(*play->btnMenu);
    engine.RunFor(0.6);
    ASSERT_TRUE(menu->root->ActiveInHierarchy());
    EXPECT_EQ(menu->popup->scale.x, 1);
    EXPECT_EQ(SpadesAlertUI::Newest(), nullptr);
    pointer.Tap(*menu->popup->FindChild("back"));
    SpadesAlertUI* alert = SpadesAlertUI::Newest();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle->text, "Alert");
    EXPECT_EQ(alert->alertMsg->text, kMenuLeaveMessage);
    EXPECT_TRUE(alert->ButtonObjs[kAlertSlotLeave]->IsActive());
    EXPECT_TRUE(alert->ButtonObjs[kAlertSlotStay]->IsActive());
}

TEST_F(TableTest, CardsAreGivenOutInBlocksAndSorted) {
    Open();
    Step();
    std::array<CardMask, 4> expected{};
    for (int i = 0; i < 52; ++i) expected[std::size_t(3 - i / 13)] |= CardBit(CardOf(gs.OriginalCard[std::size_t(i)]));
    for (int s = 0; s < 4; ++s) {
        const auto& cards = table->inPlay.SeatsForSetup()[std::size_t(s)].player_cards;
        ASSERT_EQ(cards.size(), 13u);
        EXPECT_EQ(MaskOf(std::span<SPADESCARD* const>(cards)), expected[std::size_t(s)]);
        EXPECT_TRUE(std::is_sorted(cards.begin(), cards.end(),
                                   [](const SPADESCARD* a, const SPADESCARD* b) { return HandOrderLess(*a, *b); }));
    }
}

// The first hand's pot counts up from one boot to the pot and stays there: the exact text
// is written when the count ends, never while it still runs (it once jumped back).
TEST_F(TableTest, FirstPotCountsUpToThePotAndStays) {
    // The count runs on game time and the table's waits on real time; a slower game clock
    // shows whether the final text waits for the count.
    engine.SetTimeScale(0.8);
    Open();
    std::vector<int64_t> shown;
    onFrame = [&] {
        std::string digits;
        for (char c : play->TableBootvalue->text)
            if (c != ',') digits += c;
        shown.push_back(std::stoll(digits));
    };
    ASSERT_TRUE(RunUntil([&] { return dist->totalcard_dist >= 52; }, 10));
    RunUntil([] { return false; }, 1.0);
    onFrame = nullptr;
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), 8000);
    EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), 8000);
    EXPECT_GT(std::count_if(shown.begin(), shown.end(), [](int64_t v) { return v > 2000 && v < 8000; }), 5);
}

// The boot is taken, and a game counted, only at the first hand; the totals carry over.
TEST_F(TableTest, BootOnlyAtFirstHandAndTotalsCarried) {
    Open();
    const int64_t before = gs.myProfile.myInfo.chip;
    const int64_t robotBefore = robots[0]->chip;
    ASSERT_TRUE(RunUntil([&] { return dist->totalcard_dist >= 52; }, 10));
    EXPECT_EQ(gs.myProfile.myInfo.chip, before - 2000);
    EXPECT_EQ(robots[0]->chip, robotBefore - 2000);
    EXPECT_EQ(gs.myProfile.statistics.partnerGamePlay, 1);
    EXPECT_EQ(play->TableBootvalue->text, "8,000");
    // The robots that just played are the last of the roster.
    const auto& roster = gs.myProfile.RoboPlayerDetails;
    EXPECT_EQ(roster.back().get(), robots[2]);

    ASSERT_TRUE(RunToUserTurn([] { return false; }, 200) || handOver);
    ASSERT_TRUE(handOver);
    for (std::size_t s = 0; s < 4; ++s) {
        table->inPlay.SeatsForSetup()[s].handDetail.TotalPoints = 40 + int(s);
        table->inPlay.SeatsForSetup()[s].handDetail.TotalBags = 3;
    }
    handOver = false;
    play->GameStart();
    for (std::size_t s = 0; s < 4; ++s) {
        const HandData& d = table->inPlay.SeatsForSetup()[s].handDetail;
        EXPECT_EQ(d.TotalPoints, 40 + int(s));
        EXPECT_EQ(d.TotalBags, 3);
        EXPECT_EQ(d.Bid, 0);
        EXPECT_EQ(d.Made, 0);
        EXPECT_EQ(table->inPlay.SeatsForSetup()[s].player_cards.size(), 13u);
    }
    const double start = Now();
    ASSERT_TRUE(RunUntil([&] { return dist->totalcard_dist > 0; }, 5));
    // Later hands deal after 1 s, take no boot and leave isDistribution off.
    EXPECT_LT(Now() - start, 1.0 + 3 * kFrame);
    EXPECT_FALSE(dist->isDistribution);
    ASSERT_TRUE(RunUntil([&] { return dist->totalcard_dist >= 52; }, 10));
    EXPECT_EQ(gs.myProfile.myInfo.chip, before - 2000);
    EXPECT_EQ(gs.myProfile.statistics.partnerGamePlay, 1);
}

TEST_F(TableTest, QuickFirstVisitWaitsForTheIntroduction) {
    gs.isQuickFirstTime = true;
    Open(Varient::Quick);
    engine.RunFor(3.0);
    EXPECT_TRUE(info->root->IsActive());
    EXPECT_EQ(dist->totalcard_dist, 0);
    EXPECT_TRUE(table->inPlay.SeatsForSetup().empty());
    EXPECT_EQ(play->Mode->text, "QUICK");
    EXPECT_TRUE(play->btnInfo->IsActive());
    EXPECT_FALSE(play->TablePointvalue->Parent()->IsActive());
    PointerScript pointer(engine);
    pointer.Tap(*info->closeButton);
    engine.RunFor(0.6);
    EXPECT_FALSE(info->root->IsActive());
    EXPECT_FALSE(gs.isQuickFirstTime);
    ASSERT_EQ(table->inPlay.SeatsForSetup().size(), 4u);
    ASSERT_TRUE(RunUntil([&] { return dist->totalcard_dist >= 52; }, 10));

    // Opened later with the info button, closing it starts nothing.
    const auto dealt = table->inPlay.SeatsForSetup()[1].player_cards;
    pointer.Tap(*play->btnInfo);
    engine.RunFor(0.6);
    EXPECT_TRUE(info->root->IsActive());
    pointer.Tap(*info->closeButton);
    engine.RunFor(0.6);
    EXPECT_FALSE(info->root->IsActive());
    EXPECT_EQ(dist->totalcard_dist, 52);
}

TEST_F(TableTest, SeatsAndTableTextsAtStart) {
    gs.myProfile.myInfo.username = "Alice Ace";
    gs.myProfile.myInfo.chip = 1234567;
    Open(Varient::Solo);
    Step();
    EXPECT_EQ(play->player_name[0]->text, "Alice Ace");  // whole, shrunk to the seat's box
    EXPECT_TRUE(play->player_name[0]->shrinkToFit);
    EXPECT_EQ(play->player_chip[0]->text, "1.23M");
    EXPECT_EQ(play->player_profile[1]->sprite, "avatar/1");
    EXPECT_EQ(play->Mode->text, "SOLO");
    EXPECT_EQ(play->TablePointvalue->text, "-100 / 100");
    EXPECT_EQ(play->TableBootvalue->text, "2,000");
    for (Image* back : play->PlayerBack) EXPECT_EQ(back->sprite, "panel/seat2");
    int shown = 0;
    for (Image* tag : play->DealerTag) shown += tag->scale.x == 1 ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(play->DealerTag[std::size_t(play->dealer)]->scale.x, 1);
    EXPECT_EQ(dist->First_Turn, NextSeat(play->dealer));
}

TEST_F(TableTest, SettingsOpenFromTheTableAndItsMenu) {
    Open();
    Step();
    PointerScript pointer(engine);
    ASSERT_TRUE(play->btnSettings->IsShown());
    pointer.Tap(*play->btnSettings);
    ASSERT_NE(SettingUI::Inst, nullptr);
    EXPECT_EQ(SettingUI::Inst->Parent(), &table->popups);
    engine.RunFor(0.5);
    pointer.Tap(*SettingUI::Inst->closeButton);
    engine.RunFor(0.5);
    EXPECT_EQ(SettingUI::Inst, nullptr);

    pointer.Tap(*play->btnMenu);
    engine.RunFor(0.6);
    pointer.Tap(*menu->popup->FindChild("settings"));
    ASSERT_NE(SettingUI::Inst, nullptr);
    engine.RunFor(0.5);
    // Switched off over the table, the turn's vibration stays still.
    pointer.Tap(*SettingUI::Inst->VibrateOnOff->Parent());
    EXPECT_FALSE(gs.isVibrateOn);
}

TEST_F(TableTest, TheUsersTurnShakesTheSeatPanelAndItComesHome) {
    Open();
    Node& seat = *play->seatPanel[0];
    const Vec2 home = TableLayout::seatPanel[0];
    const int buzzes = platform.vibrator.count;
    float widest = 0;
    onFrame = [&] { widest = std::max(widest, std::abs(seat.position.x - home.x)); };
    ASSERT_TRUE(RunToUserTurn([] { return true; }));
    EXPECT_EQ(platform.vibrator.count, buzzes + 1);
    const double until = Now() + TableLayout::kSeatShakeSeconds + 0.1;
    ASSERT_TRUE(RunUntil([&] { return Now() >= until; }));
    EXPECT_GT(widest, 2.0f);
    EXPECT_LE(widest, TableLayout::kSeatShakeAmplitude + 0.01f);
    EXPECT_EQ(seat.position.x, home.x);
    EXPECT_EQ(seat.position.y, home.y);
}

}  // namespace
}  // namespace spades::test
