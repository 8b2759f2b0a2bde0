#include "table/screens/SpadesCardCell.h"

#include "app/engine/Tween.h"
#include "app/platform/Media.h"
#include "app/platform/PrefsStore.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "player/GS.h"
#include "table/screens/SpadesDistributUI.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/TableScene.h"
#include "ui/Kit.h"

namespace spades {

void CardAnimator::SetTrigger(const std::string& trigger) {
    const bool backwards = floats.count("speed") && floats["speed"] < 0;
    float angle = 0;  // the card's lie at the far end of the movement
    if (!trigger.empty() && trigger[0] == 'P' && trigger.size() > 1) {
        const int seat = trigger[1] - '0';
        angle = seat == 1 ? -90.0f : seat == 3 ? 90.0f : seat == 2 ? 180.0f : 0.0f;
    }
    if (backwards) {
        view_.rotation = angle == 180.0f ? 0.0f : angle;
        Tween::Rotate(view_, 0, CardCellTiming::kTurnThrow);
    } else {
        Tween::Rotate(view_, angle == 180.0f ? 0.0f : angle, CardCellTiming::kTurnDeal);
    }
}

SpadesCardCell::SpadesCardCell(TableScene& scene, SPADESCARD* card, bool clickable)
    : Button("card", "card/back"), _card(card), isAbleToclick(clickable), scene_(scene) {
    size = {150, 210};
    // The table's own tints say what may be played; no extra dimming on top.
    disabledTint = kit::Palette::kWhite;
    pressedScale = 1.0f;
    onPointerEnter = [this](const PointerEvent& e) { OnPointerEnter(e); };
    onClick = [this](const PointerEvent& e) { OnPointerClick(e); };
    // Begin and drag do nothing; handling them makes the card a drag source.
    onBeginDrag = [](const PointerEvent&) {};
    onDrag = [](const PointerEvent&) {};
    onEndDrag = [this](const PointerEvent& e) { OnEndDrag(e); };
    onEnable = [this] { Subscribe(); };
    onDisable = [this] { Unsubscribe(); };
    Subscribe();
}

SpadesCardCell::~SpadesCardCell() { Unsubscribe(); }

void SpadesCardCell::Subscribe() {
    if (subscription_.Active()) return;
    subscription_ = scene_.gs.OnCardTap.Subscribe([this](const std::string& name) { OncardTap(name); });
}

void SpadesCardCell::Unsubscribe() { subscription_.Reset(); }

std::string SpadesCardCell::getCardName() const {
    if (!_card) return {};
    switch (_card->card_value) {
        case 11: return "J";
        case 12: return "Q";
        case 13: return "K";
        case 14: return "A";
        default: return std::to_string(_card->card_value);
    }
}

void SpadesCardCell::OpenCard() {
    if (!_card || _card->isBlank()) {
        Log::Warning("OpenCard without a card");
        return;
    }
    // The face picture carries the suit and both rank corners in the suit's text colour.
    sprite = kit::CardSprite(_card->card_name);
    faceUp = true;
}

void SpadesCardCell::SetTint(const std::string& hex) { color = HexToColor(hex); }

void SpadesCardCell::PlayDealSound() { scene_.gs.PlayCardSFX(SoundClip::kDeal); }

void SpadesCardCell::PlayThrowSound() { scene_.gs.PlayCardSFX(SoundClip::kCardThrow); }

void SpadesCardCell::OncardTap(const std::string& name) {
    if (!_card) return;
    if (name == _card->card_name) {
        if (isCardUp)
            CardDown();
        else
            CardUp();
        isCardUp = !isCardUp;
    } else if (isCardUp) {
        isCardUp = false;
        CardDown();
    }
}

void SpadesCardCell::CardUp() {
    SetTint(scene_.gs.card_colors.Selected);
    Tween::Value(*this, cardinitY, cardinitY + cardUpFactor, CardCellTiming::kLift,
                 [this](float v) { updateCardPosition(v); })
        .Ease(Ease::OutExpo)
        .Key("lift")
        .OnComplete([this] { onCompleteCardAnim(); });
}

void SpadesCardCell::CardDown() {
    Tween::Value(*this, cardinitY + cardUpFactor, cardinitY, CardCellTiming::kLift,
                 [this](float v) { updateCardPosition(v); })
        .Ease(Ease::InExpo)
        .Key("lift")
        .OnComplete([this] { onCompleteCardAnim(); });
}

void SpadesCardCell::updateCardPosition(float value) { position = {position.x, value}; }

void SpadesCardCell::onCompleteCardAnim() {
    if (isCardUp) return;
    const CardColor& colors = scene_.gs.card_colors;
    SetTint(colors.Normal);
    if (!interactable)
        SetTint(colors.NormalDisable);
    else if (_card && _card->isSpade())
        SetTint(colors.Trump);
}

namespace {
bool UsersTurn(const TableScene& scene) { return scene.playUI && scene.playUI->isMyTurn; }
}  // namespace

void SpadesCardCell::OnPointerEnter(const PointerEvent&) {
    if (!isAbleToclick) return;
    if (scene_.distributUI && scene_.distributUI->isDistribution) return;
    liftedAtPress_ = isCardUp;
    // In the user's turn a lifted card that may be played stays up: this press's click plays it.
    if (isCardUp && interactable && UsersTurn(scene_)) return;
    scene_.gs.CardTap(_card ? _card->card_name : std::string());
}

void SpadesCardCell::OnPointerClick(const PointerEvent& e) {
    if (!isAbleToclick || !UsersTurn(scene_)) return;
    if (!interactable) {
        RefuseCard();
        return;
    }
    if (liftedAtPress_ || e.pressTime - lastTimeClick < CardCellTiming::kDoubleTap) {
        ThrowCard();
    } else {
        // The press lifted it, and it stays lifted so the player sees the choice.
        ShowPlayHint();
        ++scene_.gs._Count;
    }
    lastTimeClick = e.pressTime;
}

void SpadesCardCell::RefuseCard() {
    // Lowered again, with the rule that keeps it in the hand.
    scene_.gs.CardTap(std::string());
    if (!_card || !scene_.playUI) return;
    const TableState state = scene_.inPlay.StateFor(0);
    if (const char* why = WhyNotPlayable(state, 0, CardOf(*_card))) scene_.playUI->ShowHandNotice(why);
}

void SpadesCardCell::ShowPlayHint() {
    PrefsStore& prefs = scene_.gs.prefs;
    const int shown = prefs.GetInt(kShowCountKey, 0);
    const int draw = RandomRange(0, 9, scene_.look);
    if (draw <= CardCellTiming::kHintChance && shown <= CardCellTiming::kHintMaxShown &&
        scene_.gs._Count >= CardCellTiming::kHintMinTaps) {
        prefs.SetInt(kShowCountKey, shown + 1);
        // Above the hand, where the eyes are, rather than a toast over the cards.
        if (scene_.playUI) scene_.playUI->ShowHandNotice(kPlayHintText, true);
        prefs.Save();
    }
}

void SpadesCardCell::OnEndDrag(const PointerEvent&) {
    if (!isAbleToclick || !UsersTurn(scene_)) return;
    if (!interactable) {
        RefuseCard();
        return;
    }
    ThrowCard();
}

void SpadesCardCell::ThrowCard() {
    // Only the user's open turn may play a card; anything else (a second tap in the same
    // frame, a stale gesture) finds the turn closed and does nothing.
    if (!UsersTurn(scene_) || !scene_.distributUI) return;
    Tween::CancelAll(*this);
    isAbleToclick = false;
    scene_.gs._Count = 0;
    scene_.playUI->isMyTurn = false;
    scene_.playUI->EndTurnNotice();
    isCardUp = false;
    onCompleteCardAnim();
    scene_.distributUI->UserThrowCard(*this);
}

}  // namespace spades
