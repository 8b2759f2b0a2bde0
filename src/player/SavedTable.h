#pragma once
// The game in progress as it stood at its last safe point (the deal, each bid, each trick
// gathered, each hand scored), kept as one row of the preferences store and written in the
// same transaction as the chips and counters that point changed. The hand in play is kept
// as its deal and its events, and restored by playing them again through the hand's own
// doors, so a restored table is one the rules could have reached.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Cards.h"
#include "core/Records.h"
#include "core/Seats.h"
#include "player/GameHistory.h"
#include "rules/ExpertRobot.h"
#include "rules/RuleSet.h"
#include "rules/Scoring.h"
#include "rules/TableHand.h"

namespace spades {

class GS;
class PrefsStore;

inline constexpr const char* kSavedTableKey = "tableInProgress";
// A saved table that could not be read is moved here, for a bug report.
inline constexpr const char* kUnreadableTableKey = "tableInProgressUnreadable";

inline constexpr const char* kContinueGameTitle = "Continue your game";
inline constexpr const char* kTableNotRestoredText = "Your game in progress could not be restored.";

struct SavedSeat {
    PlayerInfo player;    // a robot's record; the user's seat keeps only its picture here
    std::string picture;  // sprite key
};

struct SavedBid {
    int bid = 0;  // 0 is nil
    bool blind = false;
    bool operator==(const SavedBid&) const = default;
};

struct SavedTable {
    static constexpr int kFormat = 1;

    TableInfo table;  // variant, boot and limits
    RuleSet rules;    // the house rules it is played by
    RobotKind robots = RobotKind::Standard;
    std::array<SavedSeat, kSeatCount> seats{};
    int64_t pot = 0;
    int game = 0;                          // the record's game number
    std::vector<std::string> recordLines;  // the scored hands' record lines, in order
    std::vector<HandScores> scoredHands;   // the seats' records after each scored hand
    HandTally tally;                       // what the user made of them (the history's)
    // The hand in play; false once its score is the latest thing (the scorecard waits).
    bool handInPlay = false;
    std::array<Card, kDeckSize> deck{};  // the deck in its order after the last shuffle
    int dealer = 0;
    std::vector<SavedBid> bids;  // in bidding order, from the seat after the dealer
    std::vector<Card> plays;     // every card played, in order
    std::array<uint64_t, 4> draws{};

    int HandNumber() const { return int(scoredHands.size()) + (handInPlay ? 1 : 0); }
    // "Classic, boot 2,000, score 120 : 80, hand 3"
    std::string Summary() const;
    // Totals so far: the user's side and the other (partnership), or every seat (Solo).
    std::string ScoreText() const;
};

std::string EncodeSavedTable(const SavedTable& table);
// nullopt with the reason for text that is not a table this version can restore (garbled,
// another format, a variant or stake that does not exist, a hand the rules refuse).
std::optional<SavedTable> DecodeSavedTable(std::string_view text, std::string* why = nullptr);

// The seats' records and the hand as the safe point left them: the deck put in its saved
// order, the cards given out, the bids and plays made again. False (with the reason) when
// the saved hand breaks a rule.
bool RestoreHand(const SavedTable& table, Deck& deck, TableHand& hand, std::string* why = nullptr);

// Whether a game in progress is stored.
bool HasSavedTable(const PrefsStore& prefs);
// The stored game in progress, when there is one that can be restored. One that cannot is
// moved aside, logged, the player told, and treated as left.
std::optional<SavedTable> LoadSavedTable(GS& gs);
// Leaving the game in progress (the table's leave, or leave at the offer): the boot stays
// spent, the leave is tracked, the saved table goes; nothing else is counted.
void LeaveGameMidway(GS& gs);

}  // namespace spades
