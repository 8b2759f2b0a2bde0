// spades-sim play: whole games robot against robot, every hand checked as it is played.
#include <array>
#include <charconv>
#include <chrono>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/Config.h"
#include "core/Random.h"
#include "sim/Commands.h"
#include "sim/GameChecker.h"
#include "table/rules/Payout.h"
#include "table/rules/Simulation.h"

namespace spades::sim {
namespace {

// A game that has not ended after this many hands is taken to be stuck.
constexpr std::size_t kMaxHandsPerGame = 10000;

template <class T>
bool ParseNumber(std::string_view text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

struct VariantCount {
    int64_t games = 0;
    int64_t hands = 0;
};

struct PlayStats {
    int64_t games = 0;
    int64_t hands = 0;
    int64_t partnershipGames = 0;
    std::array<int64_t, 2> sideWins{};  // seats 0 and 2, seats 1 and 3
    int64_t draws = 0;
    int64_t soloGames = 0;
    std::array<int64_t, kSeatCount> seatWins{};  // Solo first places
    int64_t nilBids = 0;
    int64_t nilMade = 0;
    int64_t blindNilBids = 0;
    int64_t blindNilMade = 0;
    std::array<VariantCount, kVariantCount> byVariant{};
};

void Count(PlayStats& stats, const GameRecord& game) {
    ++stats.games;
    stats.hands += int64_t(game.hands.size());
    VariantCount& v = stats.byVariant[std::size_t(game.variant)];
    ++v.games;
    v.hands += int64_t(game.hands.size());
    for (const HandRecord& h : game.hands) {
        for (int s = 0; s < kSeatCount; ++s) {
            const HandData& d = h.scored[std::size_t(s)];
            if (d.Bid != 0) continue;
            const bool blind = h.blindNil[std::size_t(s)];
            (blind ? stats.blindNilBids : stats.nilBids) += 1;
            if (d.Made == 0) (blind ? stats.blindNilMade : stats.nilMade) += 1;
        }
    }
    // Settled as the table settles it: the same payout decides who won.
    const HandScores& last = game.hands.back().scored;
    std::array<int32_t, kSeatCount> totals{};
    for (std::size_t s = 0; s < totals.size(); ++s) totals[s] = last[s].TotalPoints;
    if (game.variant == Varient::Solo) {
        ++stats.soloGames;
        ++stats.seatWins[std::size_t(SoloRanking(totals).first)];
    } else {
        ++stats.partnershipGames;
        const PartnerVerdict verdict = PartnershipVerdict(totals);
        if (verdict == PartnerVerdict::Draw)
            ++stats.draws;
        else
            ++stats.sideWins[verdict == PartnerVerdict::UserSideWins ? 0 : 1];
    }
}

std::string Replay(Varient variant, int table, uint64_t seed) {
    return "spades-sim play --games 1 --variant " + std::string(VariantName(variant)) + " --table " +
           std::to_string(table) + " --seed " + std::to_string(seed);
}

}  // namespace

std::optional<PlayOptions> ParsePlayOptions(std::span<const std::string_view> args, std::string& error) {
    PlayOptions o;
    bool haveGames = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) {
                error = std::string(a) + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--json") {
            o.json = true;
        } else if (a == "--games") {
            const auto v = value();
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.games) || o.games < 1) {
                error = "--games needs a whole number of 1 or more, not \"" + std::string(*v) + "\"";
                return std::nullopt;
            }
            haveGames = true;
        } else if (a == "--variant") {
            const auto v = value();
            if (!v) return std::nullopt;
            if (*v == "all") {
                o.variant.reset();
            } else if (auto variant = VariantFromName(*v)) {
                o.variant = *variant;
            } else {
                error = "unknown variant \"" + std::string(*v) + "\" (Classic, Solo, Suicide, Whiz, Mirror, Quick or all)";
                return std::nullopt;
            }
        } else if (a == "--table") {
            const auto v = value();
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.table) || o.table < 0 || o.table >= Config::kTableCount) {
                error = "--table needs a stake index from 0 to 7, not \"" + std::string(*v) + "\"";
                return std::nullopt;
            }
        } else if (a == "--record") {
            const auto v = value();
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--record needs a file name";
                return std::nullopt;
            }
            o.recordPath = std::string(*v);
        } else if (a == "--seed") {
            const auto v = value();
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.seed)) {
                error = "--seed needs a whole number of 0 or more, not \"" + std::string(*v) + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option \"" + std::string(a) + "\"";
            return std::nullopt;
        }
    }
    if (!haveGames) {
        error = "--games N is required";
        return std::nullopt;
    }
    return o;
}

int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    const int32_t minTrick = Config::_MinValues[std::size_t(options.table)];
    const int32_t maxTrick = Config::_MaxValues[std::size_t(options.table)];
    std::array<TableSimulator, kVariantCount> sims = {
        TableSimulator(Varient::Classic, minTrick, maxTrick), TableSimulator(Varient::Solo, minTrick, maxTrick),
        TableSimulator(Varient::Suicide, minTrick, maxTrick), TableSimulator(Varient::Whiz, minTrick, maxTrick),
        TableSimulator(Varient::Mirror, minTrick, maxTrick),  TableSimulator(Varient::Quick, minTrick, maxTrick)};

    std::ofstream recordFile;
    std::optional<HandRecordWriter> recorder;
    if (!options.recordPath.empty()) {
        recordFile.open(options.recordPath, std::ios::out | std::ios::trunc);
        if (!recordFile) {
            err << "spades-sim play: cannot write the record file \"" << options.recordPath << "\"\n";
            return kExitBadInput;
        }
        recorder.emplace(recordFile);
    }

    PlayStats stats;
    GameRecord game;
    game.minTrick = minTrick;
    game.maxTrick = maxTrick;
    game.hands.reserve(64);

    const auto fail = [&](uint64_t seed, int64_t g, const CheckFailure& f) {
        err << "spades-sim play: check failed: " << VariantName(game.variant) << ", table " << options.table << ", seed "
            << seed << " (game " << g + 1 << " of the run), hand " << f.hand + 1 << ": " << f.what
            << "; replay: " << Replay(game.variant, options.table, seed) << "\n";
        return kExitCheckFailed;
    };

    const auto start = std::chrono::steady_clock::now();
    for (int64_t g = 0; g < options.games; ++g) {
        const Varient variant = options.variant ? *options.variant : kAllVariants[std::size_t(g % kVariantCount)];
        // Each game draws from its own seed, so any one of them can be replayed alone.
        const uint64_t seed = options.seed + uint64_t(g);
        Random rng(seed);
        TableSimulator& sim = sims[std::size_t(variant)];
        sim.NewGame();
        game.variant = variant;
        game.hands.clear();
        for (;;) {
            game.hands.emplace_back();
            const bool over = sim.PlayHand(rng, &game.hands.back());
            if (options.tamper) options.tamper(game.hands.back(), g, game.hands.size() - 1);
            if (auto f = CheckHand(game, game.hands.size() - 1)) return fail(seed, g, *f);
            if (recorder) recorder->Write(variant, int(g + 1), int(game.hands.size()), game.hands.back());
            if (over) break;
            if (game.hands.size() >= kMaxHandsPerGame)
                return fail(seed, g, {int(game.hands.size()) - 1, "the game did not end within " + std::to_string(kMaxHandsPerGame) + " hands"});
        }
        if (!GameOverAfter(game, game.hands.size() - 1))
            return fail(seed, g, {int(game.hands.size()) - 1, "the game stopped although no limit was reached"});
        Count(stats, game);
    }
    if (recorder && !recorder->Good()) {
        err << "spades-sim play: writing the record file \"" << options.recordPath << "\" failed\n";
        return kExitBadInput;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double handsPerSecond = seconds > 0 ? double(stats.hands) / seconds : 0.0;
    const double handsPerGame = double(stats.hands) / double(stats.games);

    const std::string blindNote = "only the user bids blind nil; here every seat, seat 0 included, bids by the robot rules";
    if (options.json) {
        nlohmann::ordered_json j;
        j["variant"] = options.variant ? std::string(VariantName(*options.variant)) : std::string("all");
        j["table"] = options.table;
        j["minTrick"] = minTrick;
        j["maxTrick"] = maxTrick;
        j["seed"] = options.seed;
        j["games"] = stats.games;
        j["hands"] = stats.hands;
        j["tricks"] = stats.hands * kTricksPerHand;
        j["handsPerGame"] = handsPerGame;
        j["wins"] = {{"partnershipGames", stats.partnershipGames},
                     {"sides", {{"0+2", stats.sideWins[0]}, {"1+3", stats.sideWins[1]}}},
                     {"draws", stats.draws},
                     {"soloGames", stats.soloGames},
                     {"seats", stats.seatWins}};
        j["nilBids"] = {{"made", stats.nilBids}, {"succeeded", stats.nilMade}};
        j["blindNilBids"] = {{"made", stats.blindNilBids}, {"succeeded", stats.blindNilMade}, {"note", blindNote}};
        nlohmann::ordered_json byVariant = nlohmann::ordered_json::object();
        for (Varient v : kAllVariants) {
            const VariantCount& c = stats.byVariant[std::size_t(v)];
            if (c.games) byVariant[std::string(VariantName(v))] = {{"games", c.games}, {"hands", c.hands}};
        }
        j["byVariant"] = byVariant;
        j["seconds"] = seconds;
        j["handsPerSecond"] = handsPerSecond;
        out << j.dump(2) << "\n";
        return kExitOk;
    }

    std::ostringstream s;
    s << "variant          " << (options.variant ? std::string(VariantName(*options.variant)) : std::string("all")) << "\n";
    s << "table            " << options.table << " (limits " << minTrick << " / " << maxTrick << ")\n";
    s << "seed             " << options.seed << "\n";
    s << "games            " << stats.games << "\n";
    s << "hands            " << stats.hands << "\n";
    s << "tricks           " << stats.hands * kTricksPerHand << "\n";
    s.setf(std::ios::fixed);
    s.precision(2);
    s << "hands per game   " << handsPerGame << "\n";
    if (stats.partnershipGames)
        s << "wins by side     seats 0+2: " << stats.sideWins[0] << ", seats 1+3: " << stats.sideWins[1]
          << ", draws: " << stats.draws << " (of " << stats.partnershipGames << " partnership games)\n";
    if (stats.soloGames)
        s << "wins by seat     " << stats.seatWins[0] << ", " << stats.seatWins[1] << ", " << stats.seatWins[2] << ", "
          << stats.seatWins[3] << " (seats 0 to 3, first place of " << stats.soloGames << " Solo games)\n";
    s << "nil bids         " << stats.nilBids << " made, " << stats.nilMade << " succeeded\n";
    s << "blind nil bids   " << stats.blindNilBids << " made, " << stats.blindNilMade << " succeeded (" << blindNote << ")\n";
    if (!options.variant) {
        for (Varient v : kAllVariants) {
            const VariantCount& c = stats.byVariant[std::size_t(v)];
            if (c.games) s << "  " << VariantName(v) << ": " << c.games << " games, " << c.hands << " hands\n";
        }
    }
    s.precision(0);
    s << "hands per second " << handsPerSecond << " (" << seconds * 1000.0 << " ms)\n";
    out << s.str();
    return kExitOk;
}

}  // namespace spades::sim
