#include "lobby/PrivateAutoplay.h"

#include "app/engine/Image.h"
#include "core/Log.h"
#include "lobby/DashboardUI.h"
#include "lobby/PrivateUI.h"
#include "player/GS.h"
#include "table/screens/Autoplay.h"

namespace spades {

bool OpenPrivateTableWith(GS& gs, const PrivateChoice& choice) {
    DashboardUI* lobby = DashboardUI::Inst;
    if (!lobby) {
        Log::Warning("--private: the lobby is not up");
        return false;
    }
    lobby->OpenPrivateTable();
    PrivateUI* screen = PrivateUI::Inst;
    if (!screen) return false;  // the balance covers no table: the lobby's alert says so
    screen->Choose(choice.bet, choice.min, choice.max);
    if (!Autoplay::Enabled()) return true;
    // The autopilot presses the variant once the screen has come in, as a person would.
    const Varient variant = choice.variant;
    auto pressed = std::make_shared<bool>(false);
    Autoplay::Register(*screen, [variant, pressed] {
        PrivateUI* p = PrivateUI::Inst;
        if (*pressed || !p || !p->Ready()) return false;
        Button* b = p->VariantButton(variant);
        if (!b || !b->IsShown() || !b->interactable) return false;
        *pressed = true;
        Autoplay::Tap(*b);
        return true;
    });
    (void)gs;
    return true;
}

}  // namespace spades
