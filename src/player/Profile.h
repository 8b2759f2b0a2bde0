#pragma once
// The profile's rules, apart from its screens: the name field's filter, trim and limit,
// the statistics' success rates, and buying or choosing an avatar of the store.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Records.h"
#include "player/AvatarData.h"

namespace spades {

class GS;

// The name field holds at most this many characters (not bytes).
inline constexpr size_t kUserNameMaxChars = 16;

inline constexpr const char* kNotEnoughForAvatar = "You do not have enough coins to change profile!";
inline constexpr const char* kAvatarChanged = "You profile avatar changed successfully!!";
inline constexpr const char* kUploadLockedText = "Watch ad and upload your profile for best experience on play table.";
inline constexpr const char* kUploadUnlockedText =
    "Upload your own profile today and get best valuable experience on play table.";
inline constexpr const char* kPictureUnusable = "This picture could not be used.";
inline constexpr const char* kNoCamera = "No camera is available on this computer.";
inline constexpr const char* kGalleryTitle = "Select Profile Image";

// Keeps the letters a-z, A-Z, the digits, the space and the hyphen, drops everything else
// (a multi-byte character goes whole).
std::string FilterUserName(std::string_view typed);
// The first `maxChars` characters of UTF-8 text, never cutting inside a sequence.
std::string CutUtf8(std::string_view text, size_t maxChars);
// The confirmed field: trimmed at both ends; nullopt when nothing is left (the name stays).
std::optional<std::string> ConfirmUserName(std::string_view field);
// A profile from outside (the cloud's saved game) brought within the limits the profile
// screen and the loader keep: the name filtered, trimmed and cut as the name field does (the
// current name stays when nothing is left), counters in 0..the counter limit (the wallet
// holds the chips to theirs). Returns what was changed, for the log ("" when nothing was).
std::string KeepWithinProfileLimits(PlayerInfo& info, Statistics& statistics, std::string_view currentName);
// "got x 100 / from" percent (integer division); "0%" when `from` reads as 0 or not a number.
std::string Calculaterate(std::string_view got, std::string_view from);

enum class AvatarBuyResult { Used, Bought, NotEnoughChips, NeedsVideo, NoSuchAvatar };

// The cell's button for store entry `index`: a free or unlocked avatar is put in use; a
// locked one sold for chips is bought when the balance covers it (chips taken, level
// chips added, then put in use); one sold for a video is left to the caller.
AvatarBuyResult BuyOrUseAvatar(GS& gs, size_t index);
// A video watched for entry `index`: unlocked and put in use.
bool UnlockAvatarByVideo(GS& gs, size_t index);
// Puts the avatar in use: profileUrl and the user's picture follow.
void UseAvatar(GS& gs, const Avatar_Detail& avatar);
// True when `avatar` is the user's current picture.
bool AvatarInUse(const GS& gs, const Avatar_Detail& avatar);

}  // namespace spades
