// The game history: a ring of the last games in the store, read back newest first, the
// oldest dropped, a damaged entry skipped.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "app/platform/SqlitePrefsStore.h"
#include "core/Log.h"
#include "player/GameHistory.h"

namespace spades {
namespace {

namespace fs = std::filesystem;

// Each varying field follows from n, so a test can build the same game again to compare with what
// was read. Game 4, for instance, has scores 4, -4, 8 and 0, and is lost with -1000 chips. The id
// is left alone, as Write assigns it.
HistoryGame Game(int n) {
    HistoryGame g;
    g.date = "2027-01-03 10:00:00";
    g.variant = kAllVariants[std::size_t(n % kVariantCount)];
    g.stake = 1000 * n;
    g.seats = {"You", "Ann", "Bo", "Cy"};
    g.scores = {n, -n, 2 * n, 0};
    g.chips = n % 2 ? 3000 : -1000;
    g.balance = 50000 + n;
    g.won = n % 2 == 1;
    g.tally.hands = 3;
    g.tally.sets = n % 3;
    g.hands = {"{\"hand\":" + std::to_string(n) + "}"};
    return g;
}

TEST(GameHistory, KeepsTheLastGamesInARealStoreAndDropsTheOldest) {
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("spades-history-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "prefs.db").string();
    fs::remove(path);
    // Five more than the ring holds, so games 1 to 5 are overwritten and the oldest one left is
    // game 6.
    constexpr int kGames = GameHistory::kKept + 5;
    {
        SqlitePrefsStore store(path);
        for (int n = 1; n <= kGames; ++n) {
            GameHistory::Write(store, Game(n));
            ASSERT_TRUE(store.Save());
        }
    }
    // The first store was closed at the end of its block, so this one reads what reached the file.
    SqlitePrefsStore store(path);
    const auto games = GameHistory::Load(store);
    ASSERT_EQ(int(games.size()), GameHistory::kKept);
    EXPECT_EQ(games.front().id, kGames);
    EXPECT_EQ(games.back().id, kGames - GameHistory::kKept + 1);
    HistoryGame expected = Game(kGames);
    expected.id = kGames;
    expected.hands.clear();  // the hands are read apart
    EXPECT_EQ(games.front(), expected);
    EXPECT_EQ(GameHistory::Hands(store, kGames), Game(kGames).hands);
    EXPECT_TRUE(GameHistory::Hands(store, 3).empty());  // gone with the ring
    EXPECT_EQ(GameHistory::Load(store, 10).size(), 10u);
    fs::remove_all(dir);
}

TEST(GameHistory, ADamagedEntryIsLeftOutAndTheOthersRead) {
    Log::SetQuiet(true);
    const fs::path dir = fs::temp_directory_path() / ("spades-history-bad-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "prefs.db").string();
    fs::remove(path);
    SqlitePrefsStore store(path);
    for (int n = 1; n <= 4; ++n) GameHistory::Write(store, Game(n));
    // The slot number is one below the id, so the hands damaged on the next line are those of game
    // 3, which itself still loads.
    store.SetString("history.1", "{\"id\":2,\"date\":");  // game 2's slot
    store.SetString("history.2.hands", "[1,");
    const auto games = GameHistory::Load(store);
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].id, 4);
    EXPECT_EQ(games[1].id, 3);
    EXPECT_EQ(games[2].id, 1);
    EXPECT_TRUE(GameHistory::Hands(store, 3).empty());
    // Valid JSON is not enough: an object without the other fields and a plain array are both
    // refused.
    EXPECT_FALSE(GameHistory::Decode("{\"id\":1}"));
    EXPECT_FALSE(GameHistory::Decode("[]"));
    fs::remove_all(dir);
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace spades
