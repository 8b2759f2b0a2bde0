/*
 * Closes or answers the everyday popup on top of the modal stack and, when enabled, walks through
 * one avatar purchase. Each look handles the popup first; only if that wants nothing does the
 * purchase advance, one stage per successful press, from lobby to profile to store to closing.
 * Presses go out through the tap callback, and a true result tells the caller that this look acted
 * or must wait. Waits are measured on the real clock, not in game time.
 */
#include "autopilot/EverydaySteps.h"

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Pointer.h"
#include "app/engine/Tween.h"
#include "app/platform/Settings.h"
#include "core/Log.h"
#include "lobby/AvatarUI.h"
#include "lobby/DashboardUI.h"
#include "lobby/LobbyContext.h"
#include "lobby/PrivateUI.h"
#include "lobby/ProfileUI.h"
#include "lobby/RateUs.h"
#include "player/GS.h"
#include "player/HelpUI.h"
#include "player/SettingUI.h"
#include "player/WebViewUI.h"
#include "table/screens/SpadesAlertUI.h"

namespace spades {

namespace {
constexpr double kGiveUp = 10.0;  // real seconds the lobby is held for the header at most
constexpr double kRetry = 1.0;    // real seconds before a press that opened nothing is tried again

// A null node or one that isn't a button is allowed in: null gives false, and a plain node skips
// the interactable test. Opacity is taken through the parents, but scale and tween are the node's
// own, so callers check an animated panel separately.
bool Ready(const Node* n) {
    const Button* b = dynamic_cast<const Button*>(n);
    return n && n->IsShown() && n->WorldOpacity() > 0.99f && (!b || b->interactable) && n->scale.x >= 1 &&
           !Tween::IsTweening(*n);
}
}  // namespace

EverydaySteps::EverydaySteps(GS& gs, Tap tap, Credit credit)
    : gs_(gs), tap_(std::move(tap)), credit_(std::move(credit)) {
    // Without the setting the stage stays Done, as the header initialises it, and Profile()
    // returns at once.
    if (gs.platform.settings && gs.platform.settings->GetBool("autoplayBuyAvatar", false)) stage_ = Stage::Lobby;
}

double EverydaySteps::Now() const { return MicrosToSeconds(gs_.engine.RealClock().Now()); }

// Makes no test for covering screens, which suits buttons of the popup already known to be
// topmost.
bool EverydaySteps::TapIfReady(Node* n) {
    if (!Ready(n)) return false;
    tap_(*n);
    return true;
}

// Only what a person could press: shown, settled and not covered by another screen.
bool EverydaySteps::TapIfOnTop(Node* n) {
    if (!Ready(n)) return false;
    // The hit may be a child of the button, such as its label, so the walk goes up the parents
    // until it meets n; running out of parents means something else would take the press.
    for (Node* hit = HitTest(gs_.engine.Root(), n->WorldCentre()); hit != n; hit = hit->Parent())
        if (!hit) return false;
    tap_(*n);
    return true;
}

bool EverydaySteps::Step() {
    // A press is still held down; a second one must wait for its release.
    if (gs_.engine.Input().IsDown()) return false;
    if (Everyday()) return true;
    return Profile();
}

bool EverydaySteps::Everyday() {
    // Only the topmost popup is answered (an alert over a screen goes first, by its own step).
    Node* top = gs_.engine.Modals().Top();
    if (!top) return false;
    if (auto* p = dynamic_cast<PrivateUI*>(top)) {
        if (!p->Ready()) {
            if (p->closing()) wanted_.reset();  // the press took: the table is loading
            return false;
        }
        // Pressed again until it takes (a press that met something else changes nothing).
        return TapIfReady(wanted_ ? p->VariantButton(*wanted_) : p->closeButton);
    }
    if (auto* s = dynamic_cast<SettingUI*>(top))
        return !s->closing() && !Tween::IsTweening(*s->popup) && TapIfReady(s->closeButton);
    if (auto* w = dynamic_cast<WebViewUI*>(top)) return !w->closing() && TapIfReady(w->closeBtn);
    if (auto* h = dynamic_cast<HelpUI*>(top)) return !h->isAnim && TapIfReady(h->closeButton);
    if (auto* r = dynamic_cast<RateUs*>(top))
        return !r->closing() && !Tween::IsTweening(*r->_blurBG) && TapIfReady(r->closeButton);
    return false;
}

// Takes the first match in cell order, not the cheapest. With 5,000 chips and prices 0, 8,000,
// 5,000 and 2,000, all on sale, it returns the 5,000 one, since an equal balance is enough.
AvatarCell* EverydaySteps::Affordable() const {
    LobbyScene* lobby = CurrentLobby(gs_);
    if (!lobby || !lobby->avatars) return nullptr;
    for (AvatarCell* c : lobby->avatars->cells) {
        const Avatar_Detail& a = gs_._avatarStoreList[c->index()];
        if (a.state == Avatar_Consume_State::Buy && a.price > 0 && a.price <= gs_.myProfile.myInfo.chip) return c;
    }
    return nullptr;
}

bool EverydaySteps::Profile() {
    if (stage_ == Stage::Done) return false;
    LobbyScene* lobby = CurrentLobby(gs_);
    DashboardUI* dash = lobby ? lobby->dashboard : nullptr;
    // An open alert gets false rather than a wait, so the caller's alert step can answer it.
    if (!dash || !dash->Started() || SpadesAlertUI::Newest()) return false;
    ProfileUI* profile = lobby->profile;
    AvatarUI* store = lobby->avatars;
    switch (stage_) {
        case Stage::Lobby:
            // The lobby is held (its play button waits) until the header can be pressed.
            if (firstSeen_ < 0) firstSeen_ = Now();
            if (!TapIfOnTop(dash->Root().Find("header/profileBtn"))) {
                if (Now() - firstSeen_ < kGiveUp) return true;
                Log::Warning("autoplay: the profile could not be opened; the avatar store is left alone");
                stage_ = Stage::Done;
                return false;
            }
            stage_ = Stage::Profile;
            pressedAt_ = Now();
            return true;
        case Stage::Profile:
            if (!profile) {
                if (Now() - pressedAt_ > kRetry) stage_ = Stage::Lobby;  // the press opened nothing
                return true;
            }
            if (TapIfOnTop(profile->avatarButton)) stage_ = Stage::Store;
            return true;
        case Stage::Store: {
            if (!store) return true;
            AvatarCell* cell = Affordable();
            if (!cell) {
                Log::Message("autoplay: no avatar sold for chips that the balance covers");
                if (TapIfOnTop(store->closeButton)) stage_ = Stage::Closing;
                return true;
            }
            // Copied before the press, so the log and the credit use the values the cell was
            // chosen by.
            const Avatar_Detail& a = gs_._avatarStoreList[cell->index()];
            const int32_t id = a.id;
            const int64_t price = a.price;
            if (TapIfOnTop(cell->button)) {
                Log::Message("autoplay: avatar " + std::to_string(id) + " bought for " + GS::FormatNumber(price) +
                             " chips");
                credit_("avatar", price);
                stage_ = Stage::Closing;
            }
            return true;
        }
        // The store has to be gone before the profile beneath is closed, and Done is reached only
        // once neither is up.
        case Stage::Closing:
            if (store) return true;  // the store closes itself after a purchase
            if (profile) {
                TapIfOnTop(profile->closeButton);
                return true;
            }
            stage_ = Stage::Done;
            return false;
        case Stage::Done: return false;
    }
    return false;
}

}  // namespace spades
