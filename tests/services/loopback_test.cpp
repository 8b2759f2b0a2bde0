// The usage reports end to end: the real web client against the reference services.
#include "ServicesFixture.h"
#include "lobby/DashboardUI.h"

namespace spades::test {
namespace {

// Sends usage reports through the real web client to a reference server on the loopback interface,
// then reads back what its database holds. The server has to be started before Launch, because the
// launch chooses the web client and reads the service settings. Requests finish over several
// frames, so a test steps the engine until Idle holds before it looks at the records. The last
// test skips the game and posts to the server directly.
class LoopbackTrackingTest : public ServicesTest {
protected:
    std::vector<std::pair<std::string, int64_t>> Counters(size_t record = 0) {
        const auto all = server->db().All();
        // A missing record gives an empty list, so the comparison fails instead of reading past
        // the end.
        return record < all.size() ? all[record].counters : std::vector<std::pair<std::string, int64_t>>{};
    }
    bool Idle() { return gs().TrackingReportsRunning() == 0 && !gs().MoreGamesPending(); }
};

TEST_F(LoopbackTrackingTest, LaunchesCreateThenRaiseTodaysRecord) {
    services::ServiceConfig config;
    config.assignLocation = "IN";
    StartServer(config);
    Launch();
    ASSERT_TRUE(StepUntil([&] { return Idle(); }));
    auto records = server->db().All();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].sdate, kToday);
    EXPECT_EQ(records[0].version, "0");
    EXPECT_EQ(records[0].os, "Android");
    EXPECT_EQ(records[0].location, "IN");
    EXPECT_EQ(Counters(), (std::vector<std::pair<std::string, int64_t>>{{"no_of_first_time_users", 1}, {"signup", 1}}));
    EXPECT_EQ(prefs.GetString(PrefKey::kLocation, ""), "IN");

    // Each report raises both of its counters by one, so two of them give 2 and 2, while the
    // launch's own counters stay at 1.
    gs().submitTrackingQuery({"P4P", "no_of_games_played"});
    gs().submitTrackingQuery({"P4P", "no_of_games_played"});
    ASSERT_TRUE(StepUntil([&] { return Idle(); }));
    EXPECT_EQ(Counters(), (std::vector<std::pair<std::string, int64_t>>{
                              {"P4P", 2}, {"no_of_first_time_users", 1}, {"no_of_games_played", 2}, {"signup", 1}}));
}

TEST_F(LoopbackTrackingTest, AHostileLocationStaysOneValue) {
    StartServer();
    // Sent unescaped, this text would split at each & into extra query fields, among them another
    // os and a second type. It is stored before Launch so that the first report already carries
    // it.
    prefs.SetString(PrefKey::kLocation, "IN&where[os]=iOS&type=patch x");
    Launch();
    ASSERT_TRUE(StepUntil([&] { return Idle(); }));
    const auto records = server->db().All();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].os, "Android");
    EXPECT_EQ(records[0].location, "IN&where[os]=iOS&type=patch x");
    gs().submitTrackingQuery({"game_left_midway"});
    ASSERT_TRUE(StepUntil([&] { return Idle(); }));
    // The second report found the same record by that location; a mismatch would have left it
    // without one to raise.
    EXPECT_EQ(server->db().All().size(), 1u);
    EXPECT_EQ(Counters().front(), (std::pair<std::string, int64_t>{"game_left_midway", 1}));
}

TEST(ReferenceServiceTest, RejectsWhatItCannotStore) {
    services::ServiceServer server({});
    ASSERT_TRUE(server.Start());
    httplib::Client client("127.0.0.1", server.port());
    // In order: a body that is not JSON, a record without sdate, a counter name with a space and a
    // semicolon, and a patch for a record that does not exist. Only the last is well formed, hence
    // 404 rather than 400.
    const std::pair<std::string, std::string> posts[] = {
        {"/spades", "not json"},
        {"/spades", R"({"version":"1","os":"Android","location":"IN"})"},
        {"/spades", R"({"version":"1","os":"Android","location":"IN","sdate":"d","bad name; DROP":1})"},
        {"/spades?type=patch&where[sdate]=d&where[version]=1&where[os]=Android&where[location]=IN", R"({"x":1})"},
    };
    const int expected[] = {400, 400, 400, 404};
    for (size_t i = 0; i < std::size(posts); ++i) {
        auto res = client.Post(posts[i].first.c_str(), posts[i].second, "application/json");
        ASSERT_TRUE(res) << i;
        EXPECT_EQ(res->status, expected[i]) << posts[i].second;
    }
    EXPECT_TRUE(server.db().All().empty());
    // A count that names only the date is refused too.
    auto count = client.Get("/spades/count?where[sdate]=d");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->status, 400);
    auto list = client.Post("/more", "keyword=none&token=x", "application/x-www-form-urlencoded");
    ASSERT_TRUE(list);
    EXPECT_NE(list->body.find(R"(http:\/\/127.0.0.1)"), std::string::npos);
    server.Stop();
}

}  // namespace
}  // namespace spades::test
