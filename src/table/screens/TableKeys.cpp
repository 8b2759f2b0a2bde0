#include "table/screens/TableKeys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "player/GS.h"
#include "player/LevelManager.h"
#include "player/LevelQuestGS.h"
#include "player/LevelUpPopup.h"
#include "rules/TableRecords.h"
#include "table/screens/SpadesBidSelectUI.h"
#include "table/screens/SpadesCardCell.h"
#include "table/screens/SpadesDistributUI.h"
#include "table/screens/SpadesInfoPopup.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/SpadesScoreUI.h"
#include "table/screens/SpadesWinUI.h"
#include "table/screens/TableScene.h"
#include "ui/Kit.h"

namespace spades {

TableKeys* TableKeys::Inst = nullptr;

namespace {
constexpr Vec2 kMarkerSize{44, 8};
constexpr float kMarkerGap = 10;           // above the button's top edge
constexpr float kOutlineMargin = 10;       // card/highlight reaches this far past the card
constexpr double kLastTrickSeconds = 3.0;  // real time the last trick stays up
constexpr Vec2 kLastTrickCard{75, 105};    // half a card
// Where each seat's card lies on the panel: the user below, then left, top, right.
constexpr std::array<Vec2, kSeatCount> kLastTrickSpots = {Vec2{0, -70}, Vec2{-90, 0}, Vec2{0, 70}, Vec2{90, 0}};
constexpr Vec2 kLastTrickButtonAt{585, -150}, kHintButtonAt{585, -225};
// After a typed 1, how long a second digit may follow to make 10 to 13 (real time).
constexpr double kSecondDigitSeconds = 0.9;

std::vector<SpadesCardCell*> PlayableCards(const TableScene& scene) {
    std::vector<SpadesCardCell*> out;
    if (!scene.distributUI || !scene.playUI || !scene.playUI->isMyTurn) return out;
    for (SpadesCardCell* v : scene.distributUI->UserCards)
        if (v && v->interactable && v->isAbleToclick && v->IsShown()) out.push_back(v);
    // Left to right as the fan shows them.
    std::sort(out.begin(), out.end(),
              [](const SpadesCardCell* a, const SpadesCardCell* b) { return a->position.x < b->position.x; });
    return out;
}
}  // namespace

TableKeys::TableKeys(TableScene& scene) : scene_(scene) {
    Inst = this;
    scene.tableKeys = this;
    root_ = &scene.overlay.Add<Node>("tableKeys");
    root_->fillParent = true;
    marker = &kit::Panel(*root_, "keyFocus", "solid", {}, kMarkerSize, 0, kit::Palette::kGold);
    marker->SetActive(false);
    // Around the whole focused card, above the fan: over overlapping cards it still shows which one.
    cardOutline = &kit::Picture(*root_, "keyFocusCard", "card/highlight", {}, {});
    cardOutline->SetActive(false);
    Image& rim = kit::Panel(*cardOutline, "rim", "panel/frame", {}, {}, 40, kit::Palette::kGold);
    rim.fillParent = true;  // a crisp gold line on the card's edge inside the soft glow
    const kit::ActionHandler act = [this](const std::string& a) {
        scene_.gs.PlaySFX(SoundClip::kClick);
        if (a == "lasttrick")
            LastTrickShown() ? HideLastTrick() : (void)ShowLastTrick();
        else if (a == "hint")
            Hint();
    };
    // On the table's layer, beside the fan, under every popup.
    lastTrickButton = &kit::TextButton(scene.background, "lastTrick", "button/blue", "lasttrick", "LAST",
                                       kLastTrickButtonAt, {104, 56}, 22, act);
    hintButton =
        &kit::TextButton(scene.background, "hint", "button/gold", "hint", "HINT", kHintButtonAt, {104, 56}, 22, act);
    BuildLastTrick();
    root_->EveryFrame([this](float) {
        for (const KeyPress& press : scene_.gs.engine.Input().KeysThisFrame()) OnKey(press);
        ShowMarker();
        lastTrickButton->interactable = scene_.inPlay.LastTrick().has_value();
        SpadesBidSelectUI* bid = scene_.bidUI;
        hintButton->interactable = (bid && bid->SelectionPanelOpen()) || !PlayableCards(scene_).empty();
    });
}

TableKeys::~TableKeys() {
    if (scene_.tableKeys == this) scene_.tableKeys = nullptr;
    if (Inst == this) Inst = nullptr;
}

// Returns true only if the handler ran. A null, disabled, hidden or handlerless button gives
// false, so callers can pass a button without checking it first.
bool TableKeys::Press(Button* b) {
    if (!b || !b->interactable || !b->IsShown() || !b->onAction) return false;
    auto act = b->onAction;  // the handler may close the panel that holds it
    act(b->action);
    return true;
}

bool TableKeys::OnKey(const KeyPress& press) {
    // A popup over the table (settings, an alert, a level-up, a video) takes the keys as it
    // takes the pointer: only its own Enter reaches it.
    if (scene_.gs.engine.Modals().AnyUp()) return press.key == Key::Enter && DialogKey();
    // The last trick and the hint come before the busy check below, so they can be asked for while
    // the table is animating. For a card, Hint tests touchEnable itself.
    if (press.key == Key::Char && press.ch == 'l') {
        if (LastTrickShown()) {
            HideLastTrick();
            return true;
        }
        return ShowLastTrick();
    }
    // An Enter that no dialog takes falls through and may place the focused bid or throw the
    // focused card.
    if (press.key == Key::Enter && DialogKey()) return true;
    if (press.key == Key::Char && press.ch == 'h' && !press.control) return Hint();
    // Read touchEnable by its use: true blocks the table's keys.
    if (scene_.gs.touchEnable) return false;  // the table is busy, as for a tap
    return BidKey(press) || HandKey(press);
}

bool TableKeys::DialogKey() {
    // The topmost first: a level-up, the Quick introduction, the result, the scorecard. An
    // alert's way on is its popup's Enter button (ModalStack::Enter), pressed before this.
    if (LevelUpPopup* up = scene_.gs.engine.Modals().Find<LevelUpPopup>()) {
        if (up->msgCanvas && up->msgCanvas->WorldOpacity() >= 1) return Press(up->collectButton);
        return false;
    }
    if (SpadesInfoPopup* info = scene_.infoPopup;
        info && info->root->ActiveInHierarchy() && info->popup->scale.x >= 1.0f)
        return Press(info->closeButton);
    if (SpadesWinUI* result = scene_.winUI; result && result->IsOpen()) {
        if (result->IsLeaving() || result->_UI->opacity < 1 ||
            (RunLevels(scene_.gs) && RunLevels(scene_.gs)->isLevelUp))
            return false;
        // Play again is the main button; without the boot, back to the lobby.
        const bool canPlayAgain = scene_.gs.myProfile.myInfo.chip >= scene_.gs._tableInfo.boot_amount;
        return Press(canPlayAgain ? result->continueBtn : result->exitBtn);
    }
    if (SpadesScoreUI* score = scene_.scoreUI) return Press(score->ContinueButton());
    return false;
}

SpadesCardCell* TableKeys::FocusedCard() const {
    const std::vector<SpadesCardCell*> cards = PlayableCards(scene_);
    auto* focused = static_cast<SpadesCardCell*>(focusCard_.Get());
    return std::find(cards.begin(), cards.end(), focused) != cards.end() ? focused : nullptr;
}

void TableKeys::MoveCardFocus(int step) {
    const std::vector<SpadesCardCell*> cards = PlayableCards(scene_);
    if (cards.empty()) return;
    auto it = std::find(cards.begin(), cards.end(), FocusedCard());
    int i = it == cards.end() ? (step > 0 ? -1 : int(cards.size())) : int(it - cards.begin());
    i = std::clamp(i + step, 0, int(cards.size()) - 1);
    focusCard_ = NodeRef<>(cards[std::size_t(i)]);
}

bool TableKeys::HandKey(const KeyPress& press) {
    if (PlayableCards(scene_).empty()) return false;
    switch (press.key) {
        case Key::Left: MoveCardFocus(-1); return true;
        case Key::Right: MoveCardFocus(+1); return true;
        case Key::Up: {
            if (!FocusedCard()) MoveCardFocus(+1);
            SpadesCardCell* card = FocusedCard();
            if (!card || !card->_card || card->isCardUp) return false;
            scene_.gs.CardTap(card->_card ? card->_card->card_name : std::string());
            return true;
        }
        case Key::Enter:
        case Key::Space: {
            SpadesCardCell* card = FocusedCard();
            if (!card) return false;
            focusCard_.Reset();
            card->ThrowCard();
            return true;
        }
        default: return false;
    }
}

void TableKeys::MoveBidFocus(int step) {
    SpadesBidSelectUI* bid = scene_.bidUI;
    std::vector<int> enabled;
    for (int v = 0; v < kBidButtonCount; ++v)
        if (bid->bidButtons[std::size_t(v)]->interactable) enabled.push_back(v);
    if (enabled.empty()) return;
    auto it = std::find(enabled.begin(), enabled.end(), focusBid_);
    int i = it == enabled.end() ? (step > 0 ? -1 : int(enabled.size())) : int(it - enabled.begin());
    i = std::clamp(i + step, 0, int(enabled.size()) - 1);
    focusBid_ = enabled[std::size_t(i)];
}

bool TableKeys::BidKey(const KeyPress& press) {
    SpadesBidSelectUI* bid = scene_.bidUI;
    if (!bid) return false;
    if (bid->OptionPanelOpen()) {
        if (press.key != Key::Char) return press.key == Key::Enter ? Press(bid->seeButton) : false;
        if (press.ch == 's') return Press(bid->seeButton);
        if (press.ch == 'b') return Press(bid->blindNilButton);
        return false;
    }
    if (!bid->SelectionPanelOpen()) {
        focusBid_ = -1;
        return false;
    }
    switch (press.key) {
        case Key::Left: MoveBidFocus(-1); return true;
        case Key::Right: MoveBidFocus(+1); return true;
        case Key::Enter:
        case Key::Space: {
            if (focusBid_ < 0) return false;
            const int v = focusBid_;
            focusBid_ = -1;
            pendingTen_ = false;
            root_->CancelInvoke("secondDigit");
            return Press(bid->bidButtons[std::size_t(v)]);
        }
        case Key::Char:
            if (press.ch >= '0' && press.ch <= '9') return BidDigit(press.ch - '0');
            if (press.ch == 'n') return Press(bid->bidButtons[0]);
            return false;
        default: return false;
    }
}

bool TableKeys::BidDigit(int digit) {
    SpadesBidSelectUI* bid = scene_.bidUI;
    auto enabled = [bid](int v) {
        return v >= 0 && v < kBidButtonCount && bid->bidButtons[std::size_t(v)]->interactable;
    };
    if (pendingTen_) {
        pendingTen_ = false;
        root_->CancelInvoke("secondDigit");
        if (digit <= kMaxBid - 10) {
            // 10 to 13; one the table does not allow now bids nothing rather than a wrong bid.
            focusBid_ = -1;
            return enabled(10 + digit) && Press(bid->bidButtons[std::size_t(10 + digit)]);
        }
    }
    // A 1 may begin 10 to 13: it waits, focused, for a second digit, then bids 1 on its own
    // (Enter bids it at once). It always waits, so typing means the same on every hand.
    if (digit == 1) {
        focusBid_ = enabled(1) ? 1 : -1;
        pendingTen_ = true;
        root_->Invoke(
            "secondDigit", kSecondDigitSeconds,
            [this] {
                pendingTen_ = false;
                SpadesBidSelectUI* b = scene_.bidUI;
                if (focusBid_ == 1 && b && b->SelectionPanelOpen()) {
                    focusBid_ = -1;
                    Press(b->bidButtons[1]);
                }
            },
            true);
        return true;
    }
    if (!enabled(digit)) return false;
    focusBid_ = -1;
    return Press(bid->bidButtons[std::size_t(digit)]);
}

void TableKeys::BuildLastTrick() {
    Image& panel = kit::Panel(*root_, "lastTrick", "panel/deep", {0, 40}, {360, 420}, 30);
    panel.raycastTarget = true;
    lastTrick_ = &panel;
    kit::Label(panel, "title", "LAST TRICK", {0, 180}, 26, kit::Palette::kGold, {.bold = true});
    for (int s = 0; s < kSeatCount; ++s)
        kit::Picture(panel, "card" + std::to_string(s), "card/back", kLastTrickSpots[std::size_t(s)], kLastTrickCard);
    kit::Label(panel, "taker", "", {0, -175}, 22, kit::Palette::kCream, {.bold = true});
    panel.SetActive(false);
}

bool TableKeys::ShowLastTrick() {
    const std::optional<CompletedTrick>& last = scene_.inPlay.LastTrick();
    if (!last) return false;
    for (int s = 0; s < kSeatCount; ++s) {
        auto* card = static_cast<Image*>(lastTrick_->Find("card" + std::to_string(s)));
        const SPADESCARD* c = last->bySeat[std::size_t(s)];
        card->SetActive(c != nullptr);
        if (c) card->sprite = kit::CardSprite(c->card_name);
        // The taker's card stands out, as the trick's winning tint does.
        card->color = s == last->winner ? kit::Palette::kWhite : kit::WithAlpha(kit::Palette::kWhite, 0.75f);
    }
    std::string taker = "Seat " + std::to_string(last->winner + 1);
    if (scene_.playUI && last->winner >= 0) taker = scene_.playUI->player_name[std::size_t(last->winner)]->text;
    static_cast<Text*>(lastTrick_->Find("taker"))->text = "Taken by " + taker;
    lastTrick_->SetActive(true);
    root_->Invoke(
        "hideLastTrick", kLastTrickSeconds, [this] { HideLastTrick(); }, true);
    return true;
}

void TableKeys::HideLastTrick() {
    // Without cancelling, a panel closed after 1 second and reopened at 2 would be shut by the old
    // timer at 3, after a single second.
    root_->CancelInvoke("hideLastTrick");
    lastTrick_->SetActive(false);
}

bool TableKeys::Hint() {
    SpadesBidSelectUI* bid = scene_.bidUI;
    if (bid && bid->SelectionPanelOpen()) {
        const int want = bid->HintBid();
        int best = -1;
        for (int v = 0; v < kBidButtonCount; ++v)
            if (bid->bidButtons[std::size_t(v)]->interactable &&
                (best < 0 || std::abs(v - want) < std::abs(best - want)))
                best = v;
        focusBid_ = best;
        return best >= 0;
    }
    SpadesDistributUI* d = scene_.distributUI;
    SpadesPlayUI* play = scene_.playUI;
    if (!d || !play || !play->isMyTurn || scene_.gs.touchEnable) return false;
    // The table's own robots answer, standard or expert, without touching the game's draws.
    SPADESCARD* card = d->HintCard();
    auto it =
        std::find_if(d->UserCards.begin(), d->UserCards.end(), [card](SpadesCardCell* v) { return v->_card == card; });
    if (!card || it == d->UserCards.end()) return false;
    focusCard_ = NodeRef<>(*it);
    if (!(*it)->isCardUp) scene_.gs.CardTap(card->card_name);
    return true;
}

void TableKeys::ShowMarker() {
    const Node* target = nullptr;
    const Node* card = nullptr;
    SpadesBidSelectUI* bid = scene_.bidUI;
    if (bid && bid->SelectionPanelOpen() && focusBid_ >= 0)
        target = bid->bidButtons[std::size_t(focusBid_)];
    else
        card = FocusedCard();
    marker->SetActive(target != nullptr);
    cardOutline->SetActive(card != nullptr);
    if (target) {
        const Vec2 top = target->LocalToWorld({0, target->size.y * 0.5f + kMarkerGap});
        marker->position = root_->WorldToLocal(top);
    }
    if (card) {
        // The card's corners as drawn (a lifted or scaled card too), plus the outline's margin.
        const Vec2 low = root_->WorldToLocal(card->LocalToWorld(card->size * -0.5f));
        const Vec2 high = root_->WorldToLocal(card->LocalToWorld(card->size * 0.5f));
        cardOutline->position = (low + high) * 0.5f;
        cardOutline->size = {std::fabs(high.x - low.x) + 2 * kOutlineMargin,
                             std::fabs(high.y - low.y) + 2 * kOutlineMargin};
    }
}

}  // namespace spades
