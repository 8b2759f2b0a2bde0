#include "table/screens/SpadesBackToLobby.h"

#include "app/engine/Engine.h"
#include "app/engine/Popup.h"
#include "app/engine/Tween.h"
#include "player/GS.h"
#include "player/SettingUI.h"
#include "table/screens/SpadesAlertUI.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/TableScene.h"
#include "ui/Kit.h"

namespace spades {

using namespace kit;
using namespace kit::Palette;

SpadesBackToLobby* SpadesBackToLobby::Inst = nullptr;

SpadesBackToLobby::SpadesBackToLobby(TableScene& scene) : scene_(scene) {
    Inst = this;
    scene.menuUI = this;
    Build();
}

SpadesBackToLobby::~SpadesBackToLobby() {
    if (scene_.menuUI == this) scene_.menuUI = nullptr;
    if (Inst == this) Inst = nullptr;
}

void SpadesBackToLobby::Build() {
    // Kept for the whole scene: up while it is active. The back key closes it like its close.
    root = &scene_.popups.Add<Popup>("tableMenu", scene_.gs.engine.Modals(), [this] {
        onPlayingScreenButtonclick("close");
        return true;
    });
    root->fillParent = true;
    Image& dim = Panel(*root, "dim", "solid", {0, 0}, kCanvasSize, 0, kNight);
    dim.opacity = 0.7f;  // the bid panel's text must not read through
    dim.fillParent = true;
    dim.raycastTarget = true;

    Image& panel = Panel(*root, "popup", "panel/deep", {0, -10}, {460, 396}, 40);
    popup = &panel;
    Image& ribbon = Panel(panel, "ribbon", "panel/ribbon", {0, 198}, {380, 80}, 0);
    Label(ribbon, "title", "MENU", {0, 6}, 30, kInk, {.bold = true}).shadow.enabled = false;
    auto act = [this](const std::string& a) { onPlayingScreenButtonclick(a); };
    IconButton(panel, "close", "icon/close", "close", {196, 164}, 56, act);
    TextButton(panel, "settings", "button/gold", "settings", "SETTINGS", {0, 74}, {320, 76}, kButtonFont, act);
    TextButton(panel, "changeTable", "button/blue", "changeTable", "CHANGE TABLE", {0, -22}, {320, 76}, kButtonFont,
               act);
    TextButton(panel, "back", "button/red", "back", "LEAVE TABLE", {0, -118}, {320, 76}, kButtonFont, act);
    root->SetActive(false);
}

void SpadesBackToLobby::Show(bool isShow) {
    if (isShow) {
        root->SetActive(true);
        popup->SetScale(0);
    }
    // When closing, root stays active until the tween completes, or the shrinking panel would
    // vanish at once. When opening, root is activated and the scale set to 0 first, so the panel
    // grows from nothing.
    Tween::Scale(*popup, isShow ? 1.0f : 0.0f, MenuTiming::kPopup).Ease(Ease::OutExpo).OnComplete([this, isShow] {
        root->SetActive(isShow);
    });
}

void SpadesBackToLobby::onPlayingScreenButtonclick(const std::string& str) {
    scene_.gs.PlaySFX(SoundClip::kClick);
    if (str == "settings") {
        // Over the menu, which stays open beneath it.
        if (!scene_.gs.engine.Modals().Find<SettingUI>()) SettingUI::Open(scene_.gs, scene_.popups);
    } else if (str == "changeTable") {
        ChangeTable();
    } else if (str == "back") {
        // The menu gives way to the question: "Stay" returns to the table, not to the menu.
        Show(false);
        SpadesAlertUI::OpenLeaveConfirmation(scene_.gs, scene_.popups, kMenuLeaveMessage);
    } else if (str == "close") {
        Show(false);
    }
}

void SpadesBackToLobby::ChangeTable() {
    GS& gs = scene_.gs;
    const int count = int(gs.TableSprites.size());
    if (count <= 0) return;
    // A stored index out of range counts as the first cloth.
    const int current = gs.TableIndex >= 0 && gs.TableIndex < count ? gs.TableIndex : 0;
    gs.TableIndex = (current + 1) % count;
    if (scene_.playUI) scene_.playUI->ShowTableCloth();
}

}  // namespace spades
