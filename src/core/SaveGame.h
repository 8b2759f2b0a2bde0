#pragma once
// The cloud saved game's bytes: SAVEDATA as a .NET BinaryFormatter writes it (the
// MS-NRBF record stream). Pure: bytes in, bytes out, no files.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Records.h"

namespace spades {

// The library the classes are declared in; a reader maps classes by name, so any works.
inline constexpr std::string_view kSaveGameLibrary = "Spades, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
// Far beyond any real saved game (a few hundred bytes); anything bigger is not one of ours.
inline constexpr std::size_t kSaveGameMaxBytes = 1 << 20;

// The record layout BinaryFormatter writes for these classes: root SAVEDATA with two
// member references, then PlayerInfo and Statistics, each string at its first use.
std::vector<uint8_t> EncodeSaveData(const SAVEDATA& data, std::string_view library = kSaveGameLibrary);

struct SaveDecodeResult {
    std::optional<SAVEDATA> data;
    std::string error;  // why the bytes were rejected; empty on success
};

// Accepts any record order, shared strings, member references, the null records and
// inline or referenced class records; rejects anything malformed with a reason.
// Never allocates by a declared size and never recurses more than a few levels.
SaveDecodeResult DecodeSaveData(std::span<const uint8_t> bytes);

}  // namespace spades
