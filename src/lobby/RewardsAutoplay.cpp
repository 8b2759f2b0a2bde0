/*
 * Hands the autopilot one step function that works through the reward screens by pressing their
 * buttons. Each call takes the first screen it finds, in the order consent form, video, daily
 * wheel, free-chips popup, and only then turns to the lobby itself. True claims the step, also
 * when it only means waiting; false leaves it unclaimed. A single pilot object lives as long as
 * the registered function, so what one step tried is known to the next.
 */
#include "lobby/RewardsAutoplay.h"

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Pointer.h"
#include "app/engine/Tween.h"
#include "app/platform/Preloader.h"
#include "app/platform/Settings.h"
#include "lobby/CollectPopup.h"
#include "lobby/DailyBonusUI.h"
#include "lobby/DashboardUI.h"
#include "lobby/FreeChips.h"
#include "player/GS.h"
#include "player/LevelUpPopup.h"
#include "player/QuestPopupUI.h"
#include "services/AdsManager.h"
#include "services/VideoAdScreen.h"
#include "table/screens/Autoplay.h"
#include "table/screens/SpadesAlertUI.h"

namespace spades {

namespace {
constexpr double kLobbySettle = 0.6;  // real seconds a fresh lobby is left alone (the lobby's own step waits longer)
// Real seconds after which a visit's free chips are given up, so a button that stays covered
// cannot hold up play.
constexpr double kLobbyGiveUp = 8.0;
constexpr double kVideoPatience = 10.0;  // real seconds to wait for a video to load

struct RewardsPilot {
    explicit RewardsPilot(GS& g) : gs(g) {}
    GS& gs;
    // Allows the wheel's video button and the opening of the free-chips popup.
    bool videos = false;
    // This lobby visit.
    NodeRef<Node> lobby;
    double lobbySeenAt = 0;
    bool freeChipsTried = false;
    // The free-chips popup in progress.
    NodeRef<Node> popup;
    double popupOpenedAt = 0;
    // Means something only while videoAsked is true.
    int64_t chipsBeforeVideo = 0;
    // Outlives the popup on purpose: NoteFreeChipsCredit needs it once the popup is gone.
    bool videoAsked = false;
    // The wheel.
    bool wheelVideoAsked = false;

    double Now() const { return MicrosToSeconds(gs.engine.RealClock().Now()); }

    // A null node is never ready. A node that is not a Button passes on visibility alone, and one
    // still fading in at opacity 0.5 has to wait.
    static bool Ready(const Node* n) {
        const Button* b = dynamic_cast<const Button*>(n);
        return n && n->IsShown() && n->WorldOpacity() > 0.99f && (!b || b->interactable);
    }
    static bool Tap(Node* n) {
        if (!Ready(n)) return false;
        Autoplay::Tap(*n);
        return true;
    }
    // A press lands on what is in front: a dialog still closing over the lobby takes it.
    bool OnTop(const Node* n) const {
        // The hit may be a label or picture inside the button, so the search climbs through the
        // parents.
        for (const Node* hit = HitTest(gs.engine.Root(), n->WorldCentre()); hit; hit = hit->Parent())
            if (hit == n) return true;
        return false;
    }
    bool VideoAvailable() const { return AdsManager::Inst && AdsManager::Inst->isRewardAdAvailable(); }

    bool Step() {
        // A press still held must end before another begins.
        if (gs.engine.Input().IsDown()) return false;
        if (ConsentDialog* c = ConsentDialog::Inst) return Tap(c->consentButton);
        if (VideoAdScreen* v = VideoAdScreen::Inst) {
            // Watching: nothing else moves until it is closed.
            if (v->Finished()) Tap(v->closeButton);
            return true;
        }
        if (DailyBonusUI* ui = DailyBonusUI::Inst) return Wheel(*ui);
        if (FreeChips* p = FreeChips::Inst) return FreeChipsStep(*p);
        NoteFreeChipsCredit();
        if (videos) return OpenFreeChips();
        return false;
    }

    bool Wheel(DailyBonusUI& ui) {
        SpinWheel& wheel = *ui.Spinner;
        // Below scale 1 the wheel is still growing in, so the press waits.
        if (!wheel.Spun()) return wheel.scale.x >= 1 && Tap(wheel.spinBTN);
        if (wheel.Spinning()) return true;
        if (!ui.Collected()) {
            if (!ui.collectPopup->IsActive() || Tween::IsTweening(*ui.collectPopup)) return true;
            if (videos && !wheelVideoAsked && ui.adButton->IsShown() && VideoAvailable()) {
                // Set before the press, so a press that does not land is not repeated and the next
                // step goes on to collect.
                wheelVideoAsked = true;
                return Tap(ui.adButton);
            }
            // Both sums are read before the press, which may change them. A total of 3000 with
            // 1000 from the video is noted as 2000 for the wheel and 1000 for the video.
            const int64_t total = ui.TotalBonus();
            const int32_t video = ui.VideoBonus();
            if (!Tap(ui.collectButton)) return false;
            Autoplay::NoteCredit("wheel", total - video);
            if (video > 0) Autoplay::NoteCredit("video", video);
            return true;
        }
        if (ui.options->IsActive() && !Tween::IsTweening(*ui.options)) return Tap(ui.skipButton);
        return false;
    }

    bool FreeChipsStep(FreeChips& p) {
        if (p.closing()) return false;
        // A different popup starts its own patience and may ask for its own video.
        if (popup.Get() != &p) {
            popup = &p;
            popupOpenedAt = Now();
            videoAsked = false;
        }
        if (Tween::IsTweening(*p.popup)) return false;
        if (!videoAsked && VideoAvailable()) {
            chipsBeforeVideo = gs.myProfile.myInfo.chip;
            // Stays false when the press did not land, so the button is tried again.
            videoAsked = Tap(p.watchButton);
            return videoAsked;
        }
        // Watched but not paid (closed early), or no video came: close it.
        if (videoAsked || Now() - popupOpenedAt > kVideoPatience) return Tap(p.close);
        return false;
    }

    // Works out the payment as the growth of the balance since the press: 50,000 before and 52,000
    // now notes 2,000. The flag is cleared first, so one video is credited at most once.
    void NoteFreeChipsCredit() {
        if (!videoAsked) return;
        videoAsked = false;
        const int64_t paid = gs.myProfile.myInfo.chip - chipsBeforeVideo;
        if (paid > 0) Autoplay::NoteCredit("video", paid);
    }

    bool OpenFreeChips() {
        DashboardUI* d = DashboardUI::Inst;
        if (!d) return false;
        if (!d->Started()) return true;  // a lobby not yet started is not ready for its play buttons
        // A new root node means a new visit, which gets its own clock and its own try.
        if (lobby.Get() != &d->Root()) {
            lobby = &d->Root();
            lobbySeenAt = Now();
            freeChipsTried = false;
        }
        if (freeChipsTried) return false;
        // The lobby's popups and collects go first; the next game waits for the free chips.
        if (CollectPopup::Inst || LevelUpPopup::Inst || QuestPopupUI::Inst || SpadesAlertUI::Newest()) return false;
        if (d->CoinsInFlight() > 0 || !gs.engine.Scenes().PendingName().empty()) return false;
        // A lobby first seen at 100.0 s can be pressed from 100.6 s and is given up after 108.0 s.
        if (Now() - lobbySeenAt > kLobbyGiveUp) {
            freeChipsTried = true;  // something keeps it closed; play on
            return false;
        }
        // True here keeps the step claimed while the button is not yet usable. touchEnable is true
        // while touches are locked, as GS::TouchDisable sets it.
        if (Now() - lobbySeenAt < kLobbySettle || gs.touchEnable || (Preloader::Inst && Preloader::Inst->IsOn()) ||
            !Ready(d->freeChipsBtn) || !OnTop(d->freeChipsBtn))
            return true;
        freeChipsTried = Tap(d->freeChipsBtn);
        return true;
    }
};
}  // namespace

void RegisterRewardsAutoplay(GS& gs) {
    auto pilot = std::make_shared<RewardsPilot>(gs);
    pilot->videos = gs.platform.settings && gs.platform.settings->GetBool("autoplayVideos", false);
    // The owner sits in the persistent layer, so the step goes on across scene changes.
    Node& owner = gs.engine.PersistentLayer().Add<Node>("RewardsAutoplay");
    Autoplay::Register(owner, [pilot] { return pilot->Step(); });
}

}  // namespace spades
