#include "player/Quest.h"

#include <nlohmann/json.hpp>

namespace spades {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

ordered_json QuestToJson(const Quest& q) {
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

// Reads one member as an integer; false (with the reason) when absent or not an integer.
bool ReadInt(const json& obj, const char* key, int64_t& out, std::string& why) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
        why = std::string("missing \"") + key + "\"";
        return false;
    }
    if (!it->is_number_integer()) {
        why = std::string("\"") + key + "\" is not an integer";
        return false;
    }
    if (it->is_number_unsigned()) {
        const auto u = it->get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX)) {
            why = std::string("\"") + key + "\" is out of range";
            return false;
        }
        out = static_cast<int64_t>(u);
    } else {
        out = it->get<int64_t>();
    }
    return true;
}

bool ReadQuest(const json& j, Quest& q, std::string& why) {
    if (!j.is_object()) {
        why = "a quest is not an object";
        return false;
    }
    int64_t id = 0, type = 0, bonus = 0, target = 0, achieved = 0, table = 0;
    if (!ReadInt(j, "id", id, why) || !ReadInt(j, "questType", type, why) || !ReadInt(j, "Bonus", bonus, why) ||
        !ReadInt(j, "TargetValue", target, why) || !ReadInt(j, "AchievedValue", achieved, why) ||
        !ReadInt(j, "tableType", table, why))
        return false;
    const auto name = j.find("Name");
    if (name == j.end() || !name->is_string()) {
        why = "\"Name\" is missing or not text";
        return false;
    }
    const auto done = j.find("isCompleted");
    if (done == j.end() || !done->is_boolean()) {
        why = "\"isCompleted\" is missing or not true/false";
        return false;
    }
    if (id < INT32_MIN || id > INT32_MAX) {
        why = "\"id\" is out of range";
        return false;
    }
    const auto questType = QuestTypeFromInt(type);
    if (!questType) {
        why = "unknown quest type " + std::to_string(type);
        return false;
    }
    const auto tableType = (table < INT32_MIN || table > INT32_MAX) ? std::nullopt
                                                                     : VarientFromInt(static_cast<int32_t>(table));
    if (!tableType) {
        why = "unknown table type " + std::to_string(table);
        return false;
    }
    q.id = static_cast<int32_t>(id);
    q.Name = name->get<std::string>();
    q.questType = *questType;
    q.Bonus = bonus;
    q.TargetValue = target;
    q.AchievedValue = achieved;
    q.tableType = *tableType;
    q.isCompleted = done->get<bool>();
    return true;
}

bool ReadList(const json& root, const char* key, std::vector<Quest>& out, std::string& why) {
    const auto it = root.find(key);
    if (it == root.end() || !it->is_array()) {
        why = std::string("\"") + key + "\" is missing or not a list";
        return false;
    }
    out.clear();
    out.reserve(it->size());
    for (const auto& element : *it) {
        Quest q;
        if (!ReadQuest(element, q, why)) {
            why = std::string(key) + ": " + why;
            return false;
        }
        out.push_back(std::move(q));
    }
    return true;
}

}  // namespace

std::optional<QuestType> QuestTypeFromInt(int64_t value) {
    if (value < static_cast<int64_t>(QuestType::None) || value > static_cast<int64_t>(QuestType::ShareGame))
        return std::nullopt;
    return static_cast<QuestType>(value);
}

std::string DumpQuestData(const QuestData& data) {
    ordered_json root;
    root["DailyQuest"] = ordered_json::array();
    for (const auto& q : data.DailyQuest) root["DailyQuest"].push_back(QuestToJson(q));
    root["MilestoneQuest"] = ordered_json::array();
    for (const auto& q : data.MilestoneQuest) root["MilestoneQuest"].push_back(QuestToJson(q));
    return root.dump();
}

std::optional<QuestData> ParseQuestData(std::string_view text, std::string* why) {
    std::string reason;
    const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    QuestData data;
    if (root.is_discarded()) {
        reason = "not JSON";
    } else if (!root.is_object()) {
        reason = "not a JSON object";
    } else if (ReadList(root, "DailyQuest", data.DailyQuest, reason) &&
               ReadList(root, "MilestoneQuest", data.MilestoneQuest, reason)) {
        return data;
    }
    if (why) *why = reason;
    return std::nullopt;
}

}  // namespace spades
