// Game services from the lobby: the sign-in offer, sign-in and its failures, the cloud
// saved game's sync with its conflict resolution, the leaderboard and its button.
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LobbyFixture.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "app/platform/GameServices.h"
#include "core/Config.h"
#include "core/SaveGame.h"
#include "player/LeaderboardManager.h"
#include "player/Profile.h"
#include "table/screens/SpadesAlertUI.h"

namespace spades::test {
namespace {

namespace fs = std::filesystem;

// Plays the lobby's game services against a cloud folder inside the test's temp folder, with fake
// settings, prefs, clock and network in place of a real device. A test writes files there as
// another device would, starts a sign-in or a sync, lets frames run, and then compares the files,
// the profile in gs, the stored prefs and the toast. Answers arrive over later frames, so a check
// made without a RunFor after the call would see the old state. A sync follows a successful
// sign-in; after that, WriteUpdateData starts another. The plain tests near the end check the
// played-time and naming rules without a lobby.
class GameServicesTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        // With a name preset, sign-in finishes without the name screen. Tests that blank this
        // setting get the question instead.
        fakes.settings.Set(GameServicesSetting::kPlayerName, "Ann");
        // The fixed clock is what lets a test compare the "Saved at:" description as exact text.
        fakes.platform().localTime = [] { return LocalDateTime{2024, 3, 10, 12, 0, 0}; };
        manager = &engine.Scenes().Persistent().Add<LeaderboardManager>(*gs);
        engine.Step();  // its start step
    }

    LocalGameServices& services() { return *fakes.gameServices; }
    fs::path Cloud() const { return fs::path(fakes.tempFolder()) / "cloud"; }
    fs::path SaveFile(const std::string& stem = kDefaultSaveGame) const { return Cloud() / "saves" / (stem + ".bin"); }

    // Puts a saved game in the folder as its pair of files, the encoded record in .bin and the
    // played time in .json. A stem with a "~device" ending makes a conflicting copy beside the
    // default one. It creates the folders itself because some tests call it before the first
    // sign-in.
    void PutCloudCopy(const SAVEDATA& data, int64_t playedMillis, const std::string& stem = kDefaultSaveGame) {
        fs::create_directories(Cloud() / "saves");
        const std::vector<uint8_t> bytes = EncodeSaveData(data);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the next sync reads the whole file.
        std::ofstream(SaveFile(stem), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::ofstream(Cloud() / "saves" / (stem + ".json"))
            << nlohmann::json{{"playedTimeMillis", playedMillis}}.dump();
    }
    // Reads back what the last commit wrote. Bytes that do not decode record a failure with the
    // decoder's error and give a default SAVEDATA, so the caller's comparison still runs instead
    // of reading an empty optional.
    SAVEDATA CloudCopy() const {
        std::ifstream in(SaveFile(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const SaveDecodeResult r = DecodeSaveData(bytes);
        EXPECT_TRUE(r.data) << r.error;
        return r.data.value_or(SAVEDATA{});
    }
    nlohmann::json CloudMeta() const {
        std::ifstream in(Cloud() / "saves" / (std::string(kDefaultSaveGame) + ".json"));
        // With exceptions turned off, a missing or broken file gives a discarded value here rather
        // than a throw.
        return nlohmann::json::parse(in, nullptr, false);
    }

    // Signs in without the lobby and lets the sync that follows finish.
    void SignIn() {
        gs->AuthenticateGPG();
        RunFor(0.2);
    }

    // Opens nothing itself: it waits for an alert that an earlier step raised. The result is null
    // when there is none, so callers assert on it before use.
    SpadesAlertUI* OpenAlert() {
        RunFor(1.0);  // its entrance
        return SpadesAlertUI::Newest();
    }
    // Taps one of the alert's buttons by its slot index, then gives the alert time to close and
    // its action time to run. The assertion leaves this helper alone, so after a missing or
    // inactive button the calling test carries on without the tap.
    void TapSlot(SpadesAlertUI& alert, int slot) {
        ASSERT_TRUE(alert.ButtonObjs[size_t(slot)] && alert.ButtonObjs[size_t(slot)]->IsActive()) << slot;
        pointer.Tap(*alert.ButtonObjs[size_t(slot)]);
        RunFor(1.0);
    }
    std::string Toast() const { return fakes.toast->CurrentText(); }

    LeaderboardManager* manager = nullptr;
};

// Builds a record whose highest balance is twice its balance. The total games are partnerPlayed
// plus soloPlayed: 100 and 20 make a profile of 120 games. The braces fill the fields by position,
// so a reordered struct would silently change the data.
SAVEDATA Profile(const std::string& name, int32_t partnerPlayed, int32_t soloPlayed, int64_t chips) {
    SAVEDATA d;
    d.myInfo = {77, name, "7", chips, chips * 2};
    d.statistics = {partnerPlayed, 1, 2, 3, 4, 5, soloPlayed, 6, 7, 8};
    return d;
}

TEST_F(GameServicesTest, FreshInstallOffersSignInAndNotNowIsRemembered) {
    OpenLobby();
    SpadesAlertUI* alert = OpenAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle->text, kSignInOfferTitle);
    EXPECT_EQ(alert->alertMsg->text, kSignInOfferMessage);
    TapSlot(*alert, kAlertSlotSignInCancel);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(fakes.prefs.GetInt(PrefKey::kPlayGames, -1), 0);
    EXPECT_FALSE(manager->socialAuthenitcated());

    // A later launch neither asks nor signs in.
    manager->noSaveAtLaunch = false;
    // Together with the cleared noSaveAtLaunch this makes the next lobby that of a later launch,
    // where the stored 0 has to keep both the offer and the sign-in away.
    gs->fromSplash = true;
    OpenLobby();
    RunFor(1.0);
    EXPECT_EQ(SpadesAlertUI::Newest(), nullptr);
    EXPECT_FALSE(manager->socialAuthenitcated());
}

// The back key on the first launch's offer is NOT NOW, remembered the same way.
TEST_F(GameServicesTest, TheBackKeyOnTheSignInOfferIsNotNow) {
    OpenLobby();
    SpadesAlertUI* alert = OpenAlert();
    ASSERT_TRUE(alert);
    pointer.Back();
    RunFor(1.0);
    EXPECT_EQ(SpadesAlertUI::Newest(), nullptr);
    EXPECT_EQ(fakes.prefs.GetInt(PrefKey::kPlayGames, -1), 0);
    EXPECT_FALSE(manager->socialAuthenitcated());
}

TEST_F(GameServicesTest, SignInFromTheOfferStoresOneAndSyncs) {
    OpenLobby();
    SpadesAlertUI* alert = OpenAlert();
    ASSERT_TRUE(alert);
    TapSlot(*alert, kAlertSlotSignIn);
    EXPECT_TRUE(manager->socialAuthenitcated());
    EXPECT_EQ(fakes.prefs.GetInt(PrefKey::kPlayGames, -1), 1);
    EXPECT_EQ(services().LeaderboardScreen(), nullptr);  // only the board's own offer opens it
    // The sync wrote the local profile to a saved game that did not exist yet.
    SAVEDATA local;
    // The saved game holds these two parts of the profile, so the expected record is built from
    // the live ones.
    local.myInfo = gs->myProfile.myInfo;
    local.statistics = gs->myProfile.statistics;
    EXPECT_EQ(CloudCopy(), local);
    // A saved game that did not exist starts at no played time, and the commit adds one minute:
    // 60000 ms.
    EXPECT_EQ(CloudMeta()["playedTimeMillis"], 60000);
    EXPECT_EQ(CloudMeta()["description"], "Saved at: 2024-03-10 12:00:00");
}

TEST_F(GameServicesTest, NoSignInAttemptWithoutNetwork) {
    fakes.device.online = false;
    OpenLobby();
    SpadesAlertUI* alert = OpenAlert();
    ASSERT_TRUE(alert);
    TapSlot(*alert, kAlertSlotSignIn);
    EXPECT_EQ(Toast(), kNoInternetToast);
    EXPECT_FALSE(manager->socialAuthenitcated());
    // Being offline is not an answer to the offer, so neither 0 nor 1 is stored. A sign-in that
    // was tried and failed does store 0.
    EXPECT_FALSE(fakes.prefs.HasKey(PrefKey::kPlayGames));
    // Sign-in writes the account file, so its absence shows that the attempt stopped at the
    // network check.
    EXPECT_FALSE(fs::exists(Cloud() / "account.json"));

    // Nor when the lobby signs in by itself on a later launch.
    fakes.prefs.SetInt(PrefKey::kPlayGames, 1);
    manager->noSaveAtLaunch = false;
    gs->fromSplash = true;
    OpenLobby();
    RunFor(0.5);
    EXPECT_FALSE(manager->socialAuthenitcated());
}

TEST_F(GameServicesTest, AFreshInstallIsOfferedSignInAfterEarlySaves) {
    // The flag is settled before the save below. An offer decided by looking for a save at lobby
    // time would find that one and never appear.
    EXPECT_TRUE(manager->noSaveAtLaunch);
    gs->SaveData();  // a collect before the first lobby saves the profile
    OpenLobby();
    SpadesAlertUI* alert = OpenAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle->text, kSignInOfferTitle);
    EXPECT_FALSE(manager->socialAuthenitcated());
}

TEST_F(GameServicesTest, LaterLaunchesSignInByThemselves) {
    const struct {
        bool hasPlayGames;
        int playGames;
        bool hasSound;
        bool signsIn;
    } cases[] = {{true, 0, true, false}, {false, 0, true, true}};  // once signed in, it stays so
    for (const auto& c : cases) {
        fakes.prefs.DeleteKey(PrefKey::kPlayGames);
        if (c.hasPlayGames) fakes.prefs.SetInt(PrefKey::kPlayGames, c.playGames);
        // Both cases have hasSound true, so neither counts as a first launch. What differs is the
        // stored answer: a 0 keeps the player signed out, while a missing key lets the sign-in go
        // ahead.
        manager->noSaveAtLaunch = !c.hasSound;
        // This is more than a question: false means no offer is due, and the same call starts the
        // automatic sign-in that the next frames finish.
        EXPECT_FALSE(manager->FreshInstall());
        RunFor(0.2);
        EXPECT_EQ(manager->socialAuthenitcated(), c.signsIn) << c.hasPlayGames << c.playGames;
    }
}

TEST_F(GameServicesTest, WithoutTheServicesTheToastShowsEveryFifthLaunch) {
    fakes.settings.Set(GameServicesSetting::kInstalled, false);
    for (int launch = 0; launch < 11; ++launch) {
        RunFor(5.0);  // the previous toast has gone
        // No offer is made here even though the fixture starts without a save, because there is
        // nothing to sign in to.
        EXPECT_FALSE(manager->FreshInstall());
        RunFor(0.1);
        // The toast is due on launches 0, 5 and 10 of the eleven, while the stored count goes up
        // on each one.
        EXPECT_EQ(Toast() == kServicesMissingToast, launch % 5 == 0) << launch;
        EXPECT_EQ(fakes.prefs.GetInt(PrefKey::kGplusCount), launch + 1);
    }
    EXPECT_FALSE(manager->socialAuthenitcated());
}

TEST_F(GameServicesTest, SignInFailuresToastAndStoreZero) {
    for (const char* setting : {GameServicesSetting::kReachable, GameServicesSetting::kCancelSignIn}) {
        // Each pass switches on one failure and clears the other: first unreachable services, then
        // a cancelled sign-in.
        fakes.settings.Set(GameServicesSetting::kReachable, setting != GameServicesSetting::kReachable);
        fakes.settings.Set(GameServicesSetting::kCancelSignIn, setting == GameServicesSetting::kCancelSignIn);
        fakes.prefs.DeleteKey(PrefKey::kPlayGames);
        SignIn();
        EXPECT_EQ(Toast(), kSignInFailedToast) << setting;
        EXPECT_EQ(fakes.prefs.GetInt(PrefKey::kPlayGames, -1), 0) << setting;
        EXPECT_FALSE(manager->socialAuthenitcated());
        // The sync follows a successful sign-in, so a failed one must not create a saved game.
        EXPECT_FALSE(fs::exists(SaveFile()));
        // Lets this toast disappear, so that the second pass cannot succeed on the first one's
        // text.
        RunFor(5.0);
    }
}

TEST_F(GameServicesTest, TheNameIsAskedOnceAndRemembered) {
    fakes.settings.Set(GameServicesSetting::kPlayerName, "");
    gs->AuthenticateGPG();
    RunFor(0.1);
    ASSERT_TRUE(services().SignInScreen());
    engine.Input().Type("Zed_ Q!\b");  // filtered to letters, digits, spaces and hyphens
    // The newline submits the name. The result is "Zed Q -7": the underscore and the exclamation
    // mark are gone, and the Q before the backspace stays.
    engine.Input().Type(" -7\n");
    RunFor(0.2);
    EXPECT_EQ(services().SignInScreen(), nullptr);
    EXPECT_TRUE(manager->socialAuthenitcated());
    EXPECT_EQ(services().DisplayName(), "Zed Q -7");

    // Another run over the same cloud folder signs in without asking.
    LocalGameServices again(engine, fakes.settings, *fakes.folders, *fakes.gameServicesScreens);
    again.Activate(true);
    bool result = false;
    // The callback runs during the frames below and writes to a local by reference, so result has
    // to outlive them.
    again.Authenticate([&](bool ok) { result = ok; });
    RunFor(0.1);
    EXPECT_TRUE(result);
    // The name setting is still empty, so a name without a question can only come from the account
    // kept in the cloud folder.
    EXPECT_EQ(again.SignInScreen(), nullptr);
    EXPECT_EQ(again.DisplayName(), "Zed Q -7");
}

TEST_F(GameServicesTest, SignInsAskedTogetherMakeOneAccount) {
    int answers = 0;
    Log::StartCapture();
    // All three are asked before a frame runs, so the later two arrive while the first is still
    // open. Each must still get its own answer, and adding the bool counts the successes.
    for (int i = 0; i < 3; ++i) services().Authenticate([&](bool ok) { answers += ok; });
    RunFor(0.2);
    const std::string log = Log::StopCapture();
    EXPECT_EQ(answers, 3);
    size_t accounts = 0;
    for (size_t at = log.find("signed in as"); at != std::string::npos; at = log.find("signed in as", at + 1))
        ++accounts;
    EXPECT_EQ(accounts, 1u) << log;
    std::ifstream in(Cloud() / "account.json");
    // The id on disk has to be the one in memory; a second account written over the first would
    // make them differ.
    EXPECT_EQ(nlohmann::json::parse(in)["playerId"], services().PlayerId());
}

TEST_F(GameServicesTest, CancellingTheNameQuestionFailsTheSignIn) {
    fakes.settings.Set(GameServicesSetting::kPlayerName, "");
    gs->AuthenticateGPG();
    RunFor(0.1);
    ASSERT_TRUE(services().SignInScreen());
    Node* cancel = services().SignInScreen()->Find("panel/cancel");
    ASSERT_TRUE(cancel);
    pointer.Tap(*cancel);
    RunFor(0.2);
    EXPECT_FALSE(manager->socialAuthenitcated());
    EXPECT_EQ(Toast(), kSignInFailedToast);
    // Cancelling counts as a failed sign-in, with the same toast and the same stored 0 as
    // unreachable services.
    EXPECT_EQ(fakes.prefs.GetInt(PrefKey::kPlayGames, -1), 0);
}

TEST_F(GameServicesTest, SyncKeepsTheProfileWithMoreGames) {
    // The numbers are total games. A tie, 50 against 50, keeps the local profile and shows no
    // restore toast.
    const struct {
        int32_t cloudPlayed, localPlayed;
        bool restores;
    } cases[] = {{120, 30, true}, {30, 120, false}, {50, 50, false}};
    for (const auto& c : cases) {
        // The totals are split differently on the two sides, 20 solo games in the cloud and 10
        // here. The tie is therefore 30 + 20 against 40 + 10, and counting solo games alone would
        // restore in all three cases.
        const SAVEDATA cloud = Profile("Cloud Ann", c.cloudPlayed - 20, 20, 1234567);
        const SAVEDATA local = Profile("Desk Ann", c.localPlayed - 10, 10, 4000);
        PutCloudCopy(cloud, 119 * 60000);  // 1 h 59 min
        gs->myProfile.myInfo = local.myInfo;
        gs->myProfile.statistics = local.statistics;
        // Waits out the previous pass's toast, since the check below reads whatever toast is
        // showing.
        RunFor(5.0);
        // The first pass gets its sync from signing in. Later passes are already signed in and
        // have to start one themselves.
        if (!manager->socialAuthenitcated())
            SignIn();
        else {
            manager->WriteUpdateData();
            RunFor(0.2);
        }
        const SAVEDATA& want = c.restores ? cloud : local;
        EXPECT_EQ(gs->myProfile.myInfo, want.myInfo) << c.cloudPlayed;
        EXPECT_EQ(gs->myProfile.statistics, want.statistics) << c.cloudPlayed;
        EXPECT_EQ(Toast() == kRestoredToast, c.restores) << c.cloudPlayed;
        EXPECT_EQ(CloudCopy(), want) << c.cloudPlayed;  // written back either way
        // 119 minutes is 1 h 59 min. The commit keeps the 59, drops the hour and adds one, which
        // gives 60 minutes.
        EXPECT_EQ(CloudMeta()["playedTimeMillis"], 60 * 60000) << c.cloudPlayed;
    }
}

TEST_F(GameServicesTest, RestoreRefreshesTheLobbyHeader) {
    DashboardUI& lobby = OpenLobby();
    fakes.prefs.SetInt(PrefKey::kPlayGames, 0);  // no offer, no sign-in of its own
    // With 120 games this copy outnumbers the local profile, so the sync restores it and the
    // header must follow.
    PutCloudCopy(Profile("Ann Lee", 100, 20, 1234567), 0);
    SignIn();
    EXPECT_EQ(lobby.userName->text, "Ann Lee");
    EXPECT_EQ(lobby.userChip->text, "1.23M");
    // Later lobby starts sync again: a newer cloud copy arrives.
    PutCloudCopy(Profile("Ann Again", 200, 20, 99), 0);
    OpenLobby();
    RunFor(0.2);
    // Read through Inst because the reference above belongs to the lobby opened first, not to this
    // one.
    EXPECT_EQ(DashboardUI::Inst->userName->text, "Ann Again");
}

TEST_F(GameServicesTest, ARestoredPicturePathIsThisDevicesOwnFile) {
    // A picture that is not a path, such as "12", comes through unchanged. A path from the cloud
    // is replaced by this device's own picture file, whatever it pointed to.
    const struct {
        std::string cloud, restored;
    } cases[] = {{"12", "12"}, {"/etc/passwd", gs->profileSavePath}, {gs->profileSavePath, gs->profileSavePath}};
    int32_t played = 100;
    SignIn();
    for (const auto& c : cases) {
        // The count climbs to 200, 300 and 400, so every copy beats the one restored before it.
        // With equal counts the sync would keep the local profile and the case would test nothing.
        SAVEDATA cloud = Profile("Ann", played += 100, 0, 5);
        cloud.myInfo.profileUrl = c.cloud;
        PutCloudCopy(cloud, 0);
        manager->WriteUpdateData();
        RunFor(0.2);
        // Shows that the restore took place, so the picture checked next is not left over from the
        // pass before.
        EXPECT_EQ(gs->myProfile.statistics.partnerGamePlay, played);
        EXPECT_EQ(gs->myProfile.myInfo.profileUrl, c.restored) << c.cloud;
    }
}

// A restored record is outside data: held to the profile's own limits before it is shown.
TEST_F(GameServicesTest, ARestoredProfileIsHeldToTheProfilesLimits) {
    // Row one cuts a 20000-letter name to the limit. Row two strips the control characters and the
    // bracket, giving "Ann2JLee", and raises the negative balance and wins to 0. Row three has a
    // name with nothing left after stripping, so the current name stays, and both balances come
    // down to kChipLimit.
    const struct {
        std::string name;
        int64_t chip, highest;
        int32_t won;
        std::string keptName;
        int64_t keptChip, keptHighest;
        int32_t keptWon;
    } cases[] = {
        {std::string(20000, 'A'), 5, 5, 1, std::string(kUserNameMaxChars, 'A'), 5, 5, 1},
        {"Ann\x1b[2J\nLee\x07", -9'000'000'000'000'000'000, 7, -3, "Ann2JLee", 0, 7, 0},
        {"\x1b\x01", Config::kChipLimit + 1, INT64_MAX, 5, "Ann", Config::kChipLimit, Config::kChipLimit, 5},
    };
    int32_t played = 100;
    SignIn();
    // Gives the third row a known name to fall back on.
    gs->myProfile.myInfo.username = "Ann";
    for (const auto& c : cases) {
        SAVEDATA cloud = Profile(c.name, played += 100, 0, 1);
        cloud.myInfo.chip = c.chip;
        cloud.myInfo.highestChip = c.highest;
        cloud.statistics.partnerGameWon = c.won;
        PutCloudCopy(cloud, 0);
        manager->WriteUpdateData();
        RunFor(0.2);
        const PlayerInfo& me = gs->myProfile.myInfo;
        EXPECT_EQ(gs->myProfile.statistics.partnerGamePlay, played);
        EXPECT_EQ(me.username, c.keptName);
        EXPECT_EQ(me.chip, c.keptChip);
        EXPECT_EQ(me.highestChip, c.keptHighest);
        EXPECT_EQ(gs->myProfile.statistics.partnerGameWon, c.keptWon);
        EXPECT_EQ(CloudCopy().myInfo, me);  // and the cloud gets the kept values back
        // The restore has just replaced the name, so it is put back for the next row's fallback.
        gs->myProfile.myInfo.username = "Ann";
    }
}

TEST_F(GameServicesTest, UnreadableCloudBytesAreReplacedByTheLocalProfile) {
    SignIn();
    // The last sample carries its length because it starts with a zero byte, where a plain C
    // string would end at once.
    for (const std::string& bytes : {std::string(), std::string("not a saved game"), std::string("\0\1\0\0\0", 5)}) {
        std::ofstream(SaveFile(), std::ios::binary) << bytes;
        Log::StartCapture();
        manager->WriteUpdateData();
        RunFor(0.2);
        const std::string log = Log::StopCapture();
        // The log entry proves that the bytes were read and refused. The comparison below would
        // also hold if the sync had overwritten them unread.
        EXPECT_NE(log.find("Exception ====="), std::string::npos) << log;
        EXPECT_EQ(CloudCopy().myInfo, gs->myProfile.myInfo);
    }
}

TEST_F(GameServicesTest, OpeningResolvesConflictsByTheLongestPlayedTime) {
    // The default file has the shortest time, so a sync that opened it and ignored the other
    // copies would end with "Short".
    PutCloudCopy(Profile("Short", 10, 0, 1), 10 * 60000);
    PutCloudCopy(Profile("Long", 300, 0, 2), 50 * 60000, std::string(kDefaultSaveGame) + "~laptop");
    PutCloudCopy(Profile("Middle", 200, 0, 3), 30 * 60000, std::string(kDefaultSaveGame) + "~phone");
    SignIn();
    EXPECT_EQ(gs->myProfile.myInfo.username, "Long");
    // The winner's 50 minutes carry on to 51; the losing copies' times are not added in.
    EXPECT_EQ(CloudMeta()["playedTimeMillis"], 51 * 60000);
    // Once the conflict is resolved the losing copies are gone, and both remaining files share the
    // default stem. A copy left behind would bring the conflict up again at the next opening.
    for (const auto& entry : fs::directory_iterator(Cloud() / "saves"))
        EXPECT_EQ(entry.path().stem().string(), kDefaultSaveGame) << entry.path();
}

TEST_F(GameServicesTest, OfflineServicesLeaveTheCloudCopyAlone) {
    SignIn();
    // 500 games would win the comparison, so the local name stays only if this copy is never taken
    // in.
    PutCloudCopy(Profile("Cloud", 500, 0, 5), 0);
    fakes.settings.Set(GameServicesSetting::kReachable, false);
    manager->WriteUpdateData();
    RunFor(0.2);
    EXPECT_NE(gs->myProfile.myInfo.username, "Cloud");
    // The local profile must not be written over the copy either, or the other device's games
    // would be lost.
    EXPECT_EQ(CloudCopy().myInfo.username, "Cloud");
}

TEST(GameServicesPlayedTime, CommitAddsAMinuteToTheMinutesPart) {
    // Pairs of minutes at opening and at commit. Whole hours drop out before the minute is added:
    // 125 is 2 h 5 min and becomes 6, while 59 becomes 60. The extra 59999 ms in the call checks
    // that a started minute is cut off, not rounded up.
    const std::vector<std::pair<int64_t, int64_t>> minutes = {{0, 1}, {1, 2}, {59, 60}, {60, 1}, {119, 60}, {125, 6}};
    for (const auto& [opened, committed] : minutes)
        EXPECT_EQ(LeaderboardManager::CommittedPlayedMillis(opened * 60000 + 59999), committed * 60000) << opened;
    // A negative time counts as zero, so the commit still gives one minute.
    EXPECT_EQ(LeaderboardManager::CommittedPlayedMillis(-5), 60000);
}

TEST(GameServicesNames, OnlyPlainNamesBecomeFiles) {
    for (const char* ok : {"SpadeTarvelin", "chips", "a-b_c9"}) EXPECT_TRUE(IsSafeServiceName(ok)) << ok;
    // The tilde is refused because it marks conflicting copies in the saves folder: a game named
    // "x~y" would look like a copy of "x".
    for (const char* bad : {"", "../x", "a/b", "a b", ".", "x~y", "na\xC3\xAFve"})
        EXPECT_FALSE(IsSafeServiceName(bad)) << bad;
    EXPECT_EQ(DefaultCloudFolder("/home/u/.local/share/spades"), "/home/u/.local/share/spades-cloud");
    // The trailing slash has to go before the ending is added, or the cloud folder would land
    // inside the data folder as "/tmp/d/-cloud".
    EXPECT_EQ(DefaultCloudFolder("/tmp/d/"), "/tmp/d-cloud");
}

TEST_F(GameServicesTest, LeaderboardButtonAsksToSignInFirst) {
    DashboardUI& lobby = OpenLobby();
    RunFor(1.0);
    // The first-launch offer may be up over the lobby, and has to be dismissed before the button
    // can be tapped.
    if (SpadesAlertUI* offer = SpadesAlertUI::Newest()) TapSlot(*offer, kAlertSlotSignInCancel);
    pointer.Tap(*lobby.leaderboardBtn);
    SpadesAlertUI* alert = OpenAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle->text, kLeaderboardTitle);
    EXPECT_EQ(alert->alertMsg->text, kLeaderboardSignInMessage);
    EXPECT_TRUE(alert->ButtonObjs[kAlertSlotLater]->IsActive());
    // Changed while the alert is already open, so the board shows 24,300 only if the balance is
    // read after the sign-in.
    Chips() = 24300;
    TapSlot(*alert, kAlertSlotSignInOnly);
    EXPECT_TRUE(manager->socialAuthenitcated());
    // The sign-in came from the board's offer: the board follows it, with the balance of now.
    ASSERT_TRUE(services().LeaderboardScreen());
    // Looks the row up afresh on each call, because the board is closed and opened again between
    // the two uses. A missing row gives "no row" and fails the comparison instead of crashing.
    const auto score = [&] {
        const auto* t = dynamic_cast<const Text*>(services().LeaderboardScreen()->Find("panel/row1/score"));
        return t ? t->text : std::string("no row");
    };
    EXPECT_EQ(score(), "24,300");
    pointer.Back();
    RunFor(0.2);
    ASSERT_EQ(services().LeaderboardScreen(), nullptr);

    // Signed in: the board itself, with the balance a game has changed since the last report.
    Chips() = 26300;
    lobby.SetuserDetail();
    pointer.Tap(*lobby.leaderboardBtn);
    RunFor(0.2);
    ASSERT_TRUE(services().LeaderboardScreen());
    const Text* rank = dynamic_cast<const Text*>(services().LeaderboardScreen()->Find("panel/rank"));
    ASSERT_TRUE(rank);
    EXPECT_EQ(rank->text, "Your rank: 1 of 1");
    EXPECT_EQ(score(), "26,300");
}

TEST_F(GameServicesTest, TheBoardKeepsEachPlayersBestScoreAndRanksThem) {
    fs::create_directories(Cloud() / "leaderboards");
    // Two usable rows and two that are not: a bare string and a row without a player id. Those are
    // skipped, so two scores are counted below.
    std::ofstream(Cloud() / "leaderboards" / "chips.json") << R"({"scores": [
        {"playerId": "p1", "displayName": "Bo", "score": 9000000},
        {"playerId": "p2", "displayName": "Cy", "score": 20000},
        "garbage", {"displayName": "no id", "score": 5}]})";
    manager->AuthenticateANDReport(500000);  // not signed in: nothing reported
    RunFor(0.1);
    EXPECT_EQ(services().Scores("chips").size(), 2u);
    SignIn();
    manager->AuthenticateANDReport(700000);
    // The lower report comes second on purpose: keeping the latest score instead of the best would
    // leave 300000.
    manager->AuthenticateANDReport(300000);
    RunFor(0.1);
    const std::vector<LeaderboardEntry> rows = services().Scores("chips");
    ASSERT_EQ(rows.size(), 3u);
    // Rows are sorted from the best down: 9,000,000, then Ann's 700,000, then 20,000, which makes
    // her second of three.
    EXPECT_EQ(rows[1].displayName, "Ann");
    EXPECT_EQ(rows[1].score, 700000);
    gs->userProfileSprite = "avatar/3";
    manager->AuthenticateANDShowLeaderboard();
    RunFor(0.1);
    ASSERT_TRUE(services().LeaderboardScreen());
    const auto* rank = dynamic_cast<const Text*>(services().LeaderboardScreen()->Find("panel/rank"));
    ASSERT_TRUE(rank);
    EXPECT_EQ(rank->text, "Your rank: 2 of 3");
    // Medals on the first places, and the player's own picture on their row.
    const auto sprite = [&](const std::string& path) {
        const auto* image = dynamic_cast<const Image*>(services().LeaderboardScreen()->Find(path));
        return image ? image->sprite : std::string("none");
    };
    EXPECT_EQ(sprite("panel/row1/medal"), "badge/gold");
    EXPECT_EQ(sprite("panel/row3/medal"), "badge/bronze");
    EXPECT_EQ(sprite("panel/row2/picture"), "avatar/3");
    EXPECT_EQ(sprite("panel/row1/picture"), "profile/default");
    Node* close = services().LeaderboardScreen()->Find("panel/close");
    ASSERT_TRUE(close);
    pointer.Tap(*close);
    RunFor(0.1);
    EXPECT_EQ(services().LeaderboardScreen(), nullptr);
    manager->AuthenticateANDShowLeaderboard();
    RunFor(0.1);
    pointer.Back();  // the back key closes it too
    RunFor(0.1);
    EXPECT_EQ(services().LeaderboardScreen(), nullptr);
}

// A board of many players stays readable: it is written compact and bounded to the best rows
// plus the player's own, and the player's row (eighth, below the top seven) sits clear of CLOSE.
TEST_F(GameServicesTest, ABigBoardStaysBoundedAndReadable) {
    fs::create_directories(Cloud() / "leaderboards");
    const fs::path file = Cloud() / "leaderboards" / "chips.json";
    {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < 11000; ++i)
            list.push_back({{"playerId", "p" + std::to_string(i)},
                            {"displayName", "Player " + std::to_string(i)},
                            {"score", 1'000'000 + i}});
        std::ofstream(file) << nlohmann::json{{"scores", list}}.dump();
    }
    SignIn();
    // A score of 5 is below all 11000 others, so the player's row survives the cut only because it
    // is kept in addition to the best ones.
    manager->AuthenticateANDReport(5);
    RunFor(0.1);
    EXPECT_LT(fs::file_size(file), 1u << 20);
    const std::vector<LeaderboardEntry> rows = services().Scores("chips");
    ASSERT_EQ(rows.size(), LocalGameServices::kBoardKeptRows + 1);
    // The best row is the last one generated, 1,000,000 + 10,999.
    EXPECT_EQ(rows.front().score, 1'010'999);
    EXPECT_EQ(rows.back().displayName, "Ann");
    manager->AuthenticateANDShowLeaderboard();
    RunFor(0.1);
    Node* board = services().LeaderboardScreen();
    ASSERT_TRUE(board);
    // The row is named after its rank, not its place on the screen, so the player's last-ranked
    // row is found by the number of rows kept.
    const Node* own = board->Find("panel/row" + std::to_string(rows.size()));
    const Node* close = board->Find("panel/close");
    ASSERT_TRUE(own && close);
    for (const auto& row : board->Find("panel")->Children()) {
        if (row->name.rfind("row", 0) != 0) continue;
        // Positions are taken as centres with y pointing up: the row's lower edge must lie above
        // the button's upper edge.
        EXPECT_GT(row->position.y - row->size.y * 0.5f, close->position.y + close->size.y * 0.5f) << row->name;
    }
    EXPECT_GT(own->position.y - own->size.y * 0.5f, close->position.y + close->size.y * 0.5f);
}

// A board that does not read is kept aside, not replaced in place by one row.
TEST_F(GameServicesTest, AnUnreadableBoardIsKeptAside) {
    fs::create_directories(Cloud() / "leaderboards");
    const fs::path file = Cloud() / "leaderboards" / "chips.json";
    // Cut off in the middle of a row, as an interrupted write would leave it, so it does not
    // parse.
    std::ofstream(file) << R"({"scores": [{"playerId": "p1", "score": 9)";
    SignIn();
    manager->AuthenticateANDReport(700);
    RunFor(0.1);
    std::ifstream kept(file.string() + ".corrupt-1");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), R"({"scores": [{"playerId": "p1", "score": 9)");
    const std::vector<LeaderboardEntry> rows = services().Scores("chips");
    // The new board starts from the player's score alone; nothing is salvaged from the broken
    // file.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].score, 700);
}

}  // namespace
}  // namespace spades::test
