#pragma once
// One hand as it was played, and its record line: one JSON object per hand, the same from
// the game and from spades-sim, so a bug report carries a hand that can be replayed.
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "rules/Scoring.h"
#include "rules/TableState.h"

namespace spades {

inline constexpr int kTricksPerHand = 13;

struct HandRecord {
    int8_t dealer = 0;
    int8_t firstSeat = 0;                      // bid first and led the first trick
    std::array<CardMask, kSeatCount> dealt{};  // the thirteen cards of every seat
    std::array<int8_t, kSeatCount> bids{};
    std::array<bool, kSeatCount> blindNil{};
    int playCount = 0;                             // cards played, 52 for a whole hand
    std::array<Card, kDeckSize> cards{};           // in the order played
    std::array<int8_t, kDeckSize> seats{};         // who played each
    std::array<int8_t, kTricksPerHand> winners{};  // who took each trick
    HandScores scored{};                           // the seats' records after scoring

    // Appends one played card; past the 52nd nothing is kept.
    void AddPlay(int seat, Card card) {
        if (playCount >= kDeckSize) return;
        cards[std::size_t(playCount)] = card;
        seats[std::size_t(playCount)] = int8_t(seat);
        ++playCount;
    }
};

// {"game","hand","variant","dealer","firstSeat","hands":[4 lists of names],"bids","blindNil",
//  "plays":[[seat,"card"] in order],"tricks":[13 winners],"scores":[4 score records],
//  "rules":{every rule}}, one line.
// game and hand count from 1.
// `rules`: what it was played and scored by; without them, the variant's own.
std::string HandRecordLine(Varient variant, int game, int hand, const HandRecord& record);
std::string HandRecordLine(Varient variant, int game, int hand, const HandRecord& record, const VariantRules& rules);
// The same line appended to out (no newline), for a writer that gathers many; rulesJson
// is the rules object as VariantRulesToJson dumps it (the same for every hand of a run).
void AppendHandRecordLine(std::string& out, Varient variant, int game, int hand, const HandRecord& record,
                          std::string_view rulesJson);

// A record line read back: what HandRecordLine wrote. The plays are checked against the
// rules as they are replayed, so a line that parses holds a hand that can be played.
struct ParsedHandRecord {
    Varient variant = Varient::Classic;
    int game = 0;
    int hand = 0;
    HandRecord record;
    VariantRules rules;  // what it was played and scored by; a line without them, the variant's own
};
// nullopt with `error` set on a line that is not a record (bad JSON, a card twice, a
// play the rules refuse, a seat out of range).
std::optional<ParsedHandRecord> ParseHandRecordLine(std::string_view line, std::string& error);

// Writes record lines to a stream (a file the program opened), flushed per hand so a
// crash keeps every hand finished before it.
class HandRecordWriter {
public:
    explicit HandRecordWriter(std::ostream& out) : out_(out) {}
    void Write(Varient variant, int game, int hand, const HandRecord& record, const VariantRules& rules);
    // Whole lines built elsewhere (each ending in a newline), written and flushed at once.
    void WriteLines(std::string_view lines);
    bool Good() const { return bool(out_); }

private:
    std::ostream& out_;
};

}  // namespace spades
