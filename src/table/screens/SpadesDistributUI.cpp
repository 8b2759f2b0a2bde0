/*
 * Runs the visible course of a hand: boot coins, the deal card by card, turning the user's cards,
 * then a loop of turns and trick gathering until the hand is empty. The hand in play holds the
 * rules, the trick and the leader, and the views here follow it. A card first goes through
 * inPlay.Play, then ShowPlayedCard animates it and starts the next turn, and a full trick goes to
 * DestroyCards, which starts the winner's turn. Steps chain through timed routines and callbacks
 * on root_, so each one starts its successor exactly once. Bidding sits between deal and first
 * turn, in the bid screen.
 */
#include "table/screens/SpadesDistributUI.h"

#include <algorithm>
#include <span>
#include <string>

#include "app/engine/Tween.h"
#include "app/platform/Media.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "player/GS.h"
#include "player/LevelQuestGS.h"
#include "player/QuestManager.h"
#include "rules/TableRecords.h"
#include "table/screens/SpadesBidSelectUI.h"
#include "table/screens/SpadesCardCell.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/SpadesScoreUI.h"
#include "table/screens/TableLayout.h"
#include "table/screens/TableScene.h"
#include "ui/Kit.h"

namespace spades {

SpadesDistributUI* SpadesDistributUI::Inst = nullptr;

namespace {
constexpr int kUserSeat = 0;
constexpr int kNoSeat = -1;  // no glow: the trick is being gathered
// NextCardThrow is passed 4 after seat 3 has played: the user's turn.
int NormaliseSeat(int seat) { return seat % kSeatCount; }
}  // namespace

// First_Turn, FourDeckCardList and isSpadesBroken are bound to the hand in play, and nothing here
// writes them. The trick grows through inPlay.Play and is taken away by inPlay.CollectTrick. The
// layers come from the scene: hand for the user's cards, tableCards for played ones, flight for
// things that are moving. Build needs those parents, so it runs last.
SpadesDistributUI::SpadesDistributUI(TableScene& scene)
    : First_Turn(scene.inPlay.LeaderRef()),
      FourDeckCardList(scene.inPlay.Trick()),
      isSpadesBroken(scene.inPlay.SpadesBrokenFlag()),
      scene_(scene) {
    Inst = this;
    scene.distributUI = this;
    userCardRef = TableLayout::userCardRef;
    deckCardRef = TableLayout::deckCardRef;
    backCardRef = TableLayout::backCardRef;
    _brokenRef = TableLayout::_brokenRef;
    UserCardParent = &scene.hand;
    DeckcardParent = &scene.tableCards;
    TempCardParent = &scene.flight;
    _brokeParent = &scene.flight;
    Build();
}

Random SpadesDistributUI::DrawsCopy() const { return scene_.rng; }
const PlayHistory& SpadesDistributUI::History() const { return scene_.inPlay.History(); }

// Both pointers are cleared only if they still point to this object, so a screen that has
// registered itself since then stays registered.
SpadesDistributUI::~SpadesDistributUI() {
    if (scene_.distributUI == this) scene_.distributUI = nullptr;
    if (Inst == this) Inst = nullptr;
    // A decision still running is dropped with thinking_; the worker finishes it on its own copies.
    if (expertDecisions > 0)
        Log::Message("expert robots: " + std::to_string(expertDecisions) + " cards and bids decided, " +
                     std::to_string(expertNotReady) + " not ready when due (" + std::to_string(expertFramesLate) +
                     " frames late)");
}

void SpadesDistributUI::Build() {
    root_ = &scene_.background.Add<Node>("distribut");
    root_->fillParent = true;
    // Glows sit behind the seat panels, so they go first in the background layer.
    for (int s = 0; s < kSeatCount; ++s) {
        Image& glow = scene_.background.Add<Image>("glow" + std::to_string(s), "glow");
        glow.size = {470, 300};
        glow.position = TableLayout::seatPanel[std::size_t(s)];
        glow.color = kit::Palette::kDealGlow;
        glow.SetActive(false);
        // Each glow is pushed to the very back, which also puts it behind the felt, so the felt is
        // moved behind them all after the loop.
        glow.SetAsFirstSibling();
        glowimages[std::size_t(s)] = &glow;
    }
    // The felt must stay the first thing drawn.
    if (Node* felt = scene_.background.FindChild("felt")) felt->SetAsFirstSibling();
    for (std::size_t i = 0; i < deckCard.size(); ++i) {
        Image& pile = DeckcardParent->Add<Image>("pile" + std::to_string(i), "card/back");
        pile.size = {150, 210};
        pile.position = TableLayout::deckPile[i];
        pile.SetScale(0.8f);
        pile.SetActive(false);
        deckCard[i] = &pile;
    }
    // The deck picture is hidden by scale 0 rather than by being inactive. StartCardDistribution
    // gives it its size, and the end of the deal sets it back to 0.
    deckPileImage = &DeckcardParent->Add<Image>("deckPile", "card/back");
    deckPileImage->size = {150, 210};
    deckPileImage->position = backCardRef[0];
    deckPileImage->scale = {0, 0};
}

// --- giving out the cards

std::vector<SPADESCARD*>& SpadesDistributUI::SortCardList(std::vector<SPADESCARD*>& cards) {
    return spades::SortCardList(cards);
}

// The shared deck is shuffled with the table's own random stream, scene_.rng. Purely visual draws
// such as the coin easing use scene_.look instead, so they do not shift the draws that decide
// cards.
void SpadesDistributUI::CardassignToPlayer() {
    Deck& deck = scene_.gs.OriginalCard;
    Shuffle(deck, scene_.rng);
    dealt_ = DealtHands(deck);
}

// Rebuilds the table from the stored hand without any deal animation: the user's cards, the bid
// texts, the spade badge, and then the right next step. With no full set of seats there is nothing
// to rebuild and it returns at once. The deal counter is set to the full deck, as it stands after
// a finished deal.
void SpadesDistributUI::ResumeHand() {
    const auto& seats = scene_.inPlay.Seats();
    if (seats.size() != std::size_t(kSeatCount)) return;
    totalcard_dist = kDeckSize;
    card_no = int(seats[0].player_cards.size());
    isDistribution = false;
    UserCards.clear();
    // The user's cards lie face up only if the user's bid was already made; otherwise they come
    // back face down and the bidding decides when they are turned.
    const bool seen = seats[0].bid_decide;
    for (SPADESCARD* card : seats[0].player_cards) {
        SpadesCardCell& view = MakeCard(*UserCardParent, card, true);
        view.SetScale(TableLayout::kHandCardScale);
        if (seen) view.OpenCard();
        UserCards.push_back(&view);
    }
    RearrangeUserCards();
    for (int s = 0; s < kSeatCount; ++s)
        if (seats[std::size_t(s)].bid_decide && scene_.bidUI) scene_.bidUI->ShowBidAndHand(s, seats[std::size_t(s)]);
    if (isSpadesBroken) {
        // The badge is created the usual way, then its entry animation is stopped and it is put
        // straight at its resting place and size, where ReposBrokePrefeb would have left it.
        ShowBrokeAnimation();
        if (Image* badge = _spadeBrokeObj()) {
            badge->StopScheduled();
            badge->position = _brokenRef;
            badge->SetScale(1);
        }
    }
    const TableState& state = scene_.inPlay.State();
    const int bids = int(std::count(state.bidDecided.begin(), state.bidDecided.end(), true));
    // A hand with any card played, or with all four bids made, goes on with the leader's turn.
    // With fewer bids, say two, the bid screen continues after the second one.
    if (scene_.inPlay.Record().playCount > 0 || bids >= kSeatCount) {
        StartNextCardThrow(First_Turn, false);
        return;
    }
    if (scene_.bidUI) scene_.bidUI->ResumeBidding(bids);
}

// --- boot and deal

Routine SpadesDistributUI::StartCardDistribution() {
    co_await WaitSecondsRealtime(DealTiming::kBeforeDeal);
    SpadesPlayUI& play = *scene_.playUI;
    // The boot is collected only before the first hand of a game; later hands go straight to the
    // deal.
    if (play.HandNumber() <= 1) {
        scene_.gs.PlaySFX(SoundClip::kCoins);
        if (scene_.scoreUI) scene_.scoreUI->SetUserInfo();
        play.ShowBanner("Collecting Boot Amount..");
        CollectBootWithcoinAnim(float(DealTiming::kCoinToGather));
        const float boot = float(scene_.gs._tableInfo.boot_amount);
        // The exact pot is written when the count ends, not before: an earlier write would
        // be overtaken by the count still running.
        Tween::Value(play.Root(), boot, 4 * boot, DealTiming::kPotCount, [this](float v) { ValueUpdate(v); })
            .Delay(DealTiming::kPotCountDelay)
            .Ease(Ease::OutExpo)
            .Key("pot")
            .OnComplete([this] {
                if (scene_.playUI) scene_.playUI->SetTableInfo(scene_.ledger.Pot());
            });
        CollectBootAmountAndUpdateData();
        co_await WaitSecondsRealtime(DealTiming::kAfterBoot);
    }
    card_no = 0;
    totalcard_dist = 0;
    // _first walks round the seats during the deal and starts at the leader, so First_Turn itself
    // stays untouched for the bidding and the first trick.
    _first = First_Turn;
    UserCards.clear();
    play.HideBanner();
    for (Image* pile : deckCard) pile->SetActive(true);
    deckPileImage->SetScale(TableLayout::kHandCardScale * 0.8f);
    CardDistributionToPlayer();
}

// Each coin makes two flights, from its seat's chips to the middle of the layer and then to the
// pot, and is destroyed at the end of the second. The callbacks hold the coin by reference, so it
// must live until DestroyCOINS.
void SpadesDistributUI::CollectBootWithcoinAnim(float time) {
    SpadesPlayUI& play = *scene_.playUI;
    for (int s = 0; s < kSeatCount; ++s) {
        Image& coin = TempCardParent->Add<Image>("coin", "coin");
        coin.size = {64, 64};
        coin.SetScale(DealTiming::kCoinScale);
        coin.SetWorldPosition(play.SeatChipsPosition(s));
        Tween::MoveLocal(coin, Vec2{0, 0}, time).Ease(Ease::OutExpo).OnComplete([this, &coin] {
            CollectAllcoin(coin);
        });
    }
}

void SpadesDistributUI::CollectAllcoin(Image& coin) {
    const Ease ease = kCoinEases[std::size_t(RandomRange(0, int(kCoinEases.size()) - 1, scene_.look))];
    Tween::MoveLocal(coin, scene_.playUI->betCoinRef, DealTiming::kCoinToPot).Ease(ease).OnComplete([this, &coin] {
        DestroyCOINS(coin);
    });
}

void SpadesDistributUI::DestroyCOINS(Image& coin) { coin.Destroy(); }

void SpadesDistributUI::ValueUpdate(float value) { scene_.playUI->ShowPot(int64_t(value)); }

void SpadesDistributUI::CollectBootAmountAndUpdateData() {
    // While this is set the user's cards ignore presses. NextCardThrow clears it at the first
    // turn.
    isDistribution = true;
    GS& gs = scene_.gs;
    const Varient variant = gs._tableInfo._varient;
    const int64_t boot = gs._tableInfo.boot_amount;
    {
        // The stake, the game it counts and its quests reach the store together.
        Wallet::Change change = gs.wallet.Begin();
        // The ledger, the four seat entries of minus one boot, the quests and the saved game all
        // go into one change. Anything that must be stored with the boot has to be added before
        // Commit.
        scene_.ledger.TakeBoot(variant, boot, gs._playersUIInfo, gs.myProfile);
        for (const TablePlayerUIInfo& seat : gs._playersUIInfo) change.Seat(ChipReason::Boot, seat.detail, -boot);
        if (QuestManager* quests = RunQuests(scene_.gs)) {
            quests->UpdateQuest(QuestType::PlayGame, 1, variant);
            quests->UpdateQuest(QuestType::PlayGameChips, boot, Varient::Classic);
        }
        // The game waits in the store from the moment its boot is paid.
        change.Stage(scene_.SavedRows(true));
        change.Commit();
    }
    SpadesPlayUI& play = *scene_.playUI;
    for (int s = 0; s < kSeatCount; ++s) play.RefreshSeat(s);
    // Shows one boot, the value the pot count starts from; the count's completion writes the full
    // pot.
    play.SetTableInfo(boot);
}

SpadesCardCell& SpadesDistributUI::MakeCard(Node& parent, SPADESCARD* card, bool clickable) {
    auto view = std::make_unique<SpadesCardCell>(scene_, card, clickable);
    return parent.AddChild(std::move(view));
}

// Deals one card per call and schedules itself for the next one. totalcard_dist is the number
// already dealt, so calls with 0 to 51 each deal a card and the call that finds 52 ends the deal,
// saves a safe point and starts the bidding.
void SpadesDistributUI::CardDistributionToPlayer() {
    if (totalcard_dist > 51) {
        deckPileImage->scale = {0, 0};
        scene_.CommitSafePoint();
        scene_.Moment("deal");
        if (scene_.bidUI)
            scene_.bidUI->InitBidSelectUI();
        else
            Log::Error("The deal is over but the table has no bid screen");
        return;
    }
    // The three piles vanish as the deck shrinks: the first once 16 cards are out, the second at
    // 31, the third at 46.
    if (totalcard_dist > 15) deckCard[0]->SetActive(false);
    if (totalcard_dist > 30) deckCard[1]->SetActive(false);
    if (totalcard_dist > 45) deckCard[2]->SetActive(false);

    auto& seats = scene_.inPlay.Seats();
    int next;
    SpadesCardCell* view;
    if (_first != kUserSeat) {
        const int s = _first;
        // A robot's dealt card is only a back with no record behind it. It flies to the seat and
        // is removed, and the robot's real card gets a view when it is played. backCardRef[0] is
        // the deck and seat s has entry s + 1.
        view = &MakeCard(*TempCardParent, nullptr, false);
        view->position = backCardRef[0];
        view->SetScale(0.8f);
        Tween::MoveLocal(*view, backCardRef[std::size_t(s + 1)], DealTiming::kDealtFlight).Ease(Ease::OutExpo);
        Tween::Scale(*view, TableLayout::kDealtRobotScale, DealTiming::kDealtFlight).Ease(Ease::OutExpo);
        view->card_Animator.SetTrigger("P" + std::to_string(s));
        SpadesCardCell* dying = view;
        view->Invoke(
            "remove", DealTiming::kDealtRemove, [dying] { dying->Destroy(); }, true);
        next = NextSeat(s);
    } else {
        SPADESCARD* card = seats[0].player_cards.at(std::size_t(card_no));
        view = &MakeCard(*UserCardParent, card, true);
        view->position = backCardRef[0];
        view->SetScale(0.8f);
        Tween::MoveLocal(*view, userCardRef[std::size_t(card_no)], DealTiming::kDealtFlight).Ease(Ease::OutExpo);
        Tween::Scale(*view, TableLayout::kHandCardScale, DealTiming::kDealtFlight).Ease(Ease::OutExpo);
        // card_Index counts the fan's slots from 1, while userCardRef counts from 0: the first
        // card dealt has index 1 and lies at userCardRef[0]. UserSeeCard subtracts the 1 again.
        card->card_Index = card_no + 1;
        view->card_Animator.SetTrigger("U" + std::to_string(card->card_Index));
        UserCards.push_back(view);
        ++card_no;
        next = 1;
    }
    ++totalcard_dist;
    _first = next;
    // The sound accompanies only the cards after which seat 0 or seat 3 comes next, so two of each
    // round of four and not every one.
    if (next == 0 || next == 3) view->PlayDealSound();
    root_->Invoke(
        "deal", DealTiming::kBetweenCards, [this] { CardDistributionToPlayer(); }, true);
}

// --- the user's cards face up

Routine SpadesDistributUI::UserSeeCard() {
    // Works on a copy because UserCards may change while the routine waits between cards. A view
    // that has left the list by then is skipped after the wait.
    const std::vector<SpadesCardCell*> views = UserCards;
    for (std::size_t k = 0; k < views.size(); ++k) {
        SpadesCardCell* view = views[k];
        // The slot's height, not the current one: the last dealt cards may still be flying.
        const int slot = view->_card ? view->_card->card_Index - 1 : int(k);
        view->cardinitY = userCardRef[std::size_t(std::clamp(slot, 0, 12))].y;
        co_await WaitSecondsRealtime(DealTiming::kTurnGap);
        if (std::find(UserCards.begin(), UserCards.end(), view) == UserCards.end()) continue;
        // The card is squeezed to zero width first, and the face is put on only then, so the
        // picture changes while nothing of the card can be seen. ShowCardWithImage widens it
        // again.
        Tween::Scale(*view, Vec2{0, TableLayout::kHandCardScale}, DealTiming::kTurnSqueeze)
            .Ease(Ease::OutExpo)
            .OnComplete([this, view] { ShowCardWithImage(*view); });
    }
}

void SpadesDistributUI::ShowCardWithImage(SpadesCardCell& view) {
    view.OpenCard();
    Tween::Scale(view, TableLayout::kHandCardScale, DealTiming::kTurnRestore).Ease(Ease::OutExpo);
}

// --- the turn loop

void SpadesDistributUI::TurnIndicatorObj(int seat) {
    for (int s = 0; s < kSeatCount; ++s) glowimages[std::size_t(s)]->SetActive(s == seat);
}

TableState SpadesDistributUI::CurrentState(int seatToPlay) const {
    return scene_.inPlay.StateFor(NormaliseSeat(seatToPlay));
}

void SpadesDistributUI::StartNextCardThrow(int seat, bool isWait) {
    // The trick is judged here, before any wait, so seatToPlay_ is already right while the routine
    // sleeps: -1 when four cards lie on the table, otherwise the seat with 4 turned into 0.
    seatToPlay_ = FourDeckCardList.size() >= 4 ? -1 : NormaliseSeat(seat);
    root_->StartRoutine(NextCardThrow(seat, isWait));
}

// Plays one step of the loop: gathers a full trick, lets a robot play, or opens the user's turn.
// isWait is true when the card just played broke spades, and then the step pauses for the badge
// first. The robot and gathering branches end early; what follows them is the user's turn.
Routine SpadesDistributUI::NextCardThrow(int seat, bool isWait) {
    isDistribution = false;
    if (isWait) co_await WaitSecondsRealtime(DealTiming::kAfterBreak);
    if (FourDeckCardList.size() >= 4) {
        TurnIndicatorObj(kNoSeat);
        // After a break the pause above has already been spent, so a fixed wait is used and no
        // number is drawn from the table's stream.
        const double wait = isWait ? DealTiming::kGatherAfterBreak
                                   : RandomReal(DealTiming::kGatherMin, DealTiming::kGatherMax, scene_.rng);
        co_await WaitSecondsRealtime(wait);
        DestroyFourDeckCardWithAnimation();
        co_return;
    }
    seat = NormaliseSeat(seat);
    if (seat != kUserSeat) {
        TurnIndicatorObj(seat);
        // The wait is drawn before BeginExpertDecision draws its seed. Swapping the two would give
        // both other values from the same stream.
        const double wait = RandomReal(DealTiming::kRobotMin, DealTiming::kRobotMax, scene_.rng);
        // The expert thinks through the wait before its card, not in the frame the card flies.
        if (ExpertTable()) BeginExpertDecision(seat);
        co_await WaitSecondsRealtime(wait);
        if (thinking_.Pending() && !thinking_.Ready()) {
            ++expertNotReady;
            // A slow machine: the card comes a little late rather than a frame stopping for it.
            // Without a wall clock the frame waits instead, so the clock never shows the delay.
            while (scene_.engine.WallClockPaced() && !thinking_.Ready()) {
                ++expertFramesLate;
                co_await NextFrame();
            }
        }
        RobotThrowCard(seat);
        co_return;
    }
    co_await WaitSecondsRealtime(DealTiming::kBeforeUserTurn);
    // The cards are marked playable or not before isMyTurn opens the turn, because a click looks
    // at interactable as soon as the turn is open.
    UpdateUserCards(false);
    TurnIndicatorObj(kUserSeat);
    scene_.gs.PlaySFX(SoundClip::kUserTurn);
    scene_.gs.Vibrate();
    scene_.playUI->isMyTurn = true;
    // The last card leaves no choice and is played at once. isMyTurn must be set by now, as
    // ThrowCard does nothing outside the user's turn.
    if (UserCards.size() == 1)
        UserCards.front()->ThrowCard();
    else
        scene_.playUI->ShowHandNotice(kYourTurnText);
}

// With isReset every card becomes playable and bright again, which is the look between turns.
// Without it the rules decide for each card, and a view without a card counts as not playable.
void SpadesDistributUI::UpdateUserCards(bool isReset) {
    const CardColor& colors = scene_.gs.card_colors;
    const TableState state = CurrentState(kUserSeat);
    for (SpadesCardCell* view : UserCards) {
        const bool spade = view->_card && view->_card->isSpade();
        bool playable = true;
        if (!isReset) playable = view->_card && IsPlayable(state, kUserSeat, *view->_card);
        view->interactable = playable;
        // A lifted card keeps its Selected look while it may be played.
        view->SetTint(!playable        ? colors.NormalDisable
                      : view->isCardUp ? colors.Selected
                      : spade          ? colors.Trump
                                       : colors.Normal);
    }
}

// Returns whether the next turn must wait for the badge. A card that breaks spades schedules the
// badge and makes no throw sound here.
bool SpadesDistributUI::AnnouncePlay(SpadesCardCell& view, const PlayReport& report) {
    if (report.brokeSpades) {
        root_->Invoke(
            "broke", DealTiming::kBadgeDelay, [this] { ShowBrokeAnimation(); }, true);
        return true;
    }
    view.PlayThrowSound();
    return false;
}

void SpadesDistributUI::PlayedCardMovements(SpadesCardCell& view, Vec2 to, bool user) {
    auto move = Tween::MoveLocal(view, to, DealTiming::kPlayedFlight).Ease(Ease::OutExpo);
    // Only the user's own card restores the look of the hand, and only when its flight has ended.
    if (user) move.OnComplete([this] { ChangeParent(); });
    SpadesCardCell* v = &view;
    Tween::Scale(view, DealTiming::kPlayedScale1, DealTiming::kPlayedShrink1).Ease(Ease::OutExpo).OnComplete([this, v] {
        OnScaleComplete(*v);
    });
}

// The rules get the last word: if inPlay.Play does not accept the card, no view is moved and no
// next turn starts. The cell has already closed the user's turn before it calls this.
void SpadesDistributUI::UserThrowCard(SpadesCardCell& view) {
    SPADESCARD* card = view._card;
    auto it = std::find(UserCards.begin(), UserCards.end(), &view);
    if (!card || it == UserCards.end() || FourDeckCardList.size() >= 4) {
        Log::Warning("A card that is not in the user's hand was thrown");
        return;
    }
    const PlayReport report = scene_.inPlay.Play(kUserSeat, *card);
    if (!report.played) {
        Log::Warning("The user's " + card->card_name + " may not be played now");
        return;
    }
    // The view must leave UserCards before RearrangeUserCards runs, since that cancels the tweens
    // of every card in the list and would stop this one's flight to the table.
    UserCards.erase(it);
    view.card_Animator.SetFloat("speed", -1);
    view.card_Animator.SetTrigger("U" + std::to_string(card->card_Index));
    view.rotation = 0;
    view.SetParent(*DeckcardParent, true);
    ShowPlayedCard(view, kUserSeat, report);
    RearrangeUserCards();
}

void SpadesDistributUI::ChangeParent() { UpdateUserCards(true); }

void SpadesDistributUI::OnScaleComplete(SpadesCardCell& view) {
    Tween::Scale(view, DealTiming::kPlayedScale2, DealTiming::kPlayedShrink2).Ease(Ease::OutExpo);
}

void SpadesDistributUI::RearrangeUserCards() {
    const int n = int(UserCards.size());
    // Centres the remaining cards on the 13 slots, whose middle is slot 6. Five cards start at
    // slot 4 and fill 4 to 8; four cards also start at 4 and fill 4 to 7, half a slot left of the
    // middle. Thirteen start at 0 and end at 12, so the index stays in range.
    const int first = n >= 12 ? 0 : n >= 10 ? 1 : n >= 8 ? 2 : n >= 6 ? 3 : n >= 4 ? 4 : n >= 2 ? 5 : 6;
    for (int i = 0; i < n; ++i) {
        SpadesCardCell& view = *UserCards[std::size_t(i)];
        Tween::CancelAll(view);  // a lift in progress would pull it back to the old place
        view.isCardUp = false;
        view.position = userCardRef[std::size_t(first + i)];
        // The resting height moves with the slot, because CardUp and CardDown lift from and sink
        // to cardinitY.
        view.cardinitY = view.position.y;
        view._card->card_Index = first + i + 1;
        view.onCompleteCardAnim();
    }
}

void SpadesDistributUI::RobotThrowCard(int seat) {
    const TableUserData& record = scene_.inPlay.Seats()[std::size_t(seat)];
    const TableState state = CurrentState(seat);
    SPADESCARD* card = ChooseRobotPlay(state, seat, record);
    const PlayReport report = card ? scene_.inPlay.Play(seat, *card) : PlayReport{};
    if (!report.played) {
        Log::Error("Robot seat " + std::to_string(seat) + " has no card to play");
        return;
    }
    SpadesCardCell& view = MakeCard(*TempCardParent, card, false);
    view.position = backCardRef[std::size_t(seat + 1)];
    view.SetScale(TableLayout::kDealtRobotScale);
    view.SetParent(*DeckcardParent, false);
    // The speed is set before the trigger because SetTrigger reads it at once. Backwards, "P1"
    // starts the card at -90 degrees and turns it to 0, while "P2" starts upright.
    view.card_Animator.SetFloat("speed", -1);
    view.card_Animator.SetTrigger("P" + std::to_string(seat));
    view.OpenCard();
    ShowPlayedCard(view, seat, report);
}

// Common end of a user's and a robot's play, called after inPlay.Play, so the trick already
// contains this card. The view joins _4DeckCardlist before the tints are set, so it can be marked
// as the winning one. seat + 1 may be 4, which the next turn reads as seat 0.
void SpadesDistributUI::ShowPlayedCard(SpadesCardCell& view, int seat, const PlayReport& report) {
    const bool isWait = AnnouncePlay(view, report);
    PlayedCardMovements(view, deckCardRef[std::size_t(seat)], seat == kUserSeat);
    _4DeckCardlist.push_back(&view);
    SetHighCardShadow();
    scene_.Moment("card");
    StartNextCardThrow(seat + 1, isWait);
}

bool SpadesDistributUI::ExpertTable() const { return scene_.gs.tableRobots == RobotKind::Expert; }

ScoreContext SpadesDistributUI::ScoreNow() const {
    const GS& gs = scene_.gs;
    ScoreContext score;
    score.minTrick = gs._tableInfo.min_trick;
    score.maxTrick = gs._tableInfo.max_trick;
    score.rules = scene_.inPlay.Rules();
    const auto& seats = scene_.inPlay.Seats();
    for (std::size_t s = 0; s < seats.size() && s < std::size_t(kSeatCount); ++s) {
        score.totalBags[s] = seats[s].handDetail.TotalBags;
        score.totalPoints[s] = seats[s].handDetail.TotalPoints;
    }
    // The user bids by judgement, and so do expert robots; the game's robots by their rules.
    for (int s = 0; s < kSeatCount; ++s)
        score.bidders[std::size_t(s)] = s == kUserSeat || ExpertTable() ? Bidder::Modelled : Bidder::RobotRules;
    return score;
}

// ChooseRobotPlay builds its question from the same parts, state, history and score. The two must
// stay alike, or the decision begun during the wait would not be found for the card it was meant
// for.
ExpertQuestion SpadesDistributUI::ExpertQuestionFor(int seat) const {
    seat = NormaliseSeat(seat);
    return ExpertQuestion::Card(SeatOnlyView::Of(CurrentState(seat), seat, History(), ScoreNow()));
}

// Call it once for each decision that is really begun: every call advances the table's stream and
// the count reported at the end.
uint64_t SpadesDistributUI::DecisionSeed(const ExpertQuestion& question) {
    // One draw from the table's stream per decision: the search's own draws then never
    // depend on when it runs.
    const uint64_t seed = scene_.rng.NextU64();
    ++expertDecisions;
    if (onExpertQuestion) onExpertQuestion(question, seed);
    return seed;
}

void SpadesDistributUI::BeginExpertDecision(int seat) {
    const ExpertQuestion question = ExpertQuestionFor(seat);
    thinking_.Begin(question, DecisionSeed(question));
}

SPADESCARD* SpadesDistributUI::ChooseRobotPlay(const TableState& state, int seat, const TableUserData& record) {
    if (!ExpertTable()) return ChooseRobotCard(state, seat, record, scene_.rng);
    const ExpertQuestion question = ExpertQuestion::Card(SeatOnlyView::Of(state, seat, History(), ScoreNow()));
    std::optional<int> c = thinking_.Take(question);
    // No decision begun for this turn (or one for a table that has since changed): here and now.
    if (!c) c = thinking_.DecideNow(question, DecisionSeed(question));
    return FindRecord(std::span<SPADESCARD* const>(record.player_cards), Card(*c));
}

ExpertQuestion SpadesDistributUI::ExpertBidQuestionFor(int seat) const {
    seat = NormaliseSeat(seat);
    return ExpertQuestion::Bid(SeatOnlyView::ForBid(scene_.inPlay.StateFor(seat), seat, History(), ScoreNow()));
}

void SpadesDistributUI::BeginExpertBid(int seat) {
    const ExpertQuestion question = ExpertBidQuestionFor(seat);
    thinking_.Begin(question, DecisionSeed(question));
}

// Takes the bid prepared by BeginExpertBid if it fits the present question, and otherwise decides
// on the spot with a new seed. Bids and cards share thinking_.
int SpadesDistributUI::ExpertBid(int seat) {
    const ExpertQuestion question = ExpertBidQuestionFor(seat);
    std::optional<int> bid = thinking_.Take(question);
    if (!bid) bid = thinking_.DecideNow(question, DecisionSeed(question));
    return *bid;
}

SPADESCARD* SpadesDistributUI::HintCard() {
    const auto& seats = scene_.inPlay.Seats();
    if (seats.empty()) return nullptr;
    // The hint draws from a copy, so asking for it does not change what the robots draw
    // afterwards. It also keeps its own expert, apart from thinking_.
    Random draws = scene_.rng;
    return RobotPlay(CurrentState(kUserSeat), kUserSeat, seats[std::size_t(kUserSeat)], draws, hintExpert_);
}

// The expert is created on first use and stays in the caller's pointer for later calls. It draws
// straight from the rng passed in, not from a seed as the robots' real decisions do.
SPADESCARD* SpadesDistributUI::RobotPlay(const TableState& state, int seat, const TableUserData& record, Random& rng,
                                         std::unique_ptr<ExpertRobot>& expert) {
    if (!ExpertTable()) return ChooseRobotCard(state, seat, record, rng);
    if (!expert) expert = std::make_unique<ExpertRobot>();
    const Card c = expert->ChooseCard(SeatOnlyView::Of(state, seat, scene_.inPlay.History(), ScoreNow()), rng);
    return FindRecord(std::span<SPADESCARD* const>(record.player_cards), c);
}

void SpadesDistributUI::SetHighCardShadow() {
    const SPADESCARD* winning = scene_.inPlay.WinningCard();
    // Cards are compared by record, not by value. All views are tinted anew because a new card can
    // take the lead from an earlier one.
    for (SpadesCardCell* view : _4DeckCardlist) view->SetTint(view->_card == winning ? kHighCardTint : "FFFFFFFF");
}

// --- broken spades

void SpadesDistributUI::ShowBrokeAnimation() {
    // Removing any earlier badge first keeps at most one on the table.
    DestroyspadeBroken();
    Image& badge = _brokeParent->Add<Image>("spadesBroken", "badge/spade");
    badge.size = {112, 112};
    badge.position = {0, 28};
    _spadeBrokeRef = NodeRef<Image>(&badge);
    badge.StartRoutine(ReposBrokePrefeb());
}

Routine SpadesDistributUI::ReposBrokePrefeb() {
    Image* badge = _spadeBrokeObj();
    if (!badge) co_return;
    badge->SetScale(DealTiming::kBadgeStartScale);
    const float s = DealTiming::kBadgeStartScale;
    Tween::Value(*badge, 0.0f, 2.0f, DealTiming::kBadgePunch, [badge, s](float v) {
        badge->SetScale(s + v);
    }).Ease(Ease::Punch);
    co_await WaitSecondsRealtime(DealTiming::kBadgePunch);
    Tween::MoveLocal(*badge, _brokenRef, DealTiming::kBadgeRest).Ease(Ease::OutExpo);
    Tween::Scale(*badge, 1.0f, DealTiming::kBadgeRest).Ease(Ease::OutExpo);
}

void SpadesDistributUI::DestroyspadeBroken() {
    if (Image* badge = _spadeBrokeObj()) badge->Destroy();
    _spadeBrokeRef.Reset();
}

// --- gathering a trick

void SpadesDistributUI::DestroyFourDeckCardWithAnimation() {
    // The winner is only read here; the trick stays in place until DestroyCards collects it. If
    // none is found the leader stands in, so the hand can still go on.
    int winner = scene_.inPlay.TrickWinner();
    if (winner < 0) {
        Log::Error("A trick without a winning card");
        winner = First_Turn;
    }
    // The winner leads once the hand gathers the trick (CollectTrick), after the flight.
    for (std::size_t k = 0; k < _4DeckCardlist.size(); ++k) {
        SpadesCardCell& view = *_4DeckCardlist[k];
        // The cards leave one after another in the order played: the first at once, the fourth
        // after three staggers.
        const double delay = DealTiming::kGatherStagger * double(k);
        Tween::MoveLocal(view, backCardRef[std::size_t(winner + 1)], DealTiming::kGatherFlight)
            .Ease(Ease::OutExpo)
            .Delay(delay);
        Tween::Scale(view, DealTiming::kGatherScale, DealTiming::kGatherShrink).Ease(Ease::OutExpo).Delay(delay);
    }
    root_->Invoke(
        "gather", DealTiming::kGatherRemove, [this] { DestroyCards(); }, true);
}

void SpadesDistributUI::DestroyCards() {
    for (SpadesCardCell* view : _4DeckCardlist) view->Destroy();
    // CollectTrick comes before the seat's text is shown and before the next turn starts, so both
    // see the finished trick counted and the table empty.
    int winner = scene_.inPlay.CollectTrick();
    if (winner < 0) {
        Log::Error("Gathering a trick that is not complete");
        winner = First_Turn;
    }
    auto& seats = scene_.inPlay.Seats();
    if (scene_.bidUI) scene_.bidUI->ShowBidAndHand(winner, seats[std::size_t(winner)]);
    _4DeckCardlist.clear();
    ++tricksPlayed;
    // Every seat has played one card to each trick, so the user's empty hand means the whole hand
    // is over. Until then a safe point is saved between tricks, before the winner's turn begins.
    if (!seats[0].player_cards.empty()) {
        scene_.CommitSafePoint();
        scene_.Moment("trick");
        StartNextCardThrow(winner, false);
        return;
    }
    scene_.Moment("trick");
    seatToPlay_ = -1;
    ++handsFinished;
    DestroyspadeBroken();
    // Exactly one side is told that the hand has ended: the score screen if there is one,
    // otherwise the callback if it is set.
    if (scene_.scoreUI)
        scene_.scoreUI->ScoreUpdate();
    else if (onHandOver)
        onHandOver();
}

}  // namespace spades
