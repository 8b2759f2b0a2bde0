/*
 * Converts the player records to and from JSON, and whole profiles to and from text. The public
 * to_json overloads forward to Write helpers, most of them templates shared by the sorted and the
 * ordered JSON type. Reading runs from ParsePlayersData through from_json into the Read helpers,
 * which reset their target and then fill it member by member, so one bad member costs only its own
 * field. Nothing is shared between calls, and problems go to the log.
 */
#include "core/RecordsJson.h"

#include <cstdint>
#include <limits>
#include <string>

#include "core/Log.h"

namespace spades {
namespace {

using nlohmann::json;

void WarnField(std::string_view record, std::string_view key, std::string_view problem) {
    Log::Warning(std::string(record) + "." + std::string(key) + " " + std::string(problem) + ", keeping the default");
}

// The member, or nullptr (with a warning) when it is absent.
const json* Member(const json& obj, std::string_view record, const char* key) {
    // The result points into obj, so it is valid only while obj lives unchanged. A JSON null
    // counts as present here and is turned down by the caller's type check.
    const auto it = obj.find(key);
    if (it == obj.end()) {
        WarnField(record, key, "is missing");
        return nullptr;
    }
    return &*it;
}

// Each value is compared in a 64-bit type before the cast narrows it. For a 32-bit field
// 2147483647 is taken, while 2147483648 leaves the field untouched and warns. A number written as
// 5.0 is a float to the library and is refused too.
template <class Int>
void ReadInteger(const json& obj, std::string_view record, const char* key, Int& field) {
    const json* value = Member(obj, record, key);
    if (!value) return;
    // is_number_integer() is also true for unsigned values, so this test has to come first: a
    // value above 2^63-1 read as int64_t would turn negative.
    if (value->is_number_unsigned()) {
        const auto v = value->get<uint64_t>();
        if (v <= uint64_t(std::numeric_limits<Int>::max())) {
            field = Int(v);
            return;
        }
    } else if (value->is_number_integer()) {
        const auto v = value->get<int64_t>();
        if (v >= int64_t(std::numeric_limits<Int>::min()) && v <= int64_t(std::numeric_limits<Int>::max())) {
            field = Int(v);
            return;
        }
    }
    WarnField(record, key, "is not a whole number in range");
}

void ReadString(const json& obj, std::string_view record, const char* key, std::string& field) {
    const json* value = Member(obj, record, key);
    if (!value) return;
    if (value->is_string()) {
        field = value->get<std::string>();
        return;
    }
    WarnField(record, key, "is not a string");
}

bool IsRecord(const json& j, std::string_view record) {
    if (j.is_object()) return true;
    Log::Warning(std::string(record) + " is not an object, keeping the defaults");
    return false;
}

void ReadPlayerInfo(const json& j, PlayerInfo& p, std::string_view record) {
    // Resetting before the shape check means a reused p keeps nothing of an earlier record, even
    // when j is not an object.
    p = PlayerInfo();
    if (!IsRecord(j, record)) return;
    ReadInteger(j, record, "userId", p.userId);
    ReadString(j, record, "username", p.username);
    ReadString(j, record, "profileUrl", p.profileUrl);
    ReadInteger(j, record, "chip", p.chip);
    ReadInteger(j, record, "highestChip", p.highestChip);
}

void ReadStatistics(const json& j, Statistics& s, std::string_view record) {
    s = Statistics();
    if (!IsRecord(j, record)) return;
    ReadInteger(j, record, "partnerGamePlay", s.partnerGamePlay);
    ReadInteger(j, record, "partnerGameWon", s.partnerGameWon);
    ReadInteger(j, record, "partnerGameNil", s.partnerGameNil);
    ReadInteger(j, record, "partnerGameBlindNil", s.partnerGameBlindNil);
    ReadInteger(j, record, "partnerGameNilSuccess", s.partnerGameNilSuccess);
    ReadInteger(j, record, "partnerGameBlindNilSuccess", s.partnerGameBlindNilSuccess);
    ReadInteger(j, record, "soloGamePlay", s.soloGamePlay);
    ReadInteger(j, record, "soloGameWon", s.soloGameWon);
    ReadInteger(j, record, "soloGameNil", s.soloGameNil);
    ReadInteger(j, record, "soloGameNilSuccess", s.soloGameNilSuccess);
}

template <class Json>
void WritePlayerInfo(Json& j, const PlayerInfo& p) {
    // In an ordered_json the order of these assignments is the order in the text; plain json sorts
    // its keys. The keys must match those in ReadPlayerInfo, or a saved value reads back as the
    // default.
    j = Json::object();
    j["userId"] = p.userId;
    j["username"] = p.username;
    j["profileUrl"] = p.profileUrl;
    j["chip"] = p.chip;
    j["highestChip"] = p.highestChip;
}

template <class Json>
void WriteStatistics(Json& j, const Statistics& s) {
    j = Json::object();
    j["partnerGamePlay"] = s.partnerGamePlay;
    j["partnerGameWon"] = s.partnerGameWon;
    j["partnerGameNil"] = s.partnerGameNil;
    j["partnerGameBlindNil"] = s.partnerGameBlindNil;
    j["partnerGameNilSuccess"] = s.partnerGameNilSuccess;
    j["partnerGameBlindNilSuccess"] = s.partnerGameBlindNilSuccess;
    j["soloGamePlay"] = s.soloGamePlay;
    j["soloGameWon"] = s.soloGameWon;
    j["soloGameNil"] = s.soloGameNil;
    j["soloGameNilSuccess"] = s.soloGameNilSuccess;
}

void WriteHandData(nlohmann::ordered_json& j, const HandData& h) {
    j = nlohmann::ordered_json::object();
    j["Bid"] = h.Bid;
    j["Made"] = h.Made;
    j["RoundBags"] = h.RoundBags;
    j["Bonus"] = h.Bonus;
    j["RoundPoints"] = h.RoundPoints;
    j["BagPenalty"] = h.BagPenalty;
    j["TotalBags"] = h.TotalBags;
    j["TotalPoints"] = h.TotalPoints;
}

template <class Json>
void WritePlayersData(Json& j, const PlayersData& d) {
    j = Json::object();
    // Each j[...] reference is used up before the next member is added. Do not hold one across an
    // insertion: ordered_json keeps its members in a vector, which may move them.
    WritePlayerInfo(j["myInfo"], d.myInfo);
    WriteStatistics(j["statistics"], d.statistics);
    Json robots = Json::array();
    for (const auto& robot : d.RoboPlayerDetails) {
        // Null slots are dropped, not written as null, so later robots move up: A, null, B gives
        // an array of two.
        if (!robot) continue;
        Json r;
        WritePlayerInfo(r, *robot);
        robots.push_back(std::move(r));
    }
    j["RoboPlayerDetails"] = std::move(robots);
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const PlayerInfo& p) { WritePlayerInfo(j, p); }
void to_json(nlohmann::ordered_json& j, const Statistics& s) { WriteStatistics(j, s); }
void to_json(nlohmann::ordered_json& j, const PlayersData& d) { WritePlayersData(j, d); }
void to_json(nlohmann::ordered_json& j, const HandData& h) { WriteHandData(j, h); }
void to_json(nlohmann::json& j, const PlayerInfo& p) { WritePlayerInfo(j, p); }
void to_json(nlohmann::json& j, const Statistics& s) { WriteStatistics(j, s); }
void to_json(nlohmann::json& j, const PlayersData& d) { WritePlayersData(j, d); }

void from_json(const nlohmann::json& j, PlayerInfo& p) { ReadPlayerInfo(j, p, "PlayerInfo"); }
void from_json(const nlohmann::json& j, Statistics& s) { ReadStatistics(j, s, "Statistics"); }

void from_json(const nlohmann::json& j, PlayersData& d) {
    d = PlayersData();
    if (!IsRecord(j, "PlayersData")) return;
    if (const json* info = Member(j, "PlayersData", "myInfo")) ReadPlayerInfo(*info, d.myInfo, "myInfo");
    if (const json* stats = Member(j, "PlayersData", "statistics")) ReadStatistics(*stats, d.statistics, "statistics");
    const json* robots = Member(j, "PlayersData", "RoboPlayerDetails");
    if (!robots) return;
    if (!robots->is_array()) {
        WarnField("PlayersData", "RoboPlayerDetails", "is not an array");
        return;
    }
    for (const json& entry : *robots) {
        // A robot that is not even an object carries nothing worth keeping.
        if (!entry.is_object()) {
            Log::Warning("RoboPlayerDetails holds an entry that is not an object, skipped");
            continue;
        }
        // An object with bad or missing fields still becomes a robot, with defaults in those
        // fields.
        PlayerInfo robot;
        ReadPlayerInfo(entry, robot, "RoboPlayerDetails[]");
        d.AddRoboPlayer(std::move(robot));
    }
}

std::optional<PlayersData> ParsePlayersData(std::string_view text) {
    // With exceptions off, a syntax error gives a discarded value instead of a throw, so that
    // state is tested before anything else.
    const json j = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        Log::Error("Stored profile is not valid JSON, ignored");
        return std::nullopt;
    }
    // from_json would turn a text such as 5 or [] into a default profile with a warning. Refusing
    // it here lets the caller tell a useless text from a real profile.
    if (!j.is_object()) {
        Log::Error("Stored profile is not a JSON object, ignored");
        return std::nullopt;
    }
    PlayersData data;
    from_json(j, data);
    return data;
}

std::string DumpPlayersData(const PlayersData& data) {
    nlohmann::ordered_json j;
    to_json(j, data);
    // Gives compact text on one line. With its default error handler dump() throws when a string
    // is not valid UTF-8.
    return j.dump();
}

}  // namespace spades
