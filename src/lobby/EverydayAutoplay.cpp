#include "lobby/EverydayAutoplay.h"

#include <optional>

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Tween.h"
#include "core/Log.h"
#include "lobby/DashboardUI.h"
#include "lobby/PrivateUI.h"
#include "lobby/RateUs.h"
#include "player/GS.h"
#include "player/HelpUI.h"
#include "player/SettingUI.h"
#include "player/WebViewUI.h"
#include "table/screens/Autoplay.h"
#include "table/screens/SpadesAlertUI.h"

namespace spades {

namespace {

// The variant --private asked for, pressed once.
std::optional<Varient>& WantedVariant() {
    static std::optional<Varient> wanted;
    return wanted;
}

bool TapIfReady(Node* n) {
    const Button* b = dynamic_cast<const Button*>(n);
    if (!n || !n->IsShown() || n->WorldOpacity() < 0.99f || (b && !b->interactable) || n->scale.x < 1) return false;
    Autoplay::Tap(*n);
    return true;
}

// The screen on top among the everyday ones.
Node* OpenScreen() {
    if (PrivateUI::Inst) return PrivateUI::Inst;
    if (SettingUI::Inst) return SettingUI::Inst;
    if (WebViewUI::Inst) return WebViewUI::Inst;
    if (HelpUI::Inst) return HelpUI::Inst;
    return RateUs::Inst;
}

// An alert drawn over the open screen (one opened beneath it waits until the screen is gone).
bool CoveredByAlert() {
    SpadesAlertUI* alert = SpadesAlertUI::Newest();
    Node* screen = OpenScreen();
    if (!alert || !screen) return false;
    return alert->Parent() != screen->Parent() || alert->SiblingIndex() > screen->SiblingIndex();
}

bool Step(GS& gs) {
    if (gs.engine.Input().IsDown()) return false;
    if (CoveredByAlert()) return false;  // the alert goes first; its own step answers it
    if (PrivateUI* p = PrivateUI::Inst) {
        std::optional<Varient>& wanted = WantedVariant();
        if (!p->Ready()) {
            if (p->closing()) wanted.reset();  // the press took: the table is loading
            return false;
        }
        // Pressed again until it takes (a press that met something else changes nothing).
        return TapIfReady(wanted ? p->VariantButton(*wanted) : p->closeButton);
    }
    if (SettingUI* s = SettingUI::Inst)
        return !s->closing() && !Tween::IsTweening(*s->popup) && TapIfReady(s->closeButton);
    if (WebViewUI* w = WebViewUI::Inst) return !w->closing() && !Tween::IsTweening(*w->closeBtn) && TapIfReady(w->closeBtn);
    if (HelpUI* h = HelpUI::Inst) return !h->isAnim && TapIfReady(h->closeButton);
    if (RateUs* r = RateUs::Inst) return !r->closing() && !Tween::IsTweening(*r->_blurBG) && TapIfReady(r->closeButton);
    return false;
}

}  // namespace

void RegisterEverydayAutoplay(GS& gs) {
    WantedVariant().reset();
    GS* g = &gs;
    Autoplay::Register(gs.node(), [g] { return Step(*g); });
}

bool OpenPrivateTableWith(const PrivateChoice& choice) {
    DashboardUI* lobby = DashboardUI::Inst;
    if (!lobby) {
        Log::Warning("--private: the lobby is not up");
        return false;
    }
    lobby->OpenPrivateTable();
    PrivateUI* screen = PrivateUI::Inst;
    if (!screen) return false;  // the balance covers no table: the lobby's alert says so
    screen->Choose(choice.bet, choice.min, choice.max);
    WantedVariant() = choice.variant;
    return true;
}

}  // namespace spades
