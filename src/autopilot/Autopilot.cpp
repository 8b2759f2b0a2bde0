#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/engine/Engine.h"
#include "app/engine/Pointer.h"
#include "app/engine/ScrollView.h"
#include "app/engine/Tween.h"
#include "autopilot/Peers.h"
#include "core/Config.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "lobby/CollectPopup.h"
#include "lobby/ContinueGamePopup.h"
#include "lobby/DashboardUI.h"
#include "lobby/TimerController.h"
#include "player/GS.h"
#include "player/LevelManager.h"
#include "player/LevelQuestGS.h"
#include "player/LevelUpPopup.h"
#include "player/QuestPopupUI.h"
#include "player/SavedTable.h"
#include "rules/TableRecords.h"
#include "table/screens/SpadesAlertUI.h"
#include "table/screens/SpadesBidSelectUI.h"
#include "table/screens/SpadesCardCell.h"
#include "table/screens/SpadesDistributUI.h"
#include "table/screens/SpadesInfoPopup.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/SpadesScoreUI.h"
#include "table/screens/SpadesWinUI.h"
#include "ui/PlatformUI.h"
#include "ui/Preloader.h"

namespace spades {

namespace {
// The game services' name question, in the persistent layer: the autopilot cannot type a
// name, so it declines.
constexpr const char* kSignInCancelPath = "GameServices/SignIn/panel/cancel";
constexpr double kLobbySettleSeconds = 1.0;  // a fresh lobby shows itself first
constexpr double kPlayRetrySeconds = 3.0;    // a play press that started nothing is tried again
// A drag is a press, this many moves and a release, one per call of LobbyStep.
constexpr int kDragFrames = 6;
constexpr float kDragStep = 320;
// A card is thrown by its second click; after four without a throw the card is chosen again.
constexpr int kClicksBeforeRetry = 4;

// A point on the part of the card no later card covers (the fan overlaps to the right).
Vec2 VisiblePoint(const SpadesCardCell& view) {
    const Vec2 local{-view.size.x * 0.5f + 28, view.size.y * 0.5f - 40};
    return view.LocalToWorld(local);
}

// A screen of the table up now, through its slot; nullptr away from the table.
template <class T>
T* Slot(TableScene* table, T* TableScene::*slot) {
    return table ? table->*slot : nullptr;
}

TimerController* Timer(GS& gs) { return autopilot::Persistent<TimerController>(gs); }
}  // namespace

// Only presses; the release waits for Finish. The point is kept, so both happen at the same place
// even if the button moves in between.
void Autopilot::Tapper::Tap(Engine& engine, Vec2 at) {
    at_ = at;
    engine.Input().Press(at_);
    pending_ = true;
}

// True when a press was released, which tells Frame that this frame is used up.
bool Autopilot::Tapper::Finish(Engine& engine) {
    if (!pending_) return false;
    pending_ = false;
    engine.Input().Release(at_);
    return true;
}

// Both helpers tap and report credits through callbacks that hold this object's address, so it
// must stay where it was built. startedAt_ is copied from lastProgress_, which therefore has to be
// declared before it.
Autopilot::Autopilot(Engine& engine, GS& gs, int games, bool again)
    : engine_(engine),
      gs_(gs),
      games_(games),
      again_(again),
      rewards_(
          gs, [this](const Node& n) { tapper_.Tap(engine_, n); },
          [this](const std::string& kind, int64_t chips) { NoteCredit(kind, chips); }),
      everyday_(
          gs, [this](const Node& n) { tapper_.Tap(engine_, n); },
          [this](const std::string& kind, int64_t chips) { NoteCredit(kind, chips); }),
      lastProgress_(engine.GameClock().Now()),
      startedAt_(lastProgress_) {}

// Keeps kinds in the order they first appeared, each with a count and a sum: credits of 500 and
// 300 of one kind become 2 and 800. A credit also counts as progress.
void Autopilot::NoteCredit(const std::string& kind, int64_t chips) {
    auto it = std::find_if(credits_.begin(), credits_.end(), [&](const auto& c) { return c.first == kind; });
    if (it == credits_.end()) it = credits_.insert(credits_.end(), {kind, {0, 0}});
    ++it->second.first;
    it->second.second += chips;
    lastProgress_ = GameNow();
}

bool Autopilot::RewardStep() { return rewards_.Step(); }
bool Autopilot::EverydayStep() { return everyday_.Step(); }

bool Autopilot::LeaveStep() {
    SpadesPlayUI* play = Slot(Table(), &TableScene::playUI);
    if (!leaveAt_ || leaveDone_ || !play) return false;
    const double now = MicrosToSeconds(GameNow());
    if (leaveOpenedAt_ < 0) leaveOpenedAt_ = now;
    if (!leaveBackPressed_) {
        if (now - leaveOpenedAt_ < *leaveAt_ || !play->btnBack) return false;
        tapper_.Tap(engine_, *play->btnBack);
        leaveBackPressed_ = true;
        return true;
    }
    SpadesAlertUI* alert = SpadesAlertUI::Newest();
    if (!alert || !alert->_rect || alert->_rect->scale.x < 1) return false;
    for (Button* b : alert->ButtonObjs)
        if (b && b->IsShown() && b->action == "leave") {
            tapper_.Tap(engine_, *b);
            leaveDone_ = true;
            return true;
        }
    return false;
}

bool Autopilot::SignInStep() {
    if (!autopilot::CurrentDashboard(gs_)) return false;
    Node* cancel = engine_.PersistentLayer().Find(kSignInCancelPath);
    if (!cancel || !cancel->IsShown() || engine_.Input().IsDown()) return false;
    tapper_.Tap(engine_, *cancel);
    return true;
}

TableScene* Autopilot::Table() const { return table_ ? table_ : autopilot::CurrentTable(gs_); }

Micros Autopilot::GameNow() const { return engine_.GameClock().Now(); }
// The lobby's settling and retry waits use this clock, while the stall check and the wait before
// leaving use game time.
double Autopilot::RealNow() const { return MicrosToSeconds(engine_.RealClock().Now()); }

void Autopilot::Frame() {
    if (finished_) return;
    if (tapper_.Finish(engine_)) {
        lastProgress_ = GameNow();
        return;
    }
    Observe();
    if (finished_) return;
    // In the order a person looks at the screen; the first that acts ends the frame.
    for (bool (Autopilot::*step)() :
         {&Autopilot::DialogStep, &Autopilot::LeaveStep, &Autopilot::RewardStep, &Autopilot::SignInStep,
          &Autopilot::EverydayStep, &Autopilot::LobbyStep, &Autopilot::BidStep, &Autopilot::ScorecardStep,
          &Autopilot::ResultStep, &Autopilot::UserCardStep, &Autopilot::QuickIntroStep, &Autopilot::AlertStep}) {
        if ((this->*step)()) {
            lastProgress_ = GameNow();
            break;
        }
    }
    // A popup no step knows is closed as a person would, with the back key, before the
    // stall gives up on the run.
    if (MicrosToSeconds(GameNow() - lastProgress_) >= kUnknownPopupSeconds && !backPressed_) {
        if (Node* top = engine_.Modals().Top()) {
            Log::Warning("autoplay: nothing moves the popup \"" + top->name + "\" on; the back key closes it");
            engine_.Input().Back();
            backPressed_ = true;
        }
    }
    if (MicrosToSeconds(GameNow() - lastProgress_) < kUnknownPopupSeconds) backPressed_ = false;
    if (MicrosToSeconds(GameNow() - lastProgress_) >= kStallSeconds)
        Finish(3, "autoplay: no progress for 120 s of game time; " + WhereItStands() + "; " + SummaryLine());
}

// --- what the game did since the last frame

void Autopilot::ReadTotals() {
    if (Slot(Table(), &TableScene::playUI) && Slot(Table(), &TableScene::playUI)->PlayersData.size() == 4)
        for (std::size_t i = 0; i < 4; ++i)
            totals_[i] = Slot(Table(), &TableScene::playUI)->PlayersData[i].handDetail.TotalPoints;
}

void Autopilot::Observe() {
    if (Slot(Table(), &TableScene::playUI) && !chipsTaken_) {
        // Seat 0's balance as the first table opens, before any boot is taken.
        chipsTaken_ = true;
        chipsBefore_ = gs_.myProfile.myInfo.chip;
    }
    if (SpadesDistributUI* d = Slot(Table(), &TableScene::distributUI)) {
        if (seenTable_.Get() != &d->Root()) {
            seenTable_ = NodeRef<>(&d->Root());
            seenTricks_ = seenHands_ = seenTrickCards_ = 0;
            gestureCard_.Reset();
            gestureClicks_ = 0;
            // The lobby's play press has opened its table: the next game takes the next button.
            if (pressedVariant_ >= 0) nextVariant_ = (pressedVariant_ + 1) % kVariantCount;
            pressedVariant_ = -1;
        }
        const int trickCards = int(d->FourDeckCardList.size());
        if (d->tricksPlayed != seenTricks_ || d->handsFinished != seenHands_ || trickCards != seenTrickCards_)
            lastProgress_ = GameNow();
        tricks_ += std::max(0, d->tricksPlayed - seenTricks_);
        if (d->handsFinished > seenHands_) {
            hands_ += d->handsFinished - seenHands_;
            ReadTotals();
        }
        seenTricks_ = d->tricksPlayed;
        seenHands_ = d->handsFinished;
        seenTrickCards_ = trickCards;
    } else {
        seenTable_.Reset();
    }
    SpadesWinUI* result = Slot(Table(), &TableScene::winUI);
    const bool paidOut = result && result->LastPayout();
    if (!result || seenResult_.Get() != result->_UI) seenPaidOut_ = false;
    seenResult_ = NodeRef<>(result ? result->_UI : nullptr);
    if (paidOut && !seenPaidOut_) {
        // The result is showing: one game more.
        ++gamesDone_;
        ReadTotals();
        lastProgress_ = GameNow();
        if (gamesDone_ >= games_) Finish(0, SummaryLine());
    }
    seenPaidOut_ = paidOut;
}

// --- the lobby

bool Autopilot::LobbyStep() {
    DashboardUI* lobby = autopilot::CurrentDashboard(gs_);
    if (!lobby) {
        seenLobby_.Reset();
        return false;
    }
    if (seenLobby_.Get() != &lobby->Root()) {
        seenLobby_ = NodeRef<>(&lobby->Root());
        lobbyShownAt_ = RealNow();
        playPressedAt_ = -1;
    }
    PointerInput& input = engine_.Input();
    if (dragStep_ >= 0) {
        if (dragStep_ == 0) {
            input.Press(dragAt_);
        } else if (dragStep_ <= kDragFrames) {
            input.Move({dragAt_.x + dragDx_ * float(dragStep_) / kDragFrames, dragAt_.y});
        } else {
            input.Release({dragAt_.x + dragDx_, dragAt_.y});
            dragStep_ = -1;
            return true;
        }
        ++dragStep_;
        return true;
    }
    if (input.IsDown()) return false;

    // Popups first: a person closes what covers the lobby, the topmost first; a saved game
    // is continued.
    Node* top = engine_.Modals().Top();
    if (auto* offer = dynamic_cast<ContinueGamePopup*>(top)) {
        if (offer->closing() || offer->popup->scale.x < 1 || !offer->continueButton->IsShown()) return false;
        tapper_.Tap(engine_, *offer->continueButton);
        return true;
    }
    if (auto* p = dynamic_cast<CollectPopup*>(top)) {
        if (p->closing() || p->popup->scale.x < 1 || !p->okButton->IsShown()) return false;
        tapper_.Tap(engine_, *p->okButton);
        return true;
    }
    if (auto* up = dynamic_cast<LevelUpPopup*>(top)) {
        if (up->collectButton && up->collectButton->IsShown() && up->collectButton->interactable && up->msgCanvas &&
            up->msgCanvas->WorldOpacity() >= 1) {
            tapper_.Tap(engine_, *up->collectButton);
            return true;
        }
        return false;
    }
    if (auto* q = dynamic_cast<QuestPopupUI*>(top)) {
        if (!q->closing() && q->closeButton && q->closeButton->IsShown() && !Tween::IsTweening(*q->_blurBG)) {
            tapper_.Tap(engine_, *q->closeButton);
            return true;
        }
        return false;
    }
    if (top) return false;  // its own step moves it on
    if (RealNow() - lobbyShownAt_ < kLobbySettleSeconds) return false;
    if (HasSavedTable(gs_.prefs)) return false;  // its offer comes first

    if (lobby->isOpen() && lobby->bonusBtn->interactable && lobby->bonusBtn->IsShown()) {
        tapper_.Tap(engine_, *lobby->bonusBtn);
        return true;
    }
    // A collect under way finishes first (the popup follows it).
    if (lobby->Root().IsInvoking() || lobby->CoinsInFlight() > 0) return false;
    if (playPressedAt_ >= 0 && RealNow() - playPressedAt_ < kPlayRetrySeconds) return false;
    if (gs_.touchEnable || !engine_.Scenes().PendingName().empty()) return false;
    if (autopilot::PreloaderOn(gs_)) return false;
    if (gs_.myProfile.myInfo.chip < Config::_BetValues[0]) {
        // No table is open to this balance; the timer bonus is on its way.
        if (Timer(gs_) && Timer(gs_)->_time > 0) lastProgress_ = GameNow();
        return false;
    }

    const int variant = nextVariant_ % kVariantCount;
    Button* b = lobby->PlayButton(kAllVariants[std::size_t(variant)]);
    const Vec2 at = b->WorldCentre();
    const ScrollView& row = *lobby->playRow;
    const float left = row.WorldPosition().x - row.size.x * 0.5f, width = row.size.x;
    const float margin = b->size.x * 0.5f;
    if (at.x < left + margin || at.x > left + width - margin) {
        dragStep_ = 0;
        dragAt_ = row.WorldPosition();
        dragDx_ = at.x < left + margin ? kDragStep : -kDragStep;
        return true;
    }
    playPressedAt_ = RealNow();
    pressedVariant_ = variant;
    tapper_.Tap(engine_, *b);
    return true;
}

// --- the table

bool Autopilot::BidStep() {
    SpadesBidSelectUI* bid = Slot(Table(), &TableScene::bidUI);
    if (!bid) return false;
    const bool option = bid->OptionPanelOpen(), selection = bid->SelectionPanelOpen();
    if (!option) actedOnOption_ = false;
    if (!selection) actedOnSelection_ = false;
    // One press per panel: the press reaches the button only in a later frame.
    if (gs_.touchEnable || Tween::IsTweening(*bid->Bid_Option) || Tween::IsTweening(*bid->Bid_Selection)) return false;
    if (option) {
        if (actedOnOption_) return false;
        actedOnOption_ = true;
        tapper_.Tap(engine_, *bid->seeButton);
        return true;
    }
    if (!selection || actedOnSelection_) return false;
    // The bid nearest the robots' own evaluation of the user's hand (the hint's, from a copy
    // of the table's draws, so an autoplayed seed deals as the same seed played by hand).
    const int want = bid->HintBid();
    int best = -1;
    for (int v = 0; v < kBidButtonCount; ++v) {
        if (!bid->bidButtons[std::size_t(v)]->interactable) continue;
        if (best < 0 || std::abs(v - want) < std::abs(best - want)) best = v;
    }
    if (best < 0) return false;
    actedOnSelection_ = true;
    tapper_.Tap(engine_, *bid->bidButtons[std::size_t(best)]);
    return true;
}

bool Autopilot::ScorecardStep() {
    SpadesScoreUI* score = Slot(Table(), &TableScene::scoreUI);
    if (!score) return false;
    // Only once the card has faded in, as a person waits to read it.
    if (Button* next = score->ContinueButton()) {
        tapper_.Tap(engine_, *next);
        return true;
    }
    return false;
}

bool Autopilot::ResultStep() {
    SpadesWinUI* result = Slot(Table(), &TableScene::winUI);
    if (!result || !result->IsOpen()) return false;
    // A level-up that is due or showing is collected before leaving the table.
    if (LevelUpPopup* levelUp = engine_.Modals().Find<LevelUpPopup>()) {
        if (levelUp->collectButton && levelUp->collectButton->IsShown() && levelUp->msgCanvas &&
            levelUp->msgCanvas->WorldOpacity() >= 1 && levelUp->collectButton->interactable) {
            tapper_.Tap(engine_, *levelUp->collectButton);
            return true;
        }
        return false;
    }
    if (RunLevels(gs_) && RunLevels(gs_)->isLevelUp) return false;
    if (result->IsLeaving() || result->_UI->opacity < 1) return false;
    const bool canPlayAgain = gs_.myProfile.myInfo.chip >= gs_._tableInfo.boot_amount;
    tapper_.Tap(engine_, again_ && canPlayAgain ? *result->continueBtn : *result->exitBtn);
    return true;
}

bool Autopilot::UserCardStep() {
    SpadesDistributUI* d = Slot(Table(), &TableScene::distributUI);
    SpadesPlayUI* play = Slot(Table(), &TableScene::playUI);
    auto* current = gestureCard_ ? static_cast<SpadesCardCell*>(gestureCard_.Get()) : nullptr;
    if (!d || !play || !play->isMyTurn || d->UserCards.size() < 2) {
        // The turn closed (the card was thrown, or the last card goes by itself).
        gestureCard_.Reset();
        gestureClicks_ = 0;
        return false;
    }
    if (!current) {
        // The card the robots' rules would play from the user's hand.
        const TableState state = d->CurrentState(0);
        Random draws = d->DrawsCopy();
        SPADESCARD* card = ChooseRobotCard(state, 0, play->PlayersData[0], draws);
        auto it = std::find_if(d->UserCards.begin(), d->UserCards.end(),
                               [card](SpadesCardCell* v) { return v->_card == card; });
        if (!card || it == d->UserCards.end()) return false;
        current = *it;
        gestureCard_ = NodeRef<>(current);
        gesturePoint_ = VisiblePoint(*current);
        gestureClicks_ = 0;
    }
    // The first click lifts the card, the second throws it; the lift is small enough that
    // the point stays on the card.
    tapper_.Tap(engine_, gesturePoint_);
    if (++gestureClicks_ >= kClicksBeforeRetry) {
        gestureCard_.Reset();
        gestureClicks_ = 0;
    }
    return true;
}

bool Autopilot::QuickIntroStep() {
    SpadesInfoPopup* info = Slot(Table(), &TableScene::infoPopup);
    if (!info || !info->root->ActiveInHierarchy() || info->popup->scale.x < 1.0f) return false;
    tapper_.Tap(engine_, *info->closeButton);
    return true;
}

bool Autopilot::AlertStep() {
    // Closed the way a person who wants to go on would: the closing slot, else the decline.
    auto* alert = dynamic_cast<SpadesAlertUI*>(engine_.Modals().Top());
    Button* b = alert ? alert->MoveOnButton() : nullptr;
    if (!b) return false;
    tapper_.Tap(engine_, *b);
    return true;
}

// The platform's information dialogs (the repaired store, and the like) sit over every
// screen and hold its touches: answered with their one button once fully open.
bool Autopilot::DialogStep() {
    const auto* dialogs = dynamic_cast<const NodeInfoDialog*>(gs_.platform.dialog);
    if (!dialogs) return false;
    const std::vector<Node*> open = dialogs->Open();
    if (open.empty()) return false;
    Button* b = NodeInfoDialog::ButtonOf(*open.back());
    if (!b || !b->IsShown() || !b->Parent() || b->Parent()->scale.x < 1 || engine_.Input().IsDown()) return false;
    tapper_.Tap(engine_, *b);
    return true;
}

// --- the summary

void Autopilot::Finish(int code, const std::string& message) {
    // The first outcome stands; a later call changes neither the code nor the output.
    if (finished_) return;
    finished_ = true;
    exitCode_ = code;
    // Success is printed to standard output, while a failure goes to the log.
    if (code == 0)
        std::printf("%s\n", message.c_str());
    else
        Log::Error(message);
    // Piped output is usually buffered, so the line is pushed out now rather than left to the
    // process's end.
    std::fflush(stdout);
}

namespace {
std::string OneDecimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}
}  // namespace

// Sets seat 0's balance from the first table beside the one held now. It works at any moment, so
// the stall message can use it too. The totals are those last copied by ReadTotals and may lag
// behind a hand in play.
std::string Autopilot::SummaryLine() const {
    const int64_t after = gs_.myProfile.myInfo.chip;
    std::string totals;
    for (std::size_t i = 0; i < 4; ++i) totals += (i ? "/" : "") + std::to_string(totals_[i]);
    std::string credits;
    for (const auto& [kind, c] : credits_)
        credits += ", " + kind + " credits " + std::to_string(c.first) + " (" + FormatN0(c.second) + " chips)";
    return "autoplay: games " + std::to_string(gamesDone_) + ", hands " + std::to_string(hands_) + ", tricks " +
           std::to_string(tricks_) + ", totals " + totals + ", seat 0 chips " + FormatN0(chipsBefore_) + " -> " +
           FormatN0(after) + credits + ", game time " + OneDecimal(MicrosToSeconds(GameNow() - startedAt_)) + " s";
}

std::string Autopilot::WhereItStands() const {
    std::string where = "scene \"" + engine_.Scenes().CurrentName() + "\"";
    if (SpadesDistributUI* d = Slot(Table(), &TableScene::distributUI)) {
        where +=
            ", hand " +
            std::to_string(Slot(Table(), &TableScene::playUI) ? Slot(Table(), &TableScene::playUI)->HandNumber() : 0);
        where += ", cards dealt " + std::to_string(d->totalcard_dist);
        where += ", trick cards " + std::to_string(d->FourDeckCardList.size());
        where += ", seat to play " + std::to_string(d->SeatToPlay());
        where +=
            ", user's turn " +
            std::string(Slot(Table(), &TableScene::playUI) && Slot(Table(), &TableScene::playUI)->isMyTurn ? "open"
                                                                                                           : "closed");
    }
    return where;
}

}  // namespace spades
