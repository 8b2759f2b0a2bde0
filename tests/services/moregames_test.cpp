// The more-games list: the request, the tolerant reading of replies, the screen and its
// icons, against the fake client and against the reference services on loopback.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "ServicesFixture.h"
#include "lobby/DashboardUI.h"
#include "lobby/MoreGameUI.h"
#include "player/IMGLoader.h"
#include "support/LoopbackServer.h"

namespace spades::test {
namespace {

namespace fs = std::filesystem;

// Follows the more-games list from the request sent at launch, through the reading of the reply
// into GS's _moreGames, to the screen's cells, their icons and the page a tap opens. The earlier
// tests run on fakeWeb; where a reply is wanted they give it by hand and step frames so that it is
// read. The last two use the real client over loopback. When there is no list to show, the command
// opens this developer page instead.
constexpr const char* kDeveloperPage = "https://play.google.com/store/apps/dev?id=cardhaven";

class MoreGamesTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        settings.Set(SettingKey::kMoreGamesUrl, "http://more.test/list");
    }
    // The fake's more-games request (the only POST to the list address).
    size_t MoreRequest() const {
        // The first match is returned and fakeWeb outlives a launch, so a test that launches again
        // clears sent in between.
        for (size_t i = 0; i < fakeWeb.sent.size(); ++i)
            if (fakeWeb.sent[i].request.url == "http://more.test/list") return i;
        // FAIL() returns without a value and would not compile here, so the failure is recorded
        // and a dummy index returned.
        ADD_FAILURE() << "no more-games request";
        return 0;
    }
    // engine() and gs() read the current run, so Launch must come first.
    DashboardUI& OpenLobby() {
        RegisterDashboardScene(engine().Scenes(), gs());
        engine().Scenes().LoadImmediately("Dashboard");
        engine().Step();
        return *DashboardUI::Inst;
    }
};

TEST_F(MoreGamesTest, TheFormIsPostedOnceAtStart) {
    Launch();
    const size_t i = MoreRequest();
    const WebRequest& r = fakeWeb.sent[i].request;
    EXPECT_EQ(r.method, WebRequest::Method::Post);
    EXPECT_EQ(r.body,
              "keyword=spades&device_type=11&organization=vantri&token=c8f2a61d94e07b35f1a9d2c6e4b80f37&method=post");
    EXPECT_EQ(r.headers, (WebFields{{"Content-Type", "application/x-www-form-urlencoded"}}));
}

TEST_F(MoreGamesTest, NoNetworkAtStartSendsNothingAndTheCommandOpensTheStore) {
    // Launch copies this flag into the device, so it has to be set before it.
    online = false;
    Launch();
    EXPECT_TRUE(fakeWeb.sent.empty());
    gs().ShowMoreGame();
    EXPECT_EQ(fakes().opener.opened, (std::vector<std::string>{kDeveloperPage}));
}

TEST_F(MoreGamesTest, RepliesAreReadTolerantly) {
    struct Case {
        const char* reply;
        size_t entries;  // -1: the list stays as it was (empty)
    };
    // A list is taken when error is the JSON value false and data is an array: a missing error, or
    // the string "false", gives nothing. A pre tag around the JSON is tolerated. Inside the array
    // an object with missing or null fields still makes an entry, but the number 7 does not, so
    // three elements give 2.
    const Case cases[] = {
        {R"(<pre>{"error":false,"data":[{"keyword":"k","name":"Game","icon":"icons\/g.png","link":"store\/details?id=a.b"}]}</pre>)",
         1},
        {R"({"error":true,"data":[{"name":"x"}]})", 0},
        {R"({"data":[{"name":"x"}]})", 0},
        {R"({"error":"false","data":[{"name":"x"}]})", 0},
        {R"({"error":false})", 0},
        {R"({"error":false,"data":"none"})", 0},
        {R"({"error":false,"data":[{"name":"only a name"}, 7, {"icon":null}]})", 2},
        {"null", 0},
        {"not json at all", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        Launch();
        fakeWeb.Reply(MoreRequest(), c.reply);
        fakeWeb.sent.clear();
        StepFrames(2);
        EXPECT_EQ(gs()._moreGames.size(), c.entries) << c.reply;
    }
    Launch();
    fakeWeb.Reply(MoreRequest(), cases[0].reply);
    StepFrames(2);
    ASSERT_EQ(gs()._moreGames.size(), 1u);
    const MoreGames& g = gs()._moreGames[0];
    EXPECT_EQ(g.Appname, "Game");
    EXPECT_EQ(g.keyword, "k");
    EXPECT_EQ(g.AppIconUrl, "icons/g.png");
    EXPECT_EQ(g.AppUrl, "store/details?id=a.b");
    EXPECT_EQ(g.bundleName, "a.b");
}

TEST_F(MoreGamesTest, BundleNameNeedsExactlyOneEqualsSign) {
    // One equals sign gives the text after it, none gives an empty name, and two, as in
    // a?id=b&x=c, also give an empty one.
    const std::pair<const char*, const char*> links[] = {
        {"market://details?id=com.x.y", "com.x.y"}, {"https://example.com/game", ""}, {"a?id=b&x=c", ""}};
    for (const auto& [link, bundle] : links) {
        // The extra braces matter: the inner list of pairs becomes an object, and the list around
        // it an array holding that one object.
        nlohmann::json reply = {{"error", false}, {"data", {{{"name", "G"}, {"link", link}}}}};
        Launch();
        fakeWeb.Reply(MoreRequest(), reply.dump());
        fakeWeb.sent.clear();
        StepFrames(2);
        ASSERT_EQ(gs()._moreGames.size(), 1u);
        EXPECT_EQ(gs()._moreGames[0].bundleName, bundle) << link;
    }
}

// Each entry costs a download and a picture: a long list is cut. An icon is decoded off the
// frame thread at its cell's size, and a reply that is no picture is not kept in the cache.
TEST_F(MoreGamesTest, TheListIsBoundedAndIconsAreDecodedAtTheirCellsSize) {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < 60; ++i)
        data.push_back({{"name", "G" + std::to_string(i)}, {"icon", "http://img.test/" + std::to_string(i) + ".png"}});
    Launch();
    fakeWeb.Reply(MoreRequest(), nlohmann::json{{"error", false}, {"data", data}}.dump());
    StepFrames(2);
    ASSERT_EQ(gs()._moreGames.size(), GS::kMaxMoreGames);
    // The last entry kept is number kMaxMoreGames - 1, so the cut takes the tail and keeps the
    // order.
    EXPECT_EQ(gs()._moreGames.back().Appname, "G" + std::to_string(GS::kMaxMoreGames - 1));

    fakes().images.readDisk = true;
    DashboardUI& lobby = OpenLobby();
    lobby.OnDashboardBtnClick("moregame");
    ASSERT_TRUE(StepUntil([&] { return MoreGameUI::Inst && MoreGameUI::Inst->cells.size() >= 2; }));
    std::vector<size_t> icons;
    for (size_t i = 0; i < fakeWeb.sent.size(); ++i)
        if (fakeWeb.sent[i].request.url.find("img.test") != std::string::npos) icons.push_back(i);
    ASSERT_GE(icons.size(), 2u);
    std::ifstream icon(SPADES_SOURCE_DIR "/tests/fixtures/pictures/icon-16.png", std::ios::binary);
    const std::string png(std::istreambuf_iterator<char>(icon), {});
    fakeWeb.Reply(icons[0], png);
    // The second download succeeds as a transfer but carries a web page. It must leave no file,
    // hence the count of 1 in the cache folder, and its cell stays unloaded.
    fakeWeb.Reply(icons[1], "<html>not found</html>");
    StepFrames(2);
    const std::string cache = fakes().folders->CacheFile(IMGLoader::kCacheFolder);
    ASSERT_EQ(std::distance(fs::directory_iterator(cache), fs::directory_iterator()), 1);
    ASSERT_EQ(fakes().images.scaled.size(), 1u);
    EXPECT_EQ(fakes().images.scaled[0].second, int(MoreGameLayout::kIconSize * IMGLoader::kDecodeScale));
    MoreGameUI& screen = *MoreGameUI::Inst;
    EXPECT_TRUE(screen.cells[0]->_img->isLoaded);
    EXPECT_EQ(screen.cells[0]->_img->icon->sprite, "file:" + fakes().images.scaled[0].first);
    EXPECT_FALSE(screen.cells[1]->_img->isLoaded);
}

TEST_F(MoreGamesTest, TransferFailuresKeepTheListAndTheGameGoesOn) {
    Launch();
    // A failed transfer ends like having no network: _moreGames stays empty, so the command falls
    // back to the developer page.
    fakeWeb.Fail(MoreRequest(), "HTTP 500", 500);
    StepFrames(2);
    EXPECT_TRUE(gs()._moreGames.empty());
    gs().ShowMoreGame();
    EXPECT_EQ(fakes().opener.opened, (std::vector<std::string>{kDeveloperPage}));
}

TEST_F(MoreGamesTest, TheScreenAddsEntriesApartAndATapOpensTheStorePage) {
    Launch();
    fakeWeb.Reply(
        MoreRequest(),
        R"({"error":false,"data":[{"keyword":"a","name":"A","icon":"http:\/\/img.test\/a.png","link":"market:\/\/details?id=x.a"},)"
        R"({"keyword":"b","name":"B","icon":"","link":"https:\/\/example.com\/b"},{"keyword":"c","name":"C","icon":"img.test\/c.png","link":"c"}]})");
    StepFrames(2);
    DashboardUI& lobby = OpenLobby();
    // Launch and the lobby may have logged events; clearing them makes the tap's own events
    // numbers 0 and 1.
    fakes().analytics.events.clear();
    lobby.OnDashboardBtnClick("moregame");
    ASSERT_NE(MoreGameUI::Inst, nullptr);
    MoreGameUI& screen = *MoreGameUI::Inst;
    EXPECT_EQ(fakes().analytics.events.at(0).name, "MoreGames");
    EXPECT_EQ(fakes().analytics.events.at(1).name, "MOREGAME");
    EXPECT_EQ(screen.cells.size(), 1u);
    StepFrames(6);  // 0.1 s
    EXPECT_EQ(screen.cells.size(), 1u);
    StepFrames(7);  // 0.22 s
    EXPECT_EQ(screen.cells.size(), 2u);
    // 6 + 7 + 12 = 25 frames, about 0.42 s, are enough for the third cell. The first came at once
    // and the second between 0.1 s and 0.22 s.
    StepFrames(12);
    ASSERT_EQ(screen.cells.size(), 3u);
    EXPECT_EQ(screen.cells[0]->appName->text, "A");
    // Icons: the waiting icon until loaded; the address made whole by getStringifyURl.
    std::vector<std::string> downloads;
    for (const auto& s : fakeWeb.sent)
        if (s.request.url.find("img.test") != std::string::npos) downloads.push_back(s.request.url);
    EXPECT_EQ(downloads, (std::vector<std::string>{"http://img.test/a.png", "http://img.test/c.png"}));
    EXPECT_EQ(screen.cells[0]->_img->icon->sprite, "icon/game");
    EXPECT_FALSE(screen.cells[1]->_img->preloader->IsActive());  // no address: no spinner
    // A's market link opens as the store's https page for the same id, and B's https link opens
    // unchanged.
    screen.cells[0]->OnAppBtnClick();
    screen.cells[1]->OnAppBtnClick();
    EXPECT_EQ(fakes().opener.opened,
              (std::vector<std::string>{"https://play.google.com/store/apps/details?id=x.a", "https://example.com/b"}));
    // Closing mid-download abandons it.
    screen.OnMoreGameCloseClick();
    StepFrames(70);
    EXPECT_EQ(MoreGameUI::Inst, nullptr);
    for (size_t i = 0; i < fakeWeb.sent.size(); ++i)
        if (fakeWeb.sent[i].request.url.find("img.test") != std::string::npos) {
            // Neither icon was answered, so both downloads were still running when the screen
            // closed.
            EXPECT_TRUE(fakeWeb.Abandoned(i));
        }
}

// Against the reference services: the list and its icons over real HTTP.
TEST_F(MoreGamesTest, TheReferenceServiceServesTheListAndItsIcons) {
    // StartServer replaces the list address from SetUp, and Launch picks the real client because
    // server is set, so it has to come first.
    StartServer();
    Launch();
    fakes().images.readDisk = true;
    ASSERT_TRUE(StepUntil([&] { return !gs().MoreGamesPending(); }));
    ASSERT_EQ(gs()._moreGames.size(), 4u);  // the asking game's own entry is left out
    EXPECT_EQ(gs()._moreGames[0].Appname, "Hearts Classic");
    EXPECT_EQ(gs()._moreGames[0].AppIconUrl, server->BaseUrl() + "/files/icons/hearts.png");
    EXPECT_EQ(gs()._moreGames[0].bundleName, "com.cardhaven.hearts");
    OpenLobby();
    ASSERT_TRUE(gs().openers.Open("moregames"));
    ASSERT_TRUE(StepUntil([&] {
        // The number of cells is checked before the icons, because cells arrive one by one and the
        // loop alone would pass on too few.
        if (!MoreGameUI::Inst || MoreGameUI::Inst->cells.size() < 4) return false;
        for (MoregameCell* c : MoreGameUI::Inst->cells)
            if (!c->_img->isLoaded) return false;
        return true;
    }));
    for (MoregameCell* c : MoreGameUI::Inst->cells) {
        // rfind with position 0 can match just at the start, so a result of 0 means the sprite
        // begins with "file:".
        EXPECT_EQ(c->_img->icon->sprite.rfind("file:", 0), 0u) << c->_img->icon->sprite;
        EXPECT_FALSE(c->_img->preloader->IsActive());
    }
}

TEST_F(MoreGamesTest, ABrokenServiceLeavesTheGameRunning) {
    LoopbackServer bad;
    bad.server.Post("/garbage", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("\x01\x02<pre>{{{", "text/html");
    });
    // The body alone would give one entry, so an empty list shows that the status 500 is what
    // counts.
    bad.server.Post("/error", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content(R"({"error":false,"data":[{"name":"x"}]})", "application/json");
    });
    bad.server.Post("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content(R"({"error":false,"data":[{"name":"late"}]})", "application/json");
    });
    bad.server.Get("/slow/spades/count", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content(R"({"count":0})", "application/json");
    });
    ASSERT_TRUE(bad.Start());
    const std::string refused = "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/";
    const std::string addresses[] = {bad.Url("/garbage"), bad.Url("/error"), refused};
    // Launch would otherwise take the fake client, as no reference services run in this test.
    realWeb = true;
    for (const std::string& address : addresses) {
        settings.Set(SettingKey::kMoreGamesUrl, address);
        settings.Set(SettingKey::kUsageTrackingUrl, address);
        Launch();
        ASSERT_TRUE(StepUntil([&] { return !gs().MoreGamesPending() && gs().TrackingReportsRunning() == 0; }))
            << address;
        EXPECT_TRUE(gs()._moreGames.empty()) << address;
        const int64_t frames = engine().FrameCount();
        StepFrames(30);
        EXPECT_EQ(engine().FrameCount(), frames + 30);
    }
    // Slower than the timeout: given up, nothing read.
    settings.Set(SettingKey::kMoreGamesUrl, bad.Url("/slow"));
    settings.Set(SettingKey::kUsageTrackingUrl, bad.Url("/slow/"));
    // Launch calls this after GS is made and before LaunchServices, so the short timeouts hold for
    // the first requests.
    beforeStart = [](GS& g) {
        g.moreGamesTimeout = 0.3;
        g.trackingTimeout = 0.3;
    };
    Launch();
    EXPECT_TRUE(gs().MoreGamesPending());
    EXPECT_EQ(gs().TrackingReportsRunning(), 1u);
    // The limit of 1.2 s lies between the 0.3 s timeouts and the 1.5 s the slow handlers take, so
    // passing means the requests were given up, not answered late.
    ASSERT_TRUE(StepUntil([&] { return !gs().MoreGamesPending() && gs().TrackingReportsRunning() == 0; }, 1.2));
    EXPECT_TRUE(gs()._moreGames.empty());
    const auto seen = bad.Requests();
    // The report is a POST that follows a successful read of the count; with the count timed out,
    // none may reach the server.
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const auto& r) { return r.method == "POST" && r.target == "/slow/spades"; }),
              0)
        << "a timed-out count must not lead to a report";
}

}  // namespace
}  // namespace spades::test
