#pragma once
// What every controller of the table scene "Play" shares: the global state, the engine,
// the scene root and the named layers, in drawing order (first drawn first).
//
// The scene factory adds one TableScene first (so it is deleted last), then the
// controllers, each constructed as X(TableScene&), each a SceneObject that builds its
// own nodes under the right layer and sets its class-wide Inst.
#include <string>
#include <vector>
#include "app/engine/Engine.h"
#include "app/engine/Node.h"
#include "app/engine/Scene.h"
#include "core/Random.h"
#include "player/GameHistory.h"
#include "player/SavedTable.h"
#include "rules/HandRecord.h"
#include "rules/TableHand.h"
#include "rules/TableLedger.h"

namespace spades {

class GS;
class SpadesPlayUI;
class SpadesDistributUI;
class SpadesBidSelectUI;
class SpadesScoreUI;
class SpadesWinUI;
class SpadesBackToLobby;
class SpadesInfoPopup;
class TableKeys;
class TableStandings;

// The record of the game's hands (`spades --record FILE`); it outlives each table scene.
struct TableRecording {
    HandRecordWriter* writer = nullptr;
    int games = 0;  // games begun, so the record's game numbers run on across tables
    // The table's moments, as they pass ("deal", "bid", "card", "trick", "score", "result"):
    // `spades --kill-at` stops the process at one of them.
    std::function<void(std::string_view)> onMoment;
};

struct TableScene : SceneObject {
private:
    // The game's own stream, drawn once from the process-wide one as the table opens, so
    // nothing else drawing meanwhile (the ad networks, the lobby) moves the table's draws:
    // a continued game draws on exactly where it stopped. First, as rng may refer to it.
    Random ownDraws_;

public:
    TableScene(GS& gs_, Engine& engine_, Node& root_) : TableScene(gs_, engine_, root_, nullptr) {}
    // A test's own stream instead.
    TableScene(GS& gs_, Engine& engine_, Node& root_, Random& rng_) : TableScene(gs_, engine_, root_, &rng_) {}

private:
    TableScene(GS& gs_, Engine& engine_, Node& root_, Random* given)
        : ownDraws_(given ? 0 : Random::Global().NextU64()),
          gs(gs_),
          engine(engine_),
          rng(given ? *given : ownDraws_),
          look(Random(rng).NextU64() ^ kLookSeedMix),
          root(root_),
          background(MakeLayer(root_, "background")),
          tableCards(MakeLayer(root_, "tableCards")),
          hand(MakeLayer(root_, "hand")),
          flight(MakeLayer(root_, "flight")),
          bidLayer(MakeLayer(root_, "bidLayer")),
          popups(MakeLayer(root_, "popups")),
          overlay(MakeLayer(root_, "overlay")) {}

public:
    GS& gs;
    Engine& engine;
    Random& rng;  // every draw that decides the game (--seed repeats a run)
    // Draws that only decide how things look (an easing, a confetti, a hint shown): kept
    // apart so the game's draws run the same whether or not an animation ran, as a
    // continued game needs.
    Random look;
    Node& root;

    Node& background;  // felt, seat panels, table texts, glows, dealer markers
    Node& tableCards;  // DeckcardParent: cards played into the trick, deck piles
    Node& hand;        // UserCardParent: the user's fanned cards
    Node& flight;      // TempCardParent: cards and coins in flight, broken-spades badge
    Node& bidLayer;    // bid panel
    Node& popups;      // scorecard, result, menus, alerts, Quick introduction
    Node& overlay;     // busy overlay

    // The hand in play: every controller reads and changes it through its operations.
    TableHand inPlay;
    // The chips and the user's counters: boot, pot, nil counts, payout.
    TableLedger ledger;
    TableRecording* recording = nullptr;
    // The scene's controllers, for their peers: each sets its slot as it is made and clears
    // it as it goes. A peer that may be absent (no scorecard in some scenes) reads null.
    SpadesPlayUI* playUI = nullptr;
    SpadesDistributUI* distributUI = nullptr;
    SpadesBidSelectUI* bidUI = nullptr;
    SpadesScoreUI* scoreUI = nullptr;
    SpadesWinUI* winUI = nullptr;
    SpadesBackToLobby* menuUI = nullptr;
    SpadesInfoPopup* infoPopup = nullptr;
    TableKeys* tableKeys = nullptr;
    TableStandings* standings = nullptr;

    // The game's hands so far, as record lines, and what the user made of them: kept with
    // the game's result in the history, and in a saved table with the seats' records after
    // each hand (its scorecard pages).
    std::vector<std::string> gameHands;
    HandTally gameTally;
    std::vector<HandScores> scoredHands;
    void NewGame() {
        gameHands.clear();
        gameTally = {};
        scoredHands.clear();
    }
    // The scored hand's record line (`--record`, the game's history, a saved table).
    void WriteHandRecord(Varient variant, int handNumber);

    // The table as it stands now, at a safe point; handInPlay false once the hand is scored.
    SavedTable Snapshot(bool handInPlay) const;
    // The store rows of that table, for the commit of the event that reached it.
    std::function<void(PrefsStore&)> SavedRows(bool handInPlay) const;
    void Moment(std::string_view name) const {
        if (recording && recording->onMoment) recording->onMoment(name);
    }
    // A safe point without chips: the table committed on its own.
    void CommitSafePoint(bool handInPlay = true);
    // Puts a saved game back on this table: its draws, pot, record and the hand in play.
    bool Restore(const SavedTable& saved, std::string* why);

private:
    static constexpr uint64_t kLookSeedMix = 0x9e3779b97f4a7c15ULL;
    // Full-canvas layer; it is not a pointer target itself, only its content is.
    static Node& MakeLayer(Node& parent, const char* name) {
        Node& layer = parent.Add<Node>(name);
        layer.fillParent = true;
        return layer;
    }
};

}  // namespace spades
