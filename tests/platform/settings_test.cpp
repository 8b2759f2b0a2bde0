#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "app/platform/Folders.h"
#include "app/platform/Settings.h"
#include "core/Log.h"

namespace spades {
namespace {

using test::TempDir;

void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

class SettingsLayers : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(assets.path());
        SetAssetDir(assets.path());
    }
    void TearDown() override { SetAssetDir({}); }
    TempDir assets, data;
};

TEST_F(SettingsLayers, UserFileOverridesAssetsAndCommandLineOverridesBoth) {
    WriteAll(assets.File("settings.json"),
             R"({"version": "2.0", "INITIALCHIP": 70000, "supportMail": "a@b.example", "moreGamesUrl": ""})");
    WriteAll(data.File("settings.json"), R"({"INITIALCHIP": 90000, "moreGamesUrl": "http://user"})");
    const Settings s = Settings::LoadLayers(data.path(), {"moreGamesUrl=http://cli", "version=3.10"});
    EXPECT_EQ(s.GetString("supportMail"), "a@b.example");  // only the assets name it
    EXPECT_EQ(s.GetInt("INITIALCHIP"), 90000);              // user file over assets
    EXPECT_EQ(s.GetString("moreGamesUrl"), "http://cli");   // command line over both
    EXPECT_EQ(s.GetString("version"), "3.10");              // text stays text, zeros and all
    EXPECT_EQ(s.GetString("networkReachability"), "auto");  // built-in value for the rest
}

TEST_F(SettingsLayers, GarbledFilesFallBackToTheLayerBelowWithALogLine) {
    WriteAll(assets.File("settings.json"), R"({"INITIALCHIP": 60000)");  // cut short
    WriteAll(data.File("settings.json"), R"(["not", "an", "object"])");
    Log::StartCapture();
    const Settings s = Settings::LoadLayers(data.path(), {});
    const std::string log = Log::StopCapture();
    EXPECT_EQ(s.GetInt("INITIALCHIP"), 50000);
    EXPECT_NE(log.find(assets.File("settings.json")), std::string::npos);
    EXPECT_NE(log.find(data.File("settings.json")), std::string::npos);
}

TEST_F(SettingsLayers, OverridesKeepTheSettingsType) {
    Settings s;
    EXPECT_FALSE(s.ApplyOverride("INITIALCHIP=lots"));
    EXPECT_EQ(s.GetInt("INITIALCHIP"), 50000);
    EXPECT_TRUE(s.ApplyOverride("INITIALCHIP=1000"));
    EXPECT_EQ(s.GetInt("INITIALCHIP"), 1000);
    EXPECT_TRUE(s.ApplyOverride("testMode=true"));
    EXPECT_TRUE(s.GetBool("testMode"));
    EXPECT_TRUE(s.ApplyOverride("usageTrackingUrl=http://h/x?a=b"));  // only the first '=' splits
    EXPECT_EQ(s.GetString("usageTrackingUrl"), "http://h/x?a=b");
    EXPECT_TRUE(s.ApplyOverride("newKey=12"));
    EXPECT_EQ(s.GetInt("newKey"), 12);
    EXPECT_FALSE(s.ApplyOverride("no-equals-sign"));
    EXPECT_FALSE(s.ApplyOverride("=value"));
    // A wrong type read gives the caller's default.
    EXPECT_EQ(s.GetInt("supportMail", -1), -1);
}

// The shipped file and the built-in values agree, so a missing file changes nothing.
TEST(Settings, ShippedFileMatchesBuiltInValues) {
    SetAssetDir(SPADES_SOURCE_DIR "/assets");
    Settings shipped;
    ASSERT_TRUE(shipped.LoadFile(AssetPath("settings.json"), false));
    EXPECT_EQ(shipped.values(), Settings().values());
    SetAssetDir({});
}

TEST(Folders, DataDirMovesBothFolders) {
    const auto none = [](const char*) -> const char* { return nullptr; };
    const FolderPaths p = ResolveFolders(std::string("/tmp/run/"), none);
    EXPECT_EQ(p.data, "/tmp/run");
    EXPECT_EQ(p.cache, "/tmp/run/cache");
}

TEST(Folders, XdgVariablesThenHome) {
    const auto env = [](const char* name) -> const char* {
        const std::string n = name;
        if (n == "HOME") return "/home/ann";
        if (n == "XDG_DATA_HOME") return "/xdg/data";
        if (n == "XDG_CACHE_HOME") return "relative/cache";  // not absolute: ignored
        return nullptr;
    };
    const FolderPaths p = ResolveFolders(std::nullopt, env);
    EXPECT_EQ(p.data, "/xdg/data/spades");
    EXPECT_EQ(p.cache, "/home/ann/.cache/spades");
}

TEST(Folders, CreatedOnFirstUse) {
    TempDir dir;
    AppFolders folders(ResolveFolders(dir.File("game")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("game")));
    EXPECT_EQ(folders.StorePath(), dir.File("game/prefs.db"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("game")));
    EXPECT_EQ(folders.CacheFile("icon.png"), dir.File("game/cache/icon.png"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("game/cache")));
}

}  // namespace
}  // namespace spades
