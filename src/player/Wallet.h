#pragma once
// The one owner of the user's chips. Every credit and debit of the profile passes here: it
// applies the reason's level-chip share, keeps the balance inside what the loader accepts,
// follows the highest balance, and commits the balance with everything the same event
// changed (counters, quests, level progress, rows of other records) in one store transaction.
//
// An event is a Change: Begin() opens it, its Credit/Debit/AddLevelChips/Stage calls change
// the profile in memory, Commit() writes it all in one flush. While a change is open, any
// save asked for on the way (a quest update saving its lists, GS::SaveData) waits for that
// commit, so a kill leaves the store from before the event or from after it, never between.
// Changes nest: only the outermost commits.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/Config.h"
#include "core/Records.h"
#include "core/Seats.h"

namespace spades {

class GS;
class LevelManager;
class PrefsStore;

enum class ChipReason {
    Boot,            // a game's stake, taken as its first hand is dealt
    Payout,          // a game's result
    TimerBonus,      // the lobby's timer bonus, with the coin flight
    Wheel,           // the daily wheel's prize and day bonus
    VideoReward,     // the daily wheel's video bonus
    FreeChips,       // the free-chips popup's video
    QuestClaim,      // a claimed quest's bonus
    LevelUpCollect,  // the level-up screen's bonus
    AvatarPurchase,  // an avatar bought with chips
    CloudRestore,    // the cloud's profile taken over the local one
};

// How much level progress a movement of chips brings.
struct ChipRule {
    ChipReason reason;
    const char* name;  // for log lines
    bool debit;
    // Level chips = amount x levelPercent / 100 (whole numbers). A game's result earns its
    // own share of the boot instead (ownLevelShare), won or lost, and states it with AddLevelChips.
    int32_t levelPercent;
    bool ownLevelShare;
};

inline constexpr std::array<ChipRule, 10> kChipRules = {{
    {ChipReason::Boot, "boot", true, 0, false},
    {ChipReason::Payout, "payout", false, 0, true},
    {ChipReason::TimerBonus, "timer bonus", false, 5, false},
    {ChipReason::Wheel, "daily wheel", false, 0, false},
    {ChipReason::VideoReward, "video bonus", false, 0, false},
    {ChipReason::FreeChips, "free chips", false, 0, false},
    {ChipReason::QuestClaim, "quest claim", false, 5, false},
    {ChipReason::LevelUpCollect, "level-up bonus", false, 0, false},
    {ChipReason::AvatarPurchase, "avatar purchase", true, 5, false},
    {ChipReason::CloudRestore, "cloud restore", false, 0, false},
}};

const ChipRule& RuleOf(ChipReason reason);

class Wallet {
public:
    // The balance may never leave [0, kLimit]: the loader refuses anything else.
    static constexpr int64_t kLimit = Config::kChipLimit;

    explicit Wallet(GS& gs);
    Wallet(const Wallet&) = delete;
    Wallet& operator=(const Wallet&) = delete;

    // Level chips go through the level manager (which raises the level and queues its
    // screen) while one is connected; without one they go straight onto the progress.
    void ConnectLevels(LevelManager* levels) { levels_ = levels; }

    class Change {
    public:
        Change(Change&& other) noexcept;
        Change& operator=(Change&&) = delete;
        Change(const Change&) = delete;
        // A change left without Commit() is committed here, so no early return keeps the
        // profile's saves held.
        ~Change();

        // Adds `amount` (0 or more) to the balance, up to the limit; returns what was credited.
        int64_t Credit(ChipReason reason, int64_t amount);
        // Takes `amount` when the balance holds it; false (and nothing taken) otherwise.
        bool Debit(ChipReason reason, int64_t amount);
        // A seat's chips at the table: the user's record through Credit/Debit, a robot's
        // beside it (MoveRobotChips). delta < 0 takes, > 0 pays.
        void Seat(ChipReason reason, PlayerInfo* seat, int64_t delta);
        // A game's own level share (its result's boot x r / 100).
        void AddLevelChips(int64_t levelChips);
        // The balance and highest balance of a restored profile, held inside the limit.
        void Restore(int64_t chip, int64_t highestChip);
        // Rows of another record that belong to this event (a game in progress, a wheel's
        // drawn prize): written into the same transaction, just before it commits.
        void Stage(std::function<void(PrefsStore&)> rows);
        // Writes the whole profile and the staged rows in one flush (the outermost change
        // only). Returns whether it reached the store's disk.
        bool Commit();

    private:
        friend class Wallet;
        explicit Change(Wallet& wallet);
        Wallet* wallet_;
    };

    // Opens one event. Everything changed before its Commit() reaches the store together.
    [[nodiscard]] Change Begin();
    // One movement that is a whole event by itself.
    int64_t Credit(ChipReason reason, int64_t amount);
    bool Debit(ChipReason reason, int64_t amount);
    // A commit of what is held in memory now, with rows of another record (a safe point
    // without chips).
    bool Commit(std::function<void(PrefsStore&)> rows = {});

    // A robot seat's chips. Robots are drawn anew every launch and never stored, so this
    // commits nothing; it keeps their balances inside the same range.
    static void MoveRobotChips(PlayerInfo& robot, int64_t delta);

    int64_t Balance() const;
    // A change is open: saves wait for its commit.
    bool Holding() const { return depth_ > 0; }
    // Commits that reached the store.
    int commits() const { return commits_; }

private:
    void ApplyLevelChips(int64_t levelChips);
    bool Flush();

    GS& gs_;
    LevelManager* levels_ = nullptr;
    int depth_ = 0;
    std::vector<std::function<void(PrefsStore&)>> staged_;
    int commits_ = 0;
    bool saveFailing_ = false;  // said once per run of failed saves
};

}  // namespace spades
