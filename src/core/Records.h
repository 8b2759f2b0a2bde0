#pragma once
// The table's and the player's plain records.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Cards.h"

namespace spades {

// Selects HandData's carry-over constructor; the copy constructor stays a real copy.
struct CarryOverTag {
    explicit CarryOverTag() = default;
};
inline constexpr CarryOverTag kCarryOver{};

// One seat's score record for one hand.
struct HandData {
    int32_t Bid = 0;   // 0 is nil
    int32_t Made = 0;  // tricks taken this hand
    int32_t RoundBags = 0;
    int32_t Bonus = 0;
    int32_t RoundPoints = 0;
    int32_t BagPenalty = 0;
    int32_t TotalBags = 0;    // carried over
    int32_t TotalPoints = 0;  // carried over

    HandData() = default;
    // The next hand's record: only the game totals are kept.
    HandData(CarryOverTag, const HandData& previous)
        : TotalBags(previous.TotalBags), TotalPoints(previous.TotalPoints) {}

    // Scorecard row k: 0 Bid ... 6 TotalBags; anything else TotalPoints.
    int32_t GetIndexValue(int32_t index) const;
    // Bid nil and no trick taken yet: the nil still stands.
    bool isZero() const { return Bid == 0 && Made == 0; }

    friend bool operator==(const HandData&, const HandData&) = default;
};

// One seat's state for one hand.
struct TableUserData {
    int32_t spadeCount = 0;
    bool bid_decide = false;
    bool playerHaveK_1 = false;  // dealt "K-14"
    bool isBidnil = false;       // the bid is a blind nil
    HandData handDetail;
    // Cards still in hand, in sorted-hand order; they point into the shared deck.
    std::vector<SPADESCARD*> player_cards;

    TableUserData() = default;
    // The next hand's seat: totals of the previous hand carried over.
    explicit TableUserData(const HandData& previous) : handDetail(kCarryOver, previous) {}
};

struct TableInfo {
    Varient _varient = Varient::Classic;
    int32_t min_trick = 0;  // lower point limit, e.g. -100
    int32_t max_trick = 0;  // upper point limit, e.g. 100
    int32_t boot_amount = 0;
};

// Tints of the user's hand as RRGGBBAA text.
struct CardColor {
    std::string Normal = "FFFFFFFF";
    std::string NormalDisable = "BABABAFF";
    std::string Selected = "A7FFFFFF";
    std::string Trump = "A7FFBDFF";
};

inline constexpr int64_t kNewPlayerChips = 50000;

// One player's identity and purse: the user or a robot.
struct PlayerInfo {
    int32_t userId = 0;
    std::string username = "guest";
    std::string profileUrl;  // avatar index as decimal text, or a picture file path
    int64_t chip = kNewPlayerChips;
    int64_t highestChip = kNewPlayerChips;

    friend bool operator==(const PlayerInfo&, const PlayerInfo&) = default;
};

// The user's game counters; partner* count every variant but Solo.
struct Statistics {
    int32_t partnerGamePlay = 0;
    int32_t partnerGameWon = 0;
    int32_t partnerGameNil = 0;
    int32_t partnerGameBlindNil = 0;
    int32_t partnerGameNilSuccess = 0;
    int32_t partnerGameBlindNilSuccess = 0;
    int32_t soloGamePlay = 0;
    int32_t soloGameWon = 0;
    int32_t soloGameNil = 0;
    int32_t soloGameNilSuccess = 0;

    int32_t totalPlay() const { return partnerGamePlay + soloGamePlay; }
    int32_t totalWin() const { return partnerGameWon + soloGameWon; }

    friend bool operator==(const Statistics&, const Statistics&) = default;
};

// The robot roster holds each robot behind its own allocation: seats keep PlayerInfo*
// into it while the roster grows, is shuffled and has robots moved to its end, and
// those pointers must stay valid through all of that.
using RobotRoster = std::vector<std::unique_ptr<PlayerInfo>>;

// The local profile (GS.myProfile).
struct PlayersData {
    PlayerInfo myInfo;
    Statistics statistics;
    RobotRoster RoboPlayerDetails;

    PlayersData() = default;
    // A copy is a separate profile: the robots are copied, not shared.
    PlayersData(const PlayersData& other);
    PlayersData& operator=(const PlayersData& other);
    PlayersData(PlayersData&&) noexcept = default;
    PlayersData& operator=(PlayersData&&) noexcept = default;

    PlayerInfo& AddRoboPlayer(PlayerInfo robot);
};

// The cloud saved game's record.
struct SAVEDATA {
    PlayerInfo myInfo;
    Statistics statistics;

    friend bool operator==(const SAVEDATA&, const SAVEDATA&) = default;
};

// One seat for the whole game. `detail` does not own its record: it points at
// GS.myProfile.myInfo for seat 0 and at a roster entry for seats 1..3, so chips
// taken and paid at the table land in the profile or the roster directly. The
// profile must outlive the seats (GS holds both for the run).
struct TablePlayerUIInfo {
    PlayerInfo* detail = nullptr;
    std::string pp;  // sprite key of the seat's picture
};

}  // namespace spades
