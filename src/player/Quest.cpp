/*
 * Turns quest lists into JSON text and back, without letting damaged text stop the load. Reading
 * goes from ReadQuestData through ReadList to ReadQuest, where a FieldReader lays each stored
 * field over a quest already filled with defaults. All these levels append to one shared problems
 * list, and ReadList also uses its growth to tell whether an entry read whole. A field added to
 * Quest needs a line in both QuestToJson and ReadQuest, or it is lost on the next load.
 */
#include "player/Quest.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/Config.h"

namespace spades {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

ordered_json QuestToJson(const Quest& q) {
    // ordered_json keeps the fields in the order they are added; the plain json type would sort
    // them by name.
    ordered_json j;
    j["id"] = q.id;
    j["Name"] = q.Name;
    j["questType"] = static_cast<int32_t>(q.questType);
    j["Bonus"] = q.Bonus;
    j["TargetValue"] = q.TargetValue;
    j["AchievedValue"] = q.AchievedValue;
    j["tableType"] = static_cast<int32_t>(q.tableType);
    j["isCompleted"] = q.isCompleted;
    return j;
}

// One field of a stored quest over its default: what reads and fits is taken, anything else
// keeps the default and is noted in `problems` under `where`.
class FieldReader {
public:
    // Keeps references to the object and the problems list, so both must outlive the reader.
    FieldReader(const json& obj, std::string where, std::vector<std::string>& problems)
        : obj_(obj), where_(std::move(where)), problems_(problems) {}

    // An integer held to [lo, hi]: outside it is clamped, anything else keeps `out`.
    template <class Int>
    void Integer(const char* key, Int& out, int64_t lo, int64_t hi) {
        // Find has already noted a missing key, so the callers just return and leave the default
        // in place.
        const json* v = Find(key);
        if (!v) return;
        // A number written with a fraction, such as 5.0, is a float to the parser and is refused
        // here.
        if (!v->is_number_integer()) return Note(key, "is not an integer");
        int64_t value = 0;
        if (v->is_number_unsigned()) {
            const auto u = v->get<uint64_t>();
            // The comparison is made unsigned, before the cast: a value above INT64_MAX would turn
            // negative as int64_t and be held at lo instead of hi. It relies on hi not being
            // negative.
            value = u > static_cast<uint64_t>(hi) ? hi : static_cast<int64_t>(u);
            if (u > static_cast<uint64_t>(hi)) Note(key, "is out of range, held at " + std::to_string(hi), false);
        } else {
            value = v->get<int64_t>();
        }
        // A value already held at hi above passes this test, so it is noted only once. What is
        // left to catch is mostly a signed value below lo: -5 with a range from 0 becomes 0.
        if (value < lo || value > hi) {
            value = value < lo ? lo : hi;
            Note(key, "is out of range, held at " + std::to_string(value), false);
        }
        out = static_cast<Int>(value);
    }
    void Text(const char* key, std::string& out) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_string()) return Note(key, "is not text");
        out = v->get<std::string>();
    }
    void Flag(const char* key, bool& out) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_boolean()) return Note(key, "is not true/false");
        out = v->get<bool>();
    }
    // An enumeration stored as its integer; `known` maps it, or refuses it.
    template <class Enum, class Known>
    void Enumeration(const char* key, Enum& out, Known known) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_number_integer()) return Note(key, "is not an integer");
        // The range is checked before narrowing to int32_t, since a large number could otherwise
        // wrap round to a known enumerator. For example 4294967297 would become 1, which is
        // PlayGame.
        const bool fits = v->is_number_unsigned() ? v->get<uint64_t>() <= uint64_t(INT32_MAX)
                                                  : v->get<int64_t>() >= INT32_MIN && v->get<int64_t>() <= INT32_MAX;
        const auto e = fits ? known(static_cast<int32_t>(v->get<int64_t>())) : std::nullopt;
        if (!e) return Note(key, "has an unknown value");
        out = *e;
    }

private:
    const json* Find(const char* key) {
        const auto it = obj_.find(key);
        if (it == obj_.end()) {
            Note(key, "is missing");
            return nullptr;
        }
        return &*it;
    }
    void Note(const char* key, const std::string& what, bool defaulted = true) {
        // With defaulted false the note leaves out the default, because the stored number was
        // clamped rather than replaced.
        problems_.push_back(where_ + "." + key + " " + what + (defaulted ? ", the default is used" : ""));
    }

    const json& obj_;
    std::string where_;
    std::vector<std::string>& problems_;
};

constexpr int64_t kAmountLimit = Config::kChipLimit;

// Expects q to hold its defaults already, as a field that can't be read is simply left alone.
void ReadQuest(const json& j, Quest& q, const std::string& where, std::vector<std::string>& problems) {
    FieldReader r(j, where, problems);
    r.Integer("id", q.id, 0, INT32_MAX);
    r.Text("Name", q.Name);
    r.Enumeration("questType", q.questType, [](int32_t v) { return QuestTypeFromInt(v); });
    r.Integer("Bonus", q.Bonus, 0, kAmountLimit);
    // The range starts at 1 because a target of 0 would count as reached with no progress at all.
    r.Integer("TargetValue", q.TargetValue, 1, kAmountLimit);
    r.Integer("AchievedValue", q.AchievedValue, 0, kAmountLimit);
    r.Enumeration("tableType", q.tableType, [](int32_t v) { return VariantFromInt(v); });
    r.Flag("isCompleted", q.isCompleted);
}

// A list of the record over its default list: entry i over default entry i; a short list
// is completed from the defaults; an entry past the defaults is kept only when it reads
// whole.
std::vector<Quest> ReadList(const json& root, const char* key, const std::vector<Quest>& defaults,
                            std::vector<std::string>& problems) {
    const auto it = root.find(key);
    if (it == root.end() || !it->is_array()) {
        problems.push_back(std::string(key) + " is missing or not a list, the default list is used");
        return defaults;
    }
    std::vector<Quest> out;
    out.reserve(std::max(it->size(), defaults.size()));
    for (size_t i = 0; i < it->size(); ++i) {
        const json& element = (*it)[i];
        const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
        // Entries are matched by position, not by their stored id.
        const bool known = i < defaults.size();
        if (!element.is_object()) {
            problems.push_back(where + " is not a quest" + (known ? ", the default is used" : ", it is dropped"));
            if (known) out.push_back(defaults[i]);
            continue;
        }
        Quest q = known ? defaults[i] : Quest{};
        // Remembers how many problems there were, so that ReadQuest's notes on this entry can be
        // counted and, if need be, taken back.
        const size_t before = problems.size();
        ReadQuest(element, q, where, problems);
        // Even a clamped number counts as a problem here. With 11 defaults, a twelfth entry whose
        // Bonus was held at the limit is dropped, and its separate notes are replaced by one line.
        if (!known && problems.size() != before) {
            // No default to fall back on: only a whole quest is worth keeping.
            problems.resize(before);
            problems.push_back(where + " is incomplete and has no default, it is dropped");
            continue;
        }
        out.push_back(std::move(q));
    }
    // Each stored entry that has a default adds exactly one quest, so out is shorter only when the
    // stored list was. With 9 stored and 11 defaults, defaults 9 and 10 are appended and positions
    // still match.
    if (out.size() < defaults.size()) {
        problems.push_back(std::string(key) + " lacks " + std::to_string(defaults.size() - out.size()) +
                           " quests, the defaults are added");
        out.insert(out.end(), defaults.begin() + static_cast<std::ptrdiff_t>(out.size()), defaults.end());
    }
    return out;
}

}  // namespace

// Checking just the two ends works because the enumerators run without gaps from 0 to 6; 7 gives
// nullopt. A new last type must also move the upper bound here, or its stored quests lose their
// type.
std::optional<QuestType> QuestTypeFromInt(int64_t value) {
    if (value < static_cast<int64_t>(QuestType::None) || value > static_cast<int64_t>(QuestType::ShareGame))
        return std::nullopt;
    return static_cast<QuestType>(value);
}

std::string DumpQuestData(const QuestData& data) {
    ordered_json root;
    // Created as an array up front, so an empty list is written as [] and not left out, which
    // ReadList would report as missing.
    root["DailyQuest"] = ordered_json::array();
    for (const auto& q : data.DailyQuest) root["DailyQuest"].push_back(QuestToJson(q));
    root["MilestoneQuest"] = ordered_json::array();
    for (const auto& q : data.MilestoneQuest) root["MilestoneQuest"].push_back(QuestToJson(q));
    return root.dump();
}

QuestData ReadQuestData(std::string_view text, const QuestData& defaults, std::vector<std::string>& problems) {
    // With exceptions off, bad text gives a discarded value instead of a throw.
    const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) {
        problems.push_back(root.is_discarded() ? "not JSON, the default lists are used"
                                               : "not a JSON object, the default lists are used");
        return defaults;
    }
    // The two lists are read separately, so damage to one doesn't cost the player the other.
    QuestData data;
    data.DailyQuest = ReadList(root, "DailyQuest", defaults.DailyQuest, problems);
    data.MilestoneQuest = ReadList(root, "MilestoneQuest", defaults.MilestoneQuest, problems);
    return data;
}

}  // namespace spades
