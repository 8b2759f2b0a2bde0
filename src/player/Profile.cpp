/*
 * Brings names and counters within their limits, works out success rates, and sells or switches
 * the avatars in the list GS holds. An imported name is filtered, trimmed and then cut. The avatar
 * calls take an index into the list, and when the avatar may be used they go through UseAvatar,
 * which records its id as text in the profile. A purchase and a video unlock both end with a
 * wallet commit.
 */
#include "player/Profile.h"

#include <algorithm>
#include <charconv>

#include "core/Config.h"
#include "core/Log.h"
#include "player/GS.h"
#include "player/LevelManager.h"

namespace spades {
namespace {

// Bytes in the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // A continuation byte (10xxxxxx) ends up here; counting it as 1 keeps CutUtf8 moving forward
    // on malformed text.
    return 1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int64_t ReadCount(std::string_view text) {
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be one number: "", "12a" and a value too large for 64 bits all read as
    // 0.
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return v;
}

}  // namespace

std::string FilterUserName(std::string_view typed) {
    std::string out;
    for (const char c : typed) {
        // Working byte by byte is enough: the bytes of a multi-byte UTF-8 character are all 0x80
        // or above and fail each range.
        const bool keep =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-';
        if (keep) out += c;
    }
    return out;
}

std::string CutUtf8(std::string_view text, size_t maxChars) {
    size_t at = 0, chars = 0;
    while (at < text.size() && chars < maxChars) {
        const size_t len = SequenceLength(static_cast<unsigned char>(text[at]));
        if (at + len > text.size()) break;  // a truncated sequence at the end goes
        at += len;
        ++chars;
    }
    return std::string(text.substr(0, at));
}

std::optional<std::string> ConfirmUserName(std::string_view field) {
    size_t b = 0, e = field.size();
    while (b < e && IsSpace(field[b])) ++b;
    while (e > b && IsSpace(field[e - 1])) --e;
    // Trimming precedes the cut, so leading spaces do not use up the character limit.
    if (b == e) return std::nullopt;
    return CutUtf8(field.substr(b, e - b), kUserNameMaxChars);
}

std::string KeepWithinProfileLimits(PlayerInfo& info, Statistics& statistics, std::string_view currentName) {
    std::string changed;
    auto note = [&changed](const char* what) { changed += changed.empty() ? what : std::string(", ") + what; };
    // Filtering first matters: dropping a character can expose a space, which the trim then
    // removes.
    std::optional<std::string> name = ConfirmUserName(FilterUserName(info.username));
    if (!name) name = std::string(currentName);
    if (*name != info.username) {
        info.username = std::move(*name);
        note("the name");
    }
    bool counters = false;
    for (int32_t* n :
         {&statistics.partnerGamePlay, &statistics.partnerGameWon, &statistics.partnerGameNil,
          &statistics.partnerGameBlindNil, &statistics.partnerGameNilSuccess, &statistics.partnerGameBlindNilSuccess,
          &statistics.soloGamePlay, &statistics.soloGameWon, &statistics.soloGameNil, &statistics.soloGameNilSuccess}) {
        const int32_t kept = std::clamp<int32_t>(*n, 0, Config::kCounterLimit);
        // Accumulates over the loop, so several corrected counters still give a single note.
        counters |= kept != *n;
        *n = kept;
    }
    if (counters) note("the game counters");
    return changed;
}

std::string Calculaterate(std::string_view got, std::string_view from) {
    const int64_t played = ReadCount(from);
    if (played == 0) return "0%";
    // Multiplies before dividing, or most rates would come out as 0: 7 of 9 gives 700 / 9 = "77%".
    return std::to_string(ReadCount(got) * 100 / played) + "%";
}

bool AvatarInUse(const GS& gs, const Avatar_Detail& avatar) {
    return gs.myProfile.myInfo.profileUrl == std::to_string(avatar.id);
}

void UseAvatar(GS& gs, const Avatar_Detail& avatar) {
    gs.myProfile.myInfo.profileUrl = std::to_string(avatar.id);
    gs.updateLocalProfile();
}

AvatarBuyResult BuyOrUseAvatar(GS& gs, size_t index) {
    if (index >= gs._avatarStoreList.size()) return AvatarBuyResult::NoSuchAvatar;
    Avatar_Detail& a = gs._avatarStoreList[index];
    if (a.state != Avatar_Consume_State::Buy) {
        UseAvatar(gs, a);
        return AvatarBuyResult::Used;
    }
    // Must stay ahead of the negative-price check, because the video mark is itself below zero.
    if (a.price == kVideoUnlockPrice) return AvatarBuyResult::NeedsVideo;
    // A stored price below zero other than the video mark is not a sale: nothing is given away.
    if (a.price < 0) {
        Log::Warning("Avatar " + std::to_string(a.id) + " has no valid price; it stays locked");
        return AvatarBuyResult::NoSuchAvatar;
    }
    // A balance equal to the price is enough.
    if (gs.wallet.Balance() < a.price) return AvatarBuyResult::NotEnoughChips;
    // The price, the avatar it bought and the picture in use reach the store together.
    Wallet::Change change = gs.wallet.Begin();
    change.Debit(ChipReason::AvatarPurchase, a.price);
    // Writes into GS's own list through the reference, and before Commit, so the unlock is part of
    // what gets stored.
    a.state = Avatar_Consume_State::Purchased;
    UseAvatar(gs, a);
    change.Commit();
    return AvatarBuyResult::Bought;
}

bool UnlockAvatarByVideo(GS& gs, size_t index) {
    if (index >= gs._avatarStoreList.size()) return false;
    Avatar_Detail& a = gs._avatarStoreList[index];
    // Only a locked entry changes state. The price is not looked at, so call this only once the
    // video has been watched.
    if (a.state == Avatar_Consume_State::Buy) a.state = Avatar_Consume_State::Purchased;
    UseAvatar(gs, a);
    gs.wallet.Commit();  // an unlock is kept at once, as a purchase is
    return true;
}

}  // namespace spades
