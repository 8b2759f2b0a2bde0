/*
 * Drives the GS object through launches, loads and saves over test doubles, and checks what it
 * reads, writes and reports. A test seeds the preference store or the fake device, launches a GS,
 * then looks at its fields, at the store and at the recorded images, sounds and events. The
 * fixture's store outlives each GS, so launching again within a test plays a second run over the
 * data the first one left. Tests that need an empty or a recording store repoint the platform's
 * prefs pointer before creating a GS and point it back at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "app/engine/Engine.h"
#include "core/Log.h"
#include "core/RecordsJson.h"
#include "player/GS.h"
#include "player/LevelManager.h"
#include "support/TestPlatform.h"

namespace spades {
namespace {

// Records the order of writes and flushes over an in-memory store.
class OrderedStore final : public PrefsStore {
public:
    // Reads pass straight through without a log entry, so a test can compare the log with an exact
    // list of changes.
    std::string GetString(std::string_view k, std::string_view d = {}) const override { return inner.GetString(k, d); }
    int32_t GetInt(std::string_view k, int32_t d = 0) const override { return inner.GetInt(k, d); }
    float GetFloat(std::string_view k, float d = 0) const override { return inner.GetFloat(k, d); }
    // The key is logged before the inner store takes the value. The value is not logged, and a key
    // written twice appears twice.
    void SetString(std::string_view k, std::string_view v) override {
        log.emplace_back(k);
        inner.SetString(k, v);
    }
    void SetInt(std::string_view k, int32_t v) override {
        log.emplace_back(k);
        inner.SetInt(k, v);
    }
    void SetFloat(std::string_view k, float v) override {
        log.emplace_back(k);
        inner.SetFloat(k, v);
    }
    bool HasKey(std::string_view k) const override { return inner.HasKey(k); }
    std::optional<PrefValue> GetValue(std::string_view k) const override { return inner.GetValue(k); }
    // The prefix keeps a delete apart from a write of the same key when the log is compared.
    void DeleteKey(std::string_view k) override {
        log.push_back("delete " + std::string(k));
        inner.DeleteKey(k);
    }
    // The flush goes into the same list as the keys, so its position shows which writes it covers.
    // The inner result is handed on, so a caller still sees a failed save.
    bool Save() override {
        log.emplace_back("SAVE");
        return inner.Save();
    }
    // Public so that a test can look at the final contents as well as at the order of writes.
    MemoryPrefsStore inner;
    std::vector<std::string> log;
};

class GSTest : public ::testing::Test {
protected:
    // The quiet switch is static and shared by the whole process, so TearDown has to put it back
    // for the tests that follow, also when an ASSERT ends a body early.
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }

    // A launch over the fixture's store: creation and start steps.
    GS& Launch(GameArt art = GameArt::Generated()) {
        // The old GS goes first. Assigning straight from make_unique would build the new one while
        // the old still exists, and both share the static GS::Inst.
        gs.reset();
        // The art arrives by value and is moved on, so a test can pass its own GameArt, change it
        // and launch with it again.
        gs = std::make_unique<GS>(engine, tp.platform(), std::move(art));
        gs->Start();
        return *gs;
    }

    // Declaration order matters: tp is built from engine, and gs, declared last, is destroyed
    // first, while the engine and the platform still exist.
    Engine engine;
    TestPlatform tp{engine};
    // Refers to the fixture's own store, also while a test has pointed the platform at another
    // one.
    MemoryPrefsStore& prefs = tp.prefs;
    std::unique_ptr<GS> gs;
};

TEST_F(GSTest, FirstLaunchWithAnEmptyStoreThenASecondLaunch) {
    tp.device.name = "Pixel 7 Pro";
    std::vector<std::string> steps;
    // Creation and Start are done by hand here instead of through Launch, because the callbacks
    // have to be assigned between the two: Start is what calls them.
    gs = std::make_unique<GS>(engine, tp.platform());
    EXPECT_EQ(GS::Inst, gs.get());
    EXPECT_FALSE(tp.device.multiTouch);
    EXPECT_TRUE(tp.device.keepScreenOn);
    gs->onUsageReport = [&](const std::vector<std::string>& counters) {
        steps.push_back("usage");
        EXPECT_EQ(counters, (std::vector<std::string>{"no_of_first_time_users", "signup"}));
    };
    gs->onPrepareReview = [&] { steps.push_back("review"); };
    gs->onRequestMoreGames = [&] { steps.push_back("moregames"); };
    gs->Start();

    const PlayerInfo& me = gs->myProfile.myInfo;
    EXPECT_EQ(me.username, "guest-Pixe");
    EXPECT_EQ(me.userId, 0);
    EXPECT_EQ(me.chip, 50000);
    EXPECT_EQ(me.highestChip, 50000);
    EXPECT_EQ(gs->currentLevel, 1);
    EXPECT_EQ(gs->CurrentLevelChips, 0);
    EXPECT_TRUE(gs->isSoundOn);
    EXPECT_TRUE(gs->isVibrateOn);
    EXPECT_TRUE(gs->isQuickFirstTime);
    EXPECT_EQ(gs->profileSavePath, tp.folders->DataFolder() + "/profilepic.png");
    EXPECT_EQ(gs->GameIconPath, tp.folders->CacheFolder() + "/icon.png");
    EXPECT_EQ(me.profileUrl, gs->profileSavePath);
    // The default picture is written and becomes the user's picture.
    EXPECT_EQ(tp.images.files[gs->profileSavePath], "profile/default");
    EXPECT_EQ(tp.images.files[gs->GameIconPath], "icon/game");
    EXPECT_EQ(gs->userProfileSprite, "file:" + gs->profileSavePath);
    EXPECT_EQ(gs->OriginalCard[13].card_name, "K-2");
    // One batch of robots, the number a single AddRobot call adds.
    EXPECT_EQ(gs->myProfile.RoboPlayerDetails.size(), 45u);
    EXPECT_EQ(gs->_avatarStoreList.size(), 12u);

    // The fallback 1 differs from the expected 0, so a key that was never written would fail here.
    EXPECT_EQ(prefs.GetInt("isNew", 1), 0);
    EXPECT_GE(prefs.saveCount(), 1);
    EXPECT_EQ(gs->liststr, (std::vector<std::string>{"no_of_first_time_users", "signup"}));
    EXPECT_EQ(steps, (std::vector<std::string>{"usage", "review", "moregames"}));
    ASSERT_EQ(tp.analytics.events.size(), 1u);
    EXPECT_EQ(tp.analytics.events[0].name, "fresh_installs");
    // The "data" parameter is itself JSON text inside the event, so it is parsed before the
    // comparison and the order of its keys does not matter.
    const auto data = nlohmann::json::parse(tp.analytics.events[0].params["data"].get<std::string>());
    EXPECT_EQ(data, (nlohmann::json{{"user_open", "Yes"}, {"scr_game_fresh", "Yes"}}));

    // An uploaded picture survives: the start step does not overwrite it.
    tp.images.files[gs->profileSavePath] = "uploaded";
    Launch();
    EXPECT_EQ(tp.images.files[gs->profileSavePath], "uploaded");
    // The first launch left its data in the store, so this run counts as a repeat user and not as
    // a signup.
    EXPECT_EQ(gs->liststr, (std::vector<std::string>{"no_of_repeat_users"}));
    const auto again = nlohmann::json::parse(tp.analytics.events.back().params["data"].get<std::string>());
    EXPECT_EQ(again["scr_game_fresh"], "No");
}

TEST_F(GSTest, DefaultNameIsGuestAndTheDeviceNameCutToTenCharacters) {
    // The limit covers the whole name: "guest-" takes six of the ten characters and leaves four
    // for the device. In "Zoë-phone" the ë is two bytes in UTF-8 but counts as one character, so
    // "Zoë-" remains; a cut by bytes would have stopped after "Zoë".
    const std::pair<const char*, const char*> cases[] = {
        {"Pixel 7 Pro", "guest-Pixe"}, {"abc", "guest-abc"}, {"", "guest-"}, {"Zoë-phone", "guest-Zoë-"}};
    for (const auto& [device, name] : cases) {
        tp.device.name = device;
        gs = std::make_unique<GS>(engine, tp.platform());
        // LoadPlayerInfo is called without Start. With no username in the store, each case gets
        // the made-up name for its own device.
        EXPECT_EQ(gs->LoadPlayerInfo().username, name) << device;
    }
    // A stored name comes back whole: the ten-character cut applies only to the default name.
    prefs.SetString("username", "Stored Name Longer Than Ten");
    EXPECT_EQ(gs->LoadPlayerInfo().username, "Stored Name Longer Than Ten");
}

TEST_F(GSTest, ProfilePictureFromAvatarIndexOrFile) {
    GameArt art = GameArt::Generated();
    art.AvatarList.clear();
    // Twenty avatars put the index "12" in range. The generated art has twelve, whose last index
    // is 11.
    for (int i = 0; i < 20; ++i) art.AvatarList.push_back("avatar/" + std::to_string(i));
    Launch(art);
    const std::string path = tp.folders->DataFile("mine.png");
    tp.images.files[path] = "x";
    tp.images.files["/tmp/broken.png"] = "x";
    // The file exists but is marked as one that does not decode, which is a different failure from
    // the missing file in the table.
    tp.images.unreadable.insert("/tmp/broken.png");
    const std::pair<std::string, std::string> cases[] = {
        {"12", "avatar/12"},
        {"0", "avatar/0"},
        {path, "file:" + path},
        {"99", "profile/default"},   // no such avatar
        {"abc", "profile/default"},  // three characters, not a number
        {"", "profile/default"},
        {"/no/such.png", "profile/default"},     // missing file
        {"/tmp/broken.png", "profile/default"},  // does not decode
    };
    for (const auto& [url, sprite] : cases) {
        gs->myProfile.myInfo.profileUrl = url;
        Log::StartCapture();
        gs->updateLocalProfile();
        const std::string log = Log::StopCapture();
        EXPECT_EQ(gs->userProfileSprite, sprite) << url;
        // Ties the log to the outcome: a case that falls back to the default picture must log
        // something, and a case that finds its picture must log nothing.
        EXPECT_EQ(log.empty(), sprite != "profile/default") << url << ": " << log;
    }
}

TEST_F(GSTest, LevelIsResetOnceUntilTheMarkerExists) {
    struct Case {
        const char* level;
        const char* progress;
        bool marker;
        int32_t wantLevel;
        int64_t wantProgress;
    };
    // Without the marker a stored level 12 with 5000 chips drops to level 1 and 0. With it both
    // are kept. An unreadable level also clears the progress, as "abc" with "5000" gives 1 and 0,
    // while unreadable progress leaves level 12 alone.
    const Case cases[] = {
        {"12", "5000", false, 1, 0}, {"12", "5000", true, 12, 5000}, {"abc", "5000", true, 1, 0},
        {"12", "lots", true, 12, 0}, {nullptr, nullptr, true, 1, 0},
    };
    for (const auto& c : cases) {
        // A new store for each case, because loading writes the marker and the next case would
        // otherwise find it set.
        MemoryPrefsStore fresh;
        tp.platform().prefs = &fresh;
        if (c.level) fresh.SetString("currentLevel", c.level);
        if (c.progress) fresh.SetString("CurrentLevelChips", c.progress);
        if (c.marker) fresh.SetInt("isUpdatedLevelLogic", 1);
        // Declared after the store it reads from, so it is destroyed before that store.
        GS g(engine, tp.platform());
        g.LoadData();
        EXPECT_EQ(g.currentLevel, c.wantLevel) << (c.level ? c.level : "-");
        EXPECT_EQ(g.CurrentLevelChips, c.wantProgress) << (c.level ? c.level : "-");
        EXPECT_EQ(fresh.GetInt("isUpdatedLevelLogic"), 1);
        EXPECT_EQ(fresh.saveCount(), 0);  // the marker waits for the next flush
    }
    // The pointer still names the last case's store, which no longer exists.
    tp.platform().prefs = &tp.prefs;
}

TEST_F(GSTest, UnreadableNumbersLoadAsZero) {
    prefs.SetString("chip", "abc");
    // Leading digits do not rescue a value: "12abc" loads as 0, not as 12.
    prefs.SetString("highestChip", "12abc");
    prefs.SetString("version", "one");
    Log::StartCapture();
    Launch();
    const std::string log = Log::StopCapture();
    EXPECT_EQ(gs->myProfile.myInfo.chip, 0);
    EXPECT_EQ(gs->myProfile.myInfo.highestChip, 0);
    EXPECT_EQ(gs->version, 0.0f);
    EXPECT_NE(log.find("\"abc\""), std::string::npos);

    prefs.SetString("chip", "2500");
    // Larger than a 32-bit integer can hold, so this shows that the balance is parsed and kept in
    // 64 bits.
    prefs.SetString("highestChip", "9000000000000");
    prefs.SetString("version", "1.25");
    Launch();
    EXPECT_EQ(gs->myProfile.myInfo.chip, 2500);
    EXPECT_EQ(gs->myProfile.myInfo.highestChip, 9000000000000);
    EXPECT_FLOAT_EQ(gs->version, 1.25f);
}

TEST_F(GSTest, StoredTableClothIndexOutOfRangeLoadsAsZero) {
    // Taken from the art so that the edge cases follow the number of cloths: the last index loads
    // silently, while one past it and -1 both load as 0 with a warning.
    const int last = int(GameArt::Generated().TableSprites.size()) - 1;
    struct Case {
        int stored;
        int loaded;
        bool warned;
    };
    for (const Case c : {Case{0, 0, false}, Case{last, last, false}, Case{last + 1, 0, true}, Case{-1, 0, true},
                         Case{1000000, 0, true}}) {
        SCOPED_TRACE(c.stored);
        prefs.SetInt("TableIndex", c.stored);
        Log::StartCapture();
        Launch();
        const std::string log = Log::StopCapture();
        EXPECT_EQ(gs->TableIndex, c.loaded);
        const std::size_t first = log.find("table cloth index");
        EXPECT_EQ(first != std::string::npos, c.warned);
        if (c.warned) {
            EXPECT_EQ(log.find("table cloth index", first + 1), std::string::npos);  // one line
        }
    }
}

// Stored numbers that once broke every launch (a level building rows until bad_alloc,
// balances whose sums overflow) load inside their ranges, each with one warning.
TEST_F(GSTest, StoredNumbersAreHeldToTheirRanges) {
    struct Case {
        const char* key;
        const char* text;  // stored as text, or
        int32_t number;    // as an integer when text is null
        int64_t (*field)(const GS&);
        int64_t loaded;
        bool warned;
    };
    // The unary plus turns each captureless lambda into a plain function pointer, which the
    // table's field column needs. The braces around the narrower fields widen them to int64_t, so
    // that one pointer type fits all the rows.
    const auto chip = +[](const GS& g) { return g.myProfile.myInfo.chip; };
    const auto highest = +[](const GS& g) { return g.myProfile.myInfo.highestChip; };
    const auto level = +[](const GS& g) { return int64_t{g.currentLevel}; };
    const auto progress = +[](const GS& g) { return g.CurrentLevelChips; };
    const auto day = +[](const GS& g) { return int64_t{g.dailyBonusDay}; };
    const auto played = +[](const GS& g) { return int64_t{g.myProfile.statistics.partnerGamePlay}; };
    const auto soloWon = +[](const GS& g) { return int64_t{g.myProfile.statistics.soloGameWon}; };
    // Chips, progress, level and counters are pulled to the nearer end of their range: chip
    // -100000 loads as 0, level -7 as 1, and the largest 64-bit value as kChipLimit. A value
    // exactly on the limit, such as 1000000000000000 chips, passes without a warning.
    const Case cases[] = {
        {"chip", "-100000", 0, chip, 0, true},
        {"chip", "9223372036854775807", 0, chip, Config::kChipLimit, true},
        {"chip", "1000000000000000", 0, chip, Config::kChipLimit, false},
        {"chip", "0", 0, chip, 0, false},
        {"highestChip", "-1", 0, highest, 0, true},
        {"highestChip", "9223372036854775807", 0, highest, Config::kChipLimit, true},
        {"currentLevel", "2147483647", 0, level, LevelManager::kMaxLevel, true},
        {"currentLevel", "2147483644", 0, level, LevelManager::kMaxLevel, true},
        {"currentLevel", "0", 0, level, 1, true},
        {"currentLevel", "-7", 0, level, 1, true},
        {"currentLevel", "250", 0, level, 250, false},
        {"CurrentLevelChips", "-5", 0, progress, 0, true},
        {"CurrentLevelChips", "9223372036854775807", 0, progress, Config::kChipLimit, true},
        // A streak position outside the week starts the streak again, never pays the top day.
        {"dailyBonusDay", nullptr, 7, day, 0, true},
        {"dailyBonusDay", nullptr, 9, day, 0, true},
        {"dailyBonusDay", nullptr, -1, day, 0, true},
        {"dailyBonusDay", nullptr, 2147483647, day, 0, true},
        {"dailyBonusDay", nullptr, 6, day, 6, false},
        {"partnerGamePlay", nullptr, 2147483647, played, Config::kCounterLimit, true},
        {"partnerGamePlay", nullptr, -3, played, 0, true},
        {"soloGameWon", nullptr, 12, soloWon, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + (c.text ? c.text : std::to_string(c.number)));
        MemoryPrefsStore fresh;
        tp.platform().prefs = &fresh;
        // Without the marker the one-time level reset would run first, and a stored level of 250
        // would load as 1 before its range was ever tested.
        fresh.SetInt("isUpdatedLevelLogic", 1);
        // Progress is kept only beside a readable level; an unreadable one clears it to 0, which
        // would hide the upper limit being tested.
        if (std::string_view(c.key) == "CurrentLevelChips") fresh.SetString("currentLevel", "3");
        if (c.text)
            fresh.SetString(c.key, c.text);
        else
            fresh.SetInt(c.key, c.number);
        Log::StartCapture();
        Launch();
        const std::string log = Log::StopCapture();
        EXPECT_EQ(c.field(*gs), c.loaded);
        // The trailing space ends the key, so a warning about a longer key that begins the same
        // way does not match.
        const std::string line = std::string("Stored ") + c.key + " ";
        const size_t first = log.find(line);
        EXPECT_EQ(first != std::string::npos, c.warned) << log;
        if (c.warned) {
            EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;  // one line
        }
        // Releases the GS while this case's store is still alive. The fixture member would
        // otherwise outlast it into the next round.
        gs.reset();
    }
    tp.platform().prefs = &tp.prefs;
}

// SaveData is one flush, and what stageWithProfile adds (the quests) is in it.
TEST_F(GSTest, SaveDataIsOneFlushCarryingTheStagedRecords) {
    OrderedStore store;
    tp.platform().prefs = &store;
    Launch();
    // Stands in for other records that have to reach the disk together with the profile.
    gs->stageWithProfile = [&] { store.SetString("Quest", "{}"); };
    // Launching writes to the store as well, so the log is emptied to hold SaveData's work alone.
    store.log.clear();
    gs->SaveData();
    // Stops the test here on a short log, since the size() - 2 index below would wrap around.
    ASSERT_GE(store.log.size(), 2u);
    EXPECT_EQ(std::count(store.log.begin(), store.log.end(), "SAVE"), 1);
    EXPECT_EQ(store.log.back(), "SAVE");
    // The entry just before the flush: the hook runs after the profile's own keys and before the
    // save, so a single flush carries both.
    EXPECT_EQ(store.log[store.log.size() - 2], "Quest");
    EXPECT_NE(std::find(store.log.begin(), store.log.end(), "chip"), store.log.end());
    // The hook and the platform both refer to the local store, so the GS has to go before the
    // function returns.
    gs.reset();
    tp.platform().prefs = &tp.prefs;
}

PlayersData OldProfile() {
    PlayersData old;
    // Fills userId, username, profileUrl, chip and highestChip in that order. The picture "3" is
    // an avatar index, which is why the moved profile shows avatar/3.
    old.myInfo = {7, "Old Timer", "3", 123456, 200000};
    old.statistics.partnerGamePlay = 9;
    old.statistics.soloGameNilSuccess = 2;
    old.AddRoboPlayer({1111111, "Guest-1111111", "", 20000000, 50000});
    old.AddRoboPlayer({2222222, "Guest-2222222", "", 30000000, 50000});
    return old;
}

TEST_F(GSTest, EarlierVersionsProfileIsMovedToPerKeyValues) {
    const PlayersData old = OldProfile();
    prefs.SetString("myProfile", DumpPlayersData(old));
    Launch();
    EXPECT_EQ(gs->myProfile.myInfo, old.myInfo);
    EXPECT_EQ(gs->myProfile.statistics, old.statistics);
    // The two robots of the old profile stay at the front, and a new batch of 45 follows them.
    ASSERT_EQ(gs->myProfile.RoboPlayerDetails.size(), 47u);
    // The list holds pointers, so both sides are dereferenced to compare the robots and not their
    // addresses.
    EXPECT_EQ(*gs->myProfile.RoboPlayerDetails[0], *old.RoboPlayerDetails[0]);
    EXPECT_EQ(*gs->myProfile.RoboPlayerDetails[1], *old.RoboPlayerDetails[1]);
    EXPECT_EQ(gs->userProfileSprite, "avatar/3");

    // The old record is removed once its values have keys of their own. Values it never carried,
    // such as the level, are stored with their defaults.
    EXPECT_FALSE(prefs.HasKey("myProfile"));
    EXPECT_EQ(prefs.GetString("username"), "Old Timer");
    EXPECT_EQ(prefs.GetInt("userId"), 7);
    EXPECT_EQ(prefs.GetString("chip"), "123456");
    EXPECT_EQ(prefs.GetString("highestChip"), "200000");
    EXPECT_EQ(prefs.GetString("currentLevel"), "1");
    EXPECT_EQ(prefs.GetString("CurrentLevelChips"), "0");
    // The fallback -1 tells a stored 0 from a missing key.
    EXPECT_EQ(prefs.GetInt("TableIndex", -1), 0);
    EXPECT_EQ(prefs.GetInt("isQuickFirstTime"), 1);
    EXPECT_EQ(prefs.GetInt("dailyBonusDay", -1), 0);
    EXPECT_EQ(prefs.GetString("version"), "1.0");
    EXPECT_EQ(prefs.GetInt("partnerGamePlay"), 9);
    EXPECT_EQ(prefs.GetInt("soloGameNilSuccess"), 2);
    EXPECT_EQ(prefs.GetInt("sound"), 1);
    // The avatar list is not part of the move, so a new one is made.
    EXPECT_FALSE(prefs.HasKey("Avatar68Data"));
    EXPECT_EQ(gs->_avatarStoreList.size(), gs->AvatarList.size());
    EXPECT_FALSE(gs->isQuickFirstTime);
}

TEST_F(GSTest, BrokenEarlierProfileIsKeptAndTheGameStarts) {
    tp.device.name = "box";
    // The JSON stops inside an object, so it cannot be parsed and the values under their own keys
    // are used: chip is 777, and the missing username becomes the default one.
    prefs.SetString("myProfile", "{\"myInfo\": {\"userId\": 5,");
    prefs.SetString("chip", "777");
    Log::StartCapture();
    Launch();
    const std::string log = Log::StopCapture();
    EXPECT_NE(log.find("[error]"), std::string::npos);
    EXPECT_EQ(gs->myProfile.myInfo.username, "guest-box");
    EXPECT_EQ(gs->myProfile.myInfo.chip, 777);
    EXPECT_EQ(gs->myProfile.RoboPlayerDetails.size(), 45u);
    EXPECT_TRUE(prefs.HasKey("myProfile"));  // nothing is thrown away
}

TEST_F(GSTest, SaveDataWritesEveryKeyInOrderAndReadsBack) {
    OrderedStore store;
    tp.platform().prefs = &store;
    Launch();
    // The values differ from one another, so two fields swapped on the way out or back would show
    // up.
    gs->myProfile.myInfo = {42, "Ann Lee", "5", 987654321, 999999999};
    gs->myProfile.statistics = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    gs->currentLevel = 7;
    gs->CurrentLevelChips = 1234;
    gs->TableIndex = 2;
    gs->isQuickFirstTime = false;
    gs->dailyBonusDay = 3;
    gs->isSoundOn = false;
    // The first five avatars are free, so entry 6 starts as one to buy and the new state is a real
    // change that has to survive the save.
    gs->_avatarStoreList[6].state = Avatar_Consume_State::Purchased;
    // A copy, because the second launch destroys the GS that owns the list.
    const std::vector<Avatar_Detail> avatars = gs->_avatarStoreList;

    store.log.clear();
    // Only going into the pause saves; coming back from it writes nothing.
    gs->OnApplicationPause(false);
    EXPECT_TRUE(store.log.empty());
    gs->OnApplicationPause(true);
    const std::vector<std::string> expected = {"vibrate",
                                               "sound",
                                               "version",
                                               "CurrentLevelChips",
                                               "currentLevel",
                                               "userId",
                                               "username",
                                               "profileUrl",
                                               "chip",
                                               "highestChip",
                                               "TableIndex",
                                               "isQuickFirstTime",
                                               "Avatar68Data",
                                               "dailyBonusDay",
                                               "partnerGamePlay",
                                               "partnerGameWon",
                                               "partnerGameNil",
                                               "partnerGameBlindNil",
                                               "partnerGameNilSuccess",
                                               "partnerGameBlindNilSuccess",
                                               "soloGamePlay",
                                               "soloGameWon",
                                               "soloGameNil",
                                               "soloGameNilSuccess",
                                               "SAVE"};
    // Comparing the whole list also catches an extra, missing or repeated write, and a second
    // flush.
    EXPECT_EQ(store.log, expected);

    std::set<std::string> keys;
    for (const auto& [k, v] : store.inner.map().Values()) keys.insert(k);
    std::set<std::string> want(expected.begin(), expected.end());
    // "SAVE" is the log's own mark and not a key. The two keys added next come from the launch and
    // not from this save, so the log above does not show them.
    want.erase("SAVE");
    want.insert({"isNew", "isUpdatedLevelLogic"});
    EXPECT_EQ(keys, want);

    // The earlier GS is gone, so whatever matches below can only have come through the store.
    Launch();
    EXPECT_EQ(gs->myProfile.myInfo, (PlayerInfo{42, "Ann Lee", "5", 987654321, 999999999}));
    EXPECT_EQ(gs->myProfile.statistics, (Statistics{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(gs->currentLevel, 7);
    EXPECT_EQ(gs->CurrentLevelChips, 1234);
    EXPECT_EQ(gs->TableIndex, 2);
    EXPECT_FALSE(gs->isQuickFirstTime);
    EXPECT_EQ(gs->dailyBonusDay, 3);
    EXPECT_FALSE(gs->isSoundOn);
    EXPECT_TRUE(gs->isVibrateOn);
    EXPECT_EQ(gs->_avatarStoreList, avatars);
    EXPECT_EQ(gs->userProfileSprite, "avatar/5");
    tp.platform().prefs = &tp.prefs;
    gs.reset();
}

TEST_F(GSTest, AvatarListNewStoredShortOrBroken) {
    GameArt art = GameArt::Generated();
    art.AvatarList.resize(10);
    Launch(art);
    ASSERT_EQ(gs->_avatarStoreList.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const Avatar_Detail& a = gs->_avatarStoreList[size_t(i)];
        EXPECT_EQ(a.id, i);
        EXPECT_EQ(a.ImgSprite, "avatar/" + std::to_string(i));
        if (i < 5) {
            EXPECT_EQ(a.state, Avatar_Consume_State::Free);
            EXPECT_EQ(a.price, 0);
        } else {
            EXPECT_EQ(a.state, Avatar_Consume_State::Buy);
            // The price grows by 200 with each step past the free ones: avatar 5 costs 200 and
            // avatar 9 costs 1000. A price of -100 is accepted at any of these positions too.
            EXPECT_TRUE(a.price == 200 * (i - 4) || a.price == -100) << i << ": " << a.price;
        }
    }

    // Three stored entries meet two pictures. The stored list keeps its length, and pictures are
    // given by position and not by id: the entry with id 11 stands second and gets avatar/1. The
    // ImgSprite object in the text is not used.
    prefs.SetString("Avatar68Data", R"({"Avatarist":[{"id":0,"price":0,"state":0,"ImgSprite":{"instanceID":1}},)"
                                    R"({"id":11,"price":400,"state":1},{"id":12,"price":600,"state":2}]})");
    art.AvatarList.resize(2);
    Launch(art);
    ASSERT_EQ(gs->_avatarStoreList.size(), 3u);
    EXPECT_EQ(gs->_avatarStoreList[1].state, Avatar_Consume_State::Purchased);
    EXPECT_EQ(gs->_avatarStoreList[1].ImgSprite, "avatar/1");
    EXPECT_EQ(gs->_avatarStoreList[2].ImgSprite, "");  // beyond the pictures

    prefs.SetString("Avatar68Data", "{\"Avatarist\": [");
    Log::StartCapture();
    Launch();
    EXPECT_NE(Log::StopCapture().find("Avatar68Data"), std::string::npos);
    // An unreadable list is replaced by a new one with an entry for each generated avatar.
    EXPECT_EQ(gs->_avatarStoreList.size(), 12u);
}

TEST_F(GSTest, RobotsAreDrawnInTheirRanges) {
    Launch();
    PlayersData data;
    gs->AddRobot(data);
    // A second call appends to the list instead of replacing it, hence 90.
    gs->AddRobot(data);
    ASSERT_EQ(data.RoboPlayerDetails.size(), 90u);
    for (const auto& r : data.RoboPlayerDetails) {
        EXPECT_GE(r->userId, 100000);
        EXPECT_LT(r->userId, 9999999);
        EXPECT_EQ(r->username, "Guest-" + std::to_string(r->userId));
        EXPECT_EQ(r->profileUrl, "");
        EXPECT_GE(r->chip, 10000000);
        // The top is included here, unlike for the id, because rounding up can land exactly on it.
        EXPECT_LE(r->chip, 1000000000);
        EXPECT_EQ(r->chip % 1000, 0);
        EXPECT_EQ(r->highestChip, 50000);
    }
    // Chips go up to the next full thousand, and a full thousand stays as it is: 10000001 becomes
    // 10001000, while 10001000 is unchanged.
    const std::pair<int64_t, int64_t> rounding[] = {{10000000, 10000000},
                                                    {10000001, 10001000},
                                                    {10000999, 10001000},
                                                    {10001000, 10001000},
                                                    {999999989, 1000000000}};
    for (const auto& [drawn, chips] : rounding) EXPECT_EQ(GS::RobotChips(drawn), chips) << drawn;
}

TEST_F(GSTest, TouchLockSoundAndToastHelpers) {
    Launch();
    gs->TouchDisable();
    // The flag is true while the lock is running and turns false when the half second is over.
    EXPECT_TRUE(gs->touchEnable);
    engine.RunFor(0.3);
    gs->TouchDisable();  // a second press restarts the half second
    engine.RunFor(0.3);
    // At 0.6 s the first press alone would have ended at 0.5 s. The second, made at 0.3 s, holds
    // until 0.8 s, so the check at 0.85 s finds the lock released.
    EXPECT_TRUE(gs->touchEnable);
    engine.RunFor(0.25);
    EXPECT_FALSE(gs->touchEnable);

    gs->PlaySFX(3);
    gs->isSoundOn = false;
    gs->PlaySFX(4);
    // Only the sound played while sound was on arrives; the call with 4 is dropped.
    EXPECT_EQ(tp.sound.played, (std::vector<int>{3}));
    gs->Vibrate();
    gs->isVibrateOn = false;
    gs->Vibrate();
    EXPECT_EQ(tp.vibrator.count, 1);

    gs->ShowToastMsg("You profile avatar changed successfully!!", 2);
    engine.Step();
    EXPECT_EQ(tp.toast->CurrentText(), "You profile avatar changed successfully!!");
    EXPECT_EQ(GS::FormatNumber(1234567), "1.23M");
    EXPECT_EQ(GS::FilterTxt("Ann Lee"), "Ann L.");
}

TEST_F(GSTest, PopupMovements) {
    Launch();
    Node& popup = engine.PersistentLayer().Add<Node>("popup");
    Node& bg = popup.Add<Node>("bg");
    Node& panel = popup.Add<Node>("panel");
    GS::PopupEntrance(bg, panel);
    // The start values are set within the call, before any engine step, so the popup is never
    // drawn at full size first.
    EXPECT_EQ(bg.opacity, 0);
    EXPECT_EQ(panel.scale.x, 0);
    engine.RunFor(0.55);
    EXPECT_FLOAT_EQ(bg.opacity, 1);
    EXPECT_FLOAT_EQ(panel.scale.x, 1);

    bool removed = false;
    // A NodeRef turns empty when its node is removed, so it can still be asked at the end, when
    // the plain reference to the popup is no longer valid.
    NodeRef<Node> ref(&popup);
    GS::PopupExit(bg, panel, popup, [&] { removed = true; });
    engine.RunFor(0.45);
    EXPECT_FLOAT_EQ(panel.scale.x, 0);
    // At 0.45 s the fade has run for 0.25 s of its 0.5 s. It ends at 0.7 s, so the popup is gone
    // at the check at 0.75 s.
    EXPECT_GT(bg.opacity, 0);  // the fade starts 0.2 s in and takes 0.5 s
    EXPECT_FALSE(removed);
    engine.RunFor(0.3);
    EXPECT_TRUE(removed);
    EXPECT_FALSE(ref);
}

// A profile picture cut short (by a full disk, in an older version) no longer decodes:
// the start writes the default picture again instead of keeping the broken file for good.
TEST_F(GSTest, UnreadableProfilePictureIsWrittenAgain) {
    Launch();
    const std::string path = gs->profileSavePath;
    tp.images.files[path] = "profile/default";
    tp.images.unreadable.insert(path);
    // Forgets the first launch's writes, so that the count below belongs to the second launch
    // alone.
    tp.images.writes.clear();
    Launch();
    ASSERT_EQ(tp.images.writes.size(), 2u);  // the share icon, then the picture
    EXPECT_EQ(tp.images.writes[1], std::make_pair(std::string("profile/default"), path));
    // A readable one (the user's upload) stays.
    tp.images.unreadable.clear();
    tp.images.files[path] = "uploaded";
    tp.images.writes.clear();
    Launch();
    // The one write left is the share icon, which is written at every launch.
    EXPECT_EQ(tp.images.writes.size(), 1u);
    EXPECT_EQ(tp.images.files[path], "uploaded");
}

// A full disk fails every save: the log says so once, and once more when saving works again.
TEST_F(GSTest, FailingSavesAreLoggedOncePerEpisode) {
    Launch();
    auto count = [](const std::string& log, const std::string& line) {
        size_t n = 0;
        // Searching on from one past each hit counts repeated lines, where a plain find would only
        // show that there is one.
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    };
    // The second round shows that a successful save arms the warning again.
    for (int episode = 0; episode < 2; ++episode) {
        Log::StartCapture();
        prefs.failSaves = true;
        for (int i = 0; i < 50; ++i) gs->SaveData();
        prefs.failSaves = false;
        gs->SaveData();
        // The first good save reports the recovery; this one must add no second line.
        gs->SaveData();
        const std::string log = Log::StopCapture();
        EXPECT_EQ(count(log, "The profile could not be saved"), 1u) << log;
        EXPECT_EQ(count(log, "The profile is saved again"), 1u) << log;
    }
}

// A picture file on disk that cannot be shown is kept aside before the default replaces it.
TEST_F(GSTest, UnreadableProfilePictureIsKeptAside) {
    Launch();
    const std::string path = gs->profileSavePath;
    // Takes the picture out of the fake image store and puts a real file at the same path, since
    // keeping a copy aside works on the disk itself.
    tp.images.files.erase(path);
    std::ofstream(path, std::ios::binary) << "from a newer version";
    Log::StartCapture();
    Launch();
    const std::string log = Log::StopCapture();
    EXPECT_EQ(tp.images.files[path], "profile/default");
    std::ifstream kept(path + ".corrupt-1", std::ios::binary);
    // The empty braces make a default iterator, which marks the end of the stream, so the whole
    // file is compared byte for byte.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "from a newer version");
    EXPECT_NE(log.find("is not a PNG or JPEG picture; kept it as " + path + ".corrupt-1"), std::string::npos) << log;
}

}  // namespace
}  // namespace spades
