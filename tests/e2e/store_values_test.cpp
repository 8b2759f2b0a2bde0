// The real program over stores seeded with values that once broke every launch: each
// starts, plays a game on the virtual clock and keeps its quests and chips over two
// restarts; a table whose boot the balance does not cover is refused and stores nothing
// negative.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/PointerScript.h"
#include "app/platform/SqlitePrefsStore.h"
#include "core/Config.h"
#include "core/Log.h"
#include "platform/TempDir.h"
#include "player/AvatarData.h"
#include "player/GS.h"
#include "player/QuestManager.h"
#include "player/SettingUI.h"
#include "support/Fakes.h"
#include "support/TestPlatform.h"

// Starts the spades program as a child process on a data folder inside a temporary directory, then
// judges it by exit code, captured output and what its SQLite store holds afterwards. RunSpades
// passes that folder as --data-dir, and the tests open prefs.db in the same place to seed or check
// it, so state travels from run to run only through the directory. A store opened by a test is
// closed before the next child starts. environ is declared by hand because POSIX leaves that to
// the program; it hands the child this process's environment.
extern char** environ;

namespace spades::test {
namespace {

struct SpadesRun {
    // Stays -1 when the program could not be started or was ended by a signal. A normal exit
    // status lies in 0 to 255, so the two cannot be confused.
    int exitCode = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, so absent output fails a later text
// search instead of throwing here.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// spades with its arguments, started directly (no shell), its output kept in files.
SpadesRun RunSpades(const TempDir& dir, std::vector<std::string> args) {
    // posix_spawn gets its path from argv[0], so the program goes in front of the test's own
    // options.
    args.insert(args.begin(), {SPADES_BIN, "--data-dir", dir.File("data")});
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must not grow or change from here until
    // the child has started.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = dir.File("out.txt"), errPath = dir.File("err.txt");
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Both files are opened in the child only. O_TRUNC drops what an earlier run in the same
    // directory printed, so the text read back belongs to this run alone.
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    SpadesRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // Waiting for the child's end first means both output files are complete when they are
        // read below.
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&files);
    run.out = ReadAll(outPath);
    run.err = ReadAll(errPath);
    return run;
}

// What the store holds after a run.
struct Stored {
    // Kept as the stored text, so that two runs can be compared exactly and parsing is left to the
    // test.
    std::string chip;
    std::string quests;
    QuestData questData;
};

Stored ReadStore(const TempDir& dir) {
    SqlitePrefsStore store(dir.File("data/prefs.db"));
    Stored s;
    s.chip = store.GetString("chip");
    // Read before the fresh QuestManager gets hold of the store, so this is the text the run left
    // behind.
    s.quests = store.GetString("Quest");
    QuestManager fresh(store, "");
    fresh.MakeQuests();
    std::vector<std::string> problems;
    s.questData = ReadQuestData(s.quests, fresh.ToData(), problems);
    // The message is evaluated only when the expectation fails, that is with at least one problem
    // in the list, so front() is not called on an empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front();
    return s;
}

// Quest lists with progress, as an earlier run stored them.
std::string QuestsWithProgress() {
    MemoryPrefsStore scratch;
    QuestManager q(scratch, "");
    q.MakeQuests();
    // The bad-field seed below searches the dumped text for this 4, so the two have to change
    // together.
    q.DailyQuests[1].AchievedValue = 4;
    q.mileStoneQuests[8].AchievedValue = 7777;
    return DumpQuestData(q.ToData());
}

constexpr size_t kBetChips = 8;  // "Bet Chips": every game's boot counts, whatever the variant

// One parameter of StoreValues. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores; write fills the store before the first launch.
struct Seed {
    const char* name;
    std::function<void(PrefsStore&)> write;
};

class StoreValues : public ::testing::TestWithParam<Seed> {};

TEST_P(StoreValues, StartsPlaysAndKeepsItsQuestsOverTwoRestarts) {
    TempDir dir;
    {
        // SQLite creates a missing database file but not a missing folder, so the folder has to
        // come first.
        std::filesystem::create_directories(dir.File("data"));
        SqlitePrefsStore store(dir.File("data/prefs.db"));
        // Past the one-time level reset, so the stored level is the one loaded.
        store.SetInt("isUpdatedLevelLogic", 1);
        // Runs after the marker above is set, so a seed could still override it.
        GetParam().write(store);
        ASSERT_TRUE(store.Save());
    }
    const SpadesRun played = RunSpades(dir, {"--headless", "--virtual-time", "--seed", "3", "--autoplay", "1"});
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err.substr(0, 2000);
    EXPECT_NE(played.out.find("autoplay: games 1,"), std::string::npos) << played.out;
    // The restarts are compared with this state and not with the seed, because the game just
    // played changes chips and quests itself.
    const Stored after = ReadStore(dir);
    EXPECT_GT(after.questData.DailyQuest[kBetChips].AchievedValue, 0);
    EXPECT_GT(after.questData.MilestoneQuest[kBetChips].AchievedValue, 0);
    int64_t chip = -1;
    // stoll throws on text without a leading number and on values beyond int64; either one ends
    // the test here with the stored text as its message.
    ASSERT_NO_THROW(chip = std::stoll(after.chip)) << after.chip;
    EXPECT_GE(chip, 0);
    // With the check above this gives the allowed range: the seeded -100000 must not survive, and
    // a balance seeded at the int64 maximum must end at most a million above the limit.
    EXPECT_LE(chip, Config::kChipLimit + 1'000'000);

    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE(restart);
        // No autoplay this time, so a difference in quests or chips could only come from starting
        // up or quitting.
        const SpadesRun again = RunSpades(dir, {"--headless", "--virtual-time", "--quit-at", "5"});
        ASSERT_EQ(again.exitCode, 0) << again.err.substr(0, 2000);
        const Stored now = ReadStore(dir);
        EXPECT_EQ(now.questData, after.questData);
        EXPECT_EQ(now.chip, after.chip);
    }
}

// Many seeds sit at the top of an integer type, where one more step no longer fits: 2147483647 + 1
// is outside int32. 2147483644 is still valid but has room for only three more levels.
const Seed kSeeds[] = {
    {"NewProfile", [](PrefsStore&) {}},
    {"LevelInt32Max", [](PrefsStore& s) { s.SetString("currentLevel", "2147483647"); }},
    {"LevelNearInt32Max", [](PrefsStore& s) { s.SetString("currentLevel", "2147483644"); }},
    {"LevelProgressInt64Max",
     [](PrefsStore& s) {
         s.SetString("currentLevel", "3");
         // With progress at the int64 maximum, adding even one chip would go past the type's
         // range.
         s.SetString("CurrentLevelChips", "9223372036854775807");
     }},
    {"QuestMarkerInt32Max",
     [](PrefsStore& s) {
         s.SetInt("questUpdate", INT32_MAX);
         s.SetString("Quest", QuestsWithProgress());
     }},
    {"QuestMarkerTwoWithoutLists", [](PrefsStore& s) { s.SetInt("questUpdate", 2); }},
    {"QuestRecordWithABadField",
     [](PrefsStore& s) {
         s.SetInt("questUpdate", 1);
         std::string text = QuestsWithProgress();
         const std::string progress = "\"AchievedValue\":4";
         // Turns the first matching number into a string, so one field has the wrong type in
         // otherwise valid JSON. If the dump's format changed and find returned npos, replace
         // would throw instead of leaving the record good.
         text.replace(text.find(progress), progress.size(), "\"AchievedValue\":\"lots\"");
         s.SetString("Quest", text);
     }},
    {"DailyBonusDayInt32Max", [](PrefsStore& s) { s.SetInt("dailyBonusDay", INT32_MAX); }},
    {"ChipInt64Max", [](PrefsStore& s) { s.SetString("chip", "9223372036854775807"); }},
    {"ChipNegative", [](PrefsStore& s) { s.SetString("chip", "-100000"); }},
    {"HighestChipInt64Max", [](PrefsStore& s) { s.SetString("highestChip", "9223372036854775807"); }},
    {"CounterInt32Max", [](PrefsStore& s) { s.SetInt("partnerGamePlay", INT32_MAX); }},
};

INSTANTIATE_TEST_SUITE_P(Seeded, StoreValues, ::testing::ValuesIn(kSeeds),
                         [](const ::testing::TestParamInfo<Seed>& info) { return std::string(info.param.name); });

// A new profile at the top table: refused with exit 2 and a message; the balance stays.
TEST(TableOption, BootAboveTheBalanceIsRefusedAndStoresNothingNegative) {
    TempDir dir;
    const SpadesRun run = RunSpades(dir, {"--headless", "--virtual-time", "--table", "Classic:7", "--quit-at", "30"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(
        run.err.find("spades: --table Classic:7: the boot of 150,000 chips is more than the balance of 50,000 chips"),
        std::string::npos)
        << run.err.substr(0, 2000);
    SqlitePrefsStore store(dir.File("data/prefs.db"));
    // The default equals the starting balance, so the check accepts both a store without the key
    // and one that holds 50000.
    EXPECT_EQ(store.GetString("chip", "50000"), "50000");
    EXPECT_EQ(store.GetInt("partnerGamePlay"), 0);
}

// Sound switched off on the settings screen and the game quit; the real program started
// on that store plays silent: it reads "sound" 0 and, quitting, keeps it.
TEST(SettingsRestart, SoundOffStaysOffInTheNextRun) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("data"));
    {
        // Declared before the engine and the fakes and therefore destroyed after them, since the
        // platform keeps a pointer to it.
        SqlitePrefsStore store(dir.File("data/prefs.db"));
        Engine engine;
        TestPlatform fakes(engine);
        // Swapped in before GS is added, so that GS works on the file the child will open.
        fakes.platform().prefs = &store;
        GS& gs = engine.Scenes().Persistent().Add<GS>(engine, fakes.platform());
        engine.Step();
        // Sound must be on at this point, or the tap below would not be the one that switches it
        // off.
        ASSERT_TRUE(gs.isSoundOn);
        SettingUI& screen = SettingUI::Open(gs, engine.Scenes().Persistent().Root());
        engine.RunFor(0.5);
        PointerScript(engine).Tap(*screen.SoundOnOff->Parent());
        ASSERT_FALSE(gs.isSoundOn);
        gs.OnApplicationQuit();
        engine.Scenes().Shutdown();
    }
    const SpadesRun run = RunSpades(dir, {"--headless", "--virtual-time", "--open", "settings", "--quit-at", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 2000);
    SqlitePrefsStore after(dir.File("data/prefs.db"));
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(after.GetInt("sound", -1), 0);
}

// An avatar the autopilot buys with chips through the store's button stays bought and in
// use after a restart: the store's "Avatar68Data" and "profileUrl" say so, and the restarted
// game shows it.
TEST(AvatarStore, AnAvatarBoughtWithChipsStaysBoughtAndInUseAfterARestart) {
    TempDir dir;
    const SpadesRun bought = RunSpades(
        dir, {"--headless", "--virtual-time", "--seed", "5", "--set", "autoplayBuyAvatar=true", "--autoplay", "2"});
    ASSERT_EQ(bought.exitCode, 0) << bought.out << bought.err.substr(0, 2000);
    const std::string mark = "autoplay: avatar ";
    // The line may be in either stream. The offset and the text on the next line are picked by the
    // same condition, so they belong together.
    const size_t at = bought.err.find(mark) != std::string::npos ? bought.err.find(mark) : bought.out.find(mark);
    const std::string& text = bought.err.find(mark) != std::string::npos ? bought.err : bought.out;
    ASSERT_NE(at, std::string::npos) << bought.out << bought.err.substr(0, 2000);
    const int id = std::stoi(text.substr(at + mark.size()));
    // The opening parenthesis ends the number, so a count of 10 would not match.
    EXPECT_NE(bought.out.find("avatar credits 1 ("), std::string::npos) << bought.out;

    // Opens the store anew on both calls and closes it on return, so the restart in between has
    // the file to itself.
    auto check = [&] {
        SqlitePrefsStore store(dir.File("data/prefs.db"));
        EXPECT_EQ(store.GetString("profileUrl"), std::to_string(id));
        const std::optional<AvatarData> list = ParseAvatarData(store.GetString("Avatar68Data"));
        ASSERT_TRUE(list.has_value());
        // The id is used as an index, so id 5 needs at least six entries.
        ASSERT_GT(list->Avatarist.size(), size_t(id));
        EXPECT_EQ(list->Avatarist[size_t(id)].state, Avatar_Consume_State::Purchased);
        // A price above zero shows that the avatar is not one that came free.
        EXPECT_GT(list->Avatarist[size_t(id)].price, 0);
    };
    check();
    const SpadesRun again = RunSpades(dir, {"--headless", "--virtual-time", "--open", "avatars", "--quit-at", "5"});
    ASSERT_EQ(again.exitCode, 0) << again.err.substr(0, 2000);
    EXPECT_EQ(again.err.find("names no avatar"), std::string::npos) << again.err;
    check();
}

}  // namespace
}  // namespace spades::test
