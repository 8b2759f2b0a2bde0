/*
 * Works out how the pot of a finished game is shared and records the user's side of it.
 * ComputePayout puts the inputs into a GamePayout, lets the solo or partnership helper fill it in,
 * and finally sets every seat's shown amount from what it was paid. The verdict and ranking
 * functions need only the point totals, so they can be used without a payout. ApplyPayout is a
 * separate, later step that takes the finished result and changes the profile.
 */
#include "rules/Payout.h"

#include <algorithm>
#include <functional>

#include "core/Log.h"

namespace spades {

namespace {

GamePayout PartnershipPayout(GamePayout p) {
    const int64_t boot = p.boot;
    p.verdict = PartnershipVerdict(p.totalPoints);
    if (p.verdict == PartnerVerdict::Draw) {
        p.paid = {boot, boot, boot, boot};
        p.shown = {boot, boot, boot, boot};
        // A draw earns the winner's level range, but userWonGame and questWin stay false, so it is
        // not counted as a win.
        p.userPaid = true;
        p.levelPercentMin = kLevelPercentWinMin;
        p.levelPercentMax = kLevelPercentWinMax;
        // The user's side is settled first (its robot partner), then seats 1 and 3.
        p.rosterMoves = {2, 1, 3};
        return p;
    }
    const bool userWins = p.verdict == PartnerVerdict::UserSideWins;
    // Doubles as the parity of the winning seats: 0 picks seats 0 and 2, 1 picks seats 1 and 3.
    const int winner = userWins ? 0 : 1;
    for (int s = 0; s < kSeatCount; ++s) {
        const bool onWinningSide = s % 2 == winner;
        p.paid[s] = onWinningSide ? 2 * boot : 0;
        p.shown[s] = onWinningSide ? 2 * boot : -boot;
        p.bold[s] = onWinningSide;
    }
    p.userPaid = userWins;
    p.userWonGame = userWins;
    p.questWin = userWins;
    p.levelPercentMin = userWins ? kLevelPercentWinMin : kLevelPercentLoseMin;
    p.levelPercentMax = userWins ? kLevelPercentWinMax : kLevelPercentLoseMax;
    p.rosterMoves = userWins ? std::vector<int>{2} : std::vector<int>{1, 3};
    return p;
}

// First place takes three boots and second one, which together make up the pot of four. The user's
// own seat 0 is kept out of rosterMoves, since it has no robot to move.
GamePayout SoloPayout(GamePayout p) {
    const int64_t boot = p.boot;
    const auto [first, second] = SoloRanking(p.totalPoints);
    for (int s = 0; s < kSeatCount; ++s) p.shown[s] = -boot;
    p.trophy[first] = true;
    p.paid[first] = 3 * boot;
    p.shown[first] = 3 * boot;
    p.bold[first] = true;
    if (first != 0) p.rosterMoves.push_back(first);
    if (second >= 0) {
        p.paid[second] = boot;
        p.shown[second] = boot;
        p.bold[second] = true;
        if (second != 0) p.rosterMoves.push_back(second);
    }
    // Second place is paid too, so with a boot above zero a user who comes second also counts as
    // having won.
    p.userPaid = p.paid[0] > 0;
    p.userWonGame = p.userPaid;
    p.levelPercentMin = p.userPaid ? kLevelPercentWinMin : kLevelPercentLoseMin;
    p.levelPercentMax = p.userPaid ? kLevelPercentWinMax : kLevelPercentLoseMax;
    return p;
}

}  // namespace

PartnerVerdict PartnershipVerdict(const std::array<int32_t, kSeatCount>& totalPoints) {
    // Only seats 0 and 1 are read, so each must carry its side's total.
    const int32_t user = totalPoints[0], other = totalPoints[1];
    if (user == other) return PartnerVerdict::Draw;
    return user > other ? PartnerVerdict::UserSideWins : PartnerVerdict::OtherSideWins;
}

// Sorts a copy, because the seat numbers are found by looking the values up in the original order.
// Totals of 50, 80, 80, 20 sort to 80, 80, 50, 20: first is seat 1, second seat 2.
SoloPlaces SoloRanking(const std::array<int32_t, kSeatCount>& totalPoints) {
    std::array<int32_t, kSeatCount> ranking = totalPoints;
    std::sort(ranking.begin(), ranking.end(), std::greater<>());
    SoloPlaces places;
    while (places.first < kSeatCount - 1 && totalPoints[std::size_t(places.first)] != ranking[0]) ++places.first;
    for (int s = 0; s < kSeatCount; ++s) {
        // Skipping the first place matters on a tie, where the same seat would otherwise match
        // again.
        if (s != places.first && totalPoints[std::size_t(s)] == ranking[1]) {
            places.second = s;
            break;
        }
    }
    return places;
}

GamePayout ComputePayout(Varient variant, int64_t boot, const std::array<int32_t, kSeatCount>& totalPoints) {
    GamePayout p;
    p.variant = variant;
    p.boot = boot;
    p.totalPoints = totalPoints;
    // The helpers read boot and totalPoints from p, so those are set before this call.
    p = variant == Varient::Solo ? SoloPayout(std::move(p)) : PartnershipPayout(std::move(p));
    // Every seat put its boot in: each panel shows what the game changed, the same way for
    // winners and losers (a stake only paid back is no gain).
    for (int s = 0; s < kSeatCount; ++s) p.shown[std::size_t(s)] = p.paid[std::size_t(s)] - boot;
    return p;
}

void MoveRobotToRosterEnd(RobotRoster& roster, const PlayerInfo* robot) {
    auto it = std::find_if(roster.begin(), roster.end(), [&](const auto& entry) { return entry.get() == robot; });
    if (it == roster.end()) return;  // a seat whose robot is no longer listed keeps its record as is
    // Shifts the later entries forward by one and keeps their order: A, B, C, D with B moved
    // becomes A, C, D, B.
    std::rotate(it, it + 1, roster.end());
}

void ApplyPayout(const GamePayout& payout, const std::array<PlayerInfo*, kSeatCount>& seats, PlayersData& profile) {
    for (int s = 0; s < kSeatCount; ++s)
        if (!seats[s]) Log::Error("payout: seat " + std::to_string(s) + " has no player");
    // The order decides the final roster: with moves 1 then 3, seat 3's robot ends up last.
    for (int seat : payout.rosterMoves)
        if (seats[seat]) MoveRobotToRosterEnd(profile.RoboPlayerDetails, seats[seat]);

    if (seats[0] && payout.userWonGame) {
        if (payout.variant == Varient::Solo)
            ++profile.statistics.soloGameWon;
        else
            ++profile.statistics.partnerGameWon;
    }
}

}  // namespace spades
