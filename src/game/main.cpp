// The `spades` game: the shell (window, loop, options) around the engine and the game.
#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "app/engine/Engine.h"
#include "app/engine/Node.h"
#include "app/engine/Scene.h"
#include "app/engine/SceneFind.h"
#include "app/platform/DesktopPlatform.h"
#include "app/platform/Folders.h"
#include "app/platform/PictureSources.h"
#include "app/render/AppShell.h"
#include "app/render/Showcase.h"
#include "app/render/Sprites.h"
#include "autopilot/Autopilot.h"
#include "autopilot/Peers.h"
#include "core/Cards.h"
#include "core/CommandLine.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/Version.h"
#include "lobby/DashboardUI.h"
#include "lobby/LobbyScene.h"
#include "lobby/PrivateChoice.h"
#include "lobby/TimerController.h"
#include "player/GS.h"
#include "player/PlayerScenes.h"
#include "player/SavedTable.h"
#include "rules/HandRecord.h"
#include "services/Services.h"
#include "table/screens/PlayScene.h"
#include "table/screens/TableSetup.h"
#include "ui/DeckLook.h"
#include "ui/PlatformScreens.h"

namespace {

// The handlers in AddGameOptions fill this while the command line is parsed, and main reads it
// afterwards. The pollers, the frame callback and the table-moment callback hold references to it,
// so it has to live in main until the loop has ended.
struct GameOptions {
    std::optional<spades::Varient> tableVariant;  // --table VARIANT:INDEX
    int tableIndex = 0;
    int autoplayGames = 0;  // --autoplay N
    bool autoplayAgain = false;
    // Optional, because 0 is a valid time: leaving at once differs from the option not being
    // given.
    std::optional<double> leaveAt;  // --leave-at S
    // Used together with killAtCount; a count of 0 means the option was not given, and main tests
    // only the count.
    std::string killAtMoment;       // --kill-at MOMENT:N
    int killAtCount = 0;
    bool showcase = false;
    std::vector<std::string> settings;                  // --set KEY=VALUE, in order
    std::optional<std::string> openScreen;              // --open NAME
    std::optional<spades::PrivateChoice> privateTable;  // --private VARIANT:BET:MIN:MAX
    std::optional<spades::RuleSet> house;               // --house FILE
    std::string recordPath;                             // --record FILE
    bool version = false;
};

// Printed after the shell's own usage text, on stdout for help and on stderr after a command line
// error.
const char* kGameUsage =
    "  --table VARIANT:INDEX start at a table without the lobby (Classic, Solo, Suicide, Whiz,\n"
    "                        Mirror or Quick; stake index 0 to 7)\n"
    "  --autoplay N          play N whole games through the pointer, then print a summary and exit\n"
    "                        (with --quit-at, the run goes on until then)\n"
    "  --autoplay-again      with --autoplay: play again at the result instead of returning to the lobby\n"
    "  --leave-at S          with --autoplay: leave the first table S seconds after it opens (its back\n"
    "                        button, then LEAVE in the confirmation)\n"
    "  --kill-at MOMENT:N    end the process with SIGKILL at the Nth table moment of the run (deal, bid,\n"
    "                        card, trick, score or result), to test what a crash keeps\n"
    "  --showcase            open the renderer's sample table\n"
    "  --set KEY=VALUE       override a setting for this run (repeatable; after the settings files)\n"
    "  --open NAME           open the named screen over the lobby once it is up\n"
    "  --private VARIANT:BET:MIN:MAX\n"
    "                        open the private table with those boot, lower and upper limit indexes\n"
    "                        (0 to 7); with --autoplay its variant button is pressed\n"
    "  --house FILE          with --private: the private table's house rules for this run, a JSON\n"
    "                        object (bagLimit, bagPenalty, bagPoints, nilValue, blindNil, blindNilValue,\n"
    "                        tenForTwoHundred, minimumSideBid, spadesLeadAnyTime, upperLimitOnly)\n"
    "  --record FILE         write one JSON line per scored hand into FILE\n"
    "  --version             print the version\n";

// The whole text has to be one number: "12" gives 12, while "12x", " 3", "+3", an empty text and a
// value too large for int all give nullopt. Comparing end with the end of the text is what refuses
// trailing characters. A minus sign is accepted, so callers check the range themselves.
std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The game's own options, read on the shell's command line.
void AddGameOptions(spades::CommandLine& line, GameOptions& out) {
    using spades::QuotedForMessage;
    // Each such message is both the handler's own answer and the last argument of Value. Handlers
    // copy it, since they may run after this function has returned; out is captured by reference
    // and belongs to the caller. A handler returns an empty string on success and the error text
    // otherwise.
    const std::string tableNeeds = "--table needs VARIANT:INDEX, for example Classic:0";
    line.Value(
        "--table",
        [&out, tableNeeds](const std::string& v) -> std::string {
            // The first colon splits the value: "Classic:0" gives the name "Classic" and the index
            // 0. A second colon stays in the index part, as in "Classic:0:1", where ParseInt then
            // refuses "0:1".
            const auto colon = v.find(':');
            if (colon == std::string::npos) return tableNeeds;
            out.tableVariant = spades::VariantFromName(std::string_view(v).substr(0, colon));
            const auto index = ParseInt(std::string_view(v).substr(colon + 1));
            // An unknown name and a bad or out-of-range index share one message, which quotes the
            // value given.
            if (!out.tableVariant || !index || *index < 0 || *index > 7)
                return "--table " + QuotedForMessage(v) +
                       ": the variant must be one of the six names and the index 0 to 7";
            out.tableIndex = *index;
            return {};
        },
        tableNeeds);
    const std::string autoplayNeeds = "--autoplay needs a number of games of at least 1";
    line.Value(
        "--autoplay",
        [&out, autoplayNeeds](const std::string& v) -> std::string {
            const auto n = ParseInt(v);
            if (!n || *n < 1) return autoplayNeeds;
            out.autoplayGames = *n;
            return {};
        },
        autoplayNeeds);
    line.Flag("--autoplay-again", [&out] { out.autoplayAgain = true; });
    const std::string leaveNeeds = "--leave-at needs a number of seconds";
    line.Value(
        "--leave-at",
        [&out, leaveNeeds](const std::string& v) -> std::string {
            // from_chars leaves its target untouched when it finds no number, so starting at -1
            // makes unreadable text fail the same test as a negative time.
            double seconds = -1;
            std::from_chars(v.data(), v.data() + v.size(), seconds);
            if (seconds < 0) return leaveNeeds;
            out.leaveAt = seconds;
            return {};
        },
        leaveNeeds);
    const std::string killNeeds =
        "--kill-at needs MOMENT:N, the moment one of deal, bid, card, trick, score, result and N at least 1";
    line.Value(
        "--kill-at",
        [&out, killNeeds](const std::string& v) -> std::string {
            constexpr std::string_view kMoments[] = {"deal", "bid", "card", "trick", "score", "result"};
            const auto colon = v.find(':');
            if (colon == std::string::npos) return killNeeds;
            const std::string moment = v.substr(0, colon);
            // An unreadable count becomes 0 and so fails the check for at least 1: "deal:x" is
            // refused just like "deal:0".
            const int count = ParseInt(std::string_view(v).substr(colon + 1)).value_or(0);
            if (std::find(std::begin(kMoments), std::end(kMoments), moment) == std::end(kMoments) || count < 1)
                return killNeeds;
            out.killAtMoment = moment;
            out.killAtCount = count;
            return {};
        },
        killNeeds);
    const std::string setNeeds = "--set needs KEY=VALUE, for example --set networkReachability=off";
    line.Value(
        "--set",
        [&out, setNeeds](const std::string& v) -> std::string {
            // The order of the tests matters: an empty value has no '=', so front() is not reached
            // for it. "=off" is refused for its missing key, but "key=" passes with an empty
            // value.
            if (v.find('=') == std::string::npos || v.front() == '=') return setNeeds;
            out.settings.push_back(v);
            return {};
        },
        setNeeds);
    const std::string openNeeds = "--open needs the name of a screen";
    line.Value(
        "--open",
        [&out, openNeeds](const std::string& v) -> std::string {
            if (v.empty()) return openNeeds;
            out.openScreen = v;
            return {};
        },
        openNeeds);
    const std::string privateNeeds =
        "--private needs VARIANT:BET:MIN:MAX with the variant one of the six names and each index 0 to 7, "
        "for example Classic:3:7:0";
    line.Value(
        "--private",
        [&out, privateNeeds](const std::string& v) -> std::string {
            std::vector<std::string_view> parts;
            std::string_view rest(v);
            // Each round stores the text before the next colon and drops it with the colon.
            // "Classic:3:7:0" gives "Classic", "3" and "7" here, and the remaining "0" is added
            // after the loop. Empty fields are kept, so "Classic::7:0" still counts four parts and
            // fails as a number. The parts are views into v and must not outlive this call.
            for (size_t colon; (colon = rest.find(':')) != std::string_view::npos; rest.remove_prefix(colon + 1))
                parts.push_back(rest.substr(0, colon));
            parts.push_back(rest);
            // These stay empty unless there are exactly four parts, so a wrong count is refused by
            // the same test as a bad value.
            std::optional<spades::Varient> variant;
            std::optional<int> bet, min, max;
            if (parts.size() == 4) {
                variant = spades::VariantFromName(parts[0]);
                bet = ParseInt(parts[1]);
                min = ParseInt(parts[2]);
                max = ParseInt(parts[3]);
            }
            const auto inRange = [](const std::optional<int>& i) { return i && *i >= 0 && *i <= 7; };
            if (!variant || !inRange(bet) || !inRange(min) || !inRange(max)) return privateNeeds;
            // The house rules are not filled in here, because --house may come before or after
            // --private; main joins the two after parsing.
            out.privateTable = spades::PrivateChoice{*variant, *bet, *min, *max};
            return {};
        },
        privateNeeds);
    line.Value(
        "--house",
        [&out](const std::string& v) -> std::string {
            std::ifstream file = v.empty() ? std::ifstream() : std::ifstream(v);
            if (!file) return "--house needs a readable rules file, not " + QuotedForMessage(v);
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            std::string why;
            // An empty result means the text was refused, and why then holds the reason shown to
            // the user.
            out.house = spades::RuleSetFromText(text, why);
            if (!out.house) return "--house " + QuotedForMessage(v) + ": " + why;
            return {};
        },
        "--house needs a readable rules file");
    line.Value(
        "--record",
        [&out](const std::string& v) -> std::string {
            // Only the name is checked here. The file itself is opened in main, after the data
            // folder and the saved game have been found usable, so a start refused before that
            // leaves an existing record file as it was.
            if (v.empty()) return "--record needs a file name";
            out.recordPath = v;
            return {};
        },
        "--record needs a file name");
    line.Flag("--showcase", [&out] { out.showcase = true; });
    line.Flag("--version", [&out] { out.version = true; });
}

}  // namespace

// Sets the game up in dependency order, runs the loop and tears down. Exit code 2 stands for a
// command line that cannot be carried out or a data folder that fails its check; 1 stands for a
// folder lock not obtained, a shell that did not start or a saved game held elsewhere. Otherwise
// the code comes from the shell's loop.
int main(int argc, char** argv) {
    using namespace spades;
    ShellOptions options;
    GameOptions game;
    std::string error;
    // The callback adds the game's options to the shell's command line, so both sets are read in
    // one pass and can be mixed in any order.
    if (!ParseShellOptions(argc, argv, options, error, [&game](CommandLine& line) { AddGameOptions(line, game); })) {
        std::fprintf(stderr, "spades: %s\n%s%s", error.c_str(), ShellUsage().c_str(), kGameUsage);
        return 2;
    }
    if (game.house) {
        // House rules exist only at the private table.
        if (!game.privateTable) {
            std::fprintf(stderr, "spades: --house needs --private VARIANT:BET:MIN:MAX\n%s%s", ShellUsage().c_str(),
                         kGameUsage);
            return 2;
        }
        // From here on the rules travel inside the private table choice, which is what
        // OpenPrivateTableWith receives.
        game.privateTable->house = game.house;
    }
    // Help and version answer before the data folder is touched, so they also work while another
    // game holds it.
    if (options.help) {
        std::fputs(ShellUsage().c_str(), stdout);
        std::fputs(kGameUsage, stdout);
        return 0;
    }
    if (game.version) {
        std::printf("spades %s\n", kVersionText);
        return 0;
    }

    // The data folder is checked and locked before anything is shown: a folder that cannot
    // hold the store, or one another running game holds, would lose this run's progress.
    const std::string dataFolder = ResolveFolders(options.dataDir).data;
    // The option's name is put before the problem only when the folder came from the command line.
    if (const std::string problem = CheckDataFolder(dataFolder); !problem.empty()) {
        ReportStartupError(options, (options.dataDir ? "--data-dir: " : "") + problem);
        return 2;
    }
    // Locals are destroyed in reverse order. Declared before the shell and the platform, the lock
    // is released only after both are gone, so no second run can enter the folder while this one
    // is still closing its store.
    DataFolderLock folderLock(dataFolder);
    if (!folderLock.held()) {
        ReportStartupError(options, folderLock.problem());
        return 1;
    }

    AppShell shell(options);
    // A headless run keeps no window file.
    if (!options.headless) shell.RememberWindowIn(AppFolders::Join(dataFolder, kWindowFileName));
    if (!shell.Init()) return 1;
    Engine& engine = shell.GetEngine();

    // Returns before the platform, GS and the lobby are created, so the sample table runs without
    // settings or a saved game. The folder lock is held all the same.
    if (game.showcase) {
        // The renderer's sample table, for looking at the art.
        engine.Scenes().Register("Showcase", [](Scene& scene) { BuildShowcase(scene.Root()); });
        engine.Scenes().LoadImmediately("Showcase");
        return shell.Run();
    }

    // Created first, because the platform is handed the dialog, game services, toast and store
    // screens as it is built.
    PlatformScreens screens(engine.PersistentLayer());
    DesktopPlatform desktop(engine, LaunchOptions{options.dataDir, game.settings},
                            {screens.dialog, screens.gameServices, screens.toast, screens.store});
    // The folder lock covers another run of this game; this covers the saved game file being held
    // by a different program. It has to come before LaunchGame, which works on the platform's
    // data.
    if (desktop.prefs().lockedOut()) {
        ReportStartupError(options, "the saved game " + desktop.prefs().path() +
                                        " is held by another program; close it and start the game again");
        return 1;
    }
    // The platform only borrows these parts from the shell. The shell is declared earlier and so
    // outlives it, and the gallery below is a local that lasts until main returns.
    Platform& platform = desktop.platform();
    platform.sound = &shell.Sound();
    platform.vibrator = &shell.GetVibrator();
    platform.rumble = &shell.GetRumble();
    platform.clipboard = &shell.GetClipboard();
    platform.images = &shell.Images();
    platform.window = &shell.Window();
    DesktopGallery gallery;
    platform.gallery = &gallery;
    const TaskHandle galleryPoller = engine.AddPoller([&gallery] { gallery.Poll(); });

    // The stream is declared before the writer built on it, so that the writer goes first at the
    // end. Opening truncates: each run starts with an empty record.
    std::ofstream recordFile;
    std::optional<HandRecordWriter> recorder;
    if (!game.recordPath.empty()) {
        recordFile.open(game.recordPath, std::ios::out | std::ios::trunc);
        if (!recordFile) {
            std::fprintf(stderr, "spades: cannot write the record file \"%s\"\n", game.recordPath.c_str());
            return 2;
        }
        recorder.emplace(recordFile);
    }

    // GS comes first, since the services, the lobby and the table scene are all launched with it.
    GS& gs = LaunchGame(engine, platform);
    // Skipped for the standard look, whose faces the catalogue already covers. The deck is only a
    // list to take card names from; each name is turned into the sprite name of the chosen look.
    if (kit::CurrentDeckLook() != kit::DeckLook{}) {
        // The player's look is drawn ahead of need too; the catalogue holds the standard faces.
        Deck deck;
        InitCards(deck);
        std::vector<std::string> faces;
        for (const SPADESCARD& card : deck) faces.push_back(kit::CardSprite(card.card_name));
        shell.Sprites().PrewarmAlso(std::move(faces));
    }
    LaunchServices(gs);
    LaunchLobby(gs);
    std::function<void(std::string_view)> onTableMoment;
    if (game.killAtCount > 0)
        onTableMoment = [&game, seen = 0](std::string_view moment) mutable {
            // The count goes up only for the chosen moment, because && stops at a mismatch: with
            // "card:3" any number of deals and bids may pass before the third card ends the run.
            // SIGKILL cannot be caught, so no destructor or quit handler runs and only what was
            // already written survives. The counter lives in the lambda itself, hence mutable.
            if (moment == game.killAtMoment && ++seen == game.killAtCount) std::raise(SIGKILL);
        };
    // Without --record the scene gets a null writer, and without --kill-at an empty function. The
    // recorder stays in main's frame, so the pointer holds for the whole loop.
    RegisterPlayScene(engine, gs, recorder ? &*recorder : nullptr, std::move(onTableMoment));

    // Checked here and not while parsing, because the openers belong to GS, which did not exist
    // then. A wrong name ends the start with the list of known ones.
    if (game.openScreen && !gs.openers.Has(*game.openScreen)) {
        std::string known;
        for (const auto& name : gs.openers.Names()) known += (known.empty() ? "" : ", ") + name;
        std::fprintf(stderr, "spades: --open %s: no such screen (known: %s)\n", game.openScreen->c_str(),
                     known.c_str());
        return 2;
    }

    // The timer controller is looked up at each pause and resume instead of being kept, because it
    // may not exist at that moment. GS is told first in both directions.
    shell.onPause = [&gs] {
        gs.OnApplicationPause(true);
        if (auto* timer = FindPersistent<TimerController>(gs.engine.Scenes())) timer->OnApplicationPause(true);
    };
    shell.onResume = [&gs] {
        gs.OnApplicationPause(false);
        if (auto* timer = FindPersistent<TimerController>(gs.engine.Scenes())) timer->OnApplicationPause(false);
    };
    // GS gets its quit call before the open web requests are dropped.
    shell.onQuit = [&gs, &desktop] {
        gs.OnApplicationQuit();
        desktop.web().AbandonAll();  // nothing is retried, so nothing is waited for
    };

    if (game.tableVariant) {
        // GS's start step runs on the first frame; the table opens right after it, and the
        // splash scene (with its wait for the lobby) goes when "Play" replaces it.
        auto started = std::make_shared<TaskHandle>();
        *started = engine.AddPoller([&gs, &game, &shell, started] {
            // The handle sits in a shared pointer because the lambda needs it, yet AddPoller
            // returns it only after the lambda has been made. Cancelling first makes this a single
            // run, whichever way the body leaves.
            started->Cancel();
            // A direct start does not replace an unfinished game: the run ends with code 2 and the
            // saved table stays.
            if (std::optional<SavedTable> waiting = LoadSavedTable(gs)) {
                // Neither lost nor left: the lobby offers it at the next start.
                std::fprintf(stderr,
                             "spades: --table %s:%d: a saved game is waiting (%s); start without --table to "
                             "continue or leave it\n",
                             std::string(VariantName(*game.tableVariant)).c_str(), game.tableIndex,
                             waiting->Summary().c_str());
                shell.RequestQuit(2);
                return;
            }
            std::string why;
            // When the table cannot be opened, why carries the reason. The request lets the loop
            // end normally, so the shutdown below still happens.
            if (!StartTableDirect(gs, *game.tableVariant, game.tableIndex, &why)) {
                std::fprintf(stderr, "spades: --table %s:%d: %s\n",
                             std::string(VariantName(*game.tableVariant)).c_str(), game.tableIndex, why.c_str());
                shell.RequestQuit(2);
            }
        });
    }
    // Before --open, so a screen named there (houserules) opens over this table.
    if (game.privateTable) {
        auto opened = std::make_shared<TaskHandle>();
        *opened = engine.AddPoller([&gs, &game, opened] {
            DashboardUI* lobby = autopilot::CurrentDashboard(gs);
            // Returns without cancelling, so the test is repeated until the lobby is up. The
            // poller cancels itself only just before it acts, and the table is therefore opened
            // once.
            if (!lobby || !lobby->Started()) return;
            opened->Cancel();
            OpenPrivateTableWith(gs, *game.privateTable);
        });
    }
    if (game.openScreen) {
        // Once the lobby has started, as if its button had been pressed.
        auto opened = std::make_shared<TaskHandle>();
        *opened = engine.AddPoller([&gs, &game, opened] {
            DashboardUI* lobby = autopilot::CurrentDashboard(gs);
            // The same wait as for the private table. The name was checked before the loop, so the
            // opener is known to exist.
            if (!lobby || !lobby->Started()) return;
            opened->Cancel();
            gs.openers.Open(*game.openScreen);
        });
    }
    // Declared outside the if, because the frame callback keeps a reference to it for as long as
    // the loop runs.
    std::optional<Autopilot> pilot;
    if (game.autoplayGames > 0) {
        pilot.emplace(engine, gs, game.autoplayGames, game.autoplayAgain);
        // Read only inside this block, so --leave-at has no effect without --autoplay.
        if (game.leaveAt) pilot->LeaveFirstTableAfter(*game.leaveAt);
        if (game.privateTable) pilot->PressPrivateVariant(game.privateTable->variant);
        shell.onFrame = [&shell, &pilot, &options] {
            // The pilot acts first and is then asked whether it has finished. With --quit-at a
            // successful run is left going, but a nonzero exit code still ends it at once.
            pilot->Frame();
            // With --quit-at a run that played its games goes on, so later keys and screenshots still land.
            if (pilot->Finished() && (!options.quitAt || pilot->ExitCode() != 0)) shell.RequestQuit(pilot->ExitCode());
        };
    }
    // Returns when the loop ends, with the code given to RequestQuit if the run was ended that
    // way. When main returns, desktop is destroyed before shell, so scenes left to the shell's
    // engine would outlive their platform; that is why they are shut down by hand next.
    const int code = shell.Run();
    // The screens go while the platform they save through is still open.
    engine.Scenes().Shutdown();
    return code;
}
