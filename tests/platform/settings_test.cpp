/*
 * Checks how settings are layered and how the data and cache folders are chosen. Values come from
 * the built-in set, then the asset file, the user file and the command line, each overriding just
 * the keys it names; an unusable file is skipped with a log line and the values below it stand.
 * The asset folder is process-wide state, so tests that set it clear it again afterwards. The
 * tests of the folder rules pass in their own variable lookup and so do not depend on the
 * machine's environment.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "TempDir.h"
#include "app/platform/Folders.h"
#include "app/platform/Settings.h"
#include "core/Log.h"

namespace spades {
namespace {

using test::TempDir;

// Replaces any earlier content. The temporary stream closes at the end of the statement, so the
// file can be loaded right after the call.
void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Gives each test separate asset and user folders. The asset folder is set globally, so TearDown
// resets it before the temporary folder it names is removed.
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
    EXPECT_EQ(s.GetString("supportMail"), "a@b.example");   // only the assets name it
    EXPECT_EQ(s.GetInt("INITIALCHIP"), 90000);              // user file over assets
    EXPECT_EQ(s.GetString("moreGamesUrl"), "http://cli");   // command line over both
    EXPECT_EQ(s.GetString("version"), "3.10");              // text stays text, zeros and all
    EXPECT_EQ(s.GetString("networkReachability"), "auto");  // built-in value for the rest
}

TEST_F(SettingsLayers, GarbledFilesFallBackToTheLayerBelowWithALogLine) {
    // The two files fail differently: this one is broken JSON, the other is valid JSON but an
    // array. The expected 50000 is the built-in value, so the 60000 standing before the cut must
    // not be taken.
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
    // The existing value is a number, so a text that is not one is refused and the old value
    // stays.
    EXPECT_FALSE(s.ApplyOverride("INITIALCHIP=lots"));
    EXPECT_EQ(s.GetInt("INITIALCHIP"), 50000);
    EXPECT_TRUE(s.ApplyOverride("INITIALCHIP=1000"));
    EXPECT_EQ(s.GetInt("INITIALCHIP"), 1000);
    EXPECT_TRUE(s.ApplyOverride("testMode=true"));
    EXPECT_TRUE(s.GetBool("testMode"));
    EXPECT_TRUE(s.ApplyOverride("usageTrackingUrl=http://h/x?a=b"));  // only the first '=' splits
    EXPECT_EQ(s.GetString("usageTrackingUrl"), "http://h/x?a=b");
    // An unknown key has no earlier type to match, and its "12" can be read as a number.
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
    // Compares the complete sets, so a key present on one side only fails as well as a differing
    // value.
    EXPECT_EQ(shipped.values(), Settings().values());
    SetAssetDir({});
}

TEST(Folders, DataDirMovesBothFolders) {
    const auto none = [](const char*) -> const char* { return nullptr; };
    // The trailing slash is dropped before "/cache" is added, so no double slash appears.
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
    // The two folders are resolved separately: data takes its XDG variable, while cache falls back
    // to HOME plus ".cache" because its variable is unusable.
    const FolderPaths p = ResolveFolders(std::nullopt, env);
    EXPECT_EQ(p.data, "/xdg/data/spades");
    EXPECT_EQ(p.cache, "/home/ann/.cache/spades");
}

TEST(Folders, CreatedOnFirstUse) {
    TempDir dir;
    // Resolving the paths and building the object leave the disk alone; asking for the store path
    // makes the data folder, and asking for a cache file makes the cache folder.
    AppFolders folders(ResolveFolders(dir.File("game")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("game")));
    EXPECT_EQ(folders.StorePath(), dir.File("game/prefs.db"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("game")));
    EXPECT_EQ(folders.CacheFile("icon.png"), dir.File("game/cache/icon.png"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("game/cache")));
}

size_t CountOf(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// Hostile user settings files: each is skipped with one log line, the layer below stays,
// and start-up neither crashes (deep nesting), blocks (a FIFO) nor runs out of memory
// (a link to /dev/zero).
TEST_F(SettingsLayers, HostileUserFilesAreSkippedWithALogLine) {
    WriteAll(assets.File("settings.json"), R"({"INITIALCHIP": 70000})");
    const std::string user = data.File("settings.json");
    struct Case {
        const char* name;
        // Run inside the loop rather than while the table is built, since all cases use the same
        // path and each needs the previous entry gone.
        std::function<void()> make;
        const char* why;
    };
    // The 65 braces are never closed, yet the expected reason is depth, so nesting has to be
    // judged before the syntax error is reported. In the last case the cap is filled by the text
    // alone, and the characters around it push the file over.
    const Case cases[] = {
        {"nested 200,000 deep",
         [&] { WriteAll(user, "{\"a\": " + std::string(200000, '[') + std::string(200000, ']') + "}"); },
         "nests deeper"},
        {"nested in an override-sized object", [&] { WriteAll(user, std::string(65, '{')); }, "nests deeper"},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(user.c_str(), 0600), 0); }, "not a regular file"},
        {"a link to /dev/zero", [&] { ASSERT_EQ(symlink("/dev/zero", user.c_str()), 0); }, "not a regular file"},
        {"a folder", [&] { std::filesystem::create_directory(user); }, "not a regular file"},
        {"larger than the cap",
         [&] { WriteAll(user, "{\"a\": \"" + std::string(Settings::kMaxFileBytes, 'x') + "\"}"); }, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Removes a symlink itself, not what it points to. The error code form also keeps a failed
        // removal from throwing.
        std::filesystem::remove_all(user, ec);
        c.make();
        Log::StartCapture();
        const Settings settings = Settings::LoadLayers(data.path(), {});
        const std::string log = Log::StopCapture();
        EXPECT_EQ(settings.GetInt(SettingKey::kInitialChip), 70000);
        EXPECT_NE(log.find(c.why), std::string::npos) << log;
        EXPECT_EQ(CountOf(log, "[warning]"), 1) << log;
    }
    std::error_code ec;
    std::filesystem::remove_all(user, ec);
    // Nesting up to the cap is an ordinary settings file.
    WriteAll(user, "{\"INITIALCHIP\": 80000, \"deep\": " + std::string(63, '[') + std::string(63, ']') + "}");
    // The outer object and 63 arrays make 64 levels, which is accepted; the 65 braces above are
    // one too many.
    EXPECT_EQ(Settings::LoadLayers(data.path(), {}).GetInt(SettingKey::kInitialChip), 80000);
    // A bracket inside a text does not count.
    Settings text;
    // The 100 brackets would break the cap if counted. The escaped quote after them is still part
    // of the text, so the scan must step over the backslash pair to find the real end.
    EXPECT_TRUE(text.LoadText("{\"a\": \"" + std::string(100, '[') + "\\\"\"}", "test"));
}

}  // namespace
}  // namespace spades
