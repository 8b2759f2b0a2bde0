/*
 * Buys one avatar by a small state machine: the autopilot calls Step repeatedly, and a call makes
 * at most one press or waits. A refused press leaves the stage as it is, so a later call tries
 * again, within a time limit in the lobby. Step returns true while the lobby must stay held and
 * false when there is nothing to hold. Screens are found through their Inst pointers, so a null
 * Inst tells a stage that its screen is not open.
 */
#include "lobby/ProfileAutoplay.h"

#include <memory>

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Pointer.h"
#include "app/engine/Tween.h"
#include "app/platform/Settings.h"
#include "core/Log.h"
#include "lobby/AvatarUI.h"
#include "lobby/DashboardUI.h"
#include "lobby/ProfileUI.h"
#include "player/GS.h"
#include "table/screens/Autoplay.h"
#include "table/screens/SpadesAlertUI.h"

namespace spades {
namespace {

constexpr double kGiveUp = 10.0;      // real seconds the lobby is held for the header at most
constexpr double kRetry = 1.0;        // real seconds before a press that opened nothing is tried again

struct ProfilePilot {
    explicit ProfilePilot(GS& g) : gs(g) {}
    GS& gs;
    enum class Stage { Lobby, Profile, Store, Closing, Done } stage = Stage::Lobby;
    int64_t price = 0;
    double pressedAt = 0;
    // Negative until the lobby is first seen. It is not reset when a press that opened nothing
    // leads back to Lobby, so kGiveUp counts from the first attempt, not the latest.
    double firstSeen = -1;

    double Now() const { return MicrosToSeconds(gs.engine.RealClock().Now()); }
    static bool Ready(const Node* n) {
        // The cast gives null for a null node and for a node that is no button, so interactable is
        // asked of buttons only.
        const Button* b = dynamic_cast<const Button*>(n);
        return n && n->IsShown() && n->WorldOpacity() > 0.99f && (!b || b->interactable) && !Tween::IsTweening(*n);
    }
    // Only what a person could press: shown, settled and not covered by another screen.
    bool Tap(Node* n) const {
        if (!Ready(n)) return false;
        // The hit may be a child of n, such as a button's icon, so the walk climbs the parents
        // until it meets n. Running out of parents means the centre is covered or nothing was hit.
        for (Node* hit = HitTest(gs.engine.Root(), n->WorldCentre()); hit != n; hit = hit->Parent())
            if (!hit) return false;
        Autoplay::Tap(*n);
        return true;
    }
    // The first locked avatar sold for chips that the balance covers.
    AvatarCell* Affordable() const {
        if (!AvatarUI::Inst) return nullptr;
        for (AvatarCell* c : AvatarUI::Inst->cells) {
            // A price equal to the balance still counts as covered: 500 chips buy an avatar at 500
            // but not one at 501.
            const Avatar_Detail& a = gs._avatarStoreList[c->index()];
            if (a.state == Avatar_Consume_State::Buy && a.price > 0 && a.price <= gs.myProfile.myInfo.chip) return c;
        }
        return nullptr;
    }

    bool Step() {
        // A pointer still down from an earlier press has to come up first, so that presses do not
        // overlap.
        if (stage == Stage::Done || gs.engine.Input().IsDown()) return false;
        DashboardUI* dash = DashboardUI::Inst;
        if (!dash || !dash->Started() || SpadesAlertUI::Newest()) return false;
        switch (stage) {
            case Stage::Lobby:
                // The lobby is held (its play button waits) until the header can be pressed.
                if (firstSeen < 0) firstSeen = Now();
                if (!Tap(dash->Root().Find("header/profileBtn"))) {
                    if (Now() - firstSeen < kGiveUp) return true;
                    Log::Warning("autoplay: the profile could not be opened; the avatar store is left alone");
                    stage = Stage::Done;
                    return false;
                }
                stage = Stage::Profile;
                pressedAt = Now();
                return true;
            case Stage::Profile:
                if (!ProfileUI::Inst) {
                    // With a press at 20.0 s and still no profile at 21.5 s, 1.5 exceeds kRetry
                    // and the header is pressed again.
                    if (Now() - pressedAt > kRetry) stage = Stage::Lobby;  // the press opened nothing
                    return true;
                }
                // While the profile fades in, its group's opacity keeps WorldOpacity under the
                // limit in Ready, so this press waits for the fade.
                if (Tap(ProfileUI::Inst->avatarButton)) stage = Stage::Store;
                return true;
            case Stage::Store: {
                if (!AvatarUI::Inst) return true;
                AvatarCell* cell = Affordable();
                if (!cell) {
                    Log::Message("autoplay: no avatar sold for chips that the balance covers");
                    if (Tap(AvatarUI::Inst->closeButton)) stage = Stage::Closing;
                    return true;
                }
                const Avatar_Detail& a = gs._avatarStoreList[cell->index()];
                // The id and price are copied before the press, so the log line and the credit do
                // not depend on what the purchase does to the list entry.
                const int32_t id = a.id;
                price = a.price;
                if (Tap(cell->button)) {
                    Log::Message("autoplay: avatar " + std::to_string(id) + " bought for " + GS::FormatNumber(price) +
                                 " chips");
                    Autoplay::NoteCredit("avatar", price);
                    stage = Stage::Closing;
                }
                return true;
            }
            case Stage::Closing:
                if (AvatarUI::Inst) return true;  // the store closes itself after a purchase
                if (ProfileUI::Inst) {
                    Tap(ProfileUI::Inst->closeButton);
                    return true;
                }
                stage = Stage::Done;
                return false;
            case Stage::Done: return false;
        }
        return false;
    }
};

}  // namespace

void RegisterProfileAutoplay(GS& gs) {
    if (!gs.platform.settings || !gs.platform.settings->GetBool("autoplayBuyAvatar", false)) return;
    // The registered closure shares ownership of the pilot and so keeps its stage alive between
    // calls. The pilot holds gs by reference, so gs must outlive it.
    auto pilot = std::make_shared<ProfilePilot>(gs);
    Node& owner = gs.engine.PersistentLayer().Add<Node>("ProfileAutoplay");
    Autoplay::Register(owner, [pilot] { return pilot->Step(); });
}

}  // namespace spades
