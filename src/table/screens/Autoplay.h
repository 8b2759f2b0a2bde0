#pragma once
// The autopilot (`spades --autoplay N`): every frame it asks the registered responders in
// order; each acts only through the pointer, on the real buttons and cards, as a person
// would, and says whether it acted. It also keeps the run's counters for the summary line
// and stops the run when the flow makes no progress for 120 s of game time.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/engine/Time.h"

namespace spades {

class Engine;
class GS;
class Node;
struct TableScene;

class Autoplay {
public:
    static constexpr double kStallSeconds = 120;

    // games: stop after this many finished games (0 leaves the autopilot off).
    // again: play again at the result instead of exiting to the lobby.
    static void Configure(Engine& engine, GS& gs, int games, bool again);
    static void Reset();  // off, counters cleared (tests)
    static bool Enabled();
    static bool PlayAgain();
    static int GamesWanted();

    // A responder lives as long as its owner node.
    static void Register(Node& owner, std::function<bool()> step);
    // A tap through the pointer at the node's centre: pressed now, released next frame.
    static void Tap(const Node& node);
    // Call once a frame, after Engine::Step.
    static void Frame();
    static bool Finished();
    static int ExitCode();
    // "autoplay: games 1, hands 3, tricks 39, totals 230/-40/230/-40, seat 0 chips 50,000 -> 58,000"
    static std::string SummaryLine();
    // Where the flow stood, for the stall message.
    static std::string WhereItStands();

    // Flow notes from the table and the result screen.
    static void NoteProgress();
    static void NoteTrick();
    static void NoteHand();
    // A game has ended (the result is showing): counts it and ends the run when enough.
    static void NoteGameOver();
    // Chips the run was paid outside the tables ("wheel", "video"), for the summary line.
    static void NoteCredit(const std::string& kind, int64_t chips);

    // The table scene registers seat 0's card play and the Quick introduction here.
    static void AttachTable(TableScene& table);

private:
    static bool PlayUserCard(TableScene& table);
    static bool CloseQuickIntro(TableScene& table);
    static void Finish(int code, const std::string& message);
};

}  // namespace spades
