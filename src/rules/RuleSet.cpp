/*
 * Turns a sparse set of house rules into the complete values one variant plays, and converts rules
 * to and from JSON and short English phrases. Reading goes from text to JSON to RuleSet and stops
 * at the first bad entry, leaving the reason in the error string. RulesFor then fills absent
 * values from StandardRulesFor. The phrases come from comparing that filled-in result with the
 * variant's own rules, so a value equal to the variant's own is not mentioned.
 */
#include "rules/RuleSet.h"

#include <initializer_list>

#include "core/Helpers.h"
#include "rules/Scoring.h"

namespace spades {

// Only the three optional fields depend on the variant: an empty bagLimit stays 5 in Solo and 10
// elsewhere. The other fields overwrite the standard ones outright, which keeps a default RuleSet
// standard only while the defaults of RuleSet and VariantRules agree.
VariantRules RulesFor(const RuleSet& rules, Varient variant) {
    VariantRules r = StandardRulesFor(variant);
    r.bagLimit = rules.bagLimit.value_or(r.bagLimit);
    r.bagPenalty = rules.bagPenalty.value_or(r.bagPenalty);
    r.nilValue = rules.nilValue.value_or(r.nilValue);
    r.bagPoints = rules.bagPoints;
    // Copied even for variants that do not offer blind nil, so code that reports it has to test
    // VariantOffersBlindNil as well.
    r.blindNil = rules.blindNil;
    r.blindNilValue = rules.blindNilValue;
    r.tenForTwoHundred = rules.tenForTwoHundred;
    // Suicide, Whiz and Mirror already fix the bids more strictly; Solo has no sides.
    r.minimumSideBid = VariantHasBoard(variant) ? rules.minimumSideBid : 0;
    r.spadesLeadAnyTime = rules.spadesLeadAnyTime;
    r.upperLimitOnly = rules.upperLimitOnly;
    return r;
}

namespace {

// Strict on type: 0, 1 and "true" are refused, and out keeps its value on failure.
bool ReadBool(const nlohmann::json& v, const std::string& name, bool& out, std::string& error) {
    if (!v.is_boolean()) {
        error = "rule \"" + name + "\" must be true or false";
        return false;
    }
    out = v.get<bool>();
    return true;
}

// Succeeds only when v is an integer equal to one of the allowed values; otherwise out is left
// alone and the error spells out the choices.
bool ReadChoice(const nlohmann::json& v, const std::string& name, std::initializer_list<int32_t> allowed, int32_t& out,
                std::string& error) {
    std::string list;
    std::size_t i = 0;
    // The first test has already advanced i when the second reads it, so i equals the size on the
    // last item: {0, 50, 100} becomes "0, 50 or 100".
    for (int32_t a : allowed) list += (i++ == 0 ? "" : i == allowed.size() ? " or " : ", ") + std::to_string(a);
    // A number with a fraction part, such as 10.0, is stored as a float and falls through to the
    // "must be" message; a wrong integer such as 7 gets "is 7, not 5 or 10".
    if (v.is_number_integer()) {
        // Compared in the number's own signedness, so a huge value matches nothing rather than wrapping.
        for (int32_t a : allowed) {
            if (v.is_number_unsigned() ? v.get<uint64_t>() == uint64_t(a) : v.get<int64_t>() == int64_t(a)) {
                out = a;
                return true;
            }
        }
        error = "rule \"" + name + "\" is " + v.dump() + ", not " + list;
        return false;
    }
    error = "rule \"" + name + "\" must be " + list;
    return false;
}

}  // namespace

// An empty object gives the default RuleSet. The error string is written only on failure, so
// callers should look at the returned optional, not at whether the text is empty.
std::optional<RuleSet> RuleSetFromJson(const nlohmann::json& j, std::string& error) {
    if (!j.is_object()) {
        error = "the rules must be a JSON object";
        return std::nullopt;
    }
    RuleSet r;
    // The default nlohmann::json object keeps its names sorted, so with several bad entries the
    // one reported is the first by name, not the first as typed.
    for (const auto& [name, v] : j.items()) {
        int32_t n = 0;
        bool ok = true;
        if (name == "bagLimit") {
            ok = ReadChoice(v, name, {5, 10}, n, error);
            // Assigned before ok is checked: a refused value stores 0 here, which does no harm
            // because r is dropped when the function returns nullopt below.
            r.bagLimit = n;
        } else if (name == "bagPenalty") {
            ok = ReadChoice(v, name, {0, 50, 100}, n, error);
            r.bagPenalty = n;
        } else if (name == "nilValue") {
            ok = ReadChoice(v, name, {50, 100}, n, error);
            r.nilValue = n;
        } else if (name == "blindNilValue") {
            // Not optional in RuleSet, so the reader writes straight into the field and an absent
            // name keeps the default of 200.
            ok = ReadChoice(v, name, {100, 200}, r.blindNilValue, error);
        } else if (name == "minimumSideBid") {
            ok = ReadChoice(v, name, {0, kHouseMinimumSideBid}, r.minimumSideBid, error);
        } else if (name == "bagPoints") {
            ok = ReadBool(v, name, r.bagPoints, error);
        } else if (name == "blindNil") {
            ok = ReadBool(v, name, r.blindNil, error);
        } else if (name == "tenForTwoHundred") {
            ok = ReadBool(v, name, r.tenForTwoHundred, error);
        } else if (name == "spadesLeadAnyTime") {
            ok = ReadBool(v, name, r.spadesLeadAnyTime, error);
        } else if (name == "upperLimitOnly") {
            ok = ReadBool(v, name, r.upperLimitOnly, error);
        } else {
            // Unknown names are refused rather than skipped, so a misspelt rule cannot quietly
            // play as standard. The list in this message is kept by hand and must grow with the
            // branches above.
            error = "unknown rule " + QuotedForMessage(name) +
                    " (bagLimit, bagPenalty, bagPoints, nilValue, blindNil, blindNilValue, tenForTwoHundred, "
                    "minimumSideBid, spadesLeadAnyTime, upperLimitOnly)";
            return std::nullopt;
        }
        if (!ok) return std::nullopt;
    }
    return r;
}

std::optional<RuleSet> RuleSetFromText(std::string_view text, std::string& error) {
    // The last argument turns exceptions off: malformed or empty text yields a discarded value,
    // which has to be caught before RuleSetFromJson sees it.
    const nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        error = "the rules are not valid JSON";
        return std::nullopt;
    }
    return RuleSetFromJson(j, error);
}

// The optionals are written whenever they are set, even if they equal some variant's own value,
// since no variant is known here. Reading the result back with RuleSetFromJson restores an equal
// RuleSet, provided the values are ones it allows.
nlohmann::ordered_json RuleSetToJson(const RuleSet& rules) {
    const RuleSet standard;
    // Made an object explicitly, because a default-constructed value would be null and the
    // standard set would then not print as {}.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    if (rules.bagLimit) j["bagLimit"] = *rules.bagLimit;
    if (rules.bagPenalty) j["bagPenalty"] = *rules.bagPenalty;
    if (rules.bagPoints != standard.bagPoints) j["bagPoints"] = rules.bagPoints;
    if (rules.nilValue) j["nilValue"] = *rules.nilValue;
    if (rules.blindNil != standard.blindNil) j["blindNil"] = rules.blindNil;
    if (rules.blindNilValue != standard.blindNilValue) j["blindNilValue"] = rules.blindNilValue;
    if (rules.tenForTwoHundred != standard.tenForTwoHundred) j["tenForTwoHundred"] = rules.tenForTwoHundred;
    if (rules.minimumSideBid != standard.minimumSideBid) j["minimumSideBid"] = rules.minimumSideBid;
    if (rules.spadesLeadAnyTime != standard.spadesLeadAnyTime) j["spadesLeadAnyTime"] = rules.spadesLeadAnyTime;
    if (rules.upperLimitOnly != standard.upperLimitOnly) j["upperLimitOnly"] = rules.upperLimitOnly;
    return j;
}

// Writes the resolved values without leaving out defaults, in the order of the statements, which
// ordered_json preserves.
nlohmann::ordered_json VariantRulesToJson(const VariantRules& r) {
    nlohmann::ordered_json j;
    j["bagLimit"] = r.bagLimit;
    j["bagPenalty"] = r.bagPenalty;
    j["bagPoints"] = r.bagPoints;
    j["nilValue"] = r.nilValue;
    j["blindNil"] = r.blindNil;
    j["blindNilValue"] = r.blindNilValue;
    j["tenForTwoHundred"] = r.tenForTwoHundred;
    j["minimumSideBid"] = r.minimumSideBid;
    j["spadesLeadAnyTime"] = r.spadesLeadAnyTime;
    j["upperLimitOnly"] = r.upperLimitOnly;
    return j;
}

namespace {

// Each differing rule as a short phrase; `full` writes it as a line of the list.
std::vector<std::string> Phrases(const RuleSet& rules, Varient variant, bool full) {
    // Both sides are resolved for the same variant before comparing: bagLimit 10 produces no
    // phrase at Classic but gives "bags 10 cost 50" in Solo, where the limit is normally 5.
    const VariantRules own = StandardRulesFor(variant);
    const VariantRules in = RulesFor(rules, variant);
    std::vector<std::string> out;
    if (in.bagLimit != own.bagLimit || in.bagPenalty != own.bagPenalty) {
        // With the penalty at 0 scoring never looks at the limit, so a changed limit is not
        // mentioned.
        if (in.bagPenalty == 0)
            out.push_back(full ? "Bags: no penalty" : "no bag penalty");
        else
            out.push_back((full ? "Bags: " : "bags ") + std::to_string(in.bagLimit) + " cost " +
                          std::to_string(in.bagPenalty));
    }
    // Tested directly rather than against own, because bag points are on in every variant's
    // standard rules.
    if (!in.bagPoints) out.push_back(full ? "Bags score no points" : "bags score 0");
    if (in.nilValue != own.nilValue) out.push_back((full ? "Nil: " : "nil ") + std::to_string(in.nilValue));
    if (VariantOffersBlindNil(variant)) {
        if (!in.blindNil)
            out.push_back(full ? "No blind nil" : "no blind nil");
        else if (in.blindNilValue != own.blindNilValue)
            out.push_back((full ? "Blind nil: " : "blind nil ") + std::to_string(in.blindNilValue));
    }
    if (in.tenForTwoHundred) out.push_back(full ? "Ten for two hundred: a made bid of 10+ scores 200" : "10 for 200");
    // RulesFor has already zeroed this for variants without a board, so no variant test is needed.
    if (in.minimumSideBid > 0)
        out.push_back(full ? "Board: a side bids at least " + std::to_string(in.minimumSideBid)
                           : "board " + std::to_string(in.minimumSideBid));
    if (in.spadesLeadAnyTime) out.push_back(full ? "Spades may be led at any time" : "spades led any time");
    // Left out for Quick, where isResultDeclared ends the game after one hand whatever the totals
    // are.
    if (in.upperLimitOnly && variant != Varient::Quick)
        out.push_back(full ? "Only the upper limit wins (or everyone under the lower)" : "upper limit only");
    return out;
}

}  // namespace

std::vector<std::string> HouseRuleLines(const RuleSet& rules, Varient variant) { return Phrases(rules, variant, true); }

std::string RulesInForceText(const RuleSet& rules, Varient variant) {
    const std::vector<std::string> phrases = Phrases(rules, variant, false);
    // No phrases means no reported difference from the variant's own rules, which can also happen
    // when the RuleSet itself is not the default.
    if (phrases.empty()) return "Standard rules";
    std::string out = "House rules: ";
    for (std::size_t i = 0; i < phrases.size(); ++i) out += (i ? ", " : "") + phrases[i];
    return out;
}

}  // namespace spades
