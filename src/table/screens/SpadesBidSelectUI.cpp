/*
 * Runs the bidding of one hand, seat by seat, from First_Turn until every seat has bid.
 * InitBidSelectUI starts a round and ResumeBidding picks one up; seat 0 gets the panels through
 * UserChooseBid, and the other seats get the RobotBidSelect coroutine. Both routes store the bid
 * in scene_.inPlay first and then call BIDScreenShow, which counts it, shows the bubble and hands
 * over to ContinueBidding for the next seat or the first card. BidSelectProcedureCount holds the
 * progress, while userTurnOpen_ and optionPending_ decide which panel accepts a press.
 */
#include "table/screens/SpadesBidSelectUI.h"

#include <cstdlib>
#include <string>

#include "app/engine/Tween.h"
#include "core/Log.h"
#include "player/GS.h"
#include "rules/Bidding.h"
#include "rules/TableRecords.h"
#include "table/screens/SpadesDistributUI.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/TableLayout.h"
#include "table/screens/TableScene.h"
#include "ui/Kit.h"

namespace spades {

SpadesBidSelectUI* SpadesBidSelectUI::Inst = nullptr;

namespace {

using namespace kit;
using namespace kit::Palette;

constexpr float kSelectionWidth = 500;  // room for the rule line in one row
constexpr float kSelectionHeight = 244;
constexpr float kBidButtonSize = 50;
constexpr float kBidButtonGap = 6;
// A full row is 7 * 50 + 6 * 6 = 386 wide, which fits the 500-wide panel.
constexpr int kBidColumns = 7;

constexpr float kOptionWidth = 470;
constexpr float kOptionHeight = 228;
constexpr Vec2 kOptionButtonSize{200, 72};

constexpr Vec2 kBubbleSize{132, 72};
constexpr Vec2 kNoteSize{600, 56};  // the forced bid's reason
// Above and to the right of each seat's panel, the tail (bottom left) on the panel; the
// top seat has no room above, so its bubble sits beside it.
constexpr std::array<Vec2, kSeatCount> kBubbleOffset = {Vec2{40, 96}, Vec2{125, 95}, Vec2{175, 0}, Vec2{-45, 95}};

std::string BidButtonLabel(int value) { return value == 0 ? "NIL" : std::to_string(value); }

}  // namespace

// BuildBubbles has to run before BuildNote, because the note is added to the bubbleLayer_ it
// creates.
SpadesBidSelectUI::SpadesBidSelectUI(TableScene& scene) : scene_(scene) {
    Inst = this;
    scene.bidUI = this;
    root_ = &scene_.bidLayer.Add<Node>("bidSelect");
    root_->fillParent = true;
    BuildPanels();
    BuildBubbles();
    BuildNote();
}

// Each pointer is cleared only if it still names this object, so a successor that registered
// itself earlier is kept.
SpadesBidSelectUI::~SpadesBidSelectUI() {
    if (scene_.bidUI == this) scene_.bidUI = nullptr;
    if (Inst == this) Inst = nullptr;
}

Varient SpadesBidSelectUI::CurrentVariant() const { return scene_.gs._tableInfo._varient; }

const std::vector<TableUserData>& SpadesBidSelectUI::Seats() const { return scene_.inPlay.Seats(); }

// ---------------------------------------------------------------- building

void SpadesBidSelectUI::BuildPanels() {
    // Common parent of both panels. Its scale of 0 hides them together until OpenBidSelectionPanel
    // sets it to 1.
    _rectTrans = &root_->Add<Node>("_rectTrans");
    _rectTrans->fillParent = true;
    _rectTrans->SetScale(0);

    // The pre-bid choice.
    auto& option = Panel(*_rectTrans, "Bid_Option", "panel/dark", {BidLayout::kOptionStartX, BidLayout::kPanelY},
                         {kOptionWidth, kOptionHeight});
    option.raycastTarget = true;  // presses on the panel itself do not reach the table
    option.SetActive(false);
    Bid_Option = &option;

    Label(option, "title", "Your Bid", {0, 84}, 30, kGold, {.bold = true});
    Label(option, "hint", "Bid blind nil now, or look at your cards first?", {0, 50}, 18, kMuted, {.shadow = false})
        .wrapWidth = kOptionWidth - 40;
    // Read once while building, so the footnote shows the value the rules give for the table's
    // variant at that moment.
    const std::string points =
        std::to_string(RulesFor(scene_.gs.tableRules, scene_.gs._tableInfo._varient).blindNilValue);
    Label(option, "footnote", "Blind nil: +" + points + " if you take no trick, -" + points + " if you take one",
          {0, -84}, 15, kMuted, {.shadow = false});

    // Builds one of the two choices. The explicit Button& return type matters: the callers keep
    // the address of the result, and without it the lambda would return by value.
    auto makeChoice = [&](const char* name, const char* sprite, const char* action, const char* label, const char* sub,
                          float x) -> Button& {
        Button& b = TextButton(option, name, sprite, action, label, {x, -12}, kOptionButtonSize, 24,
                               [this](const std::string& a) { onBidOptionalBtnClick(a); });
        // Moves the main label up to make room for the smaller line below it.
        if (Node* l = b.FindChild("label")) l->position = {0, 8};
        Label(b, "sub", sub, {0, -18}, 15, kWhite, {.shadow = false});
        return b;
    };
    blindNilButton = &makeChoice("nil", "button/red", "nil", "BLIND NIL", "bid nil unseen", -108);
    seeButton = &makeChoice("see", "button/green", "see", "SEE CARDS", "then choose a bid", 108);

    // The bid panel: 0 (nil) to 13 in two rows of seven.
    auto& selection = Panel(*_rectTrans, "Bid_Selection", "panel/dark",
                            {BidLayout::kSelectionStartX, BidLayout::kPanelY}, {kSelectionWidth, kSelectionHeight});
    selection.raycastTarget = true;
    selection.SetActive(false);
    Bid_Selection = &selection;

    selectionTitle = &Label(selection, "title", "Choose your bid", {0, 102}, 28, kGold, {.bold = true});
    selectionHint = &Label(selection, "hint", "How many tricks will you take?", {0, 70}, 16, kCream, {.shadow = false});
    selectionHint->wrapWidth = kSelectionWidth - 40;

    // Each button is stored in bidButtons under its own bid value, so value and index are
    // interchangeable in the code below.
    for (int v = 0; v < kBidButtonCount; ++v) BuildBidButton(selection, v);

    Label(selection, "footnote", "NIL: you promise to take no trick at all", {0, -88}, 15, kMuted, {.shadow = false});
}

// Places a button by its value, with the middle column at x = 0 and a step of 56. Bid 9 gives row
// 1 and column 2, so x = (2 - 3) * 56 = -56 and y = 14 - 56 = -42; bid 0 lands at x = -168, y =
// 14.
Node& SpadesBidSelectUI::BuildBidButton(Node& parent, int value) {
    const int row = value / kBidColumns;
    const int col = value % kBidColumns;
    const float step = kBidButtonSize + kBidButtonGap;
    Button& b = TextButton(parent, "bid" + std::to_string(value), value == 0 ? "button/blue" : "button/green",
                           std::to_string(value), BidButtonLabel(value),
                           {(col - (kBidColumns - 1) / 2.0f) * step, 14 - row * step}, {kBidButtonSize, kBidButtonSize},
                           value == 0 ? 17 : 24);
    b.sliceBorder = 20;
    // A disabled bid is greyed well past the default dimming so it reads as "not allowed".
    b.disabledTint = kBidDisabled;
    // Passes on the captured number, so the action text does not have to be parsed back into a
    // bid.
    b.onAction = [this, value](const std::string&) { onBidSelectionClick(value); };
    bidButtons[std::size_t(value)] = &b;
    return b;
}

void SpadesBidSelectUI::BuildNote() {
    // Beside the bubbles, not under the panels: it is shown while no panel is.
    auto& note = Panel(*bubbleLayer_, "Bid_Note", "panel/dark", {0, BidLayout::kPanelY}, kNoteSize);
    note.SetScale(0);
    Bid_Note = &note;
    noteText = &Label(note, "text", "", {0, 0}, 20, kGold, {.bold = true});
    noteText->wrapWidth = kNoteSize.x - 30;
}

void SpadesBidSelectUI::ShowBidNote(const std::string& text) {
    noteText->text = text;
    // Drops what is still scheduled on the note before a new hide is started; an earlier timer
    // could otherwise shrink the new text too soon. The order matters, since stopping afterwards
    // would hit the new hide as well.
    Bid_Note->StopScheduled();
    Tween::Scale(*Bid_Note, 1.0f, BidTiming::kBubbleGrow).Ease(Ease::OutBack);
    Bid_Note->StartRoutine(HideBidNote());
}

Routine SpadesBidSelectUI::HideBidNote() {
    co_await WaitSecondsRealtime(BidTiming::kNoteShown);
    Tween::Scale(*Bid_Note, 0.0f, BidTiming::kBubbleGrow).Ease(Ease::InQuad);
}

// Makes one bubble per seat, at scale 0 until that seat bids. Bubble and text are kept separately,
// because BIDScreenShow writes the text and scales the bubble around it.
void SpadesBidSelectUI::BuildBubbles() {
    bubbleLayer_ = &root_->Add<Node>("bubbles");
    bubbleLayer_->fillParent = true;
    for (int s = 0; s < kSeatCount; ++s) {
        auto& bubble = bubbleLayer_->Add<Node>("BidLabel" + std::to_string(s));
        bubble.size = kBubbleSize;
        bubble.position = TableLayout::seatPanel[std::size_t(s)] + kBubbleOffset[std::size_t(s)];
        bubble.SetScale(0);
        Panel(bubble, "back", "panel/bubble", {}, {}, 30).fillParent = true;
        Text& text = Label(bubble, "BidText", "", {0, 6}, 24, kInk, {.bold = true, .shadow = false});
        BidLabel[std::size_t(s)] = &bubble;
        BidText[std::size_t(s)] = &text;
    }
}

// ---------------------------------------------------------------- helpers

bool SpadesBidSelectUI::CheckUserHaveK_1(const std::vector<SPADESCARD*>& cards) {
    // Null entries are skipped, and an empty hand gives false.
    for (const SPADESCARD* c : cards)
        if (c && c->card_name == "K-14") return true;
    return false;
}

int SpadesBidSelectUI::FetchSpadesCountinList(const std::vector<SPADESCARD*>& cards) {
    int n = 0;
    for (const SPADESCARD* c : cards)
        if (c && c->card_type == CardType::K) ++n;
    return n;
}

// Writes tricks made over the bid: 2 made on a bid of 4 reads "2/4", a plain nil reads "Nil 0/0",
// and with isBidnil set the bid part is "00", as in "0/00".
void SpadesBidSelectUI::ShowBidAndHand(int seat, const TableUserData& info) {
    if (!scene_.playUI) return;
    // A plain nil is named, so "0/0" does not read as a bid not yet made.
    const bool nil = !info.isBidnil && info.handDetail.Bid == 0;
    scene_.playUI->ShowSeatTricks(seat, std::string(nil ? "Nil " : "") + std::to_string(info.handDetail.Made) + "/" +
                                            (info.isBidnil ? std::string("00") : std::to_string(info.handDetail.Bid)));
}

// Draws from scene_.look and not from the scene_.rng that the bids use. The range is inclusive,
// hence size - 1.
Ease SpadesBidSelectUI::RandomBubbleEase() {
    return kBubbleEases[std::size_t(scene_.look.RangeInclusive(0, int(kBubbleEases.size()) - 1))];
}

// Draws from the scene's own generator and so moves it on, unlike HintBid. The spades:: prefix is
// needed because this member hides the free function of the same name.
int SpadesBidSelectUI::BidSelectionNormal(int id) {
    const auto& seat = Seats()[std::size_t(id)];
    const CardMask hand = MaskOf(std::span<SPADESCARD* const>(seat.player_cards));
    return spades::BidSelectionNormal(hand, scene_.rng);
}

int SpadesBidSelectUI::HintBid() const {
    const auto& seat = Seats()[0];  // the user
    const CardMask hand = MaskOf(std::span<SPADESCARD* const>(seat.player_cards));
    // Works on a copy of the generator, so asking for a hint leaves the scene's later draws
    // unchanged, and asking again in the same state gives the same answer.
    Random draws = scene_.rng;
    return spades::BidSelectionNormal(hand, draws);
}

// Starts turning the user's cards at most once per round, although several paths call it. The flag
// is set only after distributUI is known to exist, so a call that came too early does not use up
// the one start.
void SpadesBidSelectUI::StartUserSeeCard() {
    if (seeCardsStarted_ || !scene_.distributUI) return;
    seeCardsStarted_ = true;
    SpadesDistributUI& table = *scene_.distributUI;
    table.Root().StartRoutine(table.UserSeeCard());
}

// ---------------------------------------------------------------- the bidding order

void SpadesBidSelectUI::InitBidSelectUI() {
    // The later steps index Seats() by seat number and use both screens, so the round does not
    // begin unless all of them are there.
    if (!scene_.distributUI || !scene_.playUI || Seats().size() != std::size_t(kSeatCount)) {
        Log::Error("InitBidSelectUI without the table's seats");
        return;
    }
    BidSelectProcedureCount = 0;
    seeCardsStarted_ = false;
    userTurnOpen_ = false;
    optionPending_ = false;
    const int f = scene_.distributUI->First_Turn;
    if (f == 0)
        UserChooseBid();
    else
        StartRobotBid(f);
    scene_.distributUI->TurnIndicatorObj(f);
}

// Continues a round in which bidsMade seats have already bid. No bids means a fresh start; a full
// count makes ContinueBidding go straight to the cards.
void SpadesBidSelectUI::ResumeBidding(int bidsMade) {
    if (!scene_.distributUI || Seats().size() != std::size_t(kSeatCount)) return;
    if (bidsMade <= 0) {
        InitBidSelectUI();
        return;
    }
    // The user's cards were turned with the user's bid.
    seeCardsStarted_ = Seats()[0].bid_decide;
    userTurnOpen_ = false;
    optionPending_ = false;
    // Capped at the number of seats, so a larger count still means that the bidding is complete.
    BidSelectProcedureCount = std::min(bidsMade, kSeatCount);
    const int first = scene_.distributUI->First_Turn;
    // ContinueBidding expects the seat that bid last, hence the - 1. With four seats, first = 2
    // and three bids made, (2 + 3 - 1) % 4 = 0, so the seat after 0 is next.
    ContinueBidding((first + BidSelectProcedureCount - 1) % kSeatCount);
}

void SpadesBidSelectUI::StartRobotBid(int seat) { root_->StartRoutine(RobotBidSelect(seat, GetOpponentIndex(seat))); }

// Announces a bid that must already be stored, since text and score are read from the seat's
// record. Call it once per bid: each call counts one more seat and moves the turn on.
void SpadesBidSelectUI::BIDScreenShow(int seat) {
    if (seat < 0 || seat >= kSeatCount) return;
    auto& info = Seats()[std::size_t(seat)];
    ++BidSelectProcedureCount;
    ShowBidAndHand(seat, info);
    BidText[std::size_t(seat)]->text = info.isBidnil              ? std::string("I Bid Nil")
                                       : info.handDetail.Bid == 0 ? std::string("Nil")
                                                                  : "I Bid " + std::to_string(info.handDetail.Bid);
    Tween::Scale(*BidLabel[std::size_t(seat)], 1.0f, BidTiming::kBubbleGrow).Ease(RandomBubbleEase());
    BidLabel[std::size_t(seat)]->StartRoutine(HideBid_Label(seat));
    // Comes after the bid is stored and counted and before the next seat is asked, so the commit
    // falls between two turns.
    scene_.CommitSafePoint();
    scene_.Moment("bid");
    ContinueBidding(seat);
}

// Takes the seat that has just bid. Once every seat is counted, the counter is reset and the card
// play starts from First_Turn; otherwise the turn passes to the next seat.
void SpadesBidSelectUI::ContinueBidding(int seat) {
    if (BidSelectProcedureCount >= kSeatCount) {
        BidSelectProcedureCount = 0;
        scene_.distributUI->StartNextCardThrow(scene_.distributUI->First_Turn, false);
        return;
    }
    const int n = NextSeat(seat);
    scene_.distributUI->TurnIndicatorObj(n);
    if (n == 0)
        UserChooseBid();
    else
        StartRobotBid(n);
}

Routine SpadesBidSelectUI::HideBid_Label(int seat) {
    co_await WaitSecondsRealtime(BidTiming::kBubbleShown);
    Tween::Scale(*BidLabel[std::size_t(seat)], 0.0f, BidTiming::kBubbleGrow).Ease(RandomBubbleEase());
}

// ---------------------------------------------------------------- the user's turn

void SpadesBidSelectUI::UserChooseBid() {
    // Works out what the rules allow the user, then either places a forced bid at once or opens
    // the panels. The list is emptied first because it still holds the values of the previous
    // turn.
    tmpBtnList.clear();
    auto& seats = Seats();
    const TableUserData& user = seats[0];
    const TableUserData& partner = seats[std::size_t(GetOpponentIndex(0))];
    scene_.inPlay.BeginBid(0);

    BidContext ctx;
    ctx.variant = CurrentVariant();
    ctx.holdsAceOfSpades = user.playerHaveK_1;
    ctx.spadeCount = user.spadeCount;
    // Handed over only once the partner has bid; until then the record's number is not a decision,
    // and the context keeps its default.
    if (partner.bid_decide) ctx.partnerBid = partner.handDetail.Bid;
    ctx.partnerHoldsAceOfSpades = partner.playerHaveK_1;
    ApplyRules(ctx, scene_.inPlay.Rules());
    const BidOptions options = AllowedBids(ctx);
    const std::string note = BidRuleNote(ctx);

    if (options.forced) {
        ShowBidNote(note);
        // No choice to make (Mirror, Whiz with the ace of spades, Suicide's forced nil).
        scene_.inPlay.SetBid(0, options.forcedBid);
        // The second argument separates the two kinds of nil: false here and on the bid panel,
        // true for a blind nil.
        if (options.forcedBid == 0) TableLedger::CountNilBid(ctx.variant, false, scene_.gs.myProfile.statistics);
        // The forced path opens no panel, so the cards have to be turned from here.
        StartUserSeeCard();
        BIDScreenShow(0);
        return;
    }

    // Whiz lists the bids it allows; the others list the exceptions to "everything".
    const bool isList = ctx.variant == Varient::Whiz;
    // With Whiz the list holds the allowed values, otherwise the forbidden ones. If 1, 2 and 3
    // were forbidden at another variant, the list would be {1, 2, 3}.
    for (int v = 0; v < kBidButtonCount; ++v)
        if (options.IsEnabled(v) == isList) tmpBtnList.push_back(v);
    selectionHint->text = note;
    // Must be set before the next call, which passes it on to choose the first panel.
    blindNilOffered_ = options.blindNilOffered;
    ListBidButtonHideShow(isList);
}

// Sets all buttons to one state and the listed ones to the opposite. A list {0, 4} with isList
// true leaves only 0 and 4 enabled; with isList false it disables just those two. Values out of
// range are skipped.
void SpadesBidSelectUI::ListBidButtonHideShow(bool isList) {
    for (Button* b : bidButtons) b->interactable = !isList;
    for (int v : tmpBtnList)
        if (v >= 0 && v < kBidButtonCount) bidButtons[std::size_t(v)]->interactable = isList;
    OpenBidSelectionPanel(blindNilOffered_);
}

void SpadesBidSelectUI::OpenBidSelectionPanel(bool isOptionalShow) {
    _rectTrans->SetScale(1);
    // These two flags open the turn: with optionPending_ set only the blind nil choice answers,
    // without it only the bid buttons do.
    userTurnOpen_ = true;
    optionPending_ = isOptionalShow;
    Node* panel = nullptr;
    if (isOptionalShow) {
        panel = Bid_Option;
        panel->position.x = BidLayout::kOptionExitX;
    } else {
        // With no blind nil on offer the cards turn at once. In the other branch they stay
        // unturned until the choice is made, as the offer is to bid unseen.
        StartUserSeeCard();
        panel = Bid_Selection;
        panel->position.x = BidLayout::kSelectionExitX;
    }
    panel->SetActive(true);
    Tween::MoveLocalX(*panel, 0, BidTiming::kPanelMove).Delay(BidTiming::kPanelInDelay).Ease(Ease::InExpo);
}

void SpadesBidSelectUI::onBidOptionalBtnClick(const std::string& str) {
    // Only while the choice is still open: a press after it was made, or after the
    // panel has left, must not bid again.
    if (!optionPending_ || !userTurnOpen_) return;
    if (str != "see" && str != "nil") return;
    GS& gs = scene_.gs;
    // A true touchEnable is what turns a press away here, whatever its name suggests.
    if (gs.touchEnable) return;
    gs.PlaySFX(SoundClip::kClick);
    gs.TouchDisable();
    // Refuses a second press on this panel and, for "see", lets the bid buttons answer, since
    // userTurnOpen_ stays true.
    optionPending_ = false;
    StartUserSeeCard();
    Node* option = Bid_Option;
    Tween::MoveLocalX(*option, BidLayout::kOptionExitX, BidTiming::kPanelMove).Ease(Ease::OutExpo).OnComplete([option] {
        option->SetActive(false);
    });

    if (str == "see") {
        Bid_Selection->position.x = BidLayout::kSelectionExitX;
        Bid_Selection->SetActive(true);
        Tween::MoveLocalX(*Bid_Selection, 0, BidTiming::kPanelMove).Ease(Ease::InExpo);
        return;
    }
    // Blind nil: bid 0 without looking.
    userTurnOpen_ = false;
    TableLedger::CountNilBid(CurrentVariant(), true, gs.myProfile.statistics);
    scene_.inPlay.SetBid(0, 0, true);
    BIDScreenShow(0);
    Tween::MoveLocalX(*Bid_Selection, BidLayout::kSelectionExitX, BidTiming::kPanelMove)
        .Ease(Ease::OutExpo)
        .OnComplete([this] { HideBidScreen(); });
}

// Accepts a bid only in the second stage, after any blind nil choice is settled. The checks run
// before anything changes, so a refused press leaves the turn open.
void SpadesBidSelectUI::onBidSelectionClick(int bid_value) {
    if (!userTurnOpen_ || optionPending_) return;
    if (bid_value < 0 || bid_value >= kBidButtonCount) return;
    // Repeats the rule shown by the greyed button, so a direct call cannot place a forbidden bid
    // either.
    if (!bidButtons[std::size_t(bid_value)]->interactable) return;
    GS& gs = scene_.gs;
    if (gs.touchEnable) return;
    gs.TouchDisable();
    gs.PlaySFX(SoundClip::kClick);
    userTurnOpen_ = false;
    if (bid_value == 0) TableLedger::CountNilBid(CurrentVariant(), false, gs.myProfile.statistics);
    scene_.inPlay.SetBid(0, bid_value);
    // The next seat's turn or the card play starts here, while the panel is still sliding out.
    BIDScreenShow(0);
    Tween::MoveLocalX(*Bid_Selection, BidLayout::kSelectionExitX, BidTiming::kPanelMove)
        .Ease(Ease::OutExpo)
        .OnComplete([this] { HideBidScreen(); });
}

// Runs at the end of the slide. Scaling the shared parent to 0 hides both panels, and the next
// OpenBidSelectionPanel restores it.
void SpadesBidSelectUI::HideBidScreen() {
    _rectTrans->SetScale(0);
    Bid_Selection->SetActive(false);
    Bid_Option->SetActive(false);
}

// True only while the blind nil choice is waiting for an answer and its panel is shown;
// SelectionPanelOpen covers the stage after it, so the two are never true together.
bool SpadesBidSelectUI::OptionPanelOpen() const { return userTurnOpen_ && optionPending_ && Bid_Option->IsShown(); }

bool SpadesBidSelectUI::SelectionPanelOpen() const {
    return userTurnOpen_ && !optionPending_ && Bid_Selection->IsShown();
}

// ---------------------------------------------------------------- robots

Routine SpadesBidSelectUI::RobotBidSelect(int id1, int id2) {
    // Drawn before the expert starts, so the pause does not depend on how long its work takes.
    const double wait = scene_.rng.RangeReal(BidTiming::kRobotThinkMin, BidTiming::kRobotThinkMax);
    // The expert works its bid out through the wait, as it does its cards.
    SpadesDistributUI* table = scene_.distributUI;
    if (table && table->ExpertTable()) table->BeginExpertBid(id1);
    co_await WaitSecondsRealtime(wait);
    // The table may have changed during the wait, so the seats are checked again before they are
    // indexed.
    if (!scene_.playUI || Seats().size() != std::size_t(kSeatCount)) co_return;
    // A slow machine: the bid comes a little late rather than a frame stopping for it.
    if (scene_.distributUI && !scene_.distributUI->ExpertAnswerIn()) ++scene_.distributUI->expertNotReady;
    // Waits one frame at a time for the expert's answer, but only when the engine is paced by the
    // wall clock; otherwise it goes on at once and ExpertBid is asked directly.
    while (scene_.engine.WallClockPaced() && scene_.distributUI && !scene_.distributUI->ExpertAnswerIn()) {
        ++scene_.distributUI->expertFramesLate;
        co_await NextFrame();
    }
    // Further frames may have passed in the loop above, so the same check is needed once more.
    if (!scene_.playUI || Seats().size() != std::size_t(kSeatCount)) co_return;
    auto& seats = Seats();
    RobotBidSelectionCalculation(id1, id2, seats[std::size_t(id1)], seats[std::size_t(id2)]);
}

void SpadesBidSelectUI::RobotBidSelectionCalculation(int id1, int id2, const TableUserData& partner1,
                                                     const TableUserData& partner2) {
    // The rules read both records from the hand's state.
    (void)partner1;
    (void)partner2;
    (void)id2;
    // Chooses between the expert and the rule-based bid. The -1 only fills the variable for a
    // table without an expert and is not stored.
    SpadesDistributUI* table = scene_.distributUI;
    const bool expert = table && table->ExpertTable();
    // The expert's view is of its bidding turn whether or not the turn is marked begun.
    const int bid = expert ? table->ExpertBid(id1) : -1;
    // BeginBid comes before StateFor, so the rule-based bid sees the turn as begun. That branch
    // alone draws from scene_.rng here.
    scene_.inPlay.BeginBid(id1);
    scene_.inPlay.SetBid(id1, expert ? bid
                                     : spades::RobotBidSelectionCalculation(scene_.inPlay.StateFor(id1), id1,
                                                                            scene_.rng, scene_.inPlay.Rules()));
    // Follows SetBid, because the bubble and the score are read from the stored bid.
    BIDScreenShow(id1);
}

}  // namespace spades
