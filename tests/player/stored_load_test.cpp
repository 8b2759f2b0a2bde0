// Every key GS loads, stored with each type: what loads, which warning, what is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/engine/Engine.h"
#include "core/Log.h"
#include "core/RecordsJson.h"
#include "player/GS.h"
#include "player/StoredValues.h"
#include "support/TestPlatform.h"

namespace spades {
namespace {

// The loaded field of a key, as text.
std::string Loaded(const GS& gs, const std::string& key) {
    const PlayerInfo& me = gs.myProfile.myInfo;
    const Statistics& st = gs.myProfile.statistics;
    if (key == PrefKey::kSound) return gs.isSoundOn ? "on" : "off";
    if (key == PrefKey::kVibrate) return gs.isVibrateOn ? "on" : "off";
    if (key == PrefKey::kUserId) return std::to_string(me.userId);
    if (key == PrefKey::kUsername) return me.username;
    if (key == PrefKey::kProfileUrl) return me.profileUrl;
    if (key == PrefKey::kChip) return std::to_string(me.chip);
    if (key == PrefKey::kHighestChip) return std::to_string(me.highestChip);
    if (key == PrefKey::kCurrentLevel) return std::to_string(gs.currentLevel);
    if (key == PrefKey::kCurrentLevelChips) return std::to_string(gs.CurrentLevelChips);
    if (key == PrefKey::kVersion) return std::to_string(gs.version);
    if (key == PrefKey::kTableIndex) return std::to_string(gs.TableIndex);
    if (key == PrefKey::kIsQuickFirstTime) return gs.isQuickFirstTime ? "intro due" : "intro seen";
    if (key == PrefKey::kDailyBonusDay) return std::to_string(gs.dailyBonusDay);
    if (key == PrefKey::kAvatarData) return std::to_string(gs._avatarStoreList.size()) + " avatars";
    const int32_t counters[] = {st.partnerGamePlay,     st.partnerGameWon,        st.partnerGameNil,
                                st.partnerGameBlindNil, st.partnerGameNilSuccess, st.partnerGameBlindNilSuccess,
                                st.soloGamePlay,        st.soloGameWon,           st.soloGameNil,
                                st.soloGameNilSuccess};
    for (size_t i = 0; i < PrefKey::kStatistics.size(); ++i)
        if (key == PrefKey::kStatistics[i]) return std::to_string(counters[i]);
    ADD_FAILURE() << "no loaded field for " << key;
    return {};
}

struct Case {
    std::string key;
    PrefValue stored;
    std::string loads;
    bool warns;  // one warning naming the key, and the original kept under its side key
};

const std::string kAvatars = DumpAvatarData(AvatarData{std::vector<Avatar_Detail>(12)});

std::vector<Case> Cases() {
    std::vector<Case> cases = {
        // Text keys holding whole numbers: text, an int, a whole float; anything else is kept aside.
        {"chip", std::string("94000"), "94000", false},
        {"chip", std::string(" 94000 "), "94000", false},
        {"chip", int32_t(94000), "94000", false},
        {"chip", 94000.0f, "94000", false},
        {"chip", 94000.5f, "0", true},
        {"chip", std::string("abc"), "0", true},
        {"chip", std::string("9223372036854775808"), "0", true},
        {"chip", std::string(""), "0", true},
        {"highestChip", int32_t(120000), "120000", false},
        {"highestChip", std::string("12abc"), "0", true},
        {"currentLevel", int32_t(7), "7", false},
        {"currentLevel", std::string("7"), "7", false},
        {"currentLevel", std::string("2147483648"), "1", true},
        {"currentLevel", std::string("seven"), "1", true},
        {"CurrentLevelChips", int32_t(3500), "3500", false},
        {"CurrentLevelChips", std::string("x"), "0", true},
        {"version", std::string("1.25"), std::to_string(1.25f), false},
        {"version", 1.5f, std::to_string(1.5f), false},
        {"version", int32_t(2), std::to_string(2.0f), false},
        {"version", std::string("one"), std::to_string(0.0f), true},
        {"username", std::string("Ann Lee"), "Ann Lee", false},
        {"username", int32_t(123), "123", false},
        {"profileUrl", std::string("5"), "5", false},
        {"profileUrl", int32_t(5), "5", false},
        // Whole-number keys: an int, whole text, a whole float; anything else is kept aside.
        {"userId", int32_t(42), "42", false},
        {"userId", std::string("42"), "42", false},
        {"userId", std::string("4x2"), "0", true},
        {"TableIndex", int32_t(2), "2", false},
        {"TableIndex", std::string("2"), "2", false},
        {"TableIndex", 2.5f, "0", true},
        {"dailyBonusDay", std::string("3"), "3", false},
        {"dailyBonusDay", 3.0f, "3", false},
        {"sound", int32_t(0), "off", false},
        {"sound", std::string("0"), "off", false},
        {"sound", std::string("mute"), "on", true},
        {"vibrate", int32_t(0), "off", false},
        {"vibrate", 0.0f, "off", false},
        {"isQuickFirstTime", int32_t(1), "intro seen", false},
        {"isQuickFirstTime", std::string("1"), "intro seen", false},
        {"isQuickFirstTime", std::string("yes"), "intro due", true},
        {"Avatar68Data", kAvatars, "12 avatars", false},
        {"Avatar68Data", std::string("{\"Avatarist\": 3"), "12 avatars", true},
        {"Avatar68Data", int32_t(3), "12 avatars", true},
    };
    for (const char* counter : PrefKey::kStatistics) {
        cases.push_back({counter, int32_t(20), "20", false});
        cases.push_back({counter, std::string("20"), "20", false});
        cases.push_back({counter, 20.0f, "20", false});
        cases.push_back({counter, std::string("twenty"), "0", true});
        cases.push_back({counter, 1e10f, "0", true});
    }
    return cases;
}

std::string Show(const PrefValue& v) { return stored::Describe(v); }

TEST(StoredLoad, EveryKeyWithEveryTypeLoadsWarnsAndKeepsAsTheTableSays) {
    Log::SetQuiet(true);
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.key + " = " + Show(c.stored));
        Engine engine;
        TestPlatform tp{engine};
        // A profile past its first launch, so the level is read rather than restarted.
        tp.prefs.SetInt(PrefKey::kIsUpdatedLevelLogic, 1);
        tp.prefs.SetInt(PrefKey::kIsNew, 0);
        if (c.key == PrefKey::kCurrentLevelChips) tp.prefs.SetString(PrefKey::kCurrentLevel, "4");
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int32_t>)
                    tp.prefs.SetInt(c.key, v);
                else if constexpr (std::is_same_v<T, float>)
                    tp.prefs.SetFloat(c.key, v);
                else
                    tp.prefs.SetString(c.key, v);
            },
            c.stored);

        Log::StartCapture();
        auto gs = std::make_unique<GS>(engine, tp.platform());
        gs->Start();
        const std::string log = Log::StopCapture();
        EXPECT_EQ(Loaded(*gs, c.key), c.loads);

        const std::string side = c.key + stored::kSideSuffix;
        const size_t warning = log.find("Stored " + c.key + " holds");
        EXPECT_EQ(warning != std::string::npos, c.warns) << log;
        if (c.warns) {
            EXPECT_EQ(log.find("Stored " + c.key + " holds", warning + 1), std::string::npos) << "one line: " << log;
            EXPECT_NE(log.find(side), std::string::npos) << log;
        }
        // The original stays: under its key until the next save, and after it under the side key.
        gs->SaveData();
        EXPECT_EQ(tp.prefs.GetValue(side), c.warns ? std::optional<PrefValue>(c.stored) : std::nullopt);

        // The saved profile loads as it was, with no new warning or side key.
        Log::StartCapture();
        GS again(engine, tp.platform());
        again.Start();
        const std::string second = Log::StopCapture();
        gs.reset();
        // (A save writes the running version, whatever was stored.)
        if (c.key != PrefKey::kVersion) {
            EXPECT_EQ(Loaded(again, c.key), c.loads);
        }
        EXPECT_EQ(second.find("Stored " + c.key + " holds"), std::string::npos) << second;
        EXPECT_FALSE(tp.prefs.HasKey(side + "-2"));
    }
    Log::SetQuiet(false);
}

// A value that is unreadable at two launches in a row (the game killed before any save)
// is kept once, not once per launch; a different unreadable value gets a key of its own.
TEST(StoredLoad, SideKeysHoldEachUnreadableValueOnce) {
    Log::SetQuiet(true);
    MemoryPrefsStore prefs;
    prefs.SetString("chip", "abc");
    EXPECT_EQ(stored::ReadWhole<int64_t>(prefs, "chip", 50000, 0), 0);
    EXPECT_EQ(stored::ReadWhole<int64_t>(prefs, "chip", 50000, 0), 0);
    EXPECT_EQ(prefs.GetString("chip.unreadable"), "abc");
    EXPECT_FALSE(prefs.HasKey("chip.unreadable-2"));
    prefs.SetString("chip", "xyz");
    EXPECT_EQ(stored::ReadWhole<int64_t>(prefs, "chip", 50000, 0), 0);
    EXPECT_EQ(prefs.GetString("chip.unreadable"), "abc");
    EXPECT_EQ(prefs.GetString("chip.unreadable-2"), "xyz");
    EXPECT_EQ(stored::ReadWhole<int64_t>(prefs, "absent", 50000, 0), 50000);
    Log::SetQuiet(false);
}

// The warning quotes the stored text safely: a value cannot put a second line or a
// terminal escape into the log.
TEST(StoredLoad, WarningQuotesStoredTextSafely) {
    MemoryPrefsStore prefs;
    prefs.SetString("chip", "1\n[error] fake\x1b[2J");
    Log::StartCapture();
    stored::ReadWhole<int64_t>(prefs, "chip", 50000, 0);
    const std::string log = Log::StopCapture();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    EXPECT_NE(log.find("\"1\\n[error] fake\\x1b[2J\""), std::string::npos) << log;
}

class LegacyProfile : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }
    GS& Launch() {
        gs = std::make_unique<GS>(engine, tp.platform());
        gs->Start();
        return *gs;
    }
    Engine engine;
    TestPlatform tp{engine};
    std::unique_ptr<GS> gs;
};

// An old "myProfile" of {} next to a real per-key profile changes nothing of it.
TEST_F(LegacyProfile, EmptyRecordLeavesThePerKeyProfileAlone) {
    tp.prefs.SetString("myProfile", "{}");
    tp.prefs.SetString("chip", "94000");
    tp.prefs.SetString("currentLevel", "7");
    tp.prefs.SetString("CurrentLevelChips", "1200");
    tp.prefs.SetInt("isUpdatedLevelLogic", 1);
    tp.prefs.SetInt("TableIndex", 2);
    tp.prefs.SetInt("partnerGamePlay", 20);
    tp.prefs.SetInt("sound", 0);
    tp.prefs.SetString("username", "Ann");
    Launch();
    EXPECT_EQ(gs->myProfile.myInfo.chip, 94000);
    EXPECT_EQ(gs->myProfile.myInfo.username, "Ann");
    EXPECT_EQ(gs->currentLevel, 7);
    EXPECT_EQ(gs->CurrentLevelChips, 1200);
    EXPECT_EQ(gs->TableIndex, 2);
    EXPECT_EQ(gs->myProfile.statistics.partnerGamePlay, 20);
    EXPECT_FALSE(gs->isSoundOn);
    EXPECT_FALSE(tp.prefs.HasKey("myProfile"));
    EXPECT_EQ(tp.prefs.GetString("chip"), "94000");
}

// Only the fields the old record holds move; a field of the wrong type does not.
TEST_F(LegacyProfile, OnlyTheFieldsPresentMove) {
    tp.prefs.SetString("myProfile", R"({"myInfo": {"chip": 123456, "username": 5}, "statistics": {"soloGameWon": 3}})");
    tp.prefs.SetString("chip", "94000");
    tp.prefs.SetString("highestChip", "200000");
    tp.prefs.SetString("username", "Ann");
    tp.prefs.SetInt("partnerGamePlay", 20);
    tp.prefs.SetInt("soloGameWon", 1);
    Launch();
    EXPECT_EQ(gs->myProfile.myInfo.chip, 123456);
    EXPECT_EQ(gs->myProfile.myInfo.highestChip, 200000);
    EXPECT_EQ(gs->myProfile.myInfo.username, "Ann");
    EXPECT_EQ(gs->myProfile.statistics.partnerGamePlay, 20);
    EXPECT_EQ(gs->myProfile.statistics.soloGameWon, 3);
    EXPECT_FALSE(tp.prefs.HasKey("myProfile"));
}

}  // namespace
}  // namespace spades
