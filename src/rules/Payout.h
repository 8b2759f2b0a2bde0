#pragma once
// The settlement of a finished game: who is paid what out of the pot (4 x boot), what
// each seat's result panel shows, and what the user's records gain. Pure arithmetic, so
// the result screen only animates what is decided here.
#include <array>
#include <cstdint>
#include <vector>

#include "core/Cards.h"
#include "core/Records.h"
#include "core/Seats.h"

namespace spades {

// Partnership verdicts, from the user's side.
enum class PartnerVerdict { Draw, UserSideWins, OtherSideWins };

struct GamePayout {
    Varient variant = Varient::Classic;
    int64_t boot = 0;
    std::array<int32_t, kSeatCount> totalPoints{};
    std::array<int64_t, kSeatCount> paid{};         // chips added to each seat's balance
    std::array<int64_t, kSeatCount> shown{};        // each seat's net change: paid less its boot
    std::array<bool, kSeatCount> bold{};            // shown in bold (a winner's amount)
    std::array<bool, kSeatCount> trophy{};          // Solo: first place
    PartnerVerdict verdict = PartnerVerdict::Draw;  // partnership games only
    bool userPaid = false;                          // the user received chips
    bool userWonGame = false;                       // counts as a won game in the statistics
    bool questWin = false;                          // the user's side won a partnership game: WonGame / WonGameChips
    // Level progress = boot * r / 100 with r drawn from this range (once per game).
    int32_t levelPercentMin = 2;
    int32_t levelPercentMax = 4;
    // Robot seats whose roster entries move to the end of the roster, in order.
    std::vector<int> rosterMoves;
};

inline constexpr int32_t kLevelPercentWinMin = 10, kLevelPercentWinMax = 14;
inline constexpr int32_t kLevelPercentLoseMin = 2, kLevelPercentLoseMax = 4;

// Who won, as the payout decides it (spades-sim counts its winners by these too): a
// partnership game from the user's side (seats 0+2 against 1+3), and Solo's first and
// second places (the lower seat first on equal points; second is -1 when none).
PartnerVerdict PartnershipVerdict(const std::array<int32_t, kSeatCount>& totalPoints);
struct SoloPlaces {
    int first = 0;
    int second = -1;
};
SoloPlaces SoloRanking(const std::array<int32_t, kSeatCount>& totalPoints);

GamePayout ComputePayout(Varient variant, int64_t boot, const std::array<int32_t, kSeatCount>& totalPoints);

// Records the user's side of a payout: the won-game counter and the roster order. seats[0]
// is the user's record (profile.myInfo). The chips (paid), level progress and quests are
// the caller's: they go through the wallet and the managers, committed together.
void ApplyPayout(const GamePayout& payout, const std::array<PlayerInfo*, kSeatCount>& seats, PlayersData& profile);

// Moves a robot's roster entry to the end, keeping its allocation (seats point at it).
void MoveRobotToRosterEnd(RobotRoster& roster, const PlayerInfo* robot);

}  // namespace spades
