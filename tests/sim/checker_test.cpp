// The game checker on recorded games: a clean record passes, and each kind of corruption
// is reported with the hand it is in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Random.h"
#include "rules/CardSet.h"
#include "rules/Simulation.h"
#include "sim/Commands.h"
#include "sim/GameChecker.h"

namespace spades::sim {
namespace {

GameRecord Record(Varient variant, uint64_t seed, int32_t minTrick = -300, int32_t maxTrick = 300,
                  const RuleSet& rules = {}) {
    TableSimulator table(variant, minTrick, maxTrick, rules);
    Random rng(seed);
    GameRecord game;
    game.variant = variant;
    game.minTrick = minTrick;
    game.maxTrick = maxTrick;
    game.rules = rules;
    do {
        game.hands.emplace_back();
    } while (!table.PlayHand(rng, &game.hands.back()) && game.hands.size() < 10000);
    return game;
}

// Every rule of the set drawn, each of its allowed values (or left out) alike.
RuleSet RandomRules(Random& rng) {
    const auto pick = [&](std::initializer_list<int32_t> values) -> std::optional<int32_t> {
        const int i = rng.RangeInclusive(0, int(values.size()));
        return i == 0 ? std::nullopt : std::optional<int32_t>(*(values.begin() + (i - 1)));
    };
    const auto coin = [&] { return rng.RangeInclusive(0, 1) == 1; };
    RuleSet r;
    r.bagLimit = pick({5, 10});
    r.bagPenalty = pick({0, 50, 100});
    r.nilValue = pick({50, 100});
    r.bagPoints = coin();
    r.blindNil = coin();
    r.blindNilValue = coin() ? 100 : 200;
    r.tenForTwoHundred = coin();
    r.minimumSideBid = coin() ? 4 : 0;
    r.spadesLeadAnyTime = coin();
    r.upperLimitOnly = coin();
    return r;
}

void ExpectFault(const GameRecord& game, int hand, const std::string& words) {
    const std::optional<CheckFailure> f = CheckGame(game);
    ASSERT_TRUE(f.has_value()) << "the corruption was not noticed: " << words;
    EXPECT_EQ(f->hand, hand) << f->what;
    EXPECT_NE(f->what.find(words), std::string::npos) << f->what;
}

TEST(GameChecker, CleanGamesPass) {
    for (Varient v : kAllVariants) {
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            const GameRecord game = Record(v, seed);
            const std::optional<CheckFailure> f = CheckGame(game);
            EXPECT_FALSE(f.has_value()) << VariantName(v) << " seed " << seed << ": " << (f ? f->what : "");
        }
    }
}

TEST(GameChecker, GamesUnderRandomHouseRulesPass) {
    Random draws(2027);
    int spadeLeadsEarly = 0;
    for (int g = 0; g < 10000; ++g) {
        const Varient v = kAllVariants[std::size_t(g % kVariantCount)];
        const RuleSet rules = RandomRules(draws);
        const GameRecord game = Record(v, uint64_t(g), -200, 200, rules);
        const std::optional<CheckFailure> f = CheckGame(game);
        ASSERT_FALSE(f.has_value()) << VariantName(v) << " game " << g << " under " << RuleSetToJson(rules).dump()
                                    << ", hand " << f->hand << ": " << f->what;
        // The lead rule is used, not only allowed: a spade led first while the leader held another suit.
        const HandRecord& h = game.hands[0];
        const Card lead = h.cards[0];
        spadeLeadsEarly += IsSpade(lead) && (h.dealt[std::size_t(h.seats[0])] & kNonSpadeMask) != 0;
    }
    EXPECT_GT(spadeLeadsEarly, 0);
}

// The checker scores by the rules the record names, not by the game's own.
TEST(GameChecker, AGameCheckedAgainstOtherRulesFails) {
    const RuleSet bags = [] {
        RuleSet r;
        r.bagLimit = 5;
        r.bagPenalty = 50;
        return r;
    }();
    GameRecord game = Record(Varient::Classic, 8, -300, 300, bags);
    EXPECT_FALSE(CheckGame(game).has_value());
    game.rules = RuleSet{};
    bool anyPenalty = false;
    for (const HandRecord& h : game.hands) anyPenalty = anyPenalty || h.scored[0].BagPenalty || h.scored[1].BagPenalty;
    ASSERT_TRUE(anyPenalty) << "choose a seed whose game reaches 5 bags";
    EXPECT_TRUE(CheckGame(game).has_value());

    RuleSet board;
    board.minimumSideBid = 4;
    GameRecord low = Record(Varient::Classic, 4);
    low.hands.resize(1);
    low.hands[0].bids = {1, 1, 1, 1};
    low.rules = board;
    ExpectFault(low, 0, "under the board of 4");
    RuleSet noBlind;
    noBlind.blindNil = false;
    GameRecord blind = Record(Varient::Classic, 4);
    blind.rules = noBlind;
    blind.hands[0].blindNil[0] = true;
    blind.hands[0].bids[0] = 0;
    ExpectFault(blind, 0, "blind nil, which the house rules do not allow");
}

TEST(GameChecker, ACardPlayedTwice) {
    GameRecord game = Record(Varient::Classic, 3);
    HandRecord& h = game.hands[0];
    for (int j = 4; j < 52; ++j) {
        if (h.seats[std::size_t(j)] == h.seats[0]) {
            h.cards[std::size_t(j)] = h.cards[0];
            break;
        }
    }
    ExpectFault(game, 0, "which it does not hold");
}

TEST(GameChecker, AnIllegalFollow) {
    GameRecord game = Record(Varient::Classic, 4);
    HandRecord& h = game.hands[0];
    // A follower that played the led suit swaps that card with a card of another suit it
    // plays in a later trick: it now discards while still holding the led suit.
    bool done = false;
    for (int i = 0; i < 52 && !done; ++i) {
        if (i % 4 == 0) continue;
        const Card led = h.cards[std::size_t(i - i % 4)];
        if (SuitOf(h.cards[std::size_t(i)]) != SuitOf(led)) continue;
        for (int j = (i / 4 + 1) * 4; j < 52 && !done; ++j) {
            if (h.seats[std::size_t(j)] == h.seats[std::size_t(i)] && SuitOf(h.cards[std::size_t(j)]) != SuitOf(led)) {
                std::swap(h.cards[std::size_t(i)], h.cards[std::size_t(j)]);
                done = true;
            }
        }
    }
    ASSERT_TRUE(done);
    ExpectFault(game, 0, "while holding that suit");
}

TEST(GameChecker, ASpadeLedBeforeSpadesBreak) {
    GameRecord game = Record(Varient::Classic, 5);
    HandRecord& h = game.hands[0];
    bool done = false;
    for (int j = 1; j < 52 && !done; ++j) {
        if (h.seats[std::size_t(j)] == h.seats[0] && IsSpade(h.cards[std::size_t(j)]) && !IsSpade(h.cards[0])) {
            std::swap(h.cards[0], h.cards[std::size_t(j)]);
            done = true;
        }
    }
    ASSERT_TRUE(done);
    ExpectFault(game, 0, "before spades were broken");
}

TEST(GameChecker, AWrongTrickWinner) {
    GameRecord game = Record(Varient::Solo, 6);
    HandRecord& h = game.hands[1];
    h.winners[2] = int8_t((h.winners[2] + 1) % 4);
    ExpectFault(game, 1, "trick 3: recorded as won by seat");
}

TEST(GameChecker, TheWrongSeatLeadsAfterATrick) {
    GameRecord game = Record(Varient::Classic, 7);
    HandRecord& h = game.hands[0];
    h.seats[4] = int8_t((h.seats[4] + 1) % 4);
    ExpectFault(game, 0, "trick 2: card 1 played by seat");
}

TEST(GameChecker, AWrongScore) {
    GameRecord game = Record(Varient::Classic, 8);
    game.hands[0].scored[1].RoundPoints += 1;
    ExpectFault(game, 0, "seat 1 RoundPoints is");
}

TEST(GameChecker, TotalsNotCarried) {
    GameRecord game = Record(Varient::Whiz, 9);
    ASSERT_GE(game.hands.size(), 2u);
    // The second hand scored as if the game had started afresh.
    HandRecord& h = game.hands[1];
    for (int s = 0; s < 4; ++s) {
        h.scored[std::size_t(s)].TotalPoints -= game.hands[0].scored[std::size_t(s)].TotalPoints;
        h.scored[std::size_t(s)].TotalBags -= game.hands[0].scored[std::size_t(s)].TotalBags;
    }
    if (game.hands[0].scored[0].TotalPoints == 0 && game.hands[0].scored[0].TotalBags == 0)
        GTEST_SKIP() << "the first hand left no totals to carry";
    ExpectFault(game, 1, "Total");
}

TEST(GameChecker, AGamePastItsLimit) {
    GameRecord game = Record(Varient::Classic, 10);
    // One hand more than the game allows, played honestly from the same table.
    TableSimulator table(Varient::Classic, game.minTrick, game.maxTrick);
    Random rng(99);
    game.hands.emplace_back();
    table.PlayHand(rng, &game.hands.back());
    ExpectFault(game, int(game.hands.size()) - 1, "the game went on after hand");
}

TEST(GameChecker, QuickEndsAfterOneHand) {
    GameRecord game = Record(Varient::Quick, 11);
    ASSERT_EQ(game.hands.size(), 1u);
    game.hands.push_back(game.hands[0]);
    ExpectFault(game, 1, "the game went on after hand");
}

TEST(GameChecker, AGameStoppedBeforeItsLimit) {
    GameRecord game = Record(Varient::Mirror, 12);
    ASSERT_GE(game.hands.size(), 2u);
    game.hands.pop_back();
    ExpectFault(game, int(game.hands.size()) - 1, "no limit was reached");
}

// Values no game can hold, in the fields the trick checks index by: each is reported as a
// fault of its trick (and, under the sanitizers, read nothing outside the record).
TEST(GameChecker, OutOfRangeSeatsCardsAndWinnersAreFaults) {
    struct Case {
        const char* name;
        void (*damage)(HandRecord&);
        const char* words;
    };
    const Case cases[] = {
        {"winner 7", [](HandRecord& h) { h.winners[0] = 7; }, "trick 1: recorded as won by seat 7"},
        {"winner -1", [](HandRecord& h) { h.winners[3] = -1; }, "trick 4: recorded as won by seat -1"},
        {"winner 4 on the last trick", [](HandRecord& h) { h.winners[12] = 4; }, "trick 13: recorded as won by seat 4"},
        {"seat 9", [](HandRecord& h) { h.seats[6] = 9; }, "trick 2: card 3 played by seat 9"},
        {"seat -2 leading", [](HandRecord& h) { h.seats[0] = -2; }, "trick 1: card 1 played by seat -2"},
        {"no card", [](HandRecord& h) { h.cards[9] = kNoCard; }, "played card 255, which it does not hold"},
        {"card 52 led", [](HandRecord& h) { h.cards[8] = 52; }, "played card 52, which it does not hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRecord game = Record(Varient::Classic, 15);
        c.damage(game.hands[0]);
        ExpectFault(game, 0, c.words);
    }
}

// CheckHand proves a sound hand's tricks in one pass and walks card by card only a hand it
// found a fault in: on clean hands and on hands damaged at random where the tricks are
// checked, it finds exactly the faults the walk finds, in the same words.
TEST(GameChecker, TheOnePassCheckFindsWhatTheCardByCardWalkFinds) {
    using Damage = void (*)(HandRecord&, Random&);
    const auto at = [](Random& r, int n) { return std::size_t(r.RangeExclusive(0, n)); };
    // The same seat's plays of two tricks swapped: held cards, out of turn in their suits.
    const auto swapOwnPlays = [](HandRecord& h, Random& r) {
        const std::size_t i = std::size_t(r.RangeExclusive(0, 52));
        for (std::size_t j = (i / 4 + 1) * 4; j < 52; ++j)
            if (h.seats[j] == h.seats[i] && r.RangeInclusive(0, 3) == 0) return std::swap(h.cards[i], h.cards[j]);
    };
    const Damage damages[] = {
        swapOwnPlays,
        [](HandRecord& h, Random& r) {
            std::swap(h.cards[std::size_t(r.RangeExclusive(0, 52))], h.cards[std::size_t(r.RangeExclusive(0, 52))]);
        },
        [](HandRecord& h, Random& r) {
            h.cards[std::size_t(r.RangeExclusive(0, 52))] = Card(r.RangeInclusive(0, 255));
        },
        [](HandRecord& h, Random& r) { h.cards[std::size_t(r.RangeExclusive(0, 52))] = Card(r.RangeExclusive(0, 52)); },
        [](HandRecord& h, Random& r) {
            h.seats[std::size_t(r.RangeExclusive(0, 52))] = int8_t(r.RangeInclusive(-2, 5));
        },
        [](HandRecord& h, Random& r) {
            std::swap(h.seats[std::size_t(r.RangeExclusive(0, 52))], h.seats[std::size_t(r.RangeExclusive(0, 52))]);
        },
        [](HandRecord& h, Random& r) {
            h.winners[std::size_t(r.RangeExclusive(0, 13))] = int8_t(r.RangeInclusive(-1, 4));
        },
        [](HandRecord& h, Random& r) { h.firstSeat = int8_t(r.RangeInclusive(0, 3)); },
        [](HandRecord& h, Random& r) {
            // A card moved from one seat's deal to another's.
            const std::size_t a = std::size_t(r.RangeExclusive(0, 4)), b = std::size_t(r.RangeExclusive(0, 4));
            const CardMask one = h.dealt[a] & (~h.dealt[a] + 1);
            h.dealt[a] &= ~one;
            h.dealt[b] |= one;
        },
    };
    Random draws(4711);
    int clean = 0, trickFaults = 0, earlySpades = 0;
    const auto compare = [&](const GameRecord& game, std::size_t i) {
        const std::optional<CheckFailure> quick = CheckHand(game, i);
        const std::optional<CheckFailure> walk = CheckHandCardByCard(game, i);
        EXPECT_EQ(quick.has_value(), walk.has_value())
            << VariantName(game.variant) << " hand " << i << ": " << (walk ? walk->what : quick->what);
        if (!quick || !walk) return clean += !walk, void();
        EXPECT_EQ(quick->what, walk->what);
        trickFaults += walk->what.find("trick") != std::string::npos;
        earlySpades += walk->what.find("before spades were broken") != std::string::npos;
    };
    for (int g = 0; g < 120; ++g) {
        const Varient v = kAllVariants[std::size_t(g % kVariantCount)];
        const RuleSet rules = g % 3 == 0 ? RandomRules(draws) : RuleSet{};
        GameRecord game = Record(v, uint64_t(900 + g), -250, 250, rules);
        for (std::size_t i = 0; i < game.hands.size(); ++i) {
            const HandRecord kept = game.hands[i];
            for (int d = 0; d < 40; ++d) {
                const int times = 1 + int(at(draws, 2));
                for (int k = 0; k < times; ++k) damages[at(draws, int(std::size(damages)))](game.hands[i], draws);
                compare(game, i);
                game.hands[i] = kept;
            }
            ASSERT_FALSE(CheckHand(game, i).has_value());
            // A hand played with spades open, checked as if they were not: its only fault can
            // be a spade led early.
            if (game.rules.spadesLeadAnyTime) {
                game.rules.spadesLeadAnyTime = false;
                compare(game, i);
                game.rules.spadesLeadAnyTime = true;
            }
        }
    }
    // Both outcomes met often: some damage leaves a sound hand (two equal cards swapped).
    EXPECT_GT(clean, 100);
    EXPECT_GT(trickFaults, 10000);
    EXPECT_GT(earlySpades, 3);
}

TEST(GameChecker, AShortHand) {
    GameRecord game = Record(Varient::Suicide, 13);
    game.hands[0].playCount = 48;
    ExpectFault(game, 0, "48 cards played instead of 13 tricks of 4");
}

TEST(GameChecker, ABadDeal) {
    GameRecord game = Record(Varient::Classic, 14);
    game.hands[0].dealt[1] |= game.hands[0].dealt[2] & (~game.hands[0].dealt[2] + 1);  // one of seat 2's cards too
    ExpectFault(game, 0, "seat 1 was dealt 14 cards");
}

}  // namespace
}  // namespace spades::sim

namespace spades::sim {
namespace {

// play stops at the first failed check, names the game's seed, the hand and the check,
// and says how to replay that game alone.
TEST(PlayChecks, AFailedCheckIsReportedWithItsSeed) {
    PlayOptions options;
    options.games = 10;
    options.seed = 500;
    options.table = 2;
    options.tamper = [](HandRecord& h, int64_t game, std::size_t hand) {
        if (game == 3 && hand == 0) h.scored[0].TotalPoints += 10;
    };
    std::ostringstream out, err;
    EXPECT_EQ(RunPlay(options, out, err), kExitCheckFailed);
    EXPECT_EQ(out.str(), "");
    const std::string line = err.str();
    const std::string seed = std::to_string(GameSeed(500, 3));
    EXPECT_NE(
        line.find("check failed: Whiz, table 2, seed " + seed + " (game 4 of the run), hand 1: seat 0 TotalPoints is"),
        std::string::npos)
        << line;
    EXPECT_NE(line.find("replay: spades-sim play --games 1 --variant Whiz --table 2 --seed " + seed), std::string::npos)
        << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
}

// The replay line plays the failed game again exactly: game g of a run is the game of its
// seed played alone, hand for hand and card for card, whatever came before it and on
// however many threads.
TEST(PlayChecks, AGameOfARunIsTheGamePlayedAlone) {
    for (const bool experts : {false, true}) {
        const auto hands = [&](int64_t games, uint64_t seed, int64_t which, int threads) {
            PlayOptions options;
            options.games = games;
            options.seed = seed;
            options.variant = Varient::Classic;
            options.threads = threads;
            if (experts) {
                options.robots = {RobotKind::Expert, RobotKind::Standard, RobotKind::Standard, RobotKind::Standard};
                options.tournament = true;
            }
            std::vector<HandRecord> seen;
            options.tamper = [&](HandRecord& h, int64_t game, std::size_t) {
                if (game == which) seen.push_back(h);  // only one game's thread writes here
            };
            std::ostringstream out, err;
            EXPECT_EQ(RunPlay(options, out, err), kExitOk) << err.str();
            return seen;
        };
        const int64_t games = experts ? 3 : 6;
        const std::vector<HandRecord> inRun = hands(games, 40, games - 1, 3);
        const std::vector<HandRecord> alone = hands(1, GameSeed(40, games - 1), 0, 1);
        ASSERT_EQ(inRun.size(), alone.size());
        ASSERT_FALSE(alone.empty());
        for (std::size_t i = 0; i < alone.size(); ++i) {
            EXPECT_EQ(inRun[i].dealt, alone[i].dealt) << "hand " << i;
            EXPECT_EQ(inRun[i].cards, alone[i].cards) << "hand " << i;
            EXPECT_EQ(inRun[i].bids, alone[i].bids) << "hand " << i;
        }
    }
}

// The record of a run that fails mid-way is the same on any number of threads, games
// handed out in blocks or not: every game before the failed one, then the failed game's
// hands that passed, and nothing after.
TEST(PlayChecks, TheRecordOfAFailedRunIsTheSameOnAnyNumberOfThreads) {
    const auto recorded = [](int threads, int64_t badGame) {
        PlayOptions options;
        options.games = 900;
        options.seed = 12;
        options.table = 7;  // the longest games
        options.threads = threads;
        options.recordPath = ::testing::TempDir() + "spades_failed_record_" + std::to_string(threads) + ".jsonl";
        options.tamper = [badGame](HandRecord& h, int64_t game, std::size_t hand) {
            if (game == badGame && hand == 1) h.scored[0].TotalPoints += 10;
        };
        std::ostringstream out, err;
        const int code = RunPlay(options, out, err);
        std::ifstream file(options.recordPath);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::remove(options.recordPath.c_str());
        return std::make_pair(code, text);
    };
    for (const int64_t badGame : {int64_t(0), int64_t(336), int64_t(894), int64_t(-1)}) {  // Classic games
        const auto [code, one] = recorded(1, badGame);
        EXPECT_EQ(code, badGame < 0 ? kExitOk : kExitCheckFailed) << badGame;
        ASSERT_FALSE(one.empty());
        if (badGame >= 0) {
            // The failed game's first hand ends the record.
            const std::size_t lastLine = one.rfind('\n', one.size() - 2);
            const std::string tail = one.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
            EXPECT_NE(tail.find("{\"game\":" + std::to_string(badGame + 1) + ",\"hand\":1,"), std::string::npos)
                << tail;
        }
        for (const int threads : {4, 7}) EXPECT_EQ(recorded(threads, badGame), std::make_pair(code, one)) << threads;
    }
}

// Runs on nearby seeds share no game: a game's seed mixes the run's and the game's number.
TEST(PlayChecks, NearbySeedsShareNoGame) {
    std::set<uint64_t> seen;
    for (uint64_t run = 4240; run < 4250; ++run)
        for (int64_t g = 0; g < 2000; ++g) EXPECT_TRUE(seen.insert(GameSeed(run, g)).second) << run << " " << g;
    EXPECT_EQ(GameSeed(4242, 0), 4242u);
}

TEST(PlayChecks, CleanRunsPassEveryCheck) {
    PlayOptions options;
    options.games = 120;
    options.seed = 77;
    options.table = 5;
    std::ostringstream out, err;
    EXPECT_EQ(RunPlay(options, out, err), kExitOk) << err.str();
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace spades::sim
