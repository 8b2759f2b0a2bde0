// Usage tracking and the analytics events of the launch, the lobby and the table.
#include <nlohmann/json.hpp>

#include "ServicesFixture.h"
#include "app/engine/Image.h"
#include "app/engine/PointerScript.h"
#include "lobby/DashboardUI.h"
#include "table/screens/SpadesAlertUI.h"

namespace spades::test {
namespace {

// Follows a usage report through its two requests and checks the analytics events around it. A
// report first asks for the count of records matching date, version, system and location; 0 leads
// to a POST that creates the record, a higher count to a patch of the existing one. Launch()
// starts one report, and submitTrackingQuery or lobby actions start more. The fake's list of
// requests keeps growing across launches, so several tests note its size first and count from
// there.
constexpr const char* kBase = "http://tracking.test/";
// Ends at location= so that each test can append its own. Version 0 is that of a first launch; the
// date is the one the fixture's launches report.
const std::string kWhere = "where[sdate]=2024-05-01&where[version]=0&where[os]=Android&where[location]=";

class TrackingTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        settings.Set(SettingKey::kUsageTrackingUrl, kBase);
    }
    nlohmann::json Body(size_t i) const { return nlohmann::json::parse(fakeWeb.sent.at(i).request.body); }
    std::string LaunchData(size_t i = 0) {
        const auto& events = fakes().analytics.events;
        // An event without data gives an empty string, so the comparison fails instead of
        // throwing.
        return events.at(i).params.value("data", "");
    }
};

TEST_F(TrackingTest, FirstLaunchCreatesTodaysRecordWithTheFirstTimeCounters) {
    Launch();
    EXPECT_EQ(LaunchData(), R"({"user_open":"Yes","scr_game_fresh":"Yes"})");
    ASSERT_EQ(fakeWeb.sent.size(), 1u);
    // Others stands for the location until the service assigns one.
    EXPECT_EQ(fakeWeb.sent[0].request.url, std::string(kBase) + "spades/count?" + kWhere + "Others");
    EXPECT_EQ(fakeWeb.sent[0].request.method, WebRequest::Method::Get);
    // Count 0 means no record for today yet, and the location in the same answer is used at once
    // for the new record.
    fakeWeb.Reply(0, R"({"count":0,"location":"IN"})");
    StepFrames(2);
    ASSERT_EQ(fakeWeb.sent.size(), 2u);
    const WebRequest& post = fakeWeb.sent[1].request;
    EXPECT_EQ(post.method, WebRequest::Method::Post);
    EXPECT_EQ(post.url, std::string(kBase) + "spades");
    // A new record has to carry its identifying fields, followed by the counters, each at 1.
    EXPECT_EQ(
        post.body,
        R"({"version":"0","os":"Android","location":"IN","sdate":"2024-05-01","no_of_first_time_users":1,"signup":1})");
    EXPECT_EQ(post.headers, (WebFields{{"Content-Type", "application/json"}}));
    EXPECT_EQ(prefs.GetString(PrefKey::kLocation, ""), "IN");
    // The answer to the second request is not interpreted; it only ends the report.
    fakeWeb.Reply(1, "whatever the service says");
    StepFrames(2);
    EXPECT_EQ(gs().TrackingReportsRunning(), 0u);
}

TEST_F(TrackingTest, LaterLaunchPatchesTheExistingRecordWithOnlyTheCounters) {
    Launch();
    // Ends the first report without a location, so the second launch still asks with Others.
    fakeWeb.Fail(0, "offline");
    StepFrames(2);
    gs().SaveData();  // the version reaches the store as at a quit
    // The first launch's request stays in the list, so the indexes below start from here.
    const size_t before = fakeWeb.sent.size();
    Launch();
    EXPECT_EQ(LaunchData(), R"({"user_open":"Yes","scr_game_fresh":"No"})");
    ASSERT_EQ(fakeWeb.sent.size(), before + 1);
    // The same filter serves the count and the patch, now with version 1 because SaveData stored
    // it.
    const std::string where = "where[sdate]=2024-05-01&where[version]=1&where[os]=Android&where[location]=Others";
    EXPECT_EQ(fakeWeb.sent[before].request.url, std::string(kBase) + "spades/count?" + where);
    fakeWeb.Reply(before, R"({"count":3})");
    StepFrames(2);
    ASSERT_EQ(fakeWeb.sent.size(), before + 2);
    EXPECT_EQ(fakeWeb.sent[before + 1].request.url, std::string(kBase) + "spades?type=patch&" + where);
    // The address already names the record, so the body holds nothing but the counter.
    EXPECT_EQ(fakeWeb.sent[before + 1].request.body, R"({"no_of_repeat_users":1})");
}

TEST_F(TrackingTest, AFailedOrUnreadableCountEndsTheReport) {
    // Transfer errors and unreadable bodies, plus two that are valid JSON of the wrong shape: a
    // count given as text, and an array in place of an object.
    const std::function<void(FakeWebClient&, size_t)> answers[] = {
        [](FakeWebClient& w, size_t i) { w.Fail(i, "HTTP 500", 500); },
        [](FakeWebClient& w, size_t i) { w.Fail(i, "Connection refused"); },
        [](FakeWebClient& w, size_t i) { w.Reply(i, "<html>busy</html>"); },
        [](FakeWebClient& w, size_t i) { w.Reply(i, R"({"count":"3"})"); },
        [](FakeWebClient& w, size_t i) { w.Reply(i, R"([1,2])"); },
        [](FakeWebClient& w, size_t i) { w.Reply(i, ""); },
    };
    for (const auto& answer : answers) {
        Launch();
        // The list is not cleared between passes, so the newest request is this launch's count. A
        // size of i + 1 afterwards means that nothing followed it.
        const size_t i = fakeWeb.sent.size() - 1;
        answer(fakeWeb, i);
        StepFrames(3);
        EXPECT_EQ(fakeWeb.sent.size(), i + 1) << "a report went on after answer " << i;
        EXPECT_EQ(gs().TrackingReportsRunning(), 0u);
        EXPECT_EQ(prefs.GetString(PrefKey::kLocation, "Others"), "Others");
    }
}

TEST_F(TrackingTest, AnEmptyAddressSendsNothing) {
    // Replaces the address from SetUp before the launch can use it.
    settings.Set(SettingKey::kUsageTrackingUrl, "");
    Launch();
    gs().submitTrackingQuery({"P4P"});
    StepFrames(2);
    EXPECT_TRUE(fakeWeb.sent.empty());
}

TEST_F(TrackingTest, ALocationCannotAddQueryParameters) {
    // Each reserved character has to arrive percent-encoded: & as %26, [ and ] as %5B and %5D, =
    // as %3D and the space as %20. The whole text then stays one location value.
    prefs.SetString(PrefKey::kLocation, "IN&where[os]=iOS x=1");
    Launch();
    ASSERT_EQ(fakeWeb.sent.size(), 1u);
    EXPECT_EQ(fakeWeb.sent[0].request.url,
              std::string(kBase) + "spades/count?" + kWhere + "IN%26where%5Bos%5D%3DiOS%20x%3D1");
    // The same for a location the service assigns, in the patch address.
    fakeWeb.Reply(0, R"({"count":1,"location":"a&type=delete"})");
    StepFrames(2);
    ASSERT_EQ(fakeWeb.sent.size(), 2u);
    EXPECT_EQ(fakeWeb.sent[1].request.url, std::string(kBase) + "spades?type=patch&" + kWhere + "a%26type%3Ddelete");
    // Stored as received; the encoding is applied only when an address is built.
    EXPECT_EQ(prefs.GetString(PrefKey::kLocation, ""), "a&type=delete");
}

TEST_F(TrackingTest, ReportsRunSideBySideAndEndWithTheirOwner) {
    Launch();
    gs().submitTrackingQuery({"P4P", "no_of_games_played"});
    gs().submitTrackingQuery({"game_left_midway"});
    // The launch's own report and the two submitted here, each waiting on its own count.
    EXPECT_EQ(gs().TrackingReportsRunning(), 3u);
    EXPECT_EQ(fakeWeb.ActiveCount(), 3u);
    // Destroying the run must also drop its transfers, so that no answer can reach an owner that
    // is gone.
    run.reset();  // quit with the answers outstanding
    EXPECT_TRUE(fakeWeb.Abandoned(0));
    EXPECT_TRUE(fakeWeb.Abandoned(2));
}

class TrackingLobbyTest : public TrackingTest {
protected:
    DashboardUI& OpenLobby() {
        RegisterDashboardScene(engine().Scenes(), gs());
        // An empty scene under this name lets the lobby load Play without building a table.
        engine().Scenes().Register("Play", [](Scene&) {});
        engine().Scenes().LoadImmediately("Dashboard");
        engine().Step();
        return *DashboardUI::Inst;
    }
};

TEST_F(TrackingLobbyTest, PlayReportsEvenWithoutChipsAndLeavingReportsMidway) {
    Launch();
    DashboardUI& lobby = OpenLobby();
    // Too few chips for the table, so the tap brings up an alert instead of a game, yet the report
    // is still sent.
    gs().myProfile.myInfo.chip = 1999;
    const size_t before = fakeWeb.sent.size();
    PointerScript pointer(engine());
    pointer.Tap(*lobby.PlayButton(Varient::Mirror));
    EXPECT_NE(SpadesAlertUI::Newest(), nullptr);
    StepFrames(3);
    ASSERT_EQ(fakeWeb.sent.size(), before + 1);
    fakeWeb.Reply(before, R"({"count":1})");
    StepFrames(2);
    ASSERT_EQ(fakeWeb.sent.size(), before + 2);
    // Both counters of one report travel in a single patch.
    EXPECT_EQ(fakeWeb.sent[before + 1].request.body, R"({"P4P":1,"no_of_games_played":1})");

    // The table's leave confirmation, answered "leave".
    SpadesAlertUI& alert = SpadesAlertUI::Open(gs(), lobby.Root());
    alert.Init("Alert", "Are your sure! on leave table, You lose your boot amount & lose the game.");
    alert.OnAlertBtnClick("leave");
    // Each report takes two requests: the tap used before and before + 1, so leaving starts at
    // before + 2.
    ASSERT_EQ(fakeWeb.sent.size(), before + 3);
    fakeWeb.Reply(before + 2, R"({"count":1})");
    StepFrames(2);
    ASSERT_EQ(fakeWeb.sent.size(), before + 4);
    EXPECT_EQ(fakeWeb.sent[before + 3].request.body, R"({"game_left_midway":1})");
}

TEST_F(TrackingLobbyTest, LobbyCommandsLogTheirEventAfterTheAction) {
    Launch();
    DashboardUI& lobby = OpenLobby();
    // Leaves only the events of the commands below.
    fakes().analytics.events.clear();
    ASSERT_NE(lobby.moreGameBtn, nullptr);
    PointerScript pointer(engine());
    pointer.Tap(*lobby.moreGameBtn);
    lobby.OnDashboardBtnClick("quest");
    // A command the lobby does not know still logs its name in capitals.
    lobby.OnDashboardBtnClick("nothing");
    std::vector<std::string> names;
    for (const auto& e : fakes().analytics.events) names.push_back(e.name);
    // No MoreGames event appears here, because with an empty list the screen does not open.
    EXPECT_EQ(names, (std::vector<std::string>{"MOREGAME", "QUEST", "NOTHING"}));
    for (const auto& e : fakes().analytics.events) EXPECT_TRUE(e.params.empty()) << e.name;
    // The empty list falls back to the maker's page.
    EXPECT_EQ(fakes().opener.opened, (std::vector<std::string>{"https://play.google.com/store/apps/dev?id=cardhaven"}));
}

TEST_F(TrackingTest, EventsAreDroppedOfflineOrWhenAnalyticsIsNotReady) {
    online = false;
    Launch();
    EXPECT_TRUE(fakes().analytics.events.empty());
    online = true;
    // The managers are reached through a static Inst, so the first run ends before another is
    // built.
    run.reset();
    run = nullptr;
    // Unavailable: nothing is configured and nothing logged for the run.
    auto unavailable = std::make_unique<Run>();
    unavailable->fakes.analytics.status = AnalyticsStatus::Unavailable;
    unavailable->fakes.platform().prefs = &prefs;
    unavailable->fakes.platform().settings = &settings;
    unavailable->fakes.platform().web = &fakeWeb;
    GS& g = unavailable->engine.Scenes().Persistent().Add<GS>(unavailable->engine, unavailable->fakes.platform());
    LaunchServices(g);
    unavailable->engine.Step();
    EXPECT_TRUE(unavailable->fakes.analytics.events.empty());
    EXPECT_TRUE(unavailable->fakes.analytics.properties.empty());
    EXPECT_FALSE(AnalyticsManager::Inst->analyticsInitialized);
    EXPECT_EQ(unavailable->fakes.messaging.subscriptions, 0);
}

TEST_F(TrackingTest, AnalyticsIsConfiguredAndTheTokenNeverLogged) {
    settings.Set(SettingKey::kPushServiceId, "push-app-1");
    // Capture begins before the launch so that its lines are included too.
    Log::StartCapture();
    Launch();
    TestPlatform& tp = fakes();
    EXPECT_TRUE(AnalyticsManager::Inst->analyticsInitialized);
    EXPECT_EQ(tp.analytics.userId().size(), 32u);
    EXPECT_EQ(tp.analytics.sessionTimeout(), 1800);
    EXPECT_EQ(tp.analytics.properties.at(0), (std::pair<std::string, std::string>{"sign_up_method", "card_game"}));
    ASSERT_EQ(tp.messaging.subscriptions, 1);
    // Delivers a token as the messaging service would. The log may name the sender but must not
    // contain the token.
    tp.messaging.onToken("local", "secret-token-123");
    const std::string logged = Log::StopCapture();
    EXPECT_NE(logged.find("Received Registration Token from local"), std::string::npos);
    EXPECT_EQ(logged.find("secret-token-123"), std::string::npos);
    EXPECT_EQ(tp.push.appId, "push-app-1");
    ASSERT_EQ(tp.push.tags.size(), 4u);
    EXPECT_EQ(tp.push.tags[0], (std::pair<std::string, std::string>{"appVersion", "1.0"}));
    EXPECT_EQ(tp.push.tags[1].first, "deviceName");
    EXPECT_EQ(tp.push.tags[2].first, "deviceModel");
    // The same id at the next launch.
    const std::string id = tp.analytics.userId();
    Launch();
    EXPECT_EQ(fakes().analytics.userId(), id);
}

}  // namespace
}  // namespace spades::test
