#pragma once
// House rules: the few scoring, bidding and lead rules a player may change at the private
// table. A default RuleSet is the game's own rules in every variant; the lobby tables never
// use any other. Where the game's rules differ by variant (Solo's bags and nil), a value left
// out keeps the variant's own, so {} means the same rules everywhere.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Cards.h"

namespace spades {

struct RuleSet {
    std::optional<int32_t> bagLimit;    // 5 or 10 bags trigger the penalty; absent: Solo 5, else 10
    std::optional<int32_t> bagPenalty;  // 0 (off), 50 or 100; absent: Solo 50, else 100
    bool bagPoints = true;              // each bag scores a point
    std::optional<int32_t> nilValue;    // 50 or 100; absent: Solo 50, else 100
    bool blindNil = true;               // offered where the variant offers it
    int32_t blindNilValue = 200;        // 100 or 200
    bool tenForTwoHundred = false;      // a made bid of 10 or more scores 200
    int32_t minimumSideBid = 0;         // 0 or 4: a side's bid at Classic and Quick
    bool spadesLeadAnyTime = false;
    bool upperLimitOnly = false;  // only the upper limit ends the game (or everyone under the lower)

    bool IsStandard() const { return *this == RuleSet{}; }
    bool operator==(const RuleSet&) const = default;
};

// A rule set as one variant plays it: every value filled in. Built once per table, so the
// scoring and bidding read plain numbers.
struct VariantRules {
    int32_t bagLimit = 10;
    int32_t bagPenalty = 100;
    bool bagPoints = true;
    int32_t nilValue = 100;
    bool blindNil = true;
    int32_t blindNilValue = 200;
    bool tenForTwoHundred = false;
    int32_t minimumSideBid = 0;  // 0 where the variant has no sides or its own stricter rule
    bool spadesLeadAnyTime = false;
    bool upperLimitOnly = false;

    bool operator==(const VariantRules&) const = default;
};

// A side (or a Solo seat) that bids this many or more and makes it scores kTenForTwoHundredPoints.
inline constexpr int32_t kTenForTwoHundredBid = 10;
inline constexpr int32_t kTenForTwoHundredPoints = 200;
inline constexpr int32_t kHouseMinimumSideBid = 4;

// Whether the board (the minimum side bid) applies: sides that choose their bids freely.
constexpr bool VariantHasBoard(Varient v) { return v == Varient::Classic || v == Varient::Quick; }
// Whether the variant offers the user blind nil.
constexpr bool VariantOffersBlindNil(Varient v) { return v == Varient::Classic || v == Varient::Quick; }

// The rule set as `variant` plays it (StandardRulesFor, in Scoring.h, is the default's).
VariantRules RulesFor(const RuleSet& rules, Varient variant);

// The JSON form: an object whose names are the fields above, each optional. Anything
// else (another type, an unknown name, a value not allowed) gives nullopt and the reason.
std::optional<RuleSet> RuleSetFromJson(const nlohmann::json& j, std::string& error);
std::optional<RuleSet> RuleSetFromText(std::string_view text, std::string& error);
// Only the names set away from their default: the standard set is {}.
nlohmann::ordered_json RuleSetToJson(const RuleSet& rules);
// Every name with the value the variant plays (the record's "rules").
nlohmann::ordered_json VariantRulesToJson(const VariantRules& rules);

// One line per rule where the variant plays differently from its own rules, in the
// table's words ("Bags: 5 cost 50"); empty for the standard rules.
std::vector<std::string> HouseRuleLines(const RuleSet& rules, Varient variant);
// The same in one line for the scorecard and the result: "Standard rules" or
// "House rules: bags 5 cost 50, no blind nil".
std::string RulesInForceText(const RuleSet& rules, Varient variant);

}  // namespace spades
