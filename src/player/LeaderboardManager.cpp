/*
 * Keeps the local profile and one cloud saved game in step, and passes the chip balance to the
 * leaderboard. A sync is a chain of service callbacks: open the saved game, read its bytes, decode
 * and limit them, adopt the cloud's profile if it has more games played, then commit the outcome
 * to the same opened game. A successful sign-in and WriteUpdateData both enter that chain through
 * WriteUpdatedScore. Callbacks that use the manager carry a weak reference to alive_ and stop once
 * it is gone. Start must run before GS can reach the sign-in through its hook.
 */
#include "player/LeaderboardManager.h"

#include <algorithm>
#include <climits>

#include "app/platform/Notices.h"
#include "app/platform/PrefsStore.h"
#include "app/platform/Settings.h"
#include "core/LocalTime.h"
#include "core/Log.h"
#include "core/SaveGame.h"
#include "player/GS.h"
#include "player/LevelQuestHost.h"
#include "player/Profile.h"

namespace spades {

LeaderboardManager* LeaderboardManager::Inst = nullptr;

namespace {

constexpr int64_t kMillisPerMinute = 60 * 1000;
constexpr std::size_t kAvatarUrlMaxLength = 3;  // an avatar index; longer is a picture file path

// Games played, without the int32 overflow a crafted cloud record could cause.
int64_t GamesPlayed(const Statistics& s) { return int64_t(s.partnerGamePlay) + int64_t(s.soloGamePlay); }

}  // namespace

LeaderboardManager::LeaderboardManager(GS& gs) : gs_(gs) {
    Inst = this;
    const Settings& settings = *gs.platform.settings;
    leaderBoardID = settings.GetString(SettingKey::kLeaderboardId, "chips");
    saveGame = settings.GetString(SettingKey::kSaveGameName, kDefaultSaveGame);
    // The name comes from settings and is passed to the services as the file to open, so one that
    // fails the check is replaced before any sync can use it.
    if (!IsSafeServiceName(saveGame)) {
        Log::Warning("The saved game name \"" + saveGame + "\" is not a plain name, using " + kDefaultSaveGame);
        saveGame = kDefaultSaveGame;
    }
    noSaveAtLaunch = !gs.prefs.HasKey(PrefKey::kSound);
}

// Callbacks test expired(), which turns true when alive_ is released with the other members, right
// after this body.
LeaderboardManager::~LeaderboardManager() {
    *alive_ = false;
    // The hook captures this manager and must not outlive it. If Inst already names another
    // manager, the hook may be that one's and stays. This test needs Inst, so it comes before Inst
    // is cleared.
    if (gs_.onAuthenticateGPG && Inst == this) gs_.onAuthenticateGPG = nullptr;
    if (Inst == this) Inst = nullptr;
}

GameServices& LeaderboardManager::services() const { return *gs_.platform.gameServices; }

void LeaderboardManager::Start() {
    services().Activate(true);
    savedCloudDetail = SAVEDATA{};
    gs_.onAuthenticateGPG = [this](std::function<void()> signedIn) { AuthenticateGplusService(std::move(signedIn)); };
}

bool LeaderboardManager::socialAuthenitcated() const { return services().IsAuthenticated(); }

void LeaderboardManager::AuthenticateGplusService(std::function<void()> signedIn) {
    services().Authenticate([this, alive = std::weak_ptr<bool>(alive_), signedIn = std::move(signedIn)](bool success) {
        if (alive.expired()) return;
        if (!success)
            gs_.ShowToastMsg(kSignInFailedToast, ToastDuration::kShort);
        else if (socialAuthenitcated())
            WriteUpdatedScore();
        // Stored for failure as well as success, because FreshInstall reads it at a later start: 1
        // signs in again, 0 leaves the player alone, and in both cases the offer is not made
        // again.
        gs_.prefs.SetInt(PrefKey::kPlayGames, success ? 1 : 0);
        gs_.prefs.Save();
        // The sync begun above finishes through callbacks, so signedIn may run before the cloud's
        // profile has been applied.
        if (success && socialAuthenitcated() && signedIn) signedIn();
    });
}

void LeaderboardManager::WriteUpdateData() {
    if (socialAuthenitcated()) WriteUpdatedScore();
}

// If two copies of the saved game conflict, the services keep the one with the longest recorded
// play time, which is the figure WriteSavedGame sets.
void LeaderboardManager::ReadSavedGame(const std::string& filename,
                                       std::function<void(SavedGameRequestStatus, SavedGameMetadata)> callback) {
    services().OpenWithAutomaticConflictResolution(filename, DataSource::ReadCacheOrNetwork,
                                                   ConflictResolutionStrategy::UseLongestPlaytime, std::move(callback));
}

// An opened time of 3,725,000 ms is 62 whole minutes; 62 % 60 leaves 2, plus one is 3, so 180,000
// ms is recorded. A negative time counts as zero and gives 60,000 ms. The result lies between
// 60,000 and 3,600,000 ms.
int64_t LeaderboardManager::CommittedPlayedMillis(int64_t openedMillis) {
    const int64_t minutesPart = (std::max<int64_t>(0, openedMillis) / kMillisPerMinute) % 60;
    return (minutesPart + 1) * kMillisPerMinute;
}

std::string LeaderboardManager::SavedDescription() const {
    return "Saved at: " + FormatLocalDateTime(gs_.platform.localTime());
}

void LeaderboardManager::WriteSavedGame(const SavedGameMetadata& game, std::vector<uint8_t> savedData,
                                        std::function<void(SavedGameRequestStatus, SavedGameMetadata)> callback) {
    SavedGameMetadataUpdate update;
    update.playedTimeMillis = CommittedPlayedMillis(game.totalTimePlayedMillis);
    update.description = SavedDescription();
    services().CommitUpdate(game, update, std::move(savedData), std::move(callback));
}

std::vector<uint8_t> LeaderboardManager::SerializeObject(const SAVEDATA& data) { return EncodeSaveData(data); }

// On failure only error is set; data keeps the value it had.
bool LeaderboardManager::DeserializeObject(std::span<const uint8_t> bytes, SAVEDATA& data, std::string& error) {
    SaveDecodeResult r = DecodeSaveData(bytes);
    if (!r.data) {
        error = r.error;
        return false;
    }
    data = std::move(*r.data);
    return true;
}

// A failed open or read ends the sync with nothing written, so a service error cannot replace the
// cloud's copy. Only a read that succeeds with bytes that do not decode goes on to the write. The
// opened game is copied into the inner callback because the commit needs it.
void LeaderboardManager::WriteUpdatedScore() {
    const std::weak_ptr<bool> alive = alive_;
    ReadSavedGame(saveGame, [this, alive](SavedGameRequestStatus status, SavedGameMetadata game) {
        if (alive.expired() || status != SavedGameRequestStatus::Success) return;
        services().ReadBinaryData(game, [this, alive, game](SavedGameRequestStatus readStatus,
                                                            std::vector<uint8_t> bytes) {
            if (alive.expired() || readStatus != SavedGameRequestStatus::Success) return;
            SAVEDATA cloud;
            std::string error;
            if (!DeserializeObject(bytes, cloud, error)) {
                // Empty or unreadable: the local profile is written over it below.
                Log::Error("Exception =====" + (bytes.empty() ? std::string("the saved game is empty") : error));
            } else {
                // Outside data: held to the limits of the profile screen and the loader.
                const std::string limited =
                    KeepWithinProfileLimits(cloud.myInfo, cloud.statistics, gs_.myProfile.myInfo.username);
                if (!limited.empty())
                    Log::Warning("The cloud's saved game was brought within the profile's limits: " + limited);
                savedCloudDetail = cloud;
                // Strictly more: on a tie the local profile stays. With 30 partner and 12 solo
                // games in the cloud against 40 and 2 here, both total 42 and nothing is restored.
                if (GamesPlayed(savedCloudDetail.statistics) > GamesPlayed(gs_.myProfile.statistics)) {
                    Log::Message("FETCH CLOUD DATA ###########");
                    // The cloud's profile replaces this one and is stored at once, its balance
                    // held inside what the loader accepts.
                    Wallet::Change change = gs_.wallet.Begin();
                    // A reference into savedCloudDetail, which must stay unchanged until the
                    // fields below have been copied.
                    const PlayerInfo& cloudInfo = savedCloudDetail.myInfo;
                    gs_.myProfile.myInfo.userId = cloudInfo.userId;
                    gs_.myProfile.myInfo.username = cloudInfo.username;
                    gs_.myProfile.myInfo.profileUrl = cloudInfo.profileUrl;
                    change.Restore(cloudInfo.chip, cloudInfo.highestChip);
                    gs_.myProfile.statistics = savedCloudDetail.statistics;
                    // A picture path from the cloud names a file on another machine, and the next
                    // launch would open whatever it names here: only this device's own picture file.
                    std::string& url = gs_.myProfile.myInfo.profileUrl;
                    // The length tells the two kinds apart: "7" is an avatar index and is kept,
                    // while anything over three characters is taken as a path and kept only if it
                    // equals profileSavePath.
                    if (url.size() > kAvatarUrlMaxLength && url != gs_.profileSavePath) {
                        Log::Warning("The restored picture path is not this device's; using " + gs_.profileSavePath);
                        url = gs_.profileSavePath;
                    }
                    // The commit follows the path check, so the profile is stored with the
                    // corrected picture path. The refresh comes after it and shows the restored
                    // values.
                    change.Commit();
                    UpdateDetails();
                }
            }
            Log::Message("Saved latest game data ===");
            // Whichever side won, gs_.myProfile now holds the profile to keep. After a restore
            // this writes the restored profile back; otherwise the local one replaces the cloud's.
            savedCloudDetail.myInfo = gs_.myProfile.myInfo;
            savedCloudDetail.statistics = gs_.myProfile.statistics;
            WriteSavedGame(game, SerializeObject(savedCloudDetail),
                           [alive](SavedGameRequestStatus commitStatus, SavedGameMetadata committed) {
                               if (alive.expired()) return;
                               if (commitStatus == SavedGameRequestStatus::Success)
                                   Log::Message("Saved gamessss=======" + committed.description);
                               else
                                   Log::Warning("The saved game could not be written");
                           });
        });
    });
}

// Runs only after a restore. The lobby's refresh is set only while the lobby exists, but the toast
// is shown either way.
void LeaderboardManager::UpdateDetails() {
    if (const auto& refresh = Progression().refreshLobbyUser) refresh();
    gs_.ShowToastMsg(kRestoredToast, ToastDuration::kLong);
}

// Without a sign-in the score is dropped, not queued for later.
void LeaderboardManager::AuthenticateANDReport(int64_t score) {
    if (socialAuthenitcated()) services().ReportScore(score, leaderBoardID, {});
}

void LeaderboardManager::AuthenticateANDShowLeaderboard() {
    services().SetPlayerPicture(gs_.userProfileSprite.empty() ? gs_.defaultProfile : gs_.userProfileSprite);
    // The balance is reported first, so the board never shows the one from before the last game.
    services().ReportScore(gs_.myProfile.myInfo.chip, leaderBoardID, [this, alive = std::weak_ptr<bool>(alive_)](bool) {
        if (!alive.expired()) services().ShowLeaderboardUI(leaderBoardID);
    });
}

// With the services installed, a recorded sign-in outcome decides first. Without one, a fresh
// install gets the offer and an older one is signed in directly. Without the services, only the
// reminder toast remains.
bool LeaderboardManager::FreshInstall() {
    PrefsStore& prefs = gs_.prefs;
    if (services().IsInstalled()) {
        if (prefs.HasKey(PrefKey::kPlayGames)) {
            if (prefs.GetInt(PrefKey::kPlayGames) == 1) gs_.AuthenticateGPG();
            return false;
        }
        // Uses the value taken at creation; asking for the sound key here could already find one
        // saved during this run.
        if (noSaveAtLaunch) return true;
        gs_.AuthenticateGPG();
        return false;
    }
    const int32_t count = prefs.GetInt(PrefKey::kGplusCount, 0);
    // Counts 0, 5, 10 and so on show the toast, so the first start shows it and the next four do
    // not. At INT32_MAX the remainder is 2, so a counter held there shows it no more.
    if (count % kServicesMissingToastEvery == 0) gs_.ShowToastMsg(kServicesMissingToast, ToastDuration::kShort);
    // A counter at its end stays there rather than wrapping.
    prefs.SetInt(PrefKey::kGplusCount, count == INT32_MAX ? count : count + 1);
    prefs.Save();
    return false;
}

}  // namespace spades
