/*
 * Builds a modal introduction panel once, hidden, and reuses it for as long as the scene keeps it.
 * Show animates the panel's scale, and OnMoveEnd finishes the move: the full-canvas root stays
 * active after opening and is switched off after closing. The first close while
 * gs.isQuickFirstTime is set also starts the game, so play waits until the panel has shrunk away.
 * The OK button and the back key both end up in OnButtonClick.
 */
#include "table/screens/SpadesInfoPopup.h"

#include "app/engine/Engine.h"
#include "app/engine/Popup.h"
#include "app/engine/Text.h"
#include "app/engine/Tween.h"
#include "player/GS.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/TableScene.h"
#include "ui/Kit.h"

namespace spades {

SpadesInfoPopup* SpadesInfoPopup::Inst = nullptr;

namespace {
constexpr const char* kQuickTitle = "QUICK SPADES";
constexpr const char* kQuickLines[] = {
    "One hand decides the game.",
    "Bid your tricks, then play all thirteen.",
    "Follow suit when you can; spades are trumps.",
    "The side with the better score takes the whole pot.",
};
}  // namespace

SpadesInfoPopup::SpadesInfoPopup(TableScene& scene) : scene_(scene) {
    Inst = this;
    scene.infoPopup = this;
    // Kept for the whole scene: it counts as up while it is active. The back key closes it
    // like OK, once it has grown.
    root = &scene.popups.Add<Popup>("quickInfo", scene.gs.engine.Modals(), [this] {
        // The key is consumed either way: while the scale is under 1 the press closes nothing, but
        // it does not reach the table either.
        if (popup->scale.x >= 1.0f) OnButtonClick("close");
        return true;
    });
    root->fillParent = true;
    Image& dim = root->Add<Image>("dim", "solid");
    dim.fillParent = true;
    dim.color = kit::WithAlpha(kit::Palette::kBlack, 0.6f);
    dim.raycastTarget = true;  // the table behind does not take touches

    Image& panel = root->Add<Image>("popup", "panel/light");
    panel.size = {720, 430};
    panel.sliced = true;
    panel.sliceBorder = 40;
    popup = &panel;
    Image& ribbon = panel.Add<Image>("ribbon", "panel/ribbon");
    ribbon.size = {460, 84};
    ribbon.sliced = true;
    ribbon.sliceBorder = 96;
    ribbon.position = {0, 205};
    Text& title = ribbon.Add<Text>("title", kQuickTitle, 30);
    title.bold = true;
    title.position = {0, 4};
    title.color = kit::Palette::kInfoTitle;
    // The four lines land at y 95, 37, -21 and -79, above the OK button, whose top edge is at
    // -124.
    float y = 95;
    for (const char* line : kQuickLines) {
        Text& t = panel.Add<Text>("line", line, 24);
        t.position = {0, y};
        t.color = kit::Palette::kInfoText;
        t.wrapWidth = 640;
        y -= 58;
    }
    Button& close = panel.Add<Button>("close", "button/green", "close");
    close.size = {220, 72};
    close.sliced = true;
    close.sliceBorder = 36;
    close.position = {0, -160};
    Text& label = close.Add<Text>("label", "OK", 30);
    label.bold = true;
    label.position = {0, 3};
    close.onAction = [this](const std::string& action) { OnButtonClick(action); };
    closeButton = &close;
    root->SetActive(false);
}

SpadesInfoPopup::~SpadesInfoPopup() {
    // Cleared only while they still point here, so a popup registered later keeps its place.
    if (scene_.infoPopup == this) scene_.infoPopup = nullptr;
    if (Inst == this) Inst = nullptr;
}

void SpadesInfoPopup::Show(bool isShow) {
    if (isShow) {
        root->SetActive(true);
        // The panel is built at full size, so without this reset the first opening would have
        // nothing to grow from.
        popup->SetScale(0);
        Tween::Scale(*popup, 1.0f, InfoTiming::kMove).Ease(Ease::OutExpo).OnComplete([this] { OnMoveEnd(true); });
    } else {
        Tween::Scale(*popup, 0.0f, InfoTiming::kMove).Ease(Ease::OutExpo).OnComplete([this] { OnMoveEnd(false); });
    }
}

void SpadesInfoPopup::OnMoveEnd(bool isShow) {
    GS& gs = scene_.gs;
    if (!isShow && gs.isQuickFirstTime) {
        // Cleared before GameStart, so opening the panel again from the info button and closing it
        // does not start another game.
        gs.isQuickFirstTime = false;
        if (scene_.playUI) scene_.playUI->GameStart();
    }
    root->SetActive(isShow);
}

void SpadesInfoPopup::OnButtonClick(const std::string& action) {
    if (action != "close") return;
    scene_.gs.PlaySFX(SoundClip::kClick);
    Show(false);
}

}  // namespace spades
