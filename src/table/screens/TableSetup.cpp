/*
 * Fills gs with a table's stake, rules and seats, then opens "Play" after a short pause. A new
 * table, a rematch with the same players and a continued game differ in where those values come
 * from, but end in the same delayed load. Seating works on one shared list, gs._playersUIInfo: the
 * eligibility and picture checks read who already sits there, so seats are filled one after
 * another and the boot must be set before them. A seat points at its robot's entry in the
 * profile's roster instead of holding a copy. The new-table path does not set the variant, so that
 * must be in gs beforehand.
 */
#include "table/screens/TableSetup.h"

#include <algorithm>
#include <string>

#include "app/engine/Engine.h"
#include "app/engine/SceneFind.h"
#include "core/Config.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "player/GS.h"
#include "player/SavedTable.h"
#include "ui/Preloader.h"

namespace spades {

namespace {
// An index outside the tables is logged under the name in `what` and pulled to the nearest end: -1
// gives 0, and kTableCount gives kTableCount - 1. The callers can then index the Config arrays
// directly.
int ClampIndex(int index, const char* what) {
    if (index >= 0 && index < Config::kTableCount) return index;
    Log::Warning(std::string("Table ") + what + " index out of range: " + std::to_string(index));
    return std::clamp(index, 0, Config::kTableCount - 1);
}

// The routine runs on the GS node and keeps a reference to gs through the pause, so gs must
// outlive it.
void StartLoadPlayScene(GS& gs) { gs.node().StartRoutine(LoadPlayScene(gs)); }
}  // namespace

bool IsRobotEligible(const PlayerInfo& robot, int64_t boot, const std::vector<TablePlayerUIInfo>& seated) {
    // Strictly more than five boots: at a boot of 100, a robot with 500 chips is refused and one
    // with 501 passes.
    if (robot.chip <= kRobotEligibleBoots * boot) return false;
    return std::none_of(seated.begin(), seated.end(),
                        [&](const TablePlayerUIInfo& s) { return s.detail && s.detail->userId == robot.userId; });
}

// Takes the first match in roster order, so chance enters through the caller's shuffle. With no
// eligible robot the seat comes back with a null detail, which is why both callers make sure of
// one first.
TablePlayerUIInfo EligibleRobotSeat(const GS& gs, Random& rng) {
    const int64_t boot = gs._tableInfo.boot_amount;
    const auto& roster = gs.myProfile.RoboPlayerDetails;
    auto it = std::find_if(roster.begin(), roster.end(),
                           [&](const auto& r) { return IsRobotEligible(*r, boot, gs._playersUIInfo); });
    // The last avatar is never drawn for a robot.
    const std::vector<std::string>& avatars = gs.AvatarList;
    // Six avatars give a last index of 4; a single avatar gives 0, so the index stays valid.
    const int last = std::max(0, int(avatars.size()) - 2);
    if (avatars.empty()) return {it == roster.end() ? nullptr : it->get(), std::string()};
    int drawn = RandomRange(0, last, rng);
    // No two seats with one face: a picture already at the table moves the draw on to the next free one.
    const auto taken = [&](int i) {
        return std::any_of(gs._playersUIInfo.begin(), gs._playersUIInfo.end(),
                           [&](const TablePlayerUIInfo& s) { return s.pp == avatars[std::size_t(i)]; });
    };
    // Steps forward with wrap-around, so with last at 4 a taken 4 moves on to 0. After last + 1
    // steps every candidate has been tried and the index is back at the first draw, so a face
    // repeats only when all are taken.
    for (int step = 0; step <= last && taken(drawn); ++step) drawn = drawn == last ? 0 : drawn + 1;
    return {it == roster.end() ? nullptr : it->get(), avatars[std::size_t(drawn)]};
}

void SeatPlayers(GS& gs, Random& rng) {
    const int64_t boot = gs._tableInfo.boot_amount;
    auto& roster = gs.myProfile.RoboPlayerDetails;
    // Each round starts over with an empty list and a fresh shuffle, because a robot added at the
    // end of the round before must be counted too. The user is seated before the count, as
    // eligibility also compares ids with the seats.
    for (;;) {
        gs._playersUIInfo.clear();
        Shuffle(roster, rng);
        gs._playersUIInfo.push_back({&gs.myProfile.myInfo, gs.userProfileSprite});
        const auto eligible = std::count_if(
            roster.begin(), roster.end(), [&](const auto& r) { return IsRobotEligible(*r, boot, gs._playersUIInfo); });
        if (eligible >= kRobotSeatCount) break;
        gs.AddRobot(gs.myProfile);
    }
    // One at a time: each robot pushed here is what keeps the next call from choosing it, or its
    // picture, again.
    for (int k = 0; k < kRobotSeatCount; ++k) gs._playersUIInfo.push_back(EligibleRobotSeat(gs, rng));
}

void ReplaceRobotsShortOfBoot(GS& gs, Random& rng) {
    const int64_t boot = gs._tableInfo.boot_amount;
    const auto& roster = gs.myProfile.RoboPlayerDetails;
    // Starts at 1, as seat 0 is the user. Staying takes only the boot itself, while a newcomer
    // needs more than five: at a boot of 100, a seated robot with 150 chips stays but could not be
    // drawn.
    for (std::size_t s = 1; s < gs._playersUIInfo.size(); ++s) {
        const PlayerInfo* robot = gs._playersUIInfo[s].detail;
        if (robot && robot->chip >= boot) continue;
        while (std::none_of(roster.begin(), roster.end(),
                            [&](const auto& r) { return IsRobotEligible(*r, boot, gs._playersUIInfo); }))
            gs.AddRobot(gs.myProfile);
        // The outgoing robot is still listed while its successor is chosen, so its picture counts
        // as taken as well.
        gs._playersUIInfo[s] = EligibleRobotSeat(gs, rng);
    }
}

void LoadGameWithTableInfo(GS& gs, int betIndex, int minIndex, int maxIndex, std::optional<RobotKind> robots,
                           const RuleSet& rules) {
    // Settled before the stake, rules and seats below are written, so leaving the old game works
    // on gs as it stood on entry.
    if (HasSavedTable(gs.prefs)) {
        // A new table over a waiting game: that game is left, as its leave button would.
        Log::Warning("A new table opens while a saved game waits; the saved game counts as left");
        LeaveGameMidway(gs);
    }
    if (auto* busy = FindInCurrent<Preloader>(gs.engine.Scenes())) busy->PreloaderOnOff(true);
    gs.tableRobots = robots ? *robots : gs.RobotsSetting();
    gs.tableRules = rules;
    gs._tableInfo.boot_amount = Config::_BetValues[std::size_t(ClampIndex(betIndex, "bet"))];
    gs._tableInfo.min_trick = Config::_MinValues[std::size_t(ClampIndex(minIndex, "min"))];
    gs._tableInfo.max_trick = Config::_MaxValues[std::size_t(ClampIndex(maxIndex, "max"))];
    // Needs boot_amount from above, since the robots are chosen by it.
    SeatPlayers(gs, Random::Global());
    StartLoadPlayScene(gs);
}

void LoadGameWithExistingTableInfo(GS& gs, int index, std::vector<TablePlayerUIInfo> players) {
    if (auto* busy = FindInCurrent<Preloader>(gs.engine.Scenes())) busy->PreloaderOnOff(true);
    const std::size_t i = std::size_t(ClampIndex(index, "table"));
    gs._tableInfo.boot_amount = Config::_BetValues[i];
    gs._tableInfo.max_trick = Config::_MaxValues[i];
    gs._tableInfo.min_trick = Config::_MinValues[i];
    gs._playersUIInfo = std::move(players);
    // Comes after both the new boot and the moved-in players, as it reads the two from gs.
    ReplaceRobotsShortOfBoot(gs, Random::Global());
    StartLoadPlayScene(gs);
}

void ContinueSavedTable(GS& gs, const SavedTable& saved) {
    if (auto* busy = FindInCurrent<Preloader>(gs.engine.Scenes())) busy->PreloaderOnOff(true);
    gs._tableInfo = saved.table;
    gs.tableRobots = saved.robots;
    gs.tableRules = saved.rules;
    gs._playersUIInfo.clear();
    gs._playersUIInfo.push_back({&gs.myProfile.myInfo, gs.userProfileSprite});
    auto& roster = gs.myProfile.RoboPlayerDetails;
    for (std::size_t s = 1; s < saved.seats.size(); ++s) {
        const PlayerInfo& robot = saved.seats[s].player;
        // A robot still in the roster is overwritten in place, which restores its saved balance
        // without a second entry under the same id. One that is gone is added again. Either way
        // the seat points into the roster, not into `saved`.
        auto it = std::find_if(roster.begin(), roster.end(), [&](const auto& r) { return r->userId == robot.userId; });
        PlayerInfo* seat = nullptr;
        if (it != roster.end()) {
            **it = robot;
            seat = it->get();
        } else {
            seat = &gs.myProfile.AddRoboPlayer(robot);
        }
        gs._playersUIInfo.push_back({seat, saved.seats[s].picture});
    }
    // A copy of its own, because "Play" opens only after the pause, when the caller's `saved` may
    // be gone.
    gs.tableToResume = std::make_shared<const SavedTable>(saved);
    StartLoadPlayScene(gs);
}

Routine LoadPlayScene(GS& gs) {
    co_await WaitSecondsRealtime(RandomReal(SetupTiming::kLoadMin, SetupTiming::kLoadMax));
    gs.LoadNextScene("Play");
}

bool StartTableDirect(GS& gs, Varient variant, int stakeIndex, std::string* why) {
    // Clamped here as in LoadGameWithTableInfo, so the boot checked against the balance is the one
    // the table gets. A balance equal to the boot is enough.
    const int64_t boot = Config::_BetValues[std::size_t(ClampIndex(stakeIndex, "bet"))];
    const int64_t balance = gs.myProfile.myInfo.chip;
    // The lobby never opens a table whose boot the balance does not cover; neither does this.
    if (balance < boot) {
        const std::string text = "the boot of " + FormatNumber(boot) + " chips is more than the balance of " +
                                 FormatNumber(balance) + " chips";
        Log::Warning("Table not opened: " + text);
        if (why) *why = text;
        return false;
    }
    gs._tableInfo._varient = variant;
    LoadGameWithTableInfo(gs, stakeIndex, stakeIndex, stakeIndex);
    return true;
}

}  // namespace spades
