#pragma once
// The last games played, kept in the preferences store: each game's summary (date,
// variant, stake, seats, final scores, chips won or lost, the balance after it, the
// user's hand counts) under one key and its hand record lines under another, in a ring of
// kKept slots so the oldest goes when a new one comes. A game is written by the commit
// that stores its result, so the store never holds a result without its history entry.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Cards.h"
#include "core/Seats.h"

namespace spades {

class PrefsStore;
struct HandRecord;

// What the user's hands of one game came to (seat 0's own bids; its side's points).
struct HandTally {
    int32_t hands = 0;
    int32_t points = 0;     // the side's points of each hand, penalties in
    int32_t exactBids = 0;  // a bid of 1 or more made exactly
    int32_t nils = 0;       // nil bids seen first (blind nils apart)
    int32_t nilsMade = 0;
    int32_t blindNils = 0;
    int32_t blindNilsMade = 0;
    int32_t bags = 0;  // the side's tricks over its bid
    int32_t sets = 0;  // hands the side fell short of its bid

    void Add(Varient variant, const HandRecord& hand);
    void Add(const HandTally& other);
    bool operator==(const HandTally&) const = default;
};

struct HistoryGame {
    int64_t id = 0;  // 1 for the first game ever kept, counting on
    std::string date;
    Varient variant = Varient::Classic;
    int64_t stake = 0;
    std::array<std::string, kSeatCount> seats{};
    std::array<int32_t, kSeatCount> scores{};
    int64_t chips = 0;    // won (> 0) or lost: the user's payout less its stake
    int64_t balance = 0;  // the user's balance after the game
    bool won = false;     // counted as a won game
    HandTally tally;
    std::vector<std::string> hands;  // record lines in order; loaded on demand

    bool operator==(const HistoryGame&) const = default;
};

class GameHistory {
public:
    static constexpr int kKept = 200;
    static constexpr const char* kNextKey = "history.next";

    // Writes `game` (its id given here) into the next slot and moves the ring on. For a
    // wallet commit's staged rows, so the result and its entry reach the disk together.
    static void Write(PrefsStore& store, HistoryGame game);

    // The games kept, newest first, at most `limit`; without their hand lines. A slot
    // whose text does not read is skipped with a log line.
    static std::vector<HistoryGame> Load(const PrefsStore& store, int limit = kKept);
    // The hand record lines of game `id`; empty when it is no longer kept.
    static std::vector<std::string> Hands(const PrefsStore& store, int64_t id);

    static std::string Encode(const HistoryGame& game);
    static std::optional<HistoryGame> Decode(std::string_view text);
};

// Per variant, over the games given: what the statistics page shows.
struct VariantStats {
    int32_t games = 0;
    int32_t wins = 0;
    HandTally tally;
    double WinRate() const { return games ? double(wins) / games : 0; }
};
std::array<VariantStats, kVariantCount> StatsByVariant(const std::vector<HistoryGame>& games);

}  // namespace spades
