/*
 * Keeps the player's stored state in memory for the whole run and puts device services behind
 * calls that also work when a service is absent. Construction takes in the art, the settings and
 * the sound and vibration switches; Start then loads the profile, shows its picture, adds robots
 * and reports the launch, each step relying on the one before. Loading holds every balance, level
 * and counter to its accepted range, so a damaged store still gives a playable profile. Saving
 * goes the other way: the staging methods set the keys without flushing, and the save entry points
 * all end in one wallet commit. The remaining methods forward sound, vibration, dialogs, sign-in
 * and popup motion, mostly testing for a null service or an unset hook first.
 */
#include "player/GS.h"

#include <charconv>
#include <filesystem>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/engine/Engine.h"
#include "app/engine/Tween.h"
#include "app/platform/Analytics.h"
#include "app/platform/Device.h"
#include "app/platform/Folders.h"
#include "app/platform/ImageCheck.h"
#include "app/platform/Media.h"
#include "app/platform/Notices.h"
#include "app/platform/OpenAddress.h"
#include "app/platform/PrefsStore.h"
#include "app/platform/Settings.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/RecordsJson.h"
#include "player/LevelManager.h"
#include "player/StoredValues.h"
#include "ui/DeckLook.h"

namespace spades {

// Set by the constructor and cleared by the destructor, so it is null before the first GS exists
// and after the last one is gone.
GS* GS::Inst = nullptr;

namespace {

constexpr const char* kProfilePicture = "profilepic.png";
constexpr const char* kGameIconFile = "icon.png";
// Six of the ten characters of kDefaultNameLength, which leaves four for the device name. Robots
// use the capitalised prefix below, so the two kinds of default name differ.
constexpr const char* kGuestPrefix = "guest-";
constexpr const char* kRobotPrefix = "Guest-";
constexpr size_t kDefaultNameLength = 10;
constexpr int kGeneratedAvatars = 12;
constexpr int kGeneratedFelts = 4;
constexpr int32_t kRobotIdMin = 100000, kRobotIdEnd = 9999999;            // end excluded
constexpr int32_t kRobotChipsMin = 10000000, kRobotChipsEnd = 999999990;  // end excluded
// The same for every robot, whatever balance it draws.
constexpr int64_t kRobotHighestChip = 50000;
constexpr const char* kReEnableCall = "ReEnable";

// The result points into the caller's text and is valid only as long as that text. Text made of
// blanks alone gives an empty view.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Decimal text (optional leading minus, surrounding blanks allowed) as a whole number.
template <class Int>
bool ParseWhole(std::string_view text, Int& out) {
    text = Trimmed(text);
    if (text.empty()) return false;
    Int v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The number must use up the whole text: for "12a" the parse stops at the "a" and the text is
    // refused. A value too large for Int sets ec and is refused too. On each refusal `out` keeps
    // what the caller put there.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = v;
    return true;
}

// A stored number held to its sane range, with one warning when it was outside.
template <class Int>
Int InRange(std::string_view key, Int value, Int lo, Int hi) {
    // Both ends belong to the range. With 1 as `lo`, a stored 0 comes back as 1 and a stored 1
    // passes without a warning.
    if (value >= lo && value <= hi) return value;
    const Int held = value < lo ? lo : hi;
    Log::Warning("Stored " + std::string(key) + " " + std::to_string(value) + " is out of range; it counts as " +
                 std::to_string(held));
    return held;
}

// The first n characters, counted as UTF-8 code points so a name is never cut inside one.
std::string FirstCharacters(std::string_view text, size_t n) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // In UTF-8 every byte after the first of a character has the form 10xxxxxx, so this test
        // is true only where a character starts. The cut falls at the start of character n + 1:
        // "guest-Zoë1x" with n = 10 keeps "guest-Zoë1", which is 11 bytes.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == n) return std::string(text.substr(0, i));
            ++count;
        }
    }
    return std::string(text);
}

}  // namespace

GameArt GameArt::Generated() {
    GameArt art;
    // Gives the keys "avatar/0" to "avatar/11"; the icon and the default picture stay as GameArt
    // initialises them.
    for (int i = 0; i < kGeneratedAvatars; ++i) art.AvatarList.push_back("avatar/" + std::to_string(i));
    for (int i = 0; i < kGeneratedFelts; ++i) art.TableSprites.push_back("felt/" + std::to_string(i));
    return art;
}

// Asks the device at each test instead of keeping an answer, so a connection that comes or goes
// counts at once. Without a device the answer is no.
GS::InternetAvail::operator bool() const { return device && device->InternetReachable(); }

// Reads just the two switches from the prefs; the profile waits for Start, which first needs the
// picture's path. The art lists must be in place by then, because stored avatar and cloth indexes
// are checked against their sizes.
GS::GS(Engine& engine_, Platform& platform_, GameArt art)
    : engine(engine_), platform(platform_), prefs(*platform_.prefs) {
    // The one instance; it lives in the persistent layer, so scene loads leave it be.
    Inst = this;
    node_ = &engine.PersistentLayer().Add<Node>("GS");
    // Lets the destructor find out whether the node still exists; the plain pointer node_ cannot
    // tell.
    nodeRef_ = node_;
    AvatarList = std::move(art.AvatarList);
    TableSprites = std::move(art.TableSprites);
    gameIcon = std::move(art.gameIcon);
    defaultProfile = std::move(art.defaultProfile);
    // Stands until updateLocalProfile has looked at the stored choice.
    userProfileSprite = defaultProfile;
    internetAvail.device = platform.device;
    // Without settings these members keep their initial values, and INITIALCHIP is what a player
    // with no stored balance starts with.
    if (platform.settings) {
        INITIALCHIP = platform.settings->GetInt(SettingKey::kInitialChip, kNewPlayerChips);
        moreGameServerURL = platform.settings->GetString(SettingKey::kMoreGamesUrl);
        moreGameKeyWord = platform.settings->GetString(SettingKey::kMoreGamesKeyword);
        moreGameClickServerURL = platform.settings->GetString(SettingKey::kMoreGamesClickUrl);
        developerPageURL = platform.settings->GetString(SettingKey::kDeveloperPageUrl);
    }
    // Every card face from here on is drawn in the player's deck look.
    kit::SetDeckLook(kit::DeckLookFromSettings(platform.settings));

    // One touch at a time; the screen stays awake.
    if (platform.device) {
        platform.device->SetMultiTouchEnabled(false);
        platform.device->SetKeepScreenOn(true);
    }
    // Fresh records.
    _tableInfo = TableInfo();
    card_colors = CardColor();
    myProfile = PlayersData();
    GameIconPath = platform.folders->CacheFile(kGameIconFile);
    // On is the fallback for both a missing and an unreadable value; any stored number other than
    // 1 means off. Read here, before Start, because MigrateOldProfile writes the switches as they
    // are held now.
    isVibrateOn = stored::ReadWhole<int32_t>(prefs, PrefKey::kVibrate, 1, 1) == 1;
    isSoundOn = stored::ReadWhole<int32_t>(prefs, PrefKey::kSound, 1, 1) == 1;
}

GS::~GS() {
    // The persistent layer may have removed the node already or queued it for removal, so it is
    // destroyed here only if neither has happened.
    if (Node* n = nodeRef_.Get(); n && !n->IsDestroyQueued()) n->Destroy();
    // A later GS may have taken over Inst; clearing it without this test would cut that one off.
    if (Inst == this) Inst = nullptr;
}

void GS::Start() {
    // A second run would add another batch of robots and report the launch twice.
    if (started_) return;
    started_ = true;
    // Must come before LoadData: this path is the profileUrl of a player who has none stored.
    profileSavePath = platform.folders->DataFile(kProfilePicture);
    // The share icon: a file already holding it is left alone.
    if (!platform.images->WritePng(gameIcon, GameIconPath))
        Log::Warning("The share icon could not be written to " + GameIconPath + "; sharing goes without it");
    // A picture the user uploaded stays; one that no longer decodes (cut short by a full
    // disk, too large, from a newer version) is kept aside and the default written in its place.
    if (!platform.images->Readable(profileSavePath)) {
        std::error_code ec;
        // symlink_status looks at the link itself, so a link whose target is gone also counts as
        // present and is moved aside. The overload with `ec` reports trouble there instead of
        // throwing. When nothing is there, a first launch for instance, the default is written
        // without a warning.
        if (std::filesystem::exists(std::filesystem::symlink_status(profileSavePath, ec))) {
            std::string why = CheckPictureFile(profileSavePath);
            // The file check found no fault it can name, yet the picture was not readable, so the
            // log gets this general reason.
            if (why.empty()) why = "does not decode";
            if (const std::optional<std::string> aside = KeepFileAside(profileSavePath))
                Log::Warning("The profile picture " + profileSavePath + " " + why + "; kept it as " + *aside +
                             " and showing the default picture");
        }
        if (!platform.images->WritePng(defaultProfile, profileSavePath))
            Log::Warning("The default profile picture could not be written to " + profileSavePath);
    }
    InitCards();
    LoadData();
    // Needs the profileUrl that LoadData has just read, and the picture file made sure of above.
    updateLocalProfile();
    // After LoadData, since MigrateOldProfile may replace the whole of myProfile and robots added
    // earlier would go with it.
    AddRobot(myProfile);
    ReportLaunch();
    // ReportLaunch has just filled liststr, so this has to follow it.
    if (!liststr.empty() && onUsageReport) onUsageReport(liststr);
    if (onPrepareReview) onPrepareReview();
    if (onRequestMoreGames) onRequestMoreGames();
}

void GS::ReportLaunch() {
    // A missing key reads as 1, so a store that has never seen a launch counts as fresh.
    const bool fresh = stored::ReadWhole<int32_t>(prefs, PrefKey::kIsNew, 1, 1) == 1;
    {
        nlohmann::ordered_json data;
        data["user_open"] = "Yes";
        data["scr_game_fresh"] = fresh ? "Yes" : "No";
        CustomeEvents("fresh_installs", &data);
    }
    if (fresh) {
        prefs.SetInt(PrefKey::kIsNew, 0);
        // Flushed at once rather than with the next profile save; otherwise a kill before that
        // save would make the next launch count as a first one again.
        prefs.Save();
        liststr.push_back("no_of_first_time_users");
        liststr.push_back("signup");
    } else {
        liststr.push_back("no_of_repeat_users");
    }
}

void GS::LoadData() {
    // The move comes first, because the two loads below read the per-key values it writes.
    if (prefs.HasKey(PrefKey::kMyProfile)) MigrateOldProfile();
    myProfile.myInfo = LoadPlayerInfo();
    myProfile.statistics = LoadStatistics();
    // The key holds the opposite of the member: 0 or nothing means the first time is still to
    // come, and 1 means it is over.
    isQuickFirstTime = stored::ReadWhole<int32_t>(prefs, PrefKey::kIsQuickFirstTime, 0, 0) == 0;
    // An unreadable level starts at level 1 with no progress (the text is kept aside).
    if (prefs.HasKey(PrefKey::kCurrentLevel)) {
        // A value no real level can have, used to tell unreadable text from a stored number. A
        // stored -5 is a number and is held to 1 with its progress kept; unreadable text drops the
        // progress as well.
        constexpr int32_t kUnreadable = std::numeric_limits<int32_t>::min();
        const int32_t level = stored::ReadWhole<int32_t>(prefs, PrefKey::kCurrentLevel, 1, kUnreadable);
        if (level != kUnreadable) {
            currentLevel = InRange(PrefKey::kCurrentLevel, level, 1, LevelManager::kMaxLevel);
            CurrentLevelChips = InRange(PrefKey::kCurrentLevelChips,
                                        stored::ReadWhole<int64_t>(prefs, PrefKey::kCurrentLevelChips, 0, 0),
                                        int64_t{0}, Config::kChipLimit);
        } else {
            currentLevel = 1;
            CurrentLevelChips = 0;
        }
    }
    // Every profile restarts its level once under the current level rules.
    if (!prefs.HasKey(PrefKey::kIsUpdatedLevelLogic)) {
        currentLevel = 1;
        CurrentLevelChips = 0;
        // Not flushed here. If the run is killed before the next flush, the flag is still missing
        // at the next launch and the restart simply happens again.
        prefs.SetInt(PrefKey::kIsUpdatedLevelLogic, 1);
    }
    version = stored::ReadDecimal(prefs, PrefKey::kVersion, 0, 0);
    // Index 0 skips the check below, so an empty cloth list raises no warning. With four cloths, 1
    // to 3 stay as stored, while 4 or -1 becomes 0.
    TableIndex = stored::ReadWhole<int32_t>(prefs, PrefKey::kTableIndex, 0, 0);
    // The cloth list can shrink between versions; a stale index would show no cloth.
    if (TableIndex != 0 && (TableIndex < 0 || std::size_t(TableIndex) >= TableSprites.size())) {
        Log::Warning("Stored table cloth index " + std::to_string(TableIndex) + " is out of range; cloth 0 is used");
        TableIndex = 0;
    }
    // A streak position outside the week is no position: it starts again rather than
    // paying the top day (a 9 held to 6 would pay the seventh day's bonus).
    dailyBonusDay = stored::ReadWhole<int32_t>(prefs, PrefKey::kDailyBonusDay, 0, 0);
    if (dailyBonusDay < 0 || dailyBonusDay >= kDailyBonusDays) {
        Log::Warning("Stored " + std::string(PrefKey::kDailyBonusDay) + " " + std::to_string(dailyBonusDay) +
                     " is out of 0.." + std::to_string(kDailyBonusDays - 1) + "; it reads as 0");
        dailyBonusDay = 0;
    }
    LoadAvatarList();
}

void GS::MigrateOldProfile() {
    const std::string text = stored::ReadText(prefs, PrefKey::kMyProfile, "");
    std::optional<PlayersData> old = ParsePlayersData(text);
    // The text is parsed a second time as plain JSON, because `old` holds a value for every field
    // and cannot show which ones the record really had. With these arguments bad text gives a
    // discarded value instead of an exception, and that fails the is_object test.
    const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
    if (!old || !record.is_object()) {
        // Keep the text: a later version may read what this one cannot.
        Log::Error("The stored myProfile cannot be read; it is kept and the per-key profile is used");
        return;
    }
    myProfile = std::move(*old);
    // Only the fields the old record really holds move: a field it lacks would otherwise
    // arrive as a default over a per-key value (a balance of 94,000 replaced by 50,000).
    const auto member = [&](const char* object, const char* field) -> const nlohmann::json* {
        // Gives null when the object is missing, is not an object or lacks the field. The pointer
        // leads into `record` and must not outlive it.
        const auto o = record.find(object);
        if (o == record.end() || !o->is_object()) return nullptr;
        const auto f = o->find(field);
        return f == o->end() ? nullptr : &*f;
    };
    const auto whole = [&](const char* object, const char* field) {
        // A field stored with another type counts as not held, so the per-key value stays.
        const nlohmann::json* v = member(object, field);
        return v && v->is_number_integer();
    };
    const auto isText = [&](const char* object, const char* field) {
        const nlohmann::json* v = member(object, field);
        return v && v->is_string();
    };
    // A per-key value the old record replaces is kept aside, never lost.
    const auto setInt = [&](const char* key, int32_t v) {
        // Has to run before the write, while the value being replaced is still in the store.
        stored::KeepBeforeReplacing(prefs, key, PrefValue(v), "by the profile of an earlier version");
        prefs.SetInt(key, v);
    };
    const auto setText = [&](const char* key, const std::string& v) {
        stored::KeepBeforeReplacing(prefs, key, PrefValue(v), "by the profile of an earlier version");
        prefs.SetString(key, v);
    };
    const PlayerInfo& me = myProfile.myInfo;
    if (whole("myInfo", "userId")) setInt(PrefKey::kUserId, me.userId);
    if (isText("myInfo", "username")) setText(PrefKey::kUsername, me.username);
    if (isText("myInfo", "profileUrl")) setText(PrefKey::kProfileUrl, me.profileUrl);
    // Chip amounts are 64-bit, wider than the setInt path takes, so they are stored as decimal
    // text here as in WritePlayerInfoKeys.
    if (whole("myInfo", "chip")) setText(PrefKey::kChip, std::to_string(me.chip));
    if (whole("myInfo", "highestChip")) setText(PrefKey::kHighestChip, std::to_string(me.highestChip));
    const Statistics& st = myProfile.statistics;
    // In the order of PrefKey::kStatistics, since value and key are paired by index alone.
    // LoadStatistics and WriteStatisticsKeys hold the same list; a counter added or moved in one
    // place but not the others would be stored under another counter's name.
    const int32_t counters[] = {st.partnerGamePlay,     st.partnerGameWon,        st.partnerGameNil,
                                st.partnerGameBlindNil, st.partnerGameNilSuccess, st.partnerGameBlindNilSuccess,
                                st.soloGamePlay,        st.soloGameWon,           st.soloGameNil,
                                st.soloGameNilSuccess};
    for (size_t i = 0; i < PrefKey::kStatistics.size(); ++i)
        if (whole("statistics", PrefKey::kStatistics[i])) setInt(PrefKey::kStatistics[i], counters[i]);
    // The rest of what a save writes is only filled in where nothing is stored yet, with the
    // values held now (level 1, progress 0, cloth 0, Quick introduction shown, bonus day 0).
    const auto fillInt = [&](const char* key, int32_t value) {
        // LoadData has not read the level, cloth or bonus day yet, so the members still hold their
        // starting values. A key already stored must win, or the move would wipe real progress.
        if (!prefs.HasKey(key)) prefs.SetInt(key, value);
    };
    const auto fillText = [&](const char* key, const std::string& value) {
        if (!prefs.HasKey(key)) prefs.SetString(key, value);
    };
    fillInt(PrefKey::kVibrate, isVibrateOn ? 1 : 0);
    fillInt(PrefKey::kSound, isSoundOn ? 1 : 0);
    fillText(PrefKey::kVersion, VersionText());
    fillText(PrefKey::kCurrentLevelChips, std::to_string(CurrentLevelChips));
    fillText(PrefKey::kCurrentLevel, std::to_string(currentLevel));
    fillInt(PrefKey::kTableIndex, TableIndex);
    fillInt(PrefKey::kIsQuickFirstTime, isQuickFirstTime ? 0 : 1);
    fillInt(PrefKey::kDailyBonusDay, dailyBonusDay);
    // The moved fields and the removal reach disk together: a kill leaves either the old
    // record or the moved values, never neither.
    prefs.DeleteKey(PrefKey::kMyProfile);
    prefs.Save();
    Log::Message("Profile of an earlier version moved to the per-key store");
}

PlayerInfo GS::LoadPlayerInfo() {
    PlayerInfo info;
    info.userId = stored::ReadWhole<int32_t>(prefs, PrefKey::kUserId, 0, 0);
    // Without a device the name is empty and the player becomes just "guest-". A device called
    // "Galaxy" gives "guest-Gala".
    const std::string deviceName = platform.device ? platform.device->DeviceName() : std::string();
    info.username =
        stored::ReadText(prefs, PrefKey::kUsername, FirstCharacters(kGuestPrefix + deviceName, kDefaultNameLength));
    info.profileUrl = stored::ReadText(prefs, PrefKey::kProfileUrl, profileSavePath);
    // Unreadable chips count as 0; the text is kept aside.
    info.chip = InRange(PrefKey::kChip, stored::ReadWhole<int64_t>(prefs, PrefKey::kChip, INITIALCHIP, 0), int64_t{0},
                        Config::kChipLimit);
    info.highestChip =
        InRange(PrefKey::kHighestChip, stored::ReadWhole<int64_t>(prefs, PrefKey::kHighestChip, INITIALCHIP, 0),
                int64_t{0}, Config::kChipLimit);
    return info;
}

Statistics GS::LoadStatistics() {
    Statistics s;
    // Pointers in the order of PrefKey::kStatistics, so the loop can fill each field from the key
    // with the same index.
    int32_t* fields[] = {&s.partnerGamePlay,     &s.partnerGameWon,        &s.partnerGameNil,
                         &s.partnerGameBlindNil, &s.partnerGameNilSuccess, &s.partnerGameBlindNilSuccess,
                         &s.soloGamePlay,        &s.soloGameWon,           &s.soloGameNil,
                         &s.soloGameNilSuccess};
    for (size_t i = 0; i < PrefKey::kStatistics.size(); ++i)
        *fields[i] = InRange(PrefKey::kStatistics[i], stored::ReadWhole<int32_t>(prefs, PrefKey::kStatistics[i], 0, 0),
                             0, Config::kCounterLimit);
    return s;
}

void GS::LoadAvatarList() {
    std::optional<AvatarData> kept;
    if (const std::optional<PrefValue> value = prefs.GetValue(PrefKey::kAvatarData)) {
        // Only a text value can be a list. A number under this key leaves `kept` empty and is put
        // aside just like text that does not parse.
        if (const auto* text = std::get_if<std::string>(&*value)) kept = ParseAvatarData(*text);
        // The next save writes a new list; the old one stays readable under its side key.
        if (!kept) stored::KeepUnreadable(prefs, PrefKey::kAvatarData, *value, "which is not an avatar list");
    }
    // A new list is partly random, so it stays the player's own only once a save has written it;
    // until then each launch draws another.
    AvatarData data = kept ? std::move(*kept) : NewAvatarList(AvatarList.size(), *platform.random);
    _avatarStoreList = std::move(data.Avatarist);
    // Sprites are bound by position, not by `id`, so the order of the store list has to match
    // AvatarList. An entry beyond the pictures gets an empty key.
    for (size_t i = 0; i < _avatarStoreList.size(); ++i)
        _avatarStoreList[i].ImgSprite = i < AvatarList.size() ? AvatarList[i] : std::string();
}

void GS::updateLocalProfile() {
    const std::string& url = myProfile.myInfo.profileUrl;
    // Length decides what the text is: up to three characters is an index into AvatarList,
    // anything longer a picture file. "7" shows AvatarList[7]; an empty text lands here too, fails
    // to parse and shows the default.
    if (url.size() <= 3) {
        int32_t index = -1;
        if (ParseWhole(url, index) && index >= 0 && size_t(index) < AvatarList.size()) {
            userProfileSprite = AvatarList[size_t(index)];
            return;
        }
        Log::Warning("Profile picture \"" + url + "\" names no avatar; showing the default picture");
        userProfileSprite = defaultProfile;
        return;
    }
    if (std::optional<std::string> sprite = platform.images->LoadImage(url)) {
        userProfileSprite = *sprite;
        return;
    }
    Log::Warning("Profile picture " + url + " cannot be read; showing the default picture");
    // Only the shown sprite changes. profileUrl keeps the player's choice, so the same picture is
    // tried again at the next launch.
    userProfileSprite = defaultProfile;
}

std::string GS::VersionText() const { return platform.device ? platform.device->VersionText() : std::string("0"); }

void GS::WritePlayerInfoKeys() {
    const std::string versionText = VersionText();
    // A reference, so the clamps below correct the live balance as well as the stored text, and
    // the game goes on with the amount a load would give back.
    PlayerInfo& me = myProfile.myInfo;
    // The balance is kept within the range a load accepts, so what is saved is what loads.
    me.chip = std::clamp<int64_t>(me.chip, 0, Config::kChipLimit);
    me.highestChip = std::clamp<int64_t>(me.highestChip, 0, Config::kChipLimit);
    prefs.SetString(PrefKey::kVersion, versionText);
    prefs.SetString(PrefKey::kCurrentLevelChips, std::to_string(CurrentLevelChips));
    prefs.SetString(PrefKey::kCurrentLevel, std::to_string(currentLevel));
    prefs.SetInt(PrefKey::kUserId, me.userId);
    prefs.SetString(PrefKey::kUsername, me.username);
    prefs.SetString(PrefKey::kProfileUrl, me.profileUrl);
    prefs.SetString(PrefKey::kChip, std::to_string(me.chip));
    prefs.SetString(PrefKey::kHighestChip, std::to_string(me.highestChip));
    prefs.SetInt(PrefKey::kTableIndex, TableIndex);
    // Stored inverted, matching the test in LoadData: 0 while the first time is still to come.
    prefs.SetInt(PrefKey::kIsQuickFirstTime, isQuickFirstTime ? 0 : 1);
    prefs.SetString(PrefKey::kAvatarData, DumpAvatarData(AvatarData{_avatarStoreList}));
    prefs.SetInt(PrefKey::kDailyBonusDay, dailyBonusDay);
}

void GS::WriteStatisticsKeys() {
    const Statistics& s = myProfile.statistics;
    const int32_t values[] = {s.partnerGamePlay,     s.partnerGameWon,        s.partnerGameNil,
                              s.partnerGameBlindNil, s.partnerGameNilSuccess, s.partnerGameBlindNilSuccess,
                              s.soloGamePlay,        s.soloGameWon,           s.soloGameNil,
                              s.soloGameNilSuccess};
    for (size_t i = 0; i < PrefKey::kStatistics.size(); ++i) prefs.SetInt(PrefKey::kStatistics[i], values[i]);
}

// Sets keys without a Save, so they reach disk with the flush that follows. The hook at the end
// lets others add their keys to that same flush; a Save in between would split them.
void GS::StageProfile() {
    prefs.SetInt(PrefKey::kVibrate, isVibrateOn ? 1 : 0);
    prefs.SetInt(PrefKey::kSound, isSoundOn ? 1 : 0);
    WritePlayerInfoKeys();
    WriteStatisticsKeys();
    if (stageWithProfile) stageWithProfile();
}

// One flush for all of it: a kill leaves either the old profile or the new one, never
// chips without the claim or the game that paid them.
void GS::SaveData() { wallet.Commit(); }

// Both go with the whole profile, so neither can flush half of an event.
void GS::SavePlayerInfo() { SaveData(); }

void GS::SaveStatistics() { SaveData(); }

void GS::OnApplicationPause(bool isPause) {
    // Saves on the way into the background, where a mobile system may end the app without a quit
    // call. Coming back changes nothing, so there is nothing to save.
    if (isPause) SaveData();
}

void GS::OnApplicationQuit() { SaveData(); }

// Rounds up to whole thousands: 12,345,678 gives 12,345 + 1 and so 12,346,000, while 12,345,000
// stays as it is. The highest draw, 999,999,989, becomes 1,000,000,000.
int64_t GS::RobotChips(int64_t drawn) { return (drawn / 1000 + (drawn % 1000 != 0 ? 1 : 0)) * 1000; }

RobotKind GS::RobotsSetting() const {
    if (!platform.settings) return RobotKind::Standard;
    // A setting that is absent gives the standard name and passes quietly; only a name that is
    // present but unknown is logged.
    const std::string name = platform.settings->GetString(SettingKey::kRobots, RobotKindName(RobotKind::Standard));
    if (const auto kind = RobotKindFromName(name)) return *kind;
    Log::Warning("Setting \"robots\" is \"" + name + "\", not standard or expert; the standard robots play");
    return RobotKind::Standard;
}

void GS::AddRobot(PlayersData& _data) {
    Random& rng = *platform.random;
    for (int i = 0; i < kRobotsPerBatch; ++i) {
        PlayerInfo robot;
        // The id also makes the name, so a draw of 4821377 plays as "Guest-4821377". Id and chips
        // come from the shared generator in this order, and swapping them would change what a
        // fixed seed produces.
        robot.userId = rng.RangeExclusive(kRobotIdMin, kRobotIdEnd);
        robot.username = kRobotPrefix + std::to_string(robot.userId);
        robot.profileUrl.clear();
        robot.chip = RobotChips(rng.RangeExclusive(kRobotChipsMin, kRobotChipsEnd));
        robot.highestChip = kRobotHighestChip;
        _data.AddRoboPlayer(std::move(robot));
    }
}

void GS::LoadNextScene(const std::string& name) { engine.Scenes().Load(name); }

// The `spades::` in this and the following forwards is needed: without it the name would find the
// member itself and the call would never end.
std::string GS::FormatNumber(int64_t num) { return spades::FormatNumber(num); }
Color GS::HexToColor(std::string_view text) { return spades::HexToColor(text); }
std::string GS::FilterTxt(std::string_view text) { return spades::FilterTxt(text); }
std::vector<Vec2> GS::AddCurve(std::span<const Vec2> controlPoints, int n) {
    return spades::AddCurve(controlPoints, n);
}
Vec2 GS::CalculateBezierPoint(float t, Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3) {
    return spades::CalculateBezierPoint(t, p0, p1, p2, p3);
}
std::string GS::getStringifyURl(std::string_view address) { return spades::getStringifyURl(address); }

void GS::PlaySFX(int id) {
    if (isSoundOn && platform.sound) platform.sound->Play(id);
}

void GS::PlayCardSFX(int id) {
    if (isSoundOn && platform.sound) platform.sound->PlayCard(id);
}

void GS::Vibrate() {
    if (!isVibrateOn) return;
    // The hook runs whenever vibration is on, even if the device has nothing to vibrate with.
    // Below, a rumble device that is present is preferred and the vibrator is the fallback, so one
    // call never drives both.
    if (onVibrate) onVibrate();
    if (platform.rumble && platform.rumble->Present())
        platform.rumble->Play(kRumbleStrength, kRumbleMillis);
    else if (platform.vibrator)
        platform.vibrator->Vibrate();
}

std::string GS::ApplicationIdentifier() const {
    return platform.device ? platform.device->ApplicationIdentifier() : std::string();
}

void GS::RateApp() {
    // Also the case when there is no device, since the identifier is then empty; the player gets a
    // toast instead of a page that cannot open.
    if (ApplicationIdentifier().empty()) {
        Log::Warning("Rate Error: attempting to rate nothing!");
        ShowToastMsg(kCannotOpenPageText, ToastDuration::kShort);
        return;
    }
    DirectRateApp();
}

void GS::TouchDisable() {
    // The flag is true while the lock lasts and false once ReEnable has run, the reverse of what
    // its name suggests. Code that tests it must follow this sense.
    touchEnable = true;
    node_->Invoke(kReEnableCall, kTouchLockSeconds, [this] { ReEnable(); });
}

void GS::ReEnable() {
    // ReEnable may also be called before the time is up. Dropping the waiting call then keeps it
    // from ending a later lock too early.
    node_->CancelInvoke(kReEnableCall);
    touchEnable = false;
}

void GS::OnDialogInfo(std::string_view title, std::string_view message, std::string_view buttonText,
                      std::function<void()> action) {
    // Without a dialog service `action` is dropped and does not run, so a caller must not count on
    // it for work that has to happen.
    if (platform.dialog) platform.dialog->ShowInfo(title, message, buttonText, std::move(action));
}

void GS::ShowToastMsg(std::string_view text, int durationCode) {
    if (platform.toast) platform.toast->ShowToast(text, durationCode);
}

void GS::AuthenticateGPG(std::function<void()> signedIn) {
    // `signedIn` is dropped without being called here, and likewise when no hook is set; the
    // caller is not told that nothing was started.
    if (!internetAvail) return;  // no sign-in attempt without a network
    if (onAuthenticateGPG)
        onAuthenticateGPG(std::move(signedIn));
    else
        Log::Warning("Sign-in asked for, but no game services are connected");
}

void GS::PopupEntrance(Node& background, Node& panel) {
    // Both start values are set at once, so the popup cannot be drawn at full size before the
    // tweens make their first step.
    background.opacity = 0;
    panel.SetScale(0);
    Tween::Fade(background, 1, kPopupInTime).From(0.0f).Ease(Ease::OutExpo);
    // OutBack runs a little past full size and then settles at 1, which gives the panel its
    // bounce.
    Tween::Scale(panel, 1.0f, kPopupInTime).From(0.0f).Ease(Ease::OutBack);
}

void GS::PopupExit(Node& background, Node& panel, Node& popup, std::function<void()> removed) {
    Tween::Scale(panel, 0.0f, kPopupOutPanelTime).Ease(Ease::InBack);
    // The fade ends some time after this method returns, and the popup may be gone by then, for
    // example through a scene change. The NodeRef then gives null where a captured reference would
    // dangle.
    NodeRef<Node> popupRef(&popup);
    Tween::Fade(background, 0, kPopupOutBackgroundTime)
        .Delay(kPopupOutBackgroundDelay)
        .Ease(Ease::OutExpo)
        .OnComplete([popupRef, removed = std::move(removed)] {
            // The end of the background's fade removes the popup, not the end of the panel's
            // shrinking, so the delay plus the fade time should not be shorter than the panel's
            // time.
            if (Node* p = popupRef.Get(); p && !p->IsDestroyQueued()) p->Destroy();
            // Runs after the removal has been asked for, and also when the popup was already gone,
            // so a caller waiting for the exit still hears of it.
            if (removed) removed();
        });
}

}  // namespace spades
