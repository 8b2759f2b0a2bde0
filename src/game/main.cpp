// The `spades` game: the shell (window, loop, options) around the engine and the game.
#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/engine/Engine.h"
#include "app/engine/Node.h"
#include "app/engine/Scene.h"
#include "app/platform/DesktopPlatform.h"
#include "app/platform/Folders.h"
#include "app/platform/PictureSources.h"
#include "app/render/AppShell.h"
#include "app/render/Showcase.h"
#include "app/render/Sprites.h"
#include "autopilot/Autopilot.h"
#include "core/Cards.h"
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

namespace {

struct GameOptions {
    std::optional<spades::Varient> tableVariant;  // --table VARIANT:INDEX
    int tableIndex = 0;
    int autoplayGames = 0;  // --autoplay N
    bool autoplayAgain = false;
    std::optional<double> leaveAt;  // --leave-at S
    std::string killAtMoment;       // --kill-at MOMENT:N
    int killAtCount = 0;
    bool showcase = false;
    std::vector<std::string> settings;                  // --set KEY=VALUE, in order
    std::optional<std::string> openScreen;              // --open NAME
    std::optional<spades::PrivateChoice> privateTable;  // --private VARIANT:BET:MIN:MAX
    std::string recordPath;                             // --record FILE
    bool version = false;
};

const char* kGameUsage =
    "  --table VARIANT:INDEX start at a table without the lobby (Classic, Solo, Suicide, Whiz,\n"
    "                        Mirror or Quick; stake index 0 to 7)\n"
    "  --autoplay N          play N whole games through the pointer, then print a summary and exit\n"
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
    "  --record FILE         write one JSON line per scored hand into FILE\n"
    "  --version             print the version\n";

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The game's own options among those the shell left over; false with a message.
bool ParseGameOptions(const std::vector<std::string>& extra, GameOptions& out, std::string& error) {
    for (size_t i = 0; i < extra.size(); ++i) {
        std::string arg = extra[i];
        std::optional<std::string> inlineValue;
        if (const auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
        }
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 < extra.size()) return extra[++i];
            return std::nullopt;
        };
        if (arg == "--table") {
            const auto v = value();
            const auto colon = v ? v->find(':') : std::string::npos;
            if (!v || colon == std::string::npos) {
                error = "--table needs VARIANT:INDEX, for example Classic:0";
                return false;
            }
            out.tableVariant = spades::VariantFromName(std::string_view(*v).substr(0, colon));
            const auto index = ParseInt(std::string_view(*v).substr(colon + 1));
            if (!out.tableVariant || !index || *index < 0 || *index > 7) {
                error = "--table " + spades::QuotedForMessage(*v) +
                        ": the variant must be one of the six names and the index 0 to 7";
                return false;
            }
            out.tableIndex = *index;
        } else if (arg == "--autoplay") {
            const auto v = value();
            const auto n = v ? ParseInt(*v) : std::nullopt;
            if (!n || *n < 1) {
                error = "--autoplay needs a number of games of at least 1";
                return false;
            }
            out.autoplayGames = *n;
        } else if (arg == "--autoplay-again") {
            out.autoplayAgain = true;
        } else if (arg == "--leave-at") {
            const auto v = value();
            double seconds = -1;
            if (v) std::from_chars(v->data(), v->data() + v->size(), seconds);
            if (seconds < 0) {
                error = "--leave-at needs a number of seconds";
                return false;
            }
            out.leaveAt = seconds;
        } else if (arg == "--kill-at") {
            const auto v = value();
            const auto colon = v ? v->find(':') : std::string::npos;
            constexpr std::string_view kMoments[] = {"deal", "bid", "card", "trick", "score", "result"};
            int count = 0;
            std::string moment;
            if (colon != std::string::npos) {
                moment = v->substr(0, colon);
                count = ParseInt(std::string_view(*v).substr(colon + 1)).value_or(0);
            }
            if (std::find(std::begin(kMoments), std::end(kMoments), moment) == std::end(kMoments) || count < 1) {
                error =
                    "--kill-at needs MOMENT:N, the moment one of deal, bid, card, trick, score, result and N at "
                    "least 1";
                return false;
            }
            out.killAtMoment = moment;
            out.killAtCount = count;
        } else if (arg == "--set") {
            const auto v = value();
            if (!v || v->find('=') == std::string::npos || v->front() == '=') {
                error = "--set needs KEY=VALUE, for example --set networkReachability=off";
                return false;
            }
            out.settings.push_back(*v);
        } else if (arg == "--open") {
            const auto v = value();
            if (!v || v->empty()) {
                error = "--open needs the name of a screen";
                return false;
            }
            out.openScreen = *v;
        } else if (arg == "--private") {
            const auto v = value();
            std::vector<std::string_view> parts;
            if (v) {
                std::string_view rest(*v);
                for (size_t colon; (colon = rest.find(':')) != std::string_view::npos; rest.remove_prefix(colon + 1))
                    parts.push_back(rest.substr(0, colon));
                parts.push_back(rest);
            }
            std::optional<spades::Varient> variant;
            std::optional<int> bet, min, max;
            if (parts.size() == 4) {
                variant = spades::VariantFromName(parts[0]);
                bet = ParseInt(parts[1]);
                min = ParseInt(parts[2]);
                max = ParseInt(parts[3]);
            }
            const auto inRange = [](const std::optional<int>& i) { return i && *i >= 0 && *i <= 7; };
            if (!variant || !inRange(bet) || !inRange(min) || !inRange(max)) {
                error =
                    "--private needs VARIANT:BET:MIN:MAX with the variant one of the six names and each index 0 to 7, "
                    "for example Classic:3:7:0";
                return false;
            }
            out.privateTable = spades::PrivateChoice{*variant, *bet, *min, *max};
        } else if (arg == "--record") {
            const auto v = value();
            if (!v || v->empty()) {
                error = "--record needs a file name";
                return false;
            }
            out.recordPath = *v;
        } else if (arg == "--showcase") {
            out.showcase = true;
        } else if (arg == "--version") {
            out.version = true;
        } else {
            error = "unknown option " + spades::QuotedForMessage(extra[i]);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace spades;
    ShellOptions options;
    GameOptions game;
    std::string error;
    if (!ParseShellOptions(argc, argv, options, error) || !ParseGameOptions(options.extra, game, error)) {
        std::fprintf(stderr, "spades: %s\n%s%s", error.c_str(), ShellUsage().c_str(), kGameUsage);
        return 2;
    }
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
    if (const std::string problem = CheckDataFolder(dataFolder); !problem.empty()) {
        ReportStartupError(options, (options.dataDir ? "--data-dir: " : "") + problem);
        return 2;
    }
    DataFolderLock folderLock(dataFolder);
    if (!folderLock.held()) {
        ReportStartupError(options, folderLock.problem());
        return 1;
    }

    AppShell shell(options);
    if (!options.headless) shell.RememberWindowIn(AppFolders::Join(dataFolder, kWindowFileName));
    if (!shell.Init()) return 1;
    Engine& engine = shell.GetEngine();

    if (game.showcase) {
        // The renderer's sample table, for looking at the art.
        engine.Scenes().Register("Showcase", [](Scene& scene) { BuildShowcase(scene.Root()); });
        engine.Scenes().LoadImmediately("Showcase");
        return shell.Run();
    }

    DesktopPlatform desktop(engine, LaunchOptions{options.dataDir, game.settings});
    if (desktop.prefs().lockedOut()) {
        ReportStartupError(options, "the saved game " + desktop.prefs().path() +
                                        " is held by another program; close it and start the game again");
        return 1;
    }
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

    GS& gs = LaunchGame(engine, platform);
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
            if (moment == game.killAtMoment && ++seen == game.killAtCount) std::raise(SIGKILL);
        };
    RegisterPlayScene(engine, gs, recorder ? &*recorder : nullptr, std::move(onTableMoment));

    if (game.openScreen && !gs.openers.Has(*game.openScreen)) {
        std::string known;
        for (const auto& name : gs.openers.Names()) known += (known.empty() ? "" : ", ") + name;
        std::fprintf(stderr, "spades: --open %s: no such screen (known: %s)\n", game.openScreen->c_str(),
                     known.c_str());
        return 2;
    }

    shell.onPause = [&gs] {
        gs.OnApplicationPause(true);
        if (TimerController::Inst) TimerController::Inst->OnApplicationPause(true);
    };
    shell.onResume = [&gs] {
        gs.OnApplicationPause(false);
        if (TimerController::Inst) TimerController::Inst->OnApplicationPause(false);
    };
    shell.onQuit = [&gs, &desktop] {
        gs.OnApplicationQuit();
        desktop.web().AbandonAll();  // nothing is retried, so nothing is waited for
    };

    if (game.tableVariant) {
        // GS's start step runs on the first frame; the table opens right after it, and the
        // splash scene (with its wait for the lobby) goes when "Play" replaces it.
        auto started = std::make_shared<TaskHandle>();
        *started = engine.AddPoller([&gs, &game, &shell, started] {
            started->Cancel();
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
            if (!StartTableDirect(gs, *game.tableVariant, game.tableIndex, &why)) {
                std::fprintf(stderr, "spades: --table %s:%d: %s\n",
                             std::string(VariantName(*game.tableVariant)).c_str(), game.tableIndex, why.c_str());
                shell.RequestQuit(2);
            }
        });
    }
    if (game.openScreen) {
        // Once the lobby has started, as if its button had been pressed.
        auto opened = std::make_shared<TaskHandle>();
        *opened = engine.AddPoller([&gs, &game, opened] {
            if (!DashboardUI::Inst || !DashboardUI::Inst->Started()) return;
            opened->Cancel();
            gs.openers.Open(*game.openScreen);
        });
    }
    if (game.privateTable) {
        auto opened = std::make_shared<TaskHandle>();
        *opened = engine.AddPoller([&game, opened] {
            if (!DashboardUI::Inst || !DashboardUI::Inst->Started()) return;
            opened->Cancel();
            OpenPrivateTableWith(*game.privateTable);
        });
    }
    std::optional<Autopilot> pilot;
    if (game.autoplayGames > 0) {
        pilot.emplace(engine, gs, game.autoplayGames, game.autoplayAgain);
        if (game.leaveAt) pilot->LeaveFirstTableAfter(*game.leaveAt);
        if (game.privateTable) pilot->PressPrivateVariant(game.privateTable->variant);
        shell.onFrame = [&shell, &pilot] {
            pilot->Frame();
            if (pilot->Finished()) shell.RequestQuit(pilot->ExitCode());
        };
    }
    const int code = shell.Run();
    // The screens go while the platform they save through is still open.
    engine.Scenes().Shutdown();
    return code;
}
