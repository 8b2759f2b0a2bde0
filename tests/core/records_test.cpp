/*
 * Covers the records kept for a hand, a seat and a player, then their JSON form. The first tests
 * check scorecard lookup, what carries into the next hand, and that roster entries stay at a fixed
 * address while copies are independent. The JSON tests share a fixture that captures the log, and
 * they separate two outcomes: text that is not a JSON object yields nothing, while an object with
 * bad members still loads with defaults in their place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/Log.h"
#include "core/Records.h"
#include "core/RecordsJson.h"

namespace spades {
namespace {

TEST(HandDataTest, GetIndexValueFollowsScorecardRows) {
    HandData h;
    h.Bid = 1;
    h.Made = 2;
    h.RoundBags = 3;
    h.Bonus = 4;
    h.RoundPoints = 5;
    h.BagPenalty = 6;
    h.TotalBags = 7;
    h.TotalPoints = 8;
    // Each field holds a different number, so a row mapped to the wrong field shows up. Rows 0 to
    // 6 have their own field and any other index tested falls back to TotalPoints.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(h.GetIndexValue(i), i + 1);
    EXPECT_EQ(h.GetIndexValue(7), 8);
    EXPECT_EQ(h.GetIndexValue(-1), 8);
    EXPECT_EQ(h.GetIndexValue(100), 8);
}

TEST(HandDataTest, CarryOverKeepsOnlyTotals) {
    HandData prev;
    prev.Bid = 4;
    prev.Made = 5;
    prev.RoundBags = 1;
    prev.Bonus = 100;
    prev.RoundPoints = 41;
    prev.BagPenalty = -100;
    prev.TotalBags = 12;
    prev.TotalPoints = 230;
    // The kCarryOver tag selects this constructor; without it the call would be an ordinary copy
    // and the old bid and tricks would leak into the new hand.
    const HandData next(kCarryOver, prev);
    HandData expected;
    expected.TotalBags = 12;
    expected.TotalPoints = 230;
    EXPECT_EQ(next, expected);

    const HandData copy = prev;  // a plain copy is still a copy
    EXPECT_EQ(copy, prev);

    // A seat built from the previous hand applies the same carry-over rule and starts with no
    // cards.
    const TableUserData seat(prev);
    EXPECT_EQ(seat.handDetail, expected);
    EXPECT_TRUE(seat.player_cards.empty());
    EXPECT_FALSE(seat.isBidnil);
}

TEST(HandDataTest, IsZeroOnlyWhileNilStands) {
    HandData h;
    EXPECT_TRUE(h.isZero());
    h.Made = 1;
    EXPECT_FALSE(h.isZero());
    h.Made = 0;
    h.Bid = 3;
    EXPECT_FALSE(h.isZero());
}

TEST(PlayersDataTest, CopyIsSeparateAndRosterPointersSurviveReorder) {
    PlayersData d;
    PlayerInfo& first = d.AddRoboPlayer(PlayerInfo{101, "Guest-101", "", 70000, 50000});
    // Enough additions to make the vector grow several times. The reference stays valid only
    // because the vector holds pointers and not the entries themselves.
    for (int i = 0; i < 100; ++i) d.AddRoboPlayer(PlayerInfo{});
    // Moves the first entry to the back, where the reference taken above must still match it:
    // 70000 - 2000 = 68000.
    std::rotate(d.RoboPlayerDetails.begin(), d.RoboPlayerDetails.begin() + 1, d.RoboPlayerDetails.end());
    first.chip -= 2000;  // a seat's PlayerInfo* still reaches the roster entry
    EXPECT_EQ(d.RoboPlayerDetails.back()->chip, 68000);

    PlayersData copy = d;
    // Copying must clone each entry; copying the pointers alone would change the original's chips
    // here.
    copy.RoboPlayerDetails.back()->chip = 1;
    EXPECT_EQ(first.chip, 68000);
    EXPECT_EQ(copy.RoboPlayerDetails.size(), d.RoboPlayerDetails.size());
}

TEST(StatisticsTest, Totals) {
    Statistics s;
    s.partnerGamePlay = 5;
    s.soloGamePlay = 3;
    s.partnerGameWon = 2;
    s.soloGameWon = 1;
    EXPECT_EQ(s.totalPlay(), 8);
    EXPECT_EQ(s.totalWin(), 3);
}

class JsonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::StartCapture();
    }
    // Runs even after a failed ASSERT. Some tests have already stopped the capture themselves, so
    // StopCapture has to tolerate a second call.
    void TearDown() override {
        Log::StopCapture();
        Log::SetQuiet(false);
    }
};

TEST_F(JsonTest, RoundTripKeepsEveryField) {
    PlayersData d;
    // The chip counts exceed the 32-bit range, so narrowing anywhere on the way would change them.
    d.myInfo = PlayerInfo{7, "Ann Lee", "12", 9'000'000'000LL, 9'500'000'000LL};
    d.statistics.partnerGamePlay = 1;
    d.statistics.partnerGameBlindNilSuccess = 6;
    d.statistics.soloGameNilSuccess = 10;
    d.AddRoboPlayer(PlayerInfo{123456, "Guest-123456", "", 12'345'000, 50000});
    const std::string text = DumpPlayersData(d);
    // The output must begin with myInfo. The default nlohmann object sorts its keys, which would
    // put RoboPlayerDetails first.
    EXPECT_EQ(text.find("{\"myInfo\":{\"userId\":7,\"username\":\"Ann Lee\""), 0u) << text;

    const auto back = ParsePlayersData(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->myInfo, d.myInfo);
    EXPECT_EQ(back->statistics, d.statistics);
    ASSERT_EQ(back->RoboPlayerDetails.size(), 1u);
    EXPECT_EQ(*back->RoboPlayerDetails[0], *d.RoboPlayerDetails[0]);
    EXPECT_EQ(Log::StopCapture(), "");
}

TEST_F(JsonTest, GarbledTextGivesNothingAndOneLogLine) {
    // The last two are valid JSON but not objects, and they are refused just like broken text.
    for (const char* bad : {"", "{\"myInfo\": ", "not json", "[1,2]", "42"}) {
        Log::StartCapture();
        EXPECT_FALSE(ParsePlayersData(bad).has_value()) << bad;
        const std::string log = Log::StopCapture();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << bad << ": " << log;
    }
}

TEST_F(JsonTest, WrongTypesAndMissingMembersKeepDefaults) {
    // Each bad member falls back on its own and its neighbours still load. Array entries that are
    // not objects are skipped, so one robot remains and no default entry is added for 17 or "x".
    const auto d = ParsePlayersData(R"({
        "myInfo": {"userId": "seven", "username": 5, "chip": 123456789012, "highestChip": 1.5},
        "statistics": {"partnerGamePlay": 4, "soloGameWon": 3000000000, "partnerGameWon": null},
        "RoboPlayerDetails": [ {"userId": 200, "username": "Guest-200", "chip": 90000}, 17, "x" ]
    })");
    ASSERT_TRUE(d.has_value());
    const PlayerInfo fresh;
    EXPECT_EQ(d->myInfo.userId, fresh.userId);
    EXPECT_EQ(d->myInfo.username, fresh.username);
    EXPECT_EQ(d->myInfo.profileUrl, fresh.profileUrl);
    EXPECT_EQ(d->myInfo.chip, 123456789012);
    EXPECT_EQ(d->myInfo.highestChip, fresh.highestChip);
    EXPECT_EQ(d->statistics.partnerGamePlay, 4);
    EXPECT_EQ(d->statistics.soloGameWon, 0);  // out of int32 range
    EXPECT_EQ(d->statistics.partnerGameWon, 0);
    ASSERT_EQ(d->RoboPlayerDetails.size(), 1u);
    EXPECT_EQ(d->RoboPlayerDetails[0]->userId, 200);
    EXPECT_EQ(d->RoboPlayerDetails[0]->chip, 90000);
    const std::string log = Log::StopCapture();
    // The warning names the full path of the member, so a bad value can be located in the file.
    EXPECT_NE(log.find("myInfo.userId"), std::string::npos) << log;
    EXPECT_NE(log.find("statistics.soloGameWon"), std::string::npos) << log;
}

TEST_F(JsonTest, MembersOfTheWrongShapeGiveDefaults) {
    // A whole section of the wrong type still gives a result, unlike a top-level value that is not
    // an object.
    const auto d = ParsePlayersData(R"({"myInfo": [], "statistics": "none", "RoboPlayerDetails": {}})");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->myInfo, PlayerInfo());
    EXPECT_EQ(d->statistics, Statistics());
    EXPECT_TRUE(d->RoboPlayerDetails.empty());

    const auto empty = ParsePlayersData("{}");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->myInfo, PlayerInfo());
    // Reading through nlohmann's own get<> goes the same tolerant way.
    EXPECT_EQ(nlohmann::json::parse(R"({"chip": "lots"})").get<PlayerInfo>(), PlayerInfo());
}

}  // namespace
}  // namespace spades
