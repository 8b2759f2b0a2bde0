#pragma once
// The rules questions of spades-sim: JSON object in, answer out. Input that is not such
// an object gets one line on `err` and exit code 2.
#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "core/Cards.h"
#include "rules/Simulation.h"

namespace spades::sim {

inline constexpr int kExitOk = 0;
inline constexpr int kExitCheckFailed = 1;
inline constexpr int kExitBadInput = 2;

// {"variant", "seat", "hands": [4 lists of names], "bids", "made", "trick": [{"seat","card"}],
//  "spadesBroken" (optional), "seed" (optional), "rules" (optional)} -> the card the robot plays.
int RunRobotCard(std::string_view input, std::ostream& out, std::ostream& err);
// {"variant", "seat", "hands": [4 x 13 names], "bids": [int or null x 4], "seed", "rules" (optional)}
// -> the bid.
int RunRobotBid(std::string_view input, std::ostream& out, std::ostream& err);
// {"hand": [13 names], "seed" or "draws": [13 values 1..9]} -> the hand evaluation.
int RunEvaluate(std::string_view input, std::ostream& out, std::ostream& err);
// {"variant", "bids", "made", "blindNil", "totalBags", "totalPoints", "minTrick", "maxTrick",
//  "rules" (optional house rules)} -> {"hands": [4 HandData], "gameOver": bool}.
int RunScore(std::string_view input, std::ostream& out, std::ostream& err);

// Record lines (`--record` of spades-sim play or of the game), one hand a line -> every hand
// checked as play checks it, by the rules its line names: the deal, the bids, each card, each
// trick and every score from the totals before. Limits are not in the record, so the end of a
// game is not checked (Quick: one hand a game). A fault: one line on `err`, exit code 1; a
// line that is not a record: exit code 2.
int RunCheck(std::istream& in, std::ostream& out, std::ostream& err);

// The saved game's bytes -> {"myInfo", "statistics"} as JSON; a file that is not a saved
// game gets one line on `err` with the reason and exit code 2.
int RunSaveDecode(std::span<const uint8_t> bytes, std::ostream& out, std::ostream& err);
// That JSON (every field required; "library" optional) -> the saved game's bytes on `out`.
int RunSaveEncode(std::string_view input, std::ostream& out, std::ostream& err);

struct PlayOptions {
    int64_t games = 0;
    std::optional<Varient> variant;  // empty: all six in turn
    int table = 0;
    uint64_t seed = 1;
    bool json = false;
    std::string recordPath;  // --record FILE: one record line per hand
    std::string rulesPath;   // --rules FILE: the house rules every game is played by
    RuleSet rules;
    // Who plays each seat; a run that names them (--robots) also prints the tournament.
    std::array<RobotKind, kSeatCount> robots{};
    bool tournament = false;
    int threads = 0;  // 0: one per core; the results are the same for any count
    // Tests only: changes a hand's record after it is played and before it is checked,
    // to see a failed check reported (game index in the run, hand index in the game).
    std::function<void(HandRecord&, int64_t game, std::size_t hand)> tamper;
};
// The seed game `game` of a run with --seed `runSeed` is played on: the run's seed itself for
// its first game (so one game replays as --games 1 --seed of that game), after it the two
// mixed, so runs with nearby seeds share no game.
uint64_t GameSeed(uint64_t runSeed, int64_t game);
// Parses the arguments after "play"; nullopt with `error` set on a bad one.
std::optional<PlayOptions> ParsePlayOptions(std::span<const std::string_view> args, std::string& error);
int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& err);

struct AnalyseOptions {
    std::string recordPath;
    int seat = 0;
    int samples = 48;  // deals per card; the bid gets ten times as many playouts
};
// Parses the arguments after "analyse"; nullopt with `error` set on a bad one.
std::optional<AnalyseOptions> ParseAnalyseOptions(std::span<const std::string_view> args, std::string& error);
// One JSON line per hand of the record file: the seat's bid and cards, each with every
// legal choice's expected tricks and points. A line that is not a record is named on
// `err` and the run ends with exit code 2 after the other hands.
int RunAnalyse(const AnalyseOptions& options, std::ostream& out, std::ostream& err);

}  // namespace spades::sim
