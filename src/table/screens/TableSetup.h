#pragma once
// Choosing a table: the boot and limits from the stake tables, the user and three robots
// seated, and the table scene opened after a short pause.
#include <optional>
#include <string>
#include <vector>

#include "app/engine/Routine.h"
#include "core/Cards.h"
#include "core/Random.h"
#include "core/Records.h"
#include "rules/ExpertRobot.h"
#include "rules/RuleSet.h"

namespace spades {

class GS;
class Engine;
struct SavedTable;

namespace SetupTiming {
inline constexpr double kLoadMin = 0.5, kLoadMax = 0.7;  // real time before "Play" opens
}
inline constexpr int kRobotSeatCount = 3;
inline constexpr int64_t kRobotEligibleBoots = 5;  // a robot needs more than 5 x boot chips

// New table with newly drawn robots; the variant is already in gs._tableInfo._varient.
// Indexes outside 0..7 are clamped (and logged). `robots`: who plays the robot seats; when
// not given, the "robots" setting decides. `rules`: the table's house rules (only the private
// table passes any).
void LoadGameWithTableInfo(GS& gs, int betIndex, int minIndex, int maxIndex,
                           std::optional<RobotKind> robots = std::nullopt, const RuleSet& rules = {});
// Same players again: boot and both limits from one index; a robot whose balance no longer
// covers the boot gives its seat to one drawn from the roster as the set-up draws them. The
// robots' kind and the house rules stay as they were.
void LoadGameWithExistingTableInfo(GS& gs, int index, std::vector<TablePlayerUIInfo> players);
// The saved game at its table again: its stake, its robots (back in the roster with the
// balances they had) and the user, then "Play", which continues it instead of dealing.
void ContinueSavedTable(GS& gs, const SavedTable& saved);
// Waits 0.5 to 0.7 s of real time, then opens "Play".
Routine LoadPlayScene(GS& gs);
// `spades --table VARIANT:INDEX`: the table without the lobby, when the balance covers its
// boot. Otherwise nothing starts, nothing is paid, and `why` says why.
bool StartTableDirect(GS& gs, Varient variant, int stakeIndex, std::string* why = nullptr);

// The seating of steps 3 and 4, on its own for tests: seat 0 is the user; three robots
// from the roster (grown by addRobots until three qualify), pictures drawn from the
// avatars but the last.
bool IsRobotEligible(const PlayerInfo& robot, int64_t boot, const std::vector<TablePlayerUIInfo>& seated);
void SeatPlayers(GS& gs, Random& rng);
// The first eligible robot of the roster for a free seat, with its picture.
TablePlayerUIInfo EligibleRobotSeat(const GS& gs, Random& rng);
// Seats 1 to 3 whose robot cannot pay the boot get an eligible robot instead (the roster
// grows when none is left).
void ReplaceRobotsShortOfBoot(GS& gs, Random& rng);

}  // namespace spades
