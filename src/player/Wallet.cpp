/*
 * Moves chips in the profile's memory and writes the result to the store once per event. A Change
 * raises depth_ when it opens and lowers it when it commits; the one that brings it back to zero
 * runs Flush(), which stages the profile, runs the staged rows and saves. Wallet's own Credit,
 * Debit and Commit open such a change themselves, so calling them inside an open one just nests.
 */
#include "player/Wallet.h"

#include <algorithm>
#include <string>

#include "app/platform/PrefsStore.h"
#include "core/Log.h"
#include "player/GS.h"
#include "player/LevelManager.h"

namespace spades {

const ChipRule& RuleOf(ChipReason reason) {
    for (const ChipRule& rule : kChipRules)
        if (rule.reason == reason) return rule;
    return kChipRules.front();  // every reason has its row; the table test holds them all
}

Wallet::Wallet(GS& gs) : gs_(gs) {}

Wallet::Change::Change(Wallet& wallet) : wallet_(&wallet) { ++wallet.depth_; }

// The moved-to change takes over the count already held in depth_. Clearing the source stops its
// destructor from lowering that count a second time.
Wallet::Change::Change(Change&& other) noexcept : wallet_(other.wallet_) { other.wallet_ = nullptr; }

Wallet::Change::~Change() {
    if (wallet_) Commit();
}

Wallet::Change Wallet::Begin() { return Change(*this); }

int64_t Wallet::Balance() const { return gs_.myProfile.myInfo.chip; }

int64_t Wallet::Change::Credit(ChipReason reason, int64_t amount) {
    if (!wallet_) return 0;
    const ChipRule& rule = RuleOf(reason);
    if (amount < 0 || rule.debit) {
        Log::Error(std::string("Wallet: a credit of ") + std::to_string(amount) + " for " + rule.name + " is refused");
        return 0;
    }
    PlayerInfo& me = wallet_->gs_.myProfile.myInfo;
    // Brought into range first, so kLimit - me.chip below is never negative. Comparing the amount
    // with that room also avoids a sum that could overflow: 30 below the limit, a credit of 50
    // adds 30 and warns about 20.
    me.chip = std::clamp<int64_t>(me.chip, 0, kLimit);
    const int64_t credited = std::min(amount, kLimit - me.chip);
    if (credited < amount)
        Log::Warning(std::string("Wallet: the balance is at its limit; ") + std::to_string(amount - credited) +
                     " chips of the " + rule.name + " are not credited");
    me.chip += credited;
    me.highestChip = std::clamp<int64_t>(std::max(me.highestChip, me.chip), 0, kLimit);
    // The share is taken from the amount asked for, even when the limit cut the credit, and rounds
    // down: 5% of 50 is 2.
    if (rule.levelPercent > 0) wallet_->ApplyLevelChips(amount * rule.levelPercent / 100);
    return credited;
}

bool Wallet::Change::Debit(ChipReason reason, int64_t amount) {
    if (!wallet_) return false;
    const ChipRule& rule = RuleOf(reason);
    PlayerInfo& me = wallet_->gs_.myProfile.myInfo;
    // All or nothing: past this test the amount lies between 0 and the balance, so the subtraction
    // cannot go below zero.
    if (amount < 0 || !rule.debit || amount > me.chip) {
        Log::Error(std::string("Wallet: a debit of ") + std::to_string(amount) + " for " + rule.name +
                   " is refused (balance " + std::to_string(me.chip) + ")");
        return false;
    }
    me.chip -= amount;
    if (rule.levelPercent > 0) wallet_->ApplyLevelChips(amount * rule.levelPercent / 100);
    return true;
}

void Wallet::Change::Seat(ChipReason reason, PlayerInfo* seat, int64_t delta) {
    if (!wallet_ || !seat) return;
    // The user is recognised by address, so the seat must point at the profile's own record; a
    // copy of it would be handled as a robot. The reason must suit the sign of delta, since Debit
    // and Credit refuse a rule of the other kind.
    if (seat != &wallet_->gs_.myProfile.myInfo)
        MoveRobotChips(*seat, delta);
    else if (delta < 0)
        Debit(reason, -delta);
    else
        Credit(reason, delta);
}

void Wallet::Change::AddLevelChips(int64_t levelChips) {
    if (wallet_ && levelChips > 0) wallet_->ApplyLevelChips(levelChips);
}

void Wallet::Change::Restore(int64_t chip, int64_t highestChip) {
    if (!wallet_) return;
    PlayerInfo& me = wallet_->gs_.myProfile.myInfo;
    const int64_t held = std::clamp<int64_t>(chip, 0, kLimit);
    if (held != chip)
        Log::Warning("Wallet: a restored balance of " + std::to_string(chip) + " is outside 0.." +
                     std::to_string(kLimit) + "; it counts as " + std::to_string(held));
    me.chip = held;
    // The highest balance is replaced, not merged with the local one, and never ends below the
    // balance: restoring 500 with a highest of 300 stores 500 for both.
    me.highestChip = std::clamp<int64_t>(std::max(highestChip, held), 0, kLimit);
}

// The callback runs at the outermost commit, so whatever it captures must live until then. An
// empty one is dropped, which lets Wallet::Commit() be called without rows.
void Wallet::Change::Stage(std::function<void(PrefsStore&)> rows) {
    if (wallet_ && rows) wallet_->staged_.push_back(std::move(rows));
}

bool Wallet::Change::Commit() {
    Wallet* w = wallet_;
    if (!w) return false;
    // Detached before anything else, so a second Commit() returns false and the destructor does
    // nothing.
    wallet_ = nullptr;
    if (--w->depth_ > 0) return true;  // the outer change commits it all
    return w->Flush();
}

void Wallet::ApplyLevelChips(int64_t levelChips) {
    if (levelChips <= 0) return;
    if (levels_)
        levels_->UpdateLevelChips(levelChips);
    else
        gs_.CurrentLevelChips = std::min(gs_.CurrentLevelChips + levelChips, kLimit);
}

bool Wallet::Flush() {
    std::vector<std::function<void(PrefsStore&)>> rows;
    // Swapped out before the loop, so a row that stages another cannot alter the vector being
    // walked; the new one waits for the next flush.
    rows.swap(staged_);
    gs_.StageProfile();
    for (auto& write : rows) write(gs_.prefs);
    const bool saved = gs_.prefs.Save();
    if (saved) ++commits_;
    // Said once when saving starts failing (a full disk fails every frame's save) and once
    // when it works again.
    if (!saved && !saveFailing_)
        Log::Warning("The profile could not be saved; it is kept in memory and saved again later");
    else if (saved && saveFailing_)
        Log::Message("The profile is saved again");
    saveFailing_ = !saved;
    return saved;
}

int64_t Wallet::Credit(ChipReason reason, int64_t amount) {
    Change change = Begin();
    const int64_t credited = change.Credit(reason, amount);
    change.Commit();
    return credited;
}

bool Wallet::Debit(ChipReason reason, int64_t amount) {
    Change change = Begin();
    const bool taken = change.Debit(reason, amount);
    change.Commit();
    return taken;
}

bool Wallet::Commit(std::function<void(PrefsStore&)> rows) {
    Change change = Begin();
    change.Stage(std::move(rows));
    return change.Commit();
}

void Wallet::MoveRobotChips(PlayerInfo& robot, int64_t delta) {
    // Clamping delta before the addition keeps the sum small for a balance already in range. A
    // robot holding 30 that loses 50 ends at 0.
    robot.chip = std::clamp<int64_t>(robot.chip + std::clamp<int64_t>(delta, -kLimit, kLimit), 0, kLimit);
}

}  // namespace spades
