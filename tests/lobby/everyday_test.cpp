// The lobby's everyday screens driven through the pointer: the private table, settings,
// the rules page, help paging, rating and share.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "LobbyFixture.h"
#include "app/engine/Image.h"
#include "app/engine/ScrollView.h"
#include "app/engine/Slider.h"
#include "app/engine/Text.h"
#include "app/platform/SqlitePrefsStore.h"
#include "app/render/RenderContext.h"
#include "core/Helpers.h"
#include "lobby/PrivateChoice.h"
#include "lobby/PrivateUI.h"
#include "lobby/RateUs.h"
#include "platform/TempDir.h"
#include "player/GameTexts.h"
#include "player/HelpUI.h"
#include "player/QuestManager.h"
#include "player/SettingUI.h"
#include "player/WebViewUI.h"
#include "rules/Scoring.h"
#include "table/screens/SpadesAlertUI.h"

namespace spades::test {
namespace {

// Each test sets up balance, settings or stored values first, opens the lobby through the fixture,
// then works a screen by pointer taps or by calling its click handler. Frames pass only through
// RunFor, RunUntil, Step and the pointer, so the short waits between steps are what lets
// entrances, fades and toasts happen. Results are read from the screen's fields, from GS, or from
// the fakes that record sounds, links, preferences and clipboard text. A screen reference taken
// from Inst is good only until that screen is closed. Tests about what survives a restart use a
// store on disk and several runs instead of this fixture.
class EverydayTest : public LobbyTest {
protected:
    // The balance is written before the lobby and the screen open, because the slider takes its
    // range from it once, at opening.
    PrivateUI& OpenPrivate(int64_t chips) {
        Chips() = chips;
        DashboardUI& lobby = OpenLobby();
        pointer.Tap(*lobby.privateBtn);
        EXPECT_NE(PrivateUI::Inst, nullptr);
        RunFor(0.6);  // the entrance
        return *PrivateUI::Inst;
    }
};

// --- the private table

TEST_F(EverydayTest, SliderRangeFollowsTheBalanceAtOpening) {
    struct Case {
        int64_t balance;
        int top;
    };
    // The neighbouring balances sit on both sides of a boot: 7,999 gives index 1 and 8,000 gives
    // 2, so having exactly the boot is enough. Above 150,000 the index stays at 7.
    for (const Case c : {Case{2000, 0}, Case{4999, 0}, Case{7999, 1}, Case{8000, 2}, Case{149999, 6}, Case{150000, 7},
                         Case{9000000, 7}}) {
        EXPECT_EQ(PrivateUI::SliderMaxFor(c.balance), c.top) << c.balance;
    }
    // One chip short of the 8,000 boot, so the range ends at index 1, the 5,000 boot.
    PrivateUI& screen = OpenPrivate(7999);
    EXPECT_EQ(screen.betSlider->MinValue(), 0);
    EXPECT_EQ(screen.betSlider->MaxValue(), 1);
    // Dragged to the far right, the slider stops at 5,000.
    const Vec2 left = screen.betSlider->LocalToWorld({-screen.betSlider->size.x * 0.5f, 0});
    // The drag ends 60 units beyond the slider's own width, so it is the range that stops the
    // value and not the length of the drag.
    pointer.Drag(left, left + Vec2{screen.betSlider->size.x + 60, 0});
    EXPECT_EQ(screen.betIndex, 1);
    EXPECT_EQ(screen.betValueTxt->text, "5,000");
    // The balance growing while the screen is open does not open more boots.
    Chips() = 150000;
    // SliderMaxFor would now give 7, yet the same drag must still end at index 1: the range
    // belongs to the moment of opening.
    pointer.Drag(left, left + Vec2{screen.betSlider->size.x + 60, 0});
    EXPECT_EQ(screen.betIndex, 1);
}

// 15,000 is index 3 and 100,000 chips cover it, so the first screen opens there. With 9,000 chips
// the highest affordable index is 2, and the same remembered boot is pulled down to 8,000.
TEST_F(EverydayTest, SliderStartsAtTheBootPlayedLastClampedToTheBalance) {
    gs->_tableInfo.boot_amount = 15000;
    PrivateUI& rich = OpenPrivate(100000);
    EXPECT_EQ(rich.betIndex, 3);
    EXPECT_EQ(rich.betValueTxt->text, "15,000");
    // The first screen has to go before the second is opened, as a screen already open keeps the
    // range of the old balance.
    rich.Destroy();
    RunFor(0.1);
    Chips() = 9000;
    PrivateUI& poor = PrivateUI::Open(*gs, DashboardUI::Inst->Root());
    EXPECT_EQ(poor.betIndex, 2);
    EXPECT_EQ(poor.betValueTxt->text, "8,000");
}

// Walks both steppers to their ends by handler and by tap, then starts a table and checks that the
// chosen indexes arrive in the table info as amounts.
TEST_F(EverydayTest, SteppersStopAtTheirEndsAndPlayUsesTheChosenIndexes) {
    PrivateUI& screen = OpenPrivate(50000);
    Button* minMinus = screen.limitButtons[0];
    Button* maxPlus = screen.limitButtons[3];
    EXPECT_EQ(screen.minPoint->text, "-100");
    screen.OnMinPointBtnClick("minminus");  // at 0 already
    EXPECT_EQ(screen.minIndex, 0);
    // Nine presses from index 0 with the end at 7: the last two must change nothing.
    for (int i = 0; i < 9; ++i) screen.OnMinPointBtnClick("minplus");
    EXPECT_EQ(screen.minIndex, 7);
    EXPECT_EQ(screen.minPoint->text, "-300");
    EXPECT_TRUE(minMinus->interactable);
    // Here the taps go through the pointer, so the button's own wiring is covered and not just the
    // handler.
    for (int i = 0; i < 3; ++i) {
        pointer.Tap(*maxPlus);
        RunFor(0.05);
    }
    EXPECT_EQ(screen.maxIndex, 3);
    EXPECT_EQ(screen.maxPoint->text, "150");
    // Equal neighbours: index 2 and 3 both read 150; the press still moves the index, and the
    // button pulses so the press does not look lost. A press that changes the value does not.
    RunFor(0.5);
    // The pulses of the earlier taps must be over, or the scale checks below would measure them
    // instead of the next press.
    EXPECT_FLOAT_EQ(screen.limitButtons[2]->scale.x, 1);
    screen.OnMaxPointBtnClick("maxminus");
    EXPECT_EQ(screen.maxPoint->text, "150");
    EXPECT_EQ(screen.maxIndex, 2);
    // 0.05 s lands inside the pulse and the 0.5 s further down lies past its end, so the scale is
    // seen both raised and back at 1.
    RunFor(0.05);
    EXPECT_GT(screen.limitButtons[2]->scale.x, 1.01f);
    EXPECT_GT(screen.maxPoint->scale.x, 1.01f);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(screen.limitButtons[2]->scale.x, 1);
    // Index 2 to 1 changes the text from 150 to 100, so this press must not pulse.
    screen.OnMaxPointBtnClick("maxminus");
    EXPECT_EQ(screen.maxPoint->text, "100");
    RunFor(0.05);
    EXPECT_FLOAT_EQ(screen.limitButtons[2]->scale.x, 1);
    screen.OnMaxPointBtnClick("maxplus");
    for (int i = 0; i < 9; ++i) screen.OnMaxPointBtnClick("maxplus");
    EXPECT_EQ(screen.maxIndex, 7);
    EXPECT_FALSE(maxPlus->interactable);
    // Calling the handler goes round the disabled button, so the handler has to hold the end by
    // itself.
    screen.OnMaxPointBtnClick("maxplus");
    EXPECT_EQ(screen.maxIndex, 7);
    screen.OnMaxPointBtnClick("bogus");
    EXPECT_EQ(screen.maxIndex, 7);

    // Boot index 3 is 15,000, lower limit index 7 is -300 and upper limit index 0 is 100; these
    // are the amounts expected in the table info below.
    screen.Choose(3, 7, 0);
    pointer.Tap(*screen.robotChoice[1]);
    EXPECT_EQ(screen.robots, RobotKind::Expert);
    // A variant button is also the start button: one tap fixes variant, boot, limits and robots
    // and begins loading the table.
    pointer.Tap(*screen.VariantButton(Varient::Whiz));
    EXPECT_EQ(gs->tableRobots, RobotKind::Expert);
    EXPECT_EQ(gs->_tableInfo._varient, Varient::Whiz);
    EXPECT_EQ(gs->_tableInfo.boot_amount, 15000);
    EXPECT_EQ(gs->_tableInfo.min_trick, -300);
    EXPECT_EQ(gs->_tableInfo.max_trick, 100);
    // A second press while the table loads starts nothing more.
    pointer.Tap(*screen.VariantButton(Varient::Solo));
    EXPECT_EQ(gs->_tableInfo._varient, Varient::Whiz);
    ASSERT_TRUE(RunUntil([&] { return tablesOpened == 1; }, 2.0));
}

// One run of the game over a store on disk: GS started, `act` run, the screens taken down.
template <typename Act>
void RunOverStore(const std::string& path, Act act) {
    // Declared first so that it is destroyed last: the screens and GS may still write to it while
    // they are taken down. It is gone when the function returns, and the next run opens the same
    // path anew.
    SqlitePrefsStore store(path);
    Engine e;
    TestPlatform p(e);
    // The disk store must be in place before GS is added, so that GS starts from the stored values
    // and not from the fake's.
    p.platform().prefs = &store;
    GS& g = e.Scenes().Persistent().Add<GS>(e, p.platform());
    // One frame runs the start step of GS, which `act` relies on.
    e.Step();
    act(e, g);
    // Screens that `act` left open come down here, with GS and the store still alive, so what they
    // save on the way out reaches the disk. This is not a quit: OnApplicationQuit runs only if
    // `act` calls it.
    e.Scenes().Shutdown();
}

// Three runs over one file: the first saves by closing the screen, the second checks that and
// saves by scene shutdown, the third checks the shutdown's save.
TEST(PrivateLimits, RememberedAcrossRuns) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    RunOverStore(path, [](Engine& e, GS& g) {
        g.myProfile.myInfo.chip = 50000;
        PrivateUI& screen = PrivateUI::Open(g, e.Scenes().Persistent().Root());
        e.RunFor(0.6);
        for (int i = 0; i < 7; ++i) screen.OnMinPointBtnClick("minplus");
        // The upper limit is already at index 0, so this press leaves it there; the second run
        // expects 0 and the text 100.
        screen.OnMaxPointBtnClick("maxminus");
        screen.OnPrivateUIBtnClick("close");
        // Time for the closing to finish, so the limits are stored by the close and not by the
        // shutdown that follows.
        e.RunFor(1.0);
        EXPECT_EQ(PrivateUI::Inst, nullptr);
    });
    // A new engine and a new GS: the indexes 7 and 0 can only have come from the file.
    RunOverStore(path, [](Engine& e, GS& g) {
        PrivateUI& screen = PrivateUI::Open(g, e.Scenes().Persistent().Root());
        EXPECT_EQ(screen.minIndex, 7);
        EXPECT_EQ(screen.maxIndex, 0);
        EXPECT_EQ(screen.minPoint->text, "-300");
        EXPECT_EQ(screen.maxPoint->text, "100");
        screen.OnMaxPointBtnClick("maxplus");
        // Taken down with its scene (the table loading), it stores the limits too.
    });
    // The upper limit went from 0 to 1 in the second run without a close press, so finding 1 here
    // proves the save at shutdown.
    RunOverStore(path, [](Engine& e, GS& g) {
        PrivateUI& screen = PrivateUI::Open(g, e.Scenes().Persistent().Root());
        EXPECT_EQ(screen.maxIndex, 1);
    });
}

TEST_F(EverydayTest, StoredLimitsOutOfRangeReadAsTheNearestIndex) {
    struct Case {
        int32_t stored;
        int expected;
    };
    // Indexes run from 0 to 7: -5 is raised to 0, while 8 and 1,000,000 are lowered to 7. Both
    // limits get the same stored value, so each is checked against the same bounds.
    for (const Case c : {Case{-5, 0}, Case{0, 0}, Case{7, 7}, Case{8, 7}, Case{1000000, 7}}) {
        fakes.prefs.SetInt(PrefKey::kMinIndex, c.stored);
        fakes.prefs.SetInt(PrefKey::kMaxIndex, c.stored);
        // Building the screen is enough to read the limits; it need not be opened in a scene.
        PrivateUI screen(*gs);
        EXPECT_EQ(screen.minIndex, c.expected) << c.stored;
        EXPECT_EQ(screen.maxIndex, c.expected) << c.stored;
    }
    // Text under a key that should hold a number must read as index 0 and not stop the screen from
    // being built.
    fakes.prefs.SetString(PrefKey::kMinIndex, "garbled");
    PrivateUI screen(*gs);
    EXPECT_EQ(screen.minIndex, 0);
}

TEST_F(EverydayTest, TooFewChipsForThePrivateTableShowsTheAlert) {
    // One chip below 2,000, the smallest balance among the slider cases above.
    Chips() = 1999;
    DashboardUI& lobby = OpenLobby();
    pointer.Tap(*lobby.privateBtn);
    // The alert comes in place of the screen, not on top of it.
    EXPECT_EQ(PrivateUI::Inst, nullptr);
    ASSERT_NE(SpadesAlertUI::Newest(), nullptr);
    EXPECT_EQ(SpadesAlertUI::Newest()->alertMsg->text, kNotEnoughForPrivate);
}

TEST_F(EverydayTest, BackKeyClosesThePrivateTableAndStoresTheLimits) {
    PrivateUI& screen = OpenPrivate(50000);
    screen.OnMinPointBtnClick("minplus");
    pointer.Back();
    RunFor(1.0);
    EXPECT_EQ(PrivateUI::Inst, nullptr);
    // One step up from index 0. The value is read from the store itself, so leaving by the back
    // key saves just as the close button does.
    EXPECT_EQ(fakes.prefs.GetInt(PrefKey::kMinIndex), 1);
}

TEST_F(EverydayTest, AutopilotPressesTheChosenVariantOnThePrivateTable) {
    Chips() = 50000;
    OpenLobby();
    // From here on the fixture's Step gives the pilot a frame after each engine frame, so RunUntil
    // drives both.
    pilot.emplace(engine, *gs, 1, false);
    pilot->PressPrivateVariant(Varient::Mirror);
    // The same indexes as in the stepper test, now set through OpenPrivateTableWith; the pilot
    // only has to press the variant it was told.
    ASSERT_TRUE(OpenPrivateTableWith(*gs, PrivateChoice{Varient::Mirror, 3, 7, 0}));
    ASSERT_TRUE(RunUntil([&] { return tablesOpened == 1; }, 5.0));
    EXPECT_EQ(gs->_tableInfo._varient, Varient::Mirror);
    EXPECT_EQ(gs->_tableInfo.boot_amount, 15000);
    EXPECT_EQ(gs->_tableInfo.min_trick, -300);
    EXPECT_EQ(gs->_tableInfo.max_trick, 100);
}

// The pilot acts only during RunUntil, so each screen is opened by the test and then has up to 3 s
// to be closed by the pilot.
TEST_F(EverydayTest, AutopilotClosesTheEverydayScreensThatCoverTheLobby) {
    Chips() = 50000;
    DashboardUI& lobby = OpenLobby();
    pilot.emplace(engine, *gs, 1, false);
    for (const char* command : {"setting", "rules", "help"}) {
        lobby.OnDashboardBtnClick(command);
        // Without this check the wait below would pass at once if the command had opened nothing.
        ASSERT_TRUE(engine.Modals().AnyUp()) << command;
        EXPECT_TRUE(RunUntil([&] { return !engine.Modals().AnyUp(); }, 3.0)) << command;
    }
    lobby.OpenRateUs();
    EXPECT_TRUE(RunUntil([] { return RateUs::Inst == nullptr; }, 3.0));
    lobby.OpenPrivateTable();
    EXPECT_TRUE(RunUntil([] { return PrivateUI::Inst == nullptr; }, 3.0));
    // The private table has to be closed and not played: its variant buttons would have opened a
    // table.
    EXPECT_EQ(tablesOpened, 0);
}

// --- settings

TEST(SettingsSound, SwitchedOffIsOffAfterARestart) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    // One launch of the game. It returns the sound switch as it was before any press, which is
    // what the previous run left in the store.
    auto run = [&](bool pressSound, bool quit) {
        bool atLaunch = false;
        RunOverStore(path, [&](Engine& e, GS& g) {
            atLaunch = g.isSoundOn;
            if (pressSound) {
                SettingUI& s = SettingUI::Open(g, e.Scenes().Persistent().Root());
                e.RunFor(0.5);
                // SoundOnOff is the part that disappears when sound is off, so the tap goes to its
                // parent, which stays.
                PointerScript(e).Tap(*s.SoundOnOff->Parent());
                EXPECT_FALSE(g.isSoundOn);
                EXPECT_FALSE(s.SoundOnOff->IsActive());
            }
            // The sound switch is stored at quit. The first run skips this, and the second
            // therefore still starts with sound on.
            if (quit) g.OnApplicationQuit();
        });
        return atLaunch;
    };
    EXPECT_TRUE(run(true, false));    // switched off, then the process ends without quitting
    EXPECT_TRUE(run(true, true));     // still on at launch; switched off and quit
    EXPECT_FALSE(run(false, false));  // the next launch starts with sound off
}

TEST_F(EverydayTest, SettingsSwitchesGateSoundAndVibration) {
    DashboardUI& lobby = OpenLobby();
    pointer.Tap(*lobby.settingBtn);
    ASSERT_NE(SettingUI::Inst, nullptr);
    SettingUI& s = *SettingUI::Inst;
    // The screen hangs from the lobby's root and not from the button that opened it.
    EXPECT_EQ(s.Parent(), &lobby.Root());
    RunFor(0.5);
    EXPECT_EQ(s.versionNumber->text, "Version 1.0");
    pointer.Tap(*s.VibrateOnOff->Parent());
    EXPECT_FALSE(gs->isVibrateOn);
    // Counts are compared with a value taken just before, so earlier buzzes do not matter.
    const int before = fakes.vibrator.count;
    gs->Vibrate();
    EXPECT_EQ(fakes.vibrator.count, before);
    pointer.Tap(*s.VibrateOnOff->Parent());
    gs->Vibrate();
    EXPECT_EQ(fakes.vibrator.count, before + 1);

    pointer.Tap(*s.SoundOnOff->Parent());
    // Taken after the tap, so a sound made by the tap itself is not counted against the switch.
    const size_t played = fakes.sound.played.size();
    gs->PlaySFX(SoundClip::kCoins);
    EXPECT_EQ(fakes.sound.played.size(), played);
    // An unknown command must be ignored and leave the screen open.
    s.OnSettingBtnClick("unknown");
    EXPECT_TRUE(SettingUI::Inst);
    pointer.Back();
    RunFor(0.5);
    EXPECT_EQ(SettingUI::Inst, nullptr);
}

// One buzz goes to one device: the controller if present, otherwise the phone's vibrator. The
// onVibrate callback runs in both cases, which is why shakes reaches 2 while each device counts
// one.
TEST_F(EverydayTest, VibrationPrefersAConnectedController) {
    RecordingRumble rumble;
    fakes.platform().rumble = &rumble;
    int shakes = 0;
    gs->onVibrate = [&] { ++shakes; };
    const int buzzes = fakes.vibrator.count;
    gs->Vibrate();
    EXPECT_EQ(rumble.plays.size(), 1u);
    EXPECT_EQ(fakes.vibrator.count, buzzes);
    // The controller goes away during play; the choice of device is made at each call, so the next
    // buzz falls back to the vibrator.
    rumble.present = false;
    gs->Vibrate();
    EXPECT_EQ(rumble.plays.size(), 1u);
    EXPECT_EQ(fakes.vibrator.count, buzzes + 1);
    EXPECT_EQ(shakes, 2);
    // The switch is checked before anything else: not even the callback runs.
    gs->isVibrateOn = false;
    gs->Vibrate();
    EXPECT_EQ(shakes, 2);
    // The recorder is local to this test, while the platform lives on into TearDown, so the
    // pointer must not outlast it.
    fakes.platform().rumble = nullptr;
}

TEST_F(EverydayTest, RobotsChosenInTheSettingsAreKeptInTheUsersSettingsFile) {
    DashboardUI& lobby = OpenLobby();
    lobby.OnDashboardBtnClick("setting");
    RunFor(0.5);
    SettingUI& s = *SettingUI::Inst;
    // The chosen robots' button is disabled, so the buttons themselves show the choice and exactly
    // the other one can be pressed.
    EXPECT_FALSE(s.robotChoice[0]->interactable);  // standard is the one chosen
    pointer.Tap(*s.robotChoice[1]);
    EXPECT_EQ(gs->RobotsSetting(), RobotKind::Expert);
    EXPECT_FALSE(s.robotChoice[1]->interactable);
    // The next run reads it from the data folder; --set still wins over it.
    const std::string folder = fakes.folders->DataFolder();
    // Loads the settings afresh from the folder, so the value must have been written at the tap,
    // without waiting for a quit.
    EXPECT_EQ(Settings::LoadLayers(folder, {}).GetString(SettingKey::kRobots), "expert");
    EXPECT_EQ(Settings::LoadLayers(folder, {"robots=standard"}).GetString(SettingKey::kRobots), "standard");
    pointer.Tap(*s.robotChoice[0]);
    EXPECT_EQ(Settings::LoadLayers(folder, {}).GetString(SettingKey::kRobots), "standard");
}

// A file the launch could not read (no object, nested far too deep) is kept aside and the
// choice starts a new file; the deep one is never parsed, so nothing overflows.
// The settings screen over a user file nested 100,000 deep (200 KB): the choice is kept in a
// new file, the old one aside, and nothing overflows.
TEST_F(EverydayTest, AChoiceOverADeeplyNestedSettingsFileKeepsItAside) {
    const std::string file = fakes.folders->DataFile("settings.json");
    const std::string deep =
        R"({"robots": "standard", "deep": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    { std::ofstream(file) << deep; }
    DashboardUI& lobby = OpenLobby();
    lobby.OnDashboardBtnClick("setting");
    RunFor(0.5);
    // The launch is already over when the bad file is written, so it is this tap's save that meets
    // it and must move it aside.
    pointer.Tap(*SettingUI::Inst->robotChoice[1]);
    EXPECT_EQ(gs->RobotsSetting(), RobotKind::Expert);
    std::ifstream kept(file + ".corrupt-1");
    // The kept file must have the full length: nothing of the player's old file is cut off.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}).size(), deep.size());
    EXPECT_EQ(Settings::LoadLayers(fakes.folders->DataFolder(), {}).GetString(SettingKey::kRobots), "expert");
}

TEST(UserSettingsFile, AFileThatIsNoObjectIsKeptAside) {
    TempDir dir;
    const std::string file = dir.File("settings.json");
    Settings settings;
    // No file exists yet; the first save creates it. The second adds another key, and the read
    // below shows that it kept the first one.
    EXPECT_TRUE(settings.SetAndKeep(file, "robots", "expert"));
    EXPECT_TRUE(settings.SetAndKeep(file, "other", 3));
    Settings read;
    EXPECT_TRUE(read.LoadFile(file, false));
    EXPECT_EQ(read.GetString("robots"), "expert");
    EXPECT_EQ(read.GetInt("other"), 3);
    auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Two ways to be unreadable: an array that never ends, and a proper object nested too deep to
    // be parsed.
    const std::string bad[] = {"[1, 2", deep};
    // The number in the name grows with each file put aside, .corrupt-1 and then .corrupt-2, so an
    // earlier one is not overwritten.
    for (size_t i = 0; i < std::size(bad); ++i) {
        { std::ofstream(file, std::ios::trunc) << bad[i]; }
        // Captured so that the message can be checked: it must name the file where the old content
        // went.
        Log::StartCapture();
        EXPECT_TRUE(settings.SetAndKeep(file, "robots", "standard"));
        const std::string log = Log::StopCapture();
        EXPECT_EQ(settings.GetString("robots"), "standard");
        const std::string aside = file + ".corrupt-" + std::to_string(i + 1);
        EXPECT_EQ(slurp(aside), bad[i]);
        EXPECT_NE(log.find("kept as " + aside), std::string::npos) << log;
        // A fresh object, since `settings` would return the value from memory even if the file had
        // not been written.
        Settings again;
        EXPECT_TRUE(again.LoadFile(file, false));
        EXPECT_EQ(again.GetString("robots"), "standard");
    }
}

TEST(FeedbackMail, LinkEscapesTheSubjectBodyAndAddress) {
    // A space becomes %20 and not a plus sign, because in a mail link a plus stands for itself.
    EXPECT_EQ(SettingUI::MyEscapeURL("Cardhaven Feedback"), "Cardhaven%20Feedback");
    EXPECT_EQ(SettingUI::MyEscapeURL("a+b&c=d?e#f"), "a%2Bb%26c%3Dd%3Fe%23f");
    EXPECT_EQ(SettingUI::FeedbackLink("support@cardhaven.example"),
              "mailto:support@cardhaven.example?subject=Cardhaven%20Feedback&body=My%20Feedback");
    // Characters that would add headers, end the address or run a command are escaped.
    EXPECT_EQ(SettingUI::FeedbackLink("a@b.c?cc=x@evil.example&body=hi"), "");  // two addresses
    // Within the address the characters ?, & and = are escaped, so the link has just the one real
    // question mark and the two fields added by the game.
    EXPECT_EQ(
        SettingUI::FeedbackLink("me@b.c?bcc=all&x=\"$(rm -rf ~)\""),
        "mailto:me@b.c%3Fbcc%3Dall%26x%3D%22%24%28rm%20-rf%20~%29%22?subject=Cardhaven%20Feedback&body=My%20Feedback");
    // A plus sign is normal in the name part of an address and stays as it is, unlike in the
    // subject and body, where it becomes %2B.
    EXPECT_EQ(SettingUI::FeedbackLink("first.last+tag@host.example"),
              "mailto:first.last+tag@host.example?subject=Cardhaven%20Feedback&body=My%20Feedback");
    // Two results are accepted for these: no link at all, or one that passes the check for
    // openable addresses.
    for (const char* bad : {"", "nobody", "@host", "me@", "line\nbreak"})
        EXPECT_TRUE(SettingUI::FeedbackLink(bad).empty() || IsOpenableAddress(SettingUI::FeedbackLink(bad))) << bad;
    // The line break turns into %0D%0A and the colon into %3A, so the second line stays part of
    // the address instead of becoming a header.
    EXPECT_EQ(SettingUI::FeedbackLink("me@b.c\r\nBcc: x"),
              "mailto:me@b.c%0D%0ABcc%3A%20x?subject=Cardhaven%20Feedback&body=My%20Feedback");
}

TEST_F(EverydayTest, FeedbackOpensTheMailLinkOrSaysWhyNot) {
    DashboardUI& lobby = OpenLobby();
    lobby.OnDashboardBtnClick("setting");
    SettingUI& s = *SettingUI::Inst;
    s.OnSettingBtnClick("feedback");
    ASSERT_EQ(fakes.opener.opened.size(), 1u);
    EXPECT_EQ(fakes.opener.opened[0],
              "mailto:support@cardhaven.example?subject=Cardhaven%20Feedback&body=My%20Feedback");
    // Changed while the screen is open: the address is read at the press, not at opening.
    fakes.settings.Set(SettingKey::kSupportMail, "not an address");
    s.OnSettingBtnClick("feedback");
    RunFor(0.1);
    // Still the one link from the first press; the second ended in the toast.
    EXPECT_EQ(fakes.opener.opened.size(), 1u);
    EXPECT_EQ(fakes.toast->CurrentText(), kNoFeedbackAddress);
}

TEST_F(EverydayTest, RulesFromTheSettingsReplaceTheSettingsScreen) {
    DashboardUI& lobby = OpenLobby();
    lobby.OnDashboardBtnClick("setting");
    RunFor(0.5);
    SettingUI::Inst->OnSettingBtnClick("rules");
    RunFor(0.1);
    EXPECT_EQ(SettingUI::Inst, nullptr);
    ASSERT_NE(WebViewUI::Inst, nullptr);
    // The page is put on the lobby's root. As a child of the settings it would disappear along
    // with them.
    EXPECT_EQ(WebViewUI::Inst->Parent(), &lobby.Root());
    EXPECT_EQ(WebViewUI::Inst->title->text, "Game Rules");
}

// --- the rules and privacy pages

TEST_F(EverydayTest, RulesPageIsTheGamesOwnTextWithoutAHost) {
    DashboardUI& lobby = OpenLobby();
    pointer.Tap(*lobby.rulesBtn);
    ASSERT_NE(WebViewUI::Inst, nullptr);
    WebViewUI& page = *WebViewUI::Inst;
    RunFor(1.0);
    EXPECT_TRUE(page.ShowsOwnPage());
    EXPECT_TRUE(fakes.opener.opened.empty());
    EXPECT_GT(page.ScrollRange(), 1000);  // far more than one screen of text
    // The text is cut well inside the frame's gold rim, so scrolled lines never cross it.
    const Node* frame = page.webViewRuleUI->Find("pageFrame");
    ASSERT_TRUE(frame && page.page->clipChildren);
    // At least 20 units of margin at the top and 20 at the bottom. The equal centres checked next
    // make the two margins the same.
    EXPECT_GE(frame->LayoutSize().y - page.page->LayoutSize().y, 2 * 20.0f);
    EXPECT_EQ(frame->position.y, page.page->position.y);
    // Dragging up scrolls down; the ends hold.
    const Vec2 mid = page.page->WorldCentre();
    // Positive y points up, and the page follows the pointer one to one: 300 units of drag give an
    // offset of 300.
    pointer.Drag(mid, mid + Vec2{0, 300}, 6);
    EXPECT_NEAR(page.ScrollOffset(), 300, 1);
    // 900 down against an offset of 300 would give -600; the offset stops at 0.
    pointer.Drag(mid, mid + Vec2{0, -900}, 6);
    EXPECT_EQ(page.ScrollOffset(), 0);
    // Two notches towards the user scroll down; one back scrolls up.
    engine.Input().Wheel({0, 0}, -2);
    // The wheel movement is only queued by the call and takes effect in this frame.
    Step();
    const float down = page.ScrollOffset();
    EXPECT_GT(down, 100);
    engine.Input().Wheel({0, 0}, 1);
    Step();
    // Two notches down and one back leave half the distance, so each notch moves the page equally
    // far.
    EXPECT_NEAR(page.ScrollOffset(), down / 2, 1);
    page.ScrollTo(1e9f);
    EXPECT_EQ(page.ScrollOffset(), page.ScrollRange());
    pointer.Tap(*page.closeBtn);
    RunFor(0.5);
    EXPECT_EQ(WebViewUI::Inst, nullptr);
}

TEST_F(EverydayTest, WithAHostThePageOpensInTheBrowser) {
    // The host ends in a slash, yet the address expected below has a single one before "rules".
    fakes.settings.Set(SettingKey::kWebPagesHost, "https://cardhaven.example/");
    DashboardUI& lobby = OpenLobby();
    lobby.OnDashboardBtnClick("rules");
    RunFor(0.5);
    ASSERT_EQ(fakes.opener.opened.size(), 1u);
    EXPECT_EQ(fakes.opener.opened[0], "https://cardhaven.example/rules/spades");
    // The page stays up after the browser opens and shows a notice, so the player has something to
    // come back to and close.
    EXPECT_TRUE(WebViewUI::Inst->OpenedInBrowser());
    EXPECT_NE(WebViewUI::Inst->notice->text.find(kOpenedInBrowser), std::string::npos);
    pointer.Back();
    RunFor(0.5);
    EXPECT_EQ(WebViewUI::Inst, nullptr);
}

TEST_F(EverydayTest, AHostThatIsNoWebAddressShowsTheGamesOwnPage) {
    // This has a scheme, but not one for web pages, so it must never reach the opener; the
    // built-in text is shown as if no host were set.
    fakes.settings.Set(SettingKey::kWebPagesHost, "javascript:alert(1)//");
    DashboardUI& lobby = OpenLobby();
    lobby.OnDashboardBtnClick("rules");
    RunFor(0.5);
    EXPECT_TRUE(fakes.opener.opened.empty());
    ASSERT_NE(WebViewUI::Inst, nullptr);
    EXPECT_TRUE(WebViewUI::Inst->ShowsOwnPage());
}

TEST(GameTexts, RulesCoverEveryVariantAndWrapInsideTheirWidth) {
    std::string all;
    for (const TextSection& s : RulesSections()) {
        all += s.heading + "\n";
        for (const std::string& p : s.paragraphs) all += p + "\n";
    }
    // The search is case-sensitive and covers headings and paragraphs together, so a topic may
    // stand in either.
    for (const char* topic : {"deal", "Bidding", "Nil and blind nil", "Bags", "Scoring", "Classic", "Solo", "Suicide",
                              "Whiz", "Mirror", "Quick"})
        EXPECT_NE(all.find(topic), std::string::npos) << topic;
    // The number comes from the scoring constant, so a text with a different bonus fails here.
    EXPECT_NE(all.find(std::to_string(kBlindNilBonus)), std::string::npos);
    EXPECT_EQ(HelpPages().size(), size_t(kHelpPageCount));
    for (const std::string& line : WrapLines("one two three four five six seven eight nine ten", 20, 120))
        EXPECT_LE(EstimatedTextWidth(line, 20), 120.0f) << line;
    // A word wider than the limit is left whole on its own line, so the width limit holds only for
    // text that can be broken at spaces.
    EXPECT_EQ(WrapLines("averyveryverylongwordthatcannotbreak", 20, 50).size(), 1u);
    // Empty text still gives one line, so callers do not get an empty list.
    EXPECT_EQ(WrapLines("", 20, 50).size(), 1u);
}

// --- help

TEST(HelpSwipe, ThresholdsAndEnds) {
    struct Case {
        float page, dx, expected;
    };
    // A swipe must be longer than 200 to turn the page: -200 stays and -201 goes on. To the left
    // means forward, and pages 0 and 4 hold at their ends.
    for (const Case c : {Case{0, -150, 0}, Case{0, -200, 0}, Case{0, -201, 1}, Case{2, 201, 1}, Case{2, 150, 2},
                         Case{4, -400, 4}, Case{0, 400, 0}})
        EXPECT_EQ(HelpUI::PageAfterSwipe(c.page, 4, c.dx), c.expected) << c.page << " " << c.dx;
    // With 0 as the last page there is nowhere to go, however long the swipe.
    EXPECT_EQ(HelpUI::PageAfterSwipe(0, 0, -400), 0);
}

TEST_F(EverydayTest, HelpPagesBySwipeWithDotsAndPlayNow) {
    Chips() = 50000;
    DashboardUI& lobby = OpenLobby();
    pointer.Tap(*lobby.helpBtn);
    ASSERT_NE(HelpUI::Inst, nullptr);
    HelpUI& help = *HelpUI::Inst;
    // While the opening fade runs isAnim is set, and the swipes below have to wait for it to
    // clear.
    EXPECT_TRUE(help.isAnim);
    RunFor(0.6);
    EXPECT_FALSE(help.isAnim);
    const Vec2 mid = help._scrolbar->WorldCentre();
    // 150 px keeps the page but the strip still settles back on it.
    pointer.Drag(mid, mid + Vec2{-150, 0}, 5);
    EXPECT_EQ(help.page, 0);
    RunFor(0.3);
    EXPECT_NEAR(help._scrolbar->NormalizedPosition(), 0, 1e-3);
    // Six swipes from page 0, but four already reach the last page; the other two must not run
    // past it.
    for (int i = 0; i < 6; ++i) {
        pointer.Drag(mid, mid + Vec2{-260, 0}, 5);
        RunFor(0.3);
    }
    EXPECT_EQ(help.page, 4);  // the last page keeps 4
    // The strip's position is the page divided by 4: page 4 gives 1, and page 3 further down gives
    // 0.75.
    EXPECT_NEAR(help._scrolbar->NormalizedPosition(), 1, 1e-3);
    // The dot of the current page has red at 1 and the others at 0.
    EXPECT_EQ(help.Rounds[4]->color.r, 1);
    EXPECT_EQ(help.Rounds[0]->color.r, 0);
    pointer.Drag(mid, mid + Vec2{260, 0}, 5);
    RunFor(0.3);
    EXPECT_EQ(help.page, 3);
    EXPECT_NEAR(help._scrolbar->NormalizedPosition(), 0.75f, 1e-3);
    pointer.Tap(*help.playNowButton);
    pointer.Tap(*help.playNowButton);  // within the half-second lock
    EXPECT_EQ(gs->_tableInfo._varient, Varient::Quick);
    ASSERT_TRUE(RunUntil([&] { return tablesOpened == 1; }, 2.0));
    // The extra second gives a second table time to open if the double tap had started one.
    RunFor(1.0);
    EXPECT_EQ(tablesOpened, 1);
}

TEST_F(EverydayTest, HelpClosesWithTheBackKeyOnlyAfterItsFade) {
    DashboardUI& lobby = OpenLobby();
    lobby.OnDashboardBtnClick("help");
    pointer.Back();  // during the opening fade: ignored
    RunFor(0.6);
    // Proves the first back press was dropped and not merely delayed until the fade ended.
    ASSERT_NE(HelpUI::Inst, nullptr);
    pointer.Back();
    RunFor(0.6);
    EXPECT_EQ(HelpUI::Inst, nullptr);
}

// --- rating and share

TEST_F(EverydayTest, StarsLightUpToTheTappedOneAndSubmitRecordsTheRating) {
    DashboardUI& lobby = OpenLobby();
    // Offered from the settings; it takes the settings' place.
    pointer.Tap(*lobby.settingBtn);
    RunFor(0.5);
    // Found by its node name, so renaming that child breaks this lookup.
    pointer.Tap(*SettingUI::Inst->popup->FindChild("rate"));
    ASSERT_NE(RateUs::Inst, nullptr);
    EXPECT_EQ(RateUs::Inst->Parent(), &lobby.Root());
    RunFor(0.1);
    EXPECT_EQ(SettingUI::Inst, nullptr);
    RateUs& rate = *RateUs::Inst;
    RunFor(0.6);
    pointer.Tap(*rate.starButtons[2]);
    // Star buttons count from 0 and the rating from 1: button 2 lights three stars.
    EXPECT_EQ(rate.LitStars(), 3);
    for (int i = 0; i < kStarCount; ++i) {
        // _clr[1] is the colour of a lit star and _clr[0] of an unlit one.
        EXPECT_EQ(rate.star[size_t(i)]->color.r, rate._clr[i <= 2 ? 1 : 0].r) << i;
        EXPECT_EQ(rate.starShadow[size_t(i)]->IsActive(), i <= 2) << i;
    }
    // Tapping a lower star puts the others out again; the rating is the last star tapped, not the
    // highest.
    rate.OnStarClick(0);
    EXPECT_EQ(rate.LitStars(), 1);
    pointer.Tap(*rate.submitButton);
    // What is stored is the number of lit stars, 1, and not the button's index 0.
    EXPECT_EQ(fakes.prefs.GetInt("rate"), 1);
    EXPECT_TRUE(ParseLocalDateTime(fakes.prefs.GetString("rateDate", "")).has_value());
    ASSERT_EQ(fakes.opener.opened.size(), 1u);
    EXPECT_EQ(fakes.opener.opened[0], "https://play.google.com/store/apps/details?id=com.cardhaven.spades");
    EXPECT_NE(RateUs::Inst, nullptr);  // stays open
    pointer.Tap(*rate.closeButton);
    RunFor(0.5);
    EXPECT_EQ(RateUs::Inst, nullptr);
}

// Every link out of the game says so when nothing can open it, instead of doing nothing.
TEST_F(EverydayTest, ALinkThatCannotBeOpenedSaysSo) {
    OpenLobby();
    fakes.opener.missing = true;
    const std::vector<std::pair<const char*, std::function<void()>>> links = {
        {"rate us", [&] { gs->RateApp(); }},
        {"more games", [&] { gs->ShowMoreGame(); }},
        {"a store link", [&] { gs->OpenAddress("market://details?id=com.example.other"); }},
    };
    for (const auto& [name, open] : links) {
        SCOPED_TRACE(name);
        // The three links give the same text, so the previous toast must be gone first, or it
        // would pass for the next one's.
        RunFor(3.0);
        ASSERT_FALSE(fakes.toast->IsShowing());
        open();
        RunFor(0.1);
        EXPECT_TRUE(fakes.toast->IsShowing());
        EXPECT_EQ(fakes.toast->CurrentText(), GS::kCannotOpenPageText);
    }
    EXPECT_TRUE(fakes.opener.opened.empty());
}

// SUBMIT where the store page cannot open (no opener, or no identifier) tells the player so.
TEST_F(EverydayTest, ASubmitThatCannotOpenTheStorePageSaysSo) {
    DashboardUI& lobby = OpenLobby();
    lobby.OpenRateUs();
    ASSERT_NE(RateUs::Inst, nullptr);
    RunFor(0.6);
    fakes.opener.missing = true;
    pointer.Tap(*RateUs::Inst->submitButton);
    EXPECT_EQ(fakes.toast->CurrentText(), GS::kCannotOpenPageText);
    // Lets the first toast run out, so the same text at the end must come from the second press.
    RunFor(3);
    EXPECT_EQ(fakes.toast->CurrentText(), "");
    // With the opener working again, the second failure can only be due to the identifier.
    fakes.opener.missing = false;
    fakes.device.identifier = "";
    pointer.Tap(*RateUs::Inst->submitButton);
    EXPECT_TRUE(fakes.opener.opened.empty());
    EXPECT_EQ(fakes.toast->CurrentText(), GS::kCannotOpenPageText);
}

TEST_F(EverydayTest, ShareCopiesTheTextWithTheStoreLinkAndCountsTheQuest) {
    DashboardUI& lobby = OpenLobby();
    // Adds up the progress of the share quests in both lists. One share may count in more than one
    // quest, which is why the check below asks for more than before and not for exactly one.
    auto shared = [&] {
        int64_t n = 0;
        for (const auto* list : {&managers->quests.DailyQuests, &managers->quests.mileStoneQuests})
            for (const Quest& q : *list)
                if (q.questType == QuestType::ShareGame) n += q.AchievedValue;
        return n;
    };
    const int64_t before = shared();
    pointer.Tap(*lobby.shareBtn);
    EXPECT_EQ(fakes.clipboard.text,
              "Play Spades with me: six ways to play against clever robots. "
              "https://play.google.com/store/apps/details?id=com.cardhaven.spades");
    EXPECT_GT(shared(), before);
    EXPECT_EQ(fakes.toast->CurrentText(), "Share text copied to the clipboard: paste it to a friend!");
}

// Pictures of the everyday screens in their other states (every help page, switches off,
// a small balance, three stars). Written only when SPADES_LOBBY_SHOTS names a folder.
TEST_F(EverydayTest, Screenshots) {
    const char* dir = std::getenv("SPADES_LOBBY_SHOTS");
    // GTEST_SKIP returns from the test, so no renderer is created in an ordinary run.
    if (!dir) GTEST_SKIP() << "set SPADES_LOBBY_SHOTS to a folder to write the pictures";
    OffscreenRenderer out;
    const std::string base = std::string(dir) + "/everyday-";
    // This balance makes the private table's slider end at 5,000, the small-balance state wanted
    // in its picture.
    Chips() = 7999;
    DashboardUI& lobby = OpenLobby();
    lobby.OnDashboardBtnClick("help");
    RunFor(0.6);
    for (int i = 0; i < kHelpPageCount; ++i) {
        EXPECT_TRUE(out.SavePng(engine.Root(), base + "help" + std::to_string(i + 1) + ".png"));
        pointer.Tap(*HelpUI::Inst->nextButton);
        RunFor(0.3);
    }
    // Destroyed directly instead of closed, so no closing fade shows up in the next picture.
    HelpUI::Inst->Destroy();
    lobby.OnDashboardBtnClick("setting");
    RunFor(0.5);
    SettingUI::Inst->OnSettingBtnClick("sound");
    EXPECT_TRUE(out.SavePng(engine.Root(), base + "settings-off.png"));
    SettingUI::Inst->Destroy();
    lobby.OpenPrivateTable();
    RunFor(0.6);
    EXPECT_TRUE(out.SavePng(engine.Root(), base + "private-7999.png"));
    PrivateUI::Inst->Destroy();
    lobby.OpenRateUs();
    RunFor(0.6);
    // Index 2 lights three stars, as the file name says.
    RateUs::Inst->OnStarClick(2);
    EXPECT_TRUE(out.SavePng(engine.Root(), base + "rate-3.png"));
}

}  // namespace
}  // namespace spades::test
