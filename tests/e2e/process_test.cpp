// The real game as a process in a hostile environment: a second instance, signals, a
// store another program holds locked, files that are not what their names say, and
// SIGKILL at random moments. Each run has its own data folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/platform/Folders.h"
#include "app/platform/SqlitePrefsStore.h"
#include "core/Log.h"
#include "core/Random.h"

extern char** environ;

namespace spades {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = ::testing::TempDir() + "spades-e2e-XXXXXX";
        if (char* made = mkdtemp(pattern.data())) path_ = made;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// One run of the game: argument list (no shell), output to files in `dir`.
class Game {
public:
    Game(const std::string& dir, const std::string& dataDir, std::vector<std::string> args) {
        static int counter = 0;
        const std::string base = dir + "/run" + std::to_string(counter++);
        out_ = base + ".out";
        err_ = base + ".err";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> all = {SPADES_BIN, "--data-dir", dataDir};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, SPADES_BIN, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Game() {
        if (pid_ > 0 && !done_) {
            kill(pid_, SIGKILL);
            Wait(std::chrono::seconds(10));
        }
    }

    // The exit code, -signal when killed, nullopt while still running after `limit`.
    std::optional<int> Wait(Clock::duration limit) {
        const auto until = Clock::now() + limit;
        while (!done_) {
            int status = 0;
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                done_ = true;
                code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
                break;
            }
            if (Clock::now() >= until) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return code_;
    }
    void Signal(int sig) const { kill(pid_, sig); }
    bool started() const { return pid_ > 0; }
    std::string out() const { return Slurp(out_); }
    std::string err() const { return Slurp(err_); }

private:
    pid_t pid_ = -1;
    bool done_ = false;
    int code_ = 0;
    std::string out_, err_;
};

constexpr auto kRunLimit = std::chrono::seconds(120);

// The store's rows, read without any lock-taking writer and without moving anything
// aside: what a second look from outside sees.
std::map<std::string, std::string> Rows(const std::string& path) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                if (k) rows[k] = v ? v : "";
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return rows;
}

// Waits until the running game has made its first save (the first-launch marker).
bool WaitForFirstSave(const std::string& store, Game& game) {
    const auto until = Clock::now() + kRunLimit;
    while (Clock::now() < until) {
        if (Rows(store).count("isNew")) return true;
        if (game.Wait(std::chrono::milliseconds(20))) return false;
    }
    return false;
}

int64_t Number(const std::map<std::string, std::string>& rows, const std::string& key, int64_t def = 0) {
    const auto it = rows.find(key);
    return it == rows.end() ? def : std::stoll(it->second);
}

const std::vector<std::string> kGameArgs = {"--headless", "--virtual-time"};

std::vector<std::string> With(std::vector<std::string> extra) {
    std::vector<std::string> args = kGameArgs;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(GameProcess, SecondInstanceOnOneDataFolderSaysSoAndExits) {
    TempFolder dir;
    const std::string data = dir.File("data");
    Game first(dir.File(""), data, With({"--autoplay", "100000"}));
    ASSERT_TRUE(WaitForFirstSave(data + "/prefs.db", first));
    Game second(dir.File(""), data, With({"--autoplay", "1"}));
    const auto code = second.Wait(kRunLimit);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 1);
    EXPECT_NE(second.err().find("the game is already running with the data folder " + data), std::string::npos)
        << second.err();
    EXPECT_FALSE(fs::exists(data + "/profilepic.png.part"));
    // The first plays on, and quits in order when asked.
    EXPECT_FALSE(first.Wait(std::chrono::milliseconds(0)));
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(kRunLimit), 0);
    // Once it is gone the folder is free again.
    DataFolderLock lock(data);
    EXPECT_TRUE(lock.held()) << lock.problem();
}

// Closing the terminal (SIGHUP) or Ctrl-\ (SIGQUIT) ends the run like SIGTERM: the
// session's chips and statistics are saved.
TEST(GameProcess, HangupAndQuitSignalsSaveTheSessionLikeTerminate) {
    for (int sig : {SIGHUP, SIGQUIT, SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        TempFolder dir;
        const std::string data = dir.File("data");
        Game game(dir.File(""), data, With({"--autoplay", "100000"}));
        ASSERT_TRUE(WaitForFirstSave(data + "/prefs.db", game));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        game.Signal(sig);
        EXPECT_EQ(game.Wait(kRunLimit), 0) << game.err();
        const auto rows = Rows(data + "/prefs.db");
        EXPECT_TRUE(rows.count("chip")) << "the quit's save is missing";
        EXPECT_TRUE(rows.count("partnerGamePlay"));
    }
}

TEST(GameProcess, DataFolderThatCannotHoldTheStoreIsRefusedWithExit2) {
    TempFolder dir;
    std::ofstream(dir.File("plain")) << "x";
    const std::string cases[] = {dir.File("plain"), "/dev/null", dir.File("plain/below"), "/proc/self/none"};
    for (const std::string& folder : cases) {
        SCOPED_TRACE(folder);
        Game game(dir.File(""), folder, With({"--autoplay", "1"}));
        EXPECT_EQ(game.Wait(kRunLimit), 2);
        const std::string err = game.err();
        EXPECT_NE(err.find("spades: --data-dir: "), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(game.out(), "");
    }
}

TEST(GameProcess, OutOfRangeOptionsGetExit2AndAMessage) {
    TempFolder dir;
    const std::vector<std::vector<std::string>> cases = {{"--quit-at", "1e300"},
                                                         {"--seed", " -1"},
                                                         {"--seed", "-1"},
                                                         {"--at", "1e300", "--screenshot", "x.png"},
                                                         {"--frame-step", "1e308"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        Game game(dir.File(""), dir.File("data"), With(args));
        EXPECT_EQ(game.Wait(kRunLimit), 2);
        EXPECT_NE(game.err().find("spades: " + args[0]), std::string::npos) << game.err();
    }
}

// A screenshot that was asked for but cannot be written fails the run, not only the log.
TEST(GameProcess, ScreenshotThatCannotBeWrittenExits2) {
    TempFolder dir;
    Game game(dir.File(""), dir.File("data"), With({"--screenshot", "/", "--at", "0.5", "--quit-at", "2"}));
    EXPECT_EQ(game.Wait(kRunLimit), 2);
    EXPECT_NE(game.err().find("spades: cannot write the screenshot \"/\""), std::string::npos) << game.err();
}

// A FIFO where the store belongs once blocked the launch in open(2), deaf to SIGTERM.
TEST(GameProcess, StoreThatIsAFifoNeitherBlocksNorIgnoresSignals) {
    TempFolder dir;
    const std::string data = dir.File("data");
    fs::create_directories(data);
    ASSERT_EQ(mkfifo((data + "/prefs.db").c_str(), 0600), 0);
    Game game(dir.File(""), data, With({"--autoplay", "100000"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(std::chrono::seconds(30)), 0);
    EXPECT_NE(game.err().find("not a regular file"), std::string::npos) << game.err();
    struct stat st {};
    ASSERT_EQ(stat((data + "/prefs.db").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Another program holding the store for half a second at launch: the game waits it out
// and plays on the real profile. One that holds it past the wait: the game says so and
// exits without touching it, never showing a fresh profile.
TEST(GameProcess, StoreLockedAtLaunchIsWaitedForOrRefused) {
    struct Case {
        int holdMs;
        int exitCode;
    };
    for (const Case c : {Case{500, 0}, Case{5000, 1}}) {
        SCOPED_TRACE(c.holdMs);
        TempFolder dir;
        const std::string data = dir.File("data");
        fs::create_directories(data);
        const std::string store = data + "/prefs.db";
        {
            Log::SetQuiet(true);
            SqlitePrefsStore seed(store);
            seed.SetInt("isNew", 0);
            seed.SetInt("isUpdatedLevelLogic", 1);
            seed.SetString("chip", "94000");
            seed.SetInt("partnerGamePlay", 20);
            ASSERT_TRUE(seed.Save());
            Log::SetQuiet(false);
        }
        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open(store.c_str(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; UPDATE prefs SET value = value WHERE key = 'isNew'", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        Game game(dir.File(""), data, With({"--seed", "3", "--autoplay", "1"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMs));
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        EXPECT_EQ(game.Wait(kRunLimit), c.exitCode) << game.err();
        const auto rows = Rows(store);
        if (c.exitCode == 0) {
            EXPECT_NE(game.out().find("seat 0 chips 94,000 -> "), std::string::npos) << game.out();
            EXPECT_EQ(Number(rows, "partnerGamePlay") + Number(rows, "soloGamePlay"), 21);
        } else {
            EXPECT_NE(game.err().find("held by another program"), std::string::npos) << game.err();
            EXPECT_EQ(rows.at("chip"), "94000");
            EXPECT_EQ(Number(rows, "partnerGamePlay"), 20);
            EXPECT_FALSE(rows.count("soloGamePlay"));
        }
    }
}

// What the stored profile says, for comparing one kill with the next.
struct Snapshot {
    int64_t chip = 0;
    int64_t played = 0, partnerPlayed = 0, partnerWon = 0, soloPlayed = 0, soloWon = 0;
    int64_t questGames = 0;  // games counted by the milestone "play" quests
    std::map<std::string, int64_t> questProgress;
    int64_t claimed = 0;
    bool waiting = false;  // a game in progress is saved

    static Snapshot Of(const std::map<std::string, std::string>& rows, int64_t initialChips) {
        Snapshot s;
        s.waiting = rows.count("tableInProgress") > 0;
        s.chip = Number(rows, "chip", initialChips);
        s.partnerPlayed = Number(rows, "partnerGamePlay");
        s.partnerWon = Number(rows, "partnerGameWon");
        s.soloPlayed = Number(rows, "soloGamePlay");
        s.soloWon = Number(rows, "soloGameWon");
        s.played = s.partnerPlayed + s.soloPlayed;
        if (const auto it = rows.find("Quest"); it != rows.end()) {
            const nlohmann::json quests = nlohmann::json::parse(it->second, nullptr, false);
            for (const char* list : {"DailyQuest", "MilestoneQuest"}) {
                if (!quests.is_object() || !quests.contains(list) || !quests[list].is_array()) continue;
                for (const auto& q : quests[list]) {
                    const std::string name = std::string(list) + "/" + q.value("Name", std::string());
                    s.questProgress[name] = q.value("AchievedValue", int64_t(0));
                    if (q.value("isCompleted", false)) ++s.claimed;
                    if (std::string(list) == "MilestoneQuest" && q.value("questType", 0) == 1)
                        s.questGames += q.value("AchievedValue", int64_t(0));
                }
            }
        }
        return s;
    }
};

// SIGKILL at random moments of an autoplayed session, many times over one data folder:
// every restart opens the store as it was (never set aside, every value readable), no
// count goes back, no win without its game, no chips without a game result, and a last
// clean session adds exactly its games and its chips.
TEST(GameProcess, KilledAtRandomMomentsTheStoreAlwaysOpensAndStaysConsistent) {
    TempFolder dir;
    const std::string data = dir.File("data");
    const std::string store = data + "/prefs.db";
    Random rng(20261225);
    constexpr int kMaxTrials = 40;
    constexpr auto kBudget = std::chrono::seconds(40);  // the sanitizer build gets fewer trials
    const auto start = Clock::now();
    Snapshot before = Snapshot::Of({}, 50000);
    int trials = 0, midGameKills = 0;
    while (trials < kMaxTrials && (trials < 8 || Clock::now() - start < kBudget)) {
        ++trials;
        SCOPED_TRACE("trial " + std::to_string(trials));
        Game game(dir.File(""), data, With({"--seed", std::to_string(trials), "--autoplay", "100000"}));
        ASSERT_TRUE(game.started());
        // Some kills land during start-up, most during play.
        std::this_thread::sleep_for(std::chrono::milliseconds(rng.RangeInclusive(5, 900)));
        game.Signal(SIGKILL);
        ASSERT_EQ(game.Wait(kRunLimit), -SIGKILL) << game.err();

        // The store opens as the game opens it: nothing moved aside, nothing lost.
        std::map<std::string, std::string> rows;
        {
            Log::StartCapture();
            SqlitePrefsStore opened(store);
            const std::string log = Log::StopCapture();
            ASSERT_FALSE(opened.movedAside()) << log;
            ASSERT_TRUE(fs::exists(store) ? opened.onDisk() : true) << log;
            rows = Rows(store);
        }
        for (const auto& [key, value] : rows)
            ASSERT_EQ(key.find(".unreadable"), std::string::npos) << key << " = " << value;
        const Snapshot now = Snapshot::Of(rows, 50000);
        if (now.played > before.played) ++midGameKills;
        ASSERT_GE(now.partnerPlayed, before.partnerPlayed);
        ASSERT_GE(now.soloPlayed, before.soloPlayed);
        ASSERT_LE(now.partnerWon, now.partnerPlayed);
        ASSERT_LE(now.soloWon, now.soloPlayed);
        for (const auto& [quest, progress] : before.questProgress) {
            // Daily lists start over on a new day; milestones never go back.
            if (quest.rfind("MilestoneQuest/", 0) == 0 && now.questProgress.count(quest)) {
                ASSERT_GE(now.questProgress.at(quest), progress) << quest;
            }
        }
        // No chips from nowhere: the balance moves only with a saved game result (the
        // autopilot collects no bonus on its way); a continued game was counted when begun.
        if (now.played == before.played && !before.waiting) {
            ASSERT_EQ(now.chip, before.chip);
        }
        // No claim without its bonus (autoplay never claims, so none may appear).
        ASSERT_EQ(now.claimed, before.claimed);
        // Quest progress is saved with the game that made it: never ahead of the statistics.
        ASSERT_LE(now.questGames, now.played);
        before = now;
    }

    // A last session that is not killed keeps everything it played; a game the last kill
    // left waiting is its first, counted when it began.
    Game last(dir.File(""), data, With({"--seed", "99", "--autoplay", "3"}));
    ASSERT_EQ(last.Wait(kRunLimit), 0) << last.err();
    const Snapshot after = Snapshot::Of(Rows(store), 50000);
    EXPECT_EQ(after.played, before.played + (before.waiting ? 2 : 3));
    EXPECT_FALSE(after.waiting);
    const std::string summary = last.out();
    const size_t arrow = summary.find(" -> ");
    ASSERT_NE(arrow, std::string::npos) << summary;
    std::string shown = summary.substr(arrow + 4);
    std::erase(shown, ',');
    EXPECT_EQ(after.chip, std::stoll(shown)) << summary;

    std::cout << "[ info ] " << trials << " kill trials, " << midGameKills << " of them after more games were saved, "
              << before.played << " games kept in all\n";
}

// --- a game in progress through kills

// One seed's game at one table, as the store and the record leave it.
struct GameOutcome {
    std::string record;
    int64_t chip = 0, played = 0, won = 0;
    bool waiting = false;

    static GameOutcome Of(const std::string& data, const std::string& recordFile) {
        const auto rows = Rows(data + "/prefs.db");
        GameOutcome g;
        g.record = Slurp(recordFile);
        g.chip = Number(rows, "chip", 50000);
        g.played = Number(rows, "partnerGamePlay") + Number(rows, "soloGamePlay");
        g.won = Number(rows, "partnerGameWon") + Number(rows, "soloGameWon");
        g.waiting = rows.count("tableInProgress") > 0;
        return g;
    }
};

std::vector<std::string> TableGame(int seed, const std::string& table, const std::string& record) {
    return With({"--seed", std::to_string(seed), "--table", table, "--record", record, "--autoplay", "1"});
}
// From the lobby, which offers the waiting game; the autopilot continues it.
std::vector<std::string> LobbyGame(int seed, const std::string& record) {
    return With({"--seed", std::to_string(seed), "--record", record, "--autoplay", "1"});
}

// A private table (VARIANT:BET:MIN:MAX) with house rules from a file.
std::vector<std::string> PrivateGame(int seed, const std::string& table, const std::string& house,
                                     const std::string& record) {
    return With(
        {"--seed", std::to_string(seed), "--private", table, "--house", house, "--record", record, "--autoplay", "1"});
}

GameOutcome PlayedWithoutKill(const TempFolder& dir, const std::string& name, int seed, const std::string& table,
                              const std::string& house = {}) {
    const std::string data = dir.File(name + "-ref"), record = dir.File(name + "-ref.jsonl");
    Game game(dir.File(""), data,
              house.empty() ? TableGame(seed, table, record) : PrivateGame(seed, table, house, record));
    EXPECT_EQ(game.Wait(kRunLimit), 0) << game.err();
    return GameOutcome::Of(data, record);
}

// The real program killed with SIGKILL at each kind of moment of a game (it stops itself
// with --kill-at), then started again from the lobby: the finished game's record and
// chips are those of the same seed played without the kill, its boot and pot counted once.
TEST(GameInProgress, KilledAtEachKindOfMomentItIsContinuedAndEndsAsIfNeverStopped) {
    TempFolder dir;
    const std::string house = dir.File("house.json");
    std::ofstream(house) << R"({"bagLimit":5,"nilValue":50,"blindNilValue":100})";
    struct Case {
        const char* table;
        int seed;
        const char* killAt;
        bool waitingAfterKill;    // false: the game had ended and nothing is offered
        bool houseRules = false;  // the private table with house rules
    };
    const Case cases[] = {
        {"Classic:0", 7, "deal:1", true},
        {"Classic:0", 7, "bid:2", true},
        {"Classic:0", 7, "card:6", true},
        {"Classic:0", 7, "trick:3", true},
        {"Classic:0", 7, "score:1", true},
        {"Classic:0", 7, "score:2", false},
        {"Classic:0", 7, "result:1", false},
        {"Solo:1", 3, "card:31", true},
        {"Quick:0", 5, "bid:4", true},
        {"Whiz:0", 2, "trick:5", true},
        {"Mirror:0", 4, "card:17", true},
        {"Suicide:0", 6, "deal:2", true},
        {"Classic:0:0:0", 9, "trick:4", true, true},
        {"Classic:0:0:0", 9, "score:3", true, true},
    };
    std::map<std::string, GameOutcome> references;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " seed " + std::to_string(c.seed) + " --kill-at " + c.killAt);
        const std::string key = std::string(c.table) + "/" + std::to_string(c.seed);
        if (!references.count(key))
            references[key] =
                PlayedWithoutKill(dir, "ref" + std::to_string(n), c.seed, c.table, c.houseRules ? house : "");
        const GameOutcome& ref = references[key];
        ASSERT_EQ(ref.played, 1);
        ASSERT_FALSE(ref.waiting);

        const std::string data = dir.File("kill" + std::to_string(n)), record = data + ".jsonl";
        ++n;
        std::vector<std::string> args =
            c.houseRules ? PrivateGame(c.seed, c.table, house, record) : TableGame(c.seed, c.table, record);
        args.insert(args.end(), {"--kill-at", c.killAt});
        Game killed(dir.File(""), data, args);
        ASSERT_EQ(killed.Wait(kRunLimit), -SIGKILL) << killed.err();
        const GameOutcome stopped = GameOutcome::Of(data, record);
        EXPECT_EQ(stopped.waiting, c.waitingAfterKill);
        EXPECT_EQ(stopped.played, 1);  // the boot, once
        if (!c.waitingAfterKill) {
            // The result was stored with the last hand: nothing to continue, nothing owed.
            EXPECT_EQ(stopped.record, ref.record);
            EXPECT_EQ(stopped.chip, ref.chip);
            EXPECT_EQ(stopped.won, ref.won);
            Game again(dir.File(""), data, With({"--seed", "1", "--quit-at", "4"}));
            ASSERT_EQ(again.Wait(kRunLimit), 0) << again.err();
            EXPECT_EQ(again.err().find("Continuing the saved"), std::string::npos);
            EXPECT_EQ(GameOutcome::Of(data, record).chip, ref.chip);
            continue;
        }
        Game resumed(dir.File(""), data, LobbyGame(c.seed, record));
        ASSERT_EQ(resumed.Wait(kRunLimit), 0) << resumed.err();
        EXPECT_NE(resumed.err().find("Continuing the saved"), std::string::npos) << resumed.err();
        const GameOutcome done = GameOutcome::Of(data, record);
        EXPECT_EQ(done.record, ref.record);
        EXPECT_EQ(done.chip, ref.chip);
        EXPECT_EQ(done.played, 1);
        EXPECT_EQ(done.won, ref.won);
        EXPECT_FALSE(done.waiting);
    }
}

// While a game waits, --table is refused with exit 2 naming it, and the game stays as it
// was: neither lost nor left.
TEST(GameInProgress, TableOptionIsRefusedWhileAGameWaits) {
    TempFolder dir;
    const std::string data = dir.File("data"), record = dir.File("r.jsonl");
    std::vector<std::string> args = TableGame(7, "Classic:0", record);
    args.insert(args.end(), {"--kill-at", "trick:2"});
    Game killed(dir.File(""), data, args);
    ASSERT_EQ(killed.Wait(kRunLimit), -SIGKILL);
    const auto before = Rows(data + "/prefs.db");
    ASSERT_TRUE(before.count("tableInProgress"));
    Game refused(dir.File(""), data, TableGame(7, "Solo:2", dir.File("other.jsonl")));
    EXPECT_EQ(refused.Wait(kRunLimit), 2);
    EXPECT_NE(refused.err().find("spades: --table Solo:2: a saved game is waiting (Classic, boot 2,000, score 0 : 0, "
                                 "hand 1)"),
              std::string::npos)
        << refused.err();
    const auto after = Rows(data + "/prefs.db");
    EXPECT_EQ(after.at("tableInProgress"), before.at("tableInProgress"));
    EXPECT_EQ(after.at("chip"), before.at("chip"));
}

// A saved game this version cannot read is kept aside, logged, the player told, and
// counted as left: the lobby offers nothing and the next game is played as usual.
TEST(GameInProgress, UnreadableSavedGameIsKeptAsideAndCountsAsLeft) {
    TempFolder dir;
    const std::string data = dir.File("data");
    fs::create_directories(data);
    const std::string garbled = R"({"format":1,"variant":"Poker","boot":2000)";
    {
        Log::SetQuiet(true);
        SqlitePrefsStore seed(data + "/prefs.db");
        seed.SetInt("isNew", 0);
        seed.SetString("chip", "48000");
        seed.SetInt("partnerGamePlay", 4);
        seed.SetString("tableInProgress", garbled);
        ASSERT_TRUE(seed.Save());
        Log::SetQuiet(false);
    }
    Game game(dir.File(""), data, LobbyGame(3, dir.File("r.jsonl")));
    ASSERT_EQ(game.Wait(kRunLimit), 0) << game.err();
    EXPECT_NE(game.err().find("The saved game in progress cannot be restored"), std::string::npos) << game.err();
    EXPECT_EQ(game.err().find("Continuing the saved"), std::string::npos);
    const auto rows = Rows(data + "/prefs.db");
    EXPECT_FALSE(rows.count("tableInProgress"));
    EXPECT_EQ(rows.at("tableInProgressUnreadable"), garbled);
    EXPECT_EQ(Number(rows, "partnerGamePlay") + Number(rows, "soloGamePlay"), 5);  // the autoplayed game only
    EXPECT_NE(game.out().find("seat 0 chips 48,000 -> "), std::string::npos) << game.out();
}

// SIGKILL at random moments of autoplayed games, each game killed and restarted until it
// ends by itself: no game lost, no boot or pot counted twice, no store that fails to open;
// every game ends with the record and chips of its seed played without a kill.
// SPADES_KILLS sets the number of kills (300 for the full run); the default is small and
// the run stops at its time budget in any case.
TEST(GameInProgress, KilledAtRandomMomentsEveryGameEndsAsIfNeverStopped) {
    const char* wanted = std::getenv("SPADES_KILLS");
    const int kills = wanted ? std::max(1, std::atoi(wanted)) : 24;
    const auto budget = std::chrono::seconds(wanted ? 3600 : 40);
    TempFolder dir;
    Random rng(31);
    const std::string table = "Classic:0";
    const auto start = Clock::now();
    int made = 0, games = 0, runs = 0, waitingAfter = 0, settledAfter = 0;
    while (made < kills && Clock::now() - start < budget) {
        const int seed = 100 + games++;
        SCOPED_TRACE("seed " + std::to_string(seed));
        const auto refStart = Clock::now();
        const GameOutcome ref = PlayedWithoutKill(dir, "g" + std::to_string(seed), seed, table);
        const auto gameMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - refStart).count() + 20;
        const std::string data = dir.File("g" + std::to_string(seed)), record = data + ".jsonl";
        bool begun = false;
        for (;;) {
            Game game(dir.File(""), data, begun ? LobbyGame(seed, record) : TableGame(seed, table, record));
            ++runs;
            const bool kill = made < kills;
            if (kill) {
                std::this_thread::sleep_for(std::chrono::milliseconds(rng.RangeInclusive(0, int(gameMs))));
                game.Signal(SIGKILL);
            }
            const auto code = game.Wait(kRunLimit);
            ASSERT_TRUE(code);
            const std::string err = game.err();
            ASSERT_EQ(err.find("was unreadable"), std::string::npos) << err;
            ASSERT_EQ(err.find("cannot be restored"), std::string::npos) << err;
            if (*code != -SIGKILL) {
                ASSERT_EQ(*code, 0) << err;
                break;
            }
            ++made;
            {
                // The store opens as the game opens it: nothing moved aside.
                Log::StartCapture();
                SqlitePrefsStore opened(data + "/prefs.db");
                const std::string log = Log::StopCapture();
                ASSERT_FALSE(opened.movedAside()) << log;
            }
            const GameOutcome now = GameOutcome::Of(data, record);
            ASSERT_LE(now.played, 1);  // one boot, however often it was killed
            // Begun once its boot is stored (with the game); a begun game no longer
            // waiting has had its result stored.
            waitingAfter += now.waiting;
            if (now.played == 1 && !now.waiting) {
                ++settledAfter;
                EXPECT_EQ(now.record, ref.record);
                EXPECT_EQ(now.chip, ref.chip);
                break;
            }
            begun = now.played == 1;
        }
        const GameOutcome done = GameOutcome::Of(data, record);
        EXPECT_EQ(done.record, ref.record);
        EXPECT_EQ(done.chip, ref.chip);
        EXPECT_EQ(done.played, 1);
        EXPECT_EQ(done.won, ref.won);
        EXPECT_FALSE(done.waiting);
        if (HasFailure()) break;
    }
    std::cout << "[ info ] " << made << " kills (" << waitingAfter << " left a game waiting, " << settledAfter
              << " came after its result) over " << games << " games in " << runs << " runs, "
              << std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count() << " s\n";
    EXPECT_GE(made, std::min(kills, 8));
}

// An X server of its own for the window tests (Xvfb, no window manager), on a display
// number it picks; the games started meanwhile open their windows there.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);  // only the write end is Xvfb's
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&p, 1, 10'000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        oldDisplay_ = Replace("DISPLAY", ":" + number);
        oldAudio_ = Replace("SDL_AUDIODRIVER", "dummy");
        // The sanitizer build: full stacks, so the desktop libraries' own leaks are told apart.
        oldLsan_ = Replace("LSAN_OPTIONS", "suppressions=" SPADES_SOURCE_DIR
                                           "/tests/e2e/window-leaks.supp:print_suppressions=0:fast_unwind_on_malloc=0");
        ready_ = true;
    }
    ~VirtualDisplay() {
        if (ready_) {
            Restore("DISPLAY", oldDisplay_);
            Restore("SDL_AUDIODRIVER", oldAudio_);
            Restore("LSAN_OPTIONS", oldLsan_);
        }
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return ready_; }

private:
    static std::optional<std::string> Replace(const char* name, const std::string& value) {
        std::optional<std::string> was;
        if (const char* v = std::getenv(name)) was = v;
        setenv(name, value.c_str(), 1);
        return was;
    }
    static void Restore(const char* name, const std::optional<std::string>& was) {
        if (was)
            setenv(name, was->c_str(), 1);
        else
            unsetenv(name);
    }

    pid_t pid_ = -1;
    bool ready_ = false;
    std::optional<std::string> oldDisplay_, oldAudio_, oldLsan_;
};

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool fullScreen = false;
    bool operator==(const Geometry&) const = default;
};

std::optional<Geometry> WindowFile(const std::string& path) {
    const auto j = nlohmann::json::parse(Slurp(path), nullptr, false);
    if (!j.is_object()) return std::nullopt;
    return Geometry{j.value("x", -1), j.value("y", -1), j.value("width", -1), j.value("height", -1),
                    j.value("fullScreen", false)};
}

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.x << "," << g.y << " " << g.width << "x" << g.height << (g.fullScreen ? " full screen" : "");
}

// The real window on a 1920x1080 X display: opened from window.json as it was left, and
// the file rewritten at quit with what the window became.
TEST(GameWindow, OpensWhereItWasLeftAndKeepsItAtQuit) {
    VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no Xvfb to open a window on";
    struct Case {
        const char* name;
        const char* file;  // nullptr: none
        Geometry expected;
        const char* log;  // a part of standard error; empty: none
    };
    const std::vector<Case> cases = {
        {"first run", nullptr, {320, 180, 1280, 720, false}, ""},
        {"as it was left",
         R"({"x":100,"y":50,"width":800,"height":450,"fullScreen":false})",
         {100, 50, 800, 450, false},
         ""},
        {"full screen, the windowed geometry kept",
         R"({"x":100,"y":50,"width":800,"height":450,"fullScreen":true})",
         {100, 50, 800, 450, true},
         ""},
        {"on a display that is gone",
         R"({"x":4000,"y":50,"width":800,"height":450})",
         {560, 315, 800, 450, false},
         "is on no display now; centred on the primary display"},
        {"bigger than the display",
         R"({"x":0,"y":0,"width":99999,"height":99999})",
         {0, 0, 1920, 1080, false},
         "does not suit the display's 1920x1080"},
        {"garbled", "{\"x\":100,\"y\"", {320, 180, 1280, 720, false}, "window.json: not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string data = dir.File("data");
        fs::create_directories(data);
        if (c.file) std::ofstream(data + "/window.json") << c.file;
        Game game(dir.File(""), data, {"--quit-at", "1.5"});
        ASSERT_EQ(game.Wait(kRunLimit), 0) << game.err();
        EXPECT_EQ(WindowFile(data + "/window.json"), c.expected) << Slurp(data + "/window.json");
        if (*c.log) {
            EXPECT_NE(game.err().find(c.log), std::string::npos) << game.err();
        }
        EXPECT_FALSE(fs::exists(data + "/window.json.part"));
    }
}

// A program's output, run without a shell; empty when it cannot start.
std::string Output(std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; started && (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    close(fds[0]);
    if (started) waitpid(pid, nullptr, 0);
    return out;
}

// The game's window on the display, once it is mapped; empty when none comes.
std::string GameWindowId() {
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < until) {
        std::string id = Output({"xdotool", "search", "--onlyvisible", "--name", "^Spades$"});
        if (const auto end = id.find('\n'); end != std::string::npos && end > 0) return id.substr(0, end);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

// Where the window's inner area is on the screen; its frame is a fixed border around it.
std::optional<std::pair<int, int>> ScreenPlace(const std::string& id) {
    const std::string info = Output({"xwininfo", "-id", id});
    const auto value = [&](const char* label) -> std::optional<int> {
        const auto at = info.find(label);
        if (at == std::string::npos) return std::nullopt;
        return std::atoi(info.c_str() + at + std::strlen(label));
    };
    const auto x = value("Absolute upper-left X:"), y = value("Absolute upper-left Y:");
    if (!x || !y) return std::nullopt;
    return std::pair{*x, *y};
}

// Under a window manager that frames the window, a start puts the frame where the last run
// left it: moved, quit and started again, the window does not creep by its title bar.
TEST(GameWindow, UnderAWindowManagerTheFrameOpensWhereItWasLeft) {
    VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no Xvfb to open a window on";
    if (Output({"xdotool", "version"}).empty() || Output({"xwininfo", "-version"}).empty())
        GTEST_SKIP() << "no xdotool or xwininfo to move and measure the window";
    pid_t manager = -1;
    {
        char name[] = "openbox";
        char* argv[] = {name, nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&manager, name, &actions, nullptr, argv, environ) != 0) manager = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    if (manager <= 0) GTEST_SKIP() << "no openbox to manage the window";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the manager takes the display

    TempFolder dir;
    const std::string data = dir.File("data");
    fs::create_directories(data);
    std::optional<std::pair<int, int>> moved, reopened;
    std::string leftFile;
    {
        Game game(dir.File(""), data, {"--quit-at", "4"});
        const std::string id = GameWindowId();
        ASSERT_FALSE(id.empty()) << game.err();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto opened = ScreenPlace(id);
        Output({"xdotool", "windowmove", id, "300", "200"});
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        moved = ScreenPlace(id);
        ASSERT_TRUE(moved.has_value());
        EXPECT_NE(opened, moved) << "the window did not move";
        ASSERT_EQ(game.Wait(kRunLimit), 0) << game.err();
        leftFile = Slurp(data + "/window.json");
    }
    {
        Game game(dir.File(""), data, {"--quit-at", "3"});
        const std::string id = GameWindowId();
        ASSERT_FALSE(id.empty()) << game.err();
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        reopened = ScreenPlace(id);
        ASSERT_EQ(game.Wait(kRunLimit), 0) << game.err();
    }
    kill(manager, SIGTERM);
    waitpid(manager, nullptr, 0);
    ASSERT_TRUE(reopened.has_value());
    EXPECT_EQ(*reopened, *moved);
    EXPECT_EQ(Slurp(data + "/window.json"), leftFile);  // and the next start the same again
}

// A window file that is no file: the start neither blocks on a FIFO nor stops at a folder.
TEST(GameWindow, WindowFileThatIsNoFileNeitherBlocksNorStopsTheGame) {
    VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no Xvfb to open a window on";
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a folder");
        TempFolder dir;
        const std::string data = dir.File("data");
        const std::string file = data + "/window.json";
        fs::create_directories(data);
        if (fifo)
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        else
            fs::create_directory(file);
        Game game(dir.File(""), data, {"--quit-at", "1.5"});
        ASSERT_EQ(game.Wait(kRunLimit), 0) << game.err();
        EXPECT_NE(game.err().find("window.json cannot be read (it is not a regular file)"), std::string::npos)
            << game.err();
        if (fifo) {
            // Written over with a real file at quit.
            EXPECT_EQ(WindowFile(file), (Geometry{320, 180, 1280, 720, false}));
        } else {
            EXPECT_TRUE(fs::is_directory(file));
            EXPECT_NE(game.err().find("cannot write " + file), std::string::npos) << game.err();
        }
    }
}

// A signal ends a windowed run in order, the window's file written like the rest.
TEST(GameWindow, TerminatedTheWindowIsRememberedToo) {
    VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no Xvfb to open a window on";
    TempFolder dir;
    const std::string data = dir.File("data");
    fs::create_directories(data);
    std::ofstream(data + "/window.json") << R"({"x":-90000,"y":50,"width":700,"height":400})";
    Game game(dir.File(""), data, {"--report-first-frame"});
    const auto until = Clock::now() + kRunLimit;
    while (game.out().find("first-frame") == std::string::npos && Clock::now() < until &&
           !game.Wait(std::chrono::milliseconds(10))) {
    }
    game.Signal(SIGTERM);
    ASSERT_EQ(game.Wait(kRunLimit), 0) << game.err();
    EXPECT_EQ(WindowFile(data + "/window.json"), (Geometry{610, 340, 700, 400, false})) << Slurp(data + "/window.json");
}

// Headless runs have no window to remember: the file is neither read nor written.
TEST(GameWindow, HeadlessRunsLeaveTheFileAlone) {
    for (const char* file : {static_cast<const char*>(nullptr), "{\"x\":4000,\"y\":"}) {
        TempFolder dir;
        const std::string data = dir.File("data");
        fs::create_directories(data);
        if (file) std::ofstream(data + "/window.json") << file;
        Game game(dir.File(""), data, With({"--quit-at", "1"}));
        ASSERT_EQ(game.Wait(kRunLimit), 0) << game.err();
        EXPECT_EQ(game.err().find("window.json"), std::string::npos) << game.err();
        if (file) {
            EXPECT_EQ(Slurp(data + "/window.json"), file);
        } else {
            EXPECT_FALSE(fs::exists(data + "/window.json"));
        }
    }
}

}  // namespace
}  // namespace spades
