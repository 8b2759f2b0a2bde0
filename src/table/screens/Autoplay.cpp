/*
 * Plays seat 0 without a person, from one process-wide State that holds the run's settings,
 * counters and half-finished gestures. Configure has to come first, because AttachTable and Frame
 * do nothing while the run is off. Each Frame either releases the tap left from the frame before
 * or asks the responders in registration order until one acts. The Note functions update the
 * counters and push the stall clock forward. The run ends once, through Finish: with code 0 when
 * enough games are done, with 3 on a stall.
 */
#include "table/screens/Autoplay.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/Pointer.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "player/GS.h"
#include "table/rules/TableRecords.h"
#include "table/screens/SpadesCardCell.h"
#include "table/screens/SpadesDistributUI.h"
#include "table/screens/SpadesInfoPopup.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/TableScene.h"

namespace spades {

namespace {
// A step may capture raw pointers, as AttachTable's do with the table, so Frame checks the owner
// before it calls one.
struct Responder {
    NodeRef<> owner;
    std::function<bool()> step;
};

struct State {
    Engine* engine = nullptr;
    GS* gs = nullptr;
    int games = 0;
    bool again = false;
    std::vector<Responder> responders;
    int gamesDone = 0, hands = 0, tricks = 0;
    int64_t chipsBefore = 0;
    std::array<int32_t, 4> totals{};
    Micros lastProgress = 0;
    bool finished = false;
    int exitCode = 0;
    // Seat 0's gesture in progress: the view being tapped and the step reached.
    NodeRef<> gestureCard;
    Vec2 gesturePoint;
    // Even: the next event is a press. Odd: the pointer is down and still needs its release.
    int gestureStep = 0;
    bool chipsTaken = false;
    int introStep = 0;
    bool releasePending = false;
    Vec2 releaseAt;
    std::vector<std::pair<std::string, std::pair<int, int64_t>>> credits;  // kind -> count, chips
};

State& S() {
    static State s;
    return s;
}

Micros GameNow() { return S().engine ? S().engine->GameClock().Now() : 0; }

// A point on the part of the card no later card covers (the fan overlaps to the right).
Vec2 VisiblePoint(const SpadesCardCell& view) {
    // Measured from the card's centre: 28 in from the left edge and 40 down from the top. A 120 by
    // 170 card gives (-32, 45).
    const Vec2 local{-view.size.x * 0.5f + 28, view.size.y * 0.5f - 40};
    return view.LocalToWorld(local);
}
}  // namespace

void Autoplay::Configure(Engine& engine, GS& gs, int games, bool again) {
    State& s = S();
    s.engine = &engine;
    s.gs = &gs;
    s.games = games;
    s.again = again;
    // The stall clock starts here, so time spent before the run was configured does not count
    // against it.
    s.lastProgress = engine.GameClock().Now();
}

void Autoplay::Reset() { S() = State{}; }
bool Autoplay::Enabled() { return S().games > 0 && S().engine != nullptr; }
bool Autoplay::PlayAgain() { return S().again; }
int Autoplay::GamesWanted() { return S().games; }
bool Autoplay::Finished() { return S().finished; }
int Autoplay::ExitCode() { return S().exitCode; }

void Autoplay::Register(Node& owner, std::function<bool()> step) {
    S().responders.push_back({NodeRef<>(&owner), std::move(step)});
}

void Autoplay::NoteProgress() { S().lastProgress = GameNow(); }
void Autoplay::NoteTrick() {
    ++S().tricks;
    NoteProgress();
}
void Autoplay::NoteHand() {
    ++S().hands;
    NoteProgress();
    // The seats are indexed up to 3, so a list that is not yet full leaves the old totals. Totals
    // are overwritten, not added up, because TotalPoints is copied as it stands.
    if (SpadesPlayUI::Inst && SpadesPlayUI::Inst->PlayersData.size() == 4)
        for (std::size_t i = 0; i < 4; ++i) S().totals[i] = SpadesPlayUI::Inst->PlayersData[i].handDetail.TotalPoints;
}

void Autoplay::NoteGameOver() {
    State& s = S();
    ++s.gamesDone;
    if (SpadesPlayUI::Inst && SpadesPlayUI::Inst->PlayersData.size() == 4)
        for (std::size_t i = 0; i < 4; ++i) s.totals[i] = SpadesPlayUI::Inst->PlayersData[i].handDetail.TotalPoints;
    NoteProgress();
    // The count and the totals are updated first because the summary reads both. With games = 1
    // the first finished game makes 1 >= 1 and ends the run.
    if (Enabled() && s.gamesDone >= s.games) Finish(0, SummaryLine());
}

void Autoplay::NoteCredit(const std::string& kind, int64_t chips) {
    auto& credits = S().credits;
    auto it = std::find_if(credits.begin(), credits.end(), [&](const auto& c) { return c.first == kind; });
    // Insertion may move the vector's storage, so the iterator is taken from insert's result.
    // Credits of 500 and 250 for one kind end as count 2, 750 chips.
    if (it == credits.end()) it = credits.insert(credits.end(), {kind, {0, 0}});
    ++it->second.first;
    it->second.second += chips;
    NoteProgress();
}

void Autoplay::Finish(int code, const std::string& message) {
    State& s = S();
    // The first result stands: a later call changes neither the exit code nor the output.
    if (s.finished) return;
    s.finished = true;
    s.exitCode = code;
    if (code == 0)
        std::printf("%s\n", message.c_str());
    else
        Log::Error(message);
    std::fflush(stdout);
}

namespace {
std::string CreditsText() {
    std::string text;
    for (const auto& [kind, c] : S().credits)
        text += ", " + kind + " credits " + std::to_string(c.first) + " (" + FormatN0(c.second) + " chips)";
    return text;
}
}  // namespace

std::string Autoplay::SummaryLine() {
    const State& s = S();
    const int64_t after = s.gs ? s.gs->myProfile.myInfo.chip : 0;
    std::string totals;
    for (std::size_t i = 0; i < 4; ++i) totals += (i ? "/" : "") + std::to_string(s.totals[i]);
    return "autoplay: games " + std::to_string(s.gamesDone) + ", hands " + std::to_string(s.hands) + ", tricks " +
           std::to_string(s.tricks) + ", totals " + totals + ", seat 0 chips " + FormatN0(s.chipsBefore) + " -> " +
           FormatN0(after) + CreditsText();
}

std::string Autoplay::WhereItStands() {
    const State& s = S();
    std::string where = "scene \"" + (s.engine ? s.engine->Scenes().CurrentName() : std::string()) + "\"";
    // The hand's details exist only while a table is up; elsewhere the scene name is the whole
    // answer.
    if (SpadesDistributUI* d = SpadesDistributUI::Inst) {
        where += ", hand " + std::to_string(SpadesPlayUI::Inst ? SpadesPlayUI::Inst->HandNumber() : 0);
        where += ", cards dealt " + std::to_string(d->totalcard_dist);
        where += ", trick cards " + std::to_string(d->FourDeckCardList.size());
        where += ", seat to play " + std::to_string(d->SeatToPlay());
        where += ", user's turn " + std::string(SpadesPlayUI::Inst && SpadesPlayUI::Inst->isMyTurn ? "open" : "closed");
    }
    return where;
}

void Autoplay::Tap(const Node& node) {
    State& s = S();
    if (!s.engine) return;
    // The point is kept rather than the node, so the release lands where the press did even if the
    // node has moved or gone by the next frame.
    s.releaseAt = node.WorldCentre();
    s.engine->Input().Press(s.releaseAt);
    s.releasePending = true;
}

void Autoplay::Frame() {
    State& s = S();
    if (!Enabled() || s.finished) return;
    // A press must be paired before anything else is pressed. The responders wait one more frame,
    // so they see what the tap led to.
    if (s.releasePending) {
        s.releasePending = false;
        s.engine->Input().Release(s.releaseAt);
        NoteProgress();
        return;
    }
    s.responders.erase(std::remove_if(s.responders.begin(), s.responders.end(),
                                      [](const Responder& r) { return !r.owner || r.owner->IsDestroyQueued(); }),
                       s.responders.end());
    // A step may register new responders, which would upset a loop over the live vector, so the
    // loop runs on a copy.
    const auto responders = s.responders;
    for (const Responder& r : responders) {
        if (!r.owner) continue;
        if (r.step()) {
            NoteProgress();
            break;
        }
    }
    // Checked after the responders, so an action in this frame has already moved the clock. With
    // the last progress at 300 s, the run stops at 420 s.
    if (MicrosToSeconds(GameNow() - s.lastProgress) >= kStallSeconds)
        Finish(3, "autoplay: no progress for 120 s of game time; " + WhereItStands() + "; " + SummaryLine());
}

// --- the table's responders

void Autoplay::AttachTable(TableScene& table) {
    if (!Enabled()) return;
    if (!S().chipsTaken) {
        // Seat 0's balance as the first table opens, before any boot is taken.
        S().chipsTaken = true;
        S().chipsBefore = table.gs.myProfile.myInfo.chip;
    }
    // A gesture left half done at an earlier table must not carry over to this one's cards.
    S().gestureCard.Reset();
    S().gestureStep = 0;
    S().introStep = 0;
    TableScene* t = &table;
    // The controllers must already exist when this runs, since one without an instance gets no
    // responder. Card play is registered first and so is asked first.
    if (SpadesDistributUI::Inst)
        Register(SpadesDistributUI::Inst->Root(), [t] { return PlayUserCard(*t); });
    if (SpadesInfoPopup::Inst) Register(*SpadesInfoPopup::Inst->root, [t] { return CloseQuickIntro(*t); });
}

// Sends at most one pointer event per call and returns true when it did. The gesture is carried
// from frame to frame in State, so a throw takes several calls.
bool Autoplay::PlayUserCard(TableScene& table) {
    State& s = S();
    SpadesDistributUI* d = SpadesDistributUI::Inst;
    SpadesPlayUI* play = SpadesPlayUI::Inst;
    if (!d || !play) return false;
    PointerInput& input = table.engine.Input();
    // The cast holds because only card cells are ever stored in gestureCard. A card that has gone
    // gives null, and a new choice is made below.
    auto* current = s.gestureCard ? static_cast<SpadesCardCell*>(s.gestureCard.Get()) : nullptr;
    if (!play->isMyTurn || d->UserCards.size() < 2) {
        // The turn closed (the card was thrown, or the last card goes by itself).
        if (current && s.gestureStep % 2 == 1) {
            // An odd step means the pointer is still down; without this release it would stay held
            // into the next turn.
            input.Release(s.gesturePoint);
            s.gestureStep = 0;
            s.gestureCard.Reset();
            return true;
        }
        s.gestureStep = 0;
        s.gestureCard.Reset();
        return false;
    }
    if (!current) {
        const TableState state = d->CurrentState(0);
        SPADESCARD* card = ChooseRobotCard(state, 0, play->PlayersData[0], table.rng);
        // The choice is a card record, but a tap needs its view, so the view holding that same
        // pointer is looked up.
        auto it = std::find_if(d->UserCards.begin(), d->UserCards.end(),
                               [card](SpadesCardCell* v) { return v->_card == card; });
        if (!card || it == d->UserCards.end()) return false;
        current = *it;
        s.gestureCard = NodeRef<>(current);
        s.gesturePoint = VisiblePoint(*current);
        s.gestureStep = 0;
    }
    // Press (lifts), release (first click), press, release (second click: thrown), all at
    // one point: the lift is small enough that the point stays on the card.
    const Vec2 at = s.gesturePoint;
    // Steps 0 to 3 are press, release, press, release. If the turn then closes, the next call
    // finds an even step and just clears the gesture.
    if (s.gestureStep % 2 == 0)
        input.Press(at);
    else
        input.Release(at);
    ++s.gestureStep;
    // Eight events are four clicks, twice what a throw needs.
    if (s.gestureStep >= 8) {  // the gesture did not take; choose again
        s.gestureStep = 0;
        s.gestureCard.Reset();
    }
    return true;
}

bool Autoplay::CloseQuickIntro(TableScene& table) {
    State& s = S();
    SpadesInfoPopup* info = SpadesInfoPopup::Inst;
    // A popup still growing counts as closed, so the press waits for the button to reach full
    // size.
    if (!info || !info->root->ActiveInHierarchy() || info->popup->scale.x < 1.0f) {
        s.introStep = 0;
        return false;
    }
    PointerInput& input = table.engine.Input();
    const Vec2 at = info->closeButton->WorldCentre();
    // Press in one frame and release in the next; introStep remembers which is due.
    if (s.introStep == 0) {
        input.Press(at);
        s.introStep = 1;
    } else {
        input.Release(at);
        s.introStep = 0;
    }
    return true;
}

}  // namespace spades
