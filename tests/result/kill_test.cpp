// A process killed at any write of a game finds a whole store: the result's chips, its won
// game, its quests and its level progress are stored together or not at all. A real SQLite
// file; the kill is a store that stops reaching disk from its Nth flush on.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "app/engine/Engine.h"
#include "app/platform/SqlitePrefsStore.h"
#include "autopilot/Autopilot.h"
#include "core/Log.h"
#include "player/GS.h"
#include "player/GameHistory.h"
#include "player/LevelManager.h"
#include "player/LevelQuestGS.h"
#include "player/LevelUpPopup.h"
#include "support/RunFrames.h"
#include "support/SeatedTable.h"
#include "support/TestPlatform.h"
#include "table/screens/SpadesAlertUI.h"
#include "table/screens/SpadesBackToLobby.h"
#include "table/screens/SpadesBidSelectUI.h"
#include "table/screens/SpadesDistributUI.h"
#include "table/screens/SpadesInfoPopup.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/SpadesScoreUI.h"
#include "table/screens/SpadesWinUI.h"
#include "table/screens/TableScene.h"

namespace spades::test {
namespace {

namespace fs = std::filesystem;

// The real store until flush number `killAt` (from 0): from there on nothing reaches disk,
// as when the process dies.
class KillableStore final : public PrefsStore {
public:
    KillableStore(const std::string& path, int killAt) : inner_(path), killAt_(killAt) {}
    std::string GetString(std::string_view k, std::string_view d = {}) const override { return inner_.GetString(k, d); }
    int32_t GetInt(std::string_view k, int32_t d = 0) const override { return inner_.GetInt(k, d); }
    float GetFloat(std::string_view k, float d = 0) const override { return inner_.GetFloat(k, d); }
    void SetString(std::string_view k, std::string_view v) override { inner_.SetString(k, v); }
    void SetInt(std::string_view k, int32_t v) override { inner_.SetInt(k, v); }
    void SetFloat(std::string_view k, float v) override { inner_.SetFloat(k, v); }
    bool HasKey(std::string_view k) const override { return inner_.HasKey(k); }
    void DeleteKey(std::string_view k) override { inner_.DeleteKey(k); }
    std::optional<PrefValue> GetValue(std::string_view k) const override { return inner_.GetValue(k); }
    bool Save() override {
        if (flushes_++ >= killAt_) return false;
        return inner_.Save();
    }
    int flushes() const { return flushes_; }

private:
    SqlitePrefsStore inner_;
    int killAt_;
    int flushes_ = 0;
};

// What a launch would read back of the result.
struct Stored {
    std::string chip, levelChips, quests;
    int32_t won = 0;
    int32_t historyNext = 0;  // the history's next game number
    bool operator==(const Stored&) const = default;
};
Stored ReadBack(const std::string& path) {
    SqlitePrefsStore store(path);
    return {store.GetString("chip"), store.GetString("CurrentLevelChips"), store.GetString("Quest"),
            store.GetInt("partnerGameWon"), store.GetInt(GameHistory::kNextKey)};
}

// One Quick game at boot 5000, played by the autopilot to its result.
struct Game {
    Game(const std::string& path, int killAt, uint64_t seed) : store(path, killAt), fakes(engine, seed), rng(seed) {
        fakes.platform().prefs = &store;
        gs.emplace(engine, fakes.platform());
        managers.emplace(*gs);
        gs->Start();
        managers->Start();
        InitCards(gs->OriginalCard);
        gs->_tableInfo = TableInfo{Varient::Quick, -150, 100, 5000};
        gs->myProfile.myInfo.chip = gs->myProfile.myInfo.highestChip = 200000;
        SeatUserAndRobots(*gs, 300, 10000000);
        engine.Scenes().Register("Dashboard", [](Scene&) {});
        engine.Scenes().Register("Play", [this](Scene& scene) {
            TableScene& table = scene.Add<TableScene>(*gs, engine, scene.Root(), rng);
            scene.Add<SpadesPlayUI>(table);
            scene.Add<SpadesDistributUI>(table);
            scene.Add<SpadesBidSelectUI>(table);
            scene.Add<SpadesScoreUI>(table);
            win = &scene.Add<SpadesWinUI>(table);
            scene.Add<SpadesBackToLobby>(table);
            scene.Add<SpadesInfoPopup>(table);
        });
        pilot.emplace(engine, *gs, 1, false);
        engine.Scenes().LoadImmediately("Play");
    }
    bool PlayToTheResult() {
        return RunFramesUntil(
            engine,
            [this] {
                engine.Step();
                pilot->Frame();
            },
            [this] { return win && win->LastPayout(); }, 3600);
    }
    ~Game() {
        pilot.reset();
        engine.Scenes().Shutdown();
    }

    Engine engine;
    KillableStore store;
    TestPlatform fakes;
    Random rng;
    std::optional<GS> gs;
    std::optional<LevelQuestManagers> managers;
    std::optional<Autopilot> pilot;
    SpadesWinUI* win = nullptr;
};

TEST(ResultCommit, AKillAtAnyFlushLeavesTheWholeResultOrNoneOfIt) {
    Log::SetQuiet(true);
    const fs::path dir = fs::temp_directory_path() / ("spades-kill-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "prefs.db").string();

    // A seed whose game the user's side wins, so the result moves chips, a counter, the
    // quests and the level all at once; what a launch reads before and after it.
    std::optional<uint64_t> seed;
    Stored before, after;
    int flushes = 0;
    for (uint64_t s = 1; s <= 20 && !seed; ++s) {
        fs::remove(path);
        Game game(path, 1 << 20, s);
        ASSERT_TRUE(game.PlayToTheResult());
        if (!game.win->LastPayout()->questWin) continue;
        seed = s;
        after = ReadBack(path);
        flushes = game.store.flushes();
    }
    ASSERT_TRUE(seed) << "no seed of 20 won a game";
    EXPECT_EQ(after.won, 1);
    EXPECT_EQ(after.historyNext, 2);

    int whole = 0, none = 0;
    for (int killAt = 0; killAt <= flushes; ++killAt) {
        SCOPED_TRACE("killed at flush " + std::to_string(killAt));
        fs::remove(path);
        {
            Game game(path, killAt, *seed);
            ASSERT_TRUE(game.PlayToTheResult());
        }
        const Stored got = ReadBack(path);
        const bool chips = got.chip == after.chip, level = got.levelChips == after.levelChips,
                   won = got.won == after.won, quests = got.quests == after.quests,
                   history = got.historyNext == after.historyNext;
        EXPECT_EQ(chips, level) << got.chip << " / " << got.levelChips;
        EXPECT_EQ(chips, won);
        EXPECT_EQ(chips, quests);
        EXPECT_EQ(chips, history);
        (chips && level && won && quests ? whole : none) += 1;
    }
    // Both sides of the one commit were met.
    EXPECT_GT(whole, 0);
    EXPECT_GT(none, 0);
    fs::remove_all(dir);
    Log::SetQuiet(false);
}

// Games played one after another on one store: the history's statistics agree with the
// profile's counters, and each game keeps its hands as record lines.
TEST(History, StatisticsAgreeWithTheProfilesCounters) {
    Log::SetQuiet(true);
    const fs::path dir = fs::temp_directory_path() / ("spades-history-games-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "prefs.db").string();
    fs::remove(path);
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        Game game(path, 1 << 20, seed);
        ASSERT_TRUE(game.PlayToTheResult());
    }
    SqlitePrefsStore store(path);
    const auto games = GameHistory::Load(store);
    ASSERT_EQ(games.size(), 4u);
    VariantStats all;
    for (const VariantStats& v : StatsByVariant(games)) {
        all.games += v.games;
        all.wins += v.wins;
        all.tally.Add(v.tally);
    }
    const auto counter = [&](const char* key) { return store.GetInt(key); };
    EXPECT_EQ(all.games, counter("partnerGamePlay") + counter("soloGamePlay"));
    EXPECT_EQ(all.wins, counter("partnerGameWon") + counter("soloGameWon"));
    EXPECT_EQ(all.tally.nils, counter("partnerGameNil") + counter("soloGameNil"));
    EXPECT_EQ(all.tally.nilsMade, counter("partnerGameNilSuccess") + counter("soloGameNilSuccess"));
    EXPECT_EQ(all.tally.blindNils, counter("partnerGameBlindNil"));
    EXPECT_EQ(games.front().balance, std::stoll(store.GetString("chip", "0")));
    for (const HistoryGame& g : games) {
        const auto hands = GameHistory::Hands(store, g.id);
        EXPECT_EQ(int(hands.size()), g.tally.hands);
        for (const std::string& line : hands) {
            std::string error;
            EXPECT_TRUE(ParseHandRecordLine(line, error)) << error;
        }
    }
    fs::remove_all(dir);
    Log::SetQuiet(false);
}

// The result is stored under the last scorecard; the level-up it earns still opens with
// the result screen, not over the scorecard.
TEST(ResultCommit, LevelUpEarnedByTheResultComesWithTheResultScreen) {
    Log::SetQuiet(true);
    const fs::path dir = fs::temp_directory_path() / ("spades-levelup-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        Game game((dir / "prefs.db").string(), 1 << 20, 3);
        game.gs->CurrentLevelChips = game.managers->levels.CurrentLevelData.TargetBet - 1;
        const auto play = [&] {
            game.engine.Step();
            game.pilot->Frame();
        };
        ASSERT_TRUE(RunFramesUntil(
            game.engine, play, [&] { return game.win && game.win->Settled(); }, 3600));
        EXPECT_EQ(game.win->LastPayout(), nullptr);
        EXPECT_EQ(game.gs->currentLevel, 2);
        EXPECT_EQ(game.store.GetString("currentLevel"), "2");
        // The last scorecard stays up a while: no level-up screen over it.
        RunFramesFor(
            game.engine, [&] { game.engine.Step(); }, 3);
        EXPECT_EQ(LevelUpPopup::Inst, nullptr);
        ASSERT_TRUE(RunFramesUntil(
            game.engine, play, [&] { return game.win->LastPayout() != nullptr; }, 60));
        ASSERT_TRUE(RunFramesUntil(
            game.engine, play, [] { return LevelUpPopup::Inst != nullptr; }, 5));
    }
    fs::remove_all(dir);
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace spades::test
