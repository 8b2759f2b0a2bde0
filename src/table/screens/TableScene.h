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
};

struct TableScene : SceneObject {
    TableScene(GS& gs_, Engine& engine_, Node& root_, Random& rng_ = Random::Global())
        : gs(gs_),
          engine(engine_),
          rng(rng_),
          root(root_),
          background(MakeLayer(root_, "background")),
          tableCards(MakeLayer(root_, "tableCards")),
          hand(MakeLayer(root_, "hand")),
          flight(MakeLayer(root_, "flight")),
          bidLayer(MakeLayer(root_, "bidLayer")),
          popups(MakeLayer(root_, "popups")),
          overlay(MakeLayer(root_, "overlay")) {}

    GS& gs;
    Engine& engine;
    Random& rng;  // every draw of the table scene (--seed repeats a run)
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
    // the game's result in the history.
    std::vector<std::string> gameHands;
    HandTally gameTally;
    void NewGame() {
        gameHands.clear();
        gameTally = {};
    }
    // The scored hand's record line (`--record`, and the game's history).
    void WriteHandRecord(Varient variant, int handNumber) {
        const int game = recording ? recording->games : 1;
        gameHands.push_back(HandRecordLine(variant, game, handNumber, inPlay.Record(), inPlay.Rules()));
        gameTally.Add(variant, inPlay.Record());
        if (recording && recording->writer)
            recording->writer->Write(variant, game, handNumber, inPlay.Record(), inPlay.Rules());
    }

private:
    // Full-canvas layer; it is not a pointer target itself, only its content is.
    static Node& MakeLayer(Node& parent, const char* name) {
        Node& layer = parent.Add<Node>(name);
        layer.fillParent = true;
        return layer;
    }
};

}  // namespace spades
