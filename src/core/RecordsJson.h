#pragma once
// JSON form of the player records: the field names are the keys, in field order.
// Readers never throw: a missing member or one of the wrong type keeps the new
// record's value for that field and logs a warning.
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/Records.h"

namespace spades {

void to_json(nlohmann::ordered_json& j, const PlayerInfo& p);
void to_json(nlohmann::ordered_json& j, const Statistics& s);
void to_json(nlohmann::ordered_json& j, const PlayersData& d);
// A seat's score record for one hand, the eight fields in order.
void to_json(nlohmann::ordered_json& j, const HandData& h);

void to_json(nlohmann::json& j, const PlayerInfo& p);
void to_json(nlohmann::json& j, const Statistics& s);
void to_json(nlohmann::json& j, const PlayersData& d);

// Start from a new record, then take every member that is present and well-typed.
void from_json(const nlohmann::json& j, PlayerInfo& p);
void from_json(const nlohmann::json& j, Statistics& s);
void from_json(const nlohmann::json& j, PlayersData& d);

// Parses a stored "myProfile" text. Text that is not JSON, or not an object, gives
// nullopt and one error line, so the caller can keep what it already has.
std::optional<PlayersData> ParsePlayersData(std::string_view text);
// Serialised with the members in field order.
std::string DumpPlayersData(const PlayersData& data);

}  // namespace spades
