#include "autopilot/RewardSteps.h"

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Pointer.h"
#include "app/engine/Tween.h"
#include "app/platform/Settings.h"
#include "autopilot/Peers.h"
#include "lobby/CollectPopup.h"
#include "lobby/DailyBonusUI.h"
#include "lobby/DashboardUI.h"
#include "lobby/FreeChips.h"
#include "player/GS.h"
#include "player/LevelUpPopup.h"
#include "player/QuestPopupUI.h"
#include "services/AdsManager.h"
#include "services/VideoAdScreen.h"
#include "table/screens/SpadesAlertUI.h"
#include "ui/Preloader.h"

namespace spades {

namespace {
constexpr double kLobbySettle = 0.6;  // real seconds a fresh lobby is left alone (the lobby's own step waits longer)
constexpr double kLobbyGiveUp = 8.0;
constexpr double kVideoPatience = 10.0;  // real seconds to wait for a video to load
}  // namespace

RewardSteps::RewardSteps(GS& gs, Tap tap, Credit credit)
    : gs_(gs),
      tap_(std::move(tap)),
      credit_(std::move(credit)),
      videos_(gs.platform.settings && gs.platform.settings->GetBool("autoplayVideos", false)) {}

double RewardSteps::Now() const { return MicrosToSeconds(gs_.engine.RealClock().Now()); }

namespace {
bool Ready(const Node* n) {
    const Button* b = dynamic_cast<const Button*>(n);
    return n && n->IsShown() && n->WorldOpacity() > 0.99f && (!b || b->interactable);
}
}  // namespace

bool RewardSteps::TapIfReady(Node* n) {
    if (!Ready(n)) return false;
    tap_(*n);
    return true;
}

bool RewardSteps::OnTop(const Node* n) const {
    // A press lands on what is in front: a dialog still closing over the lobby takes it.
    for (const Node* hit = HitTest(gs_.engine.Root(), n->WorldCentre()); hit; hit = hit->Parent())
        if (hit == n) return true;
    return false;
}

bool RewardSteps::VideoAvailable() const {
    AdsManager* ads = gs_.ads;
    return ads && ads->isRewardAdAvailable();
}

bool RewardSteps::Step() {
    if (gs_.engine.Input().IsDown()) return false;
    const ModalStack& modals = gs_.engine.Modals();
    if (ConsentDialog* c = modals.Find<ConsentDialog>()) return TapIfReady(c->consentButton);
    if (VideoAdScreen* v = modals.Find<VideoAdScreen>()) {
        // Watching: nothing else moves until it is closed.
        if (v->Finished()) TapIfReady(v->closeButton);
        return true;
    }
    if (DailyBonusUI* ui = modals.Find<DailyBonusUI>()) return Wheel(*ui);
    if (FreeChips* p = modals.Find<FreeChips>()) return FreeChipsStep(*p);
    NoteFreeChipsCredit();
    if (videos_) return OpenFreeChips();
    return false;
}

bool RewardSteps::Wheel(DailyBonusUI& ui) {
    SpinWheel& wheel = *ui.Spinner;
    if (!wheel.Spun()) return wheel.scale.x >= 1 && TapIfReady(wheel.spinBTN);
    if (wheel.Spinning()) return true;
    if (!ui.Collected()) {
        if (!ui.collectPopup->IsActive() || Tween::IsTweening(*ui.collectPopup)) return true;
        if (videos_ && !wheelVideoAsked_ && ui.adButton->IsShown() && VideoAvailable()) {
            wheelVideoAsked_ = true;
            return TapIfReady(ui.adButton);
        }
        const int64_t total = ui.TotalBonus();
        const int32_t video = ui.VideoBonus();
        if (!TapIfReady(ui.collectButton)) return false;
        credit_("wheel", total - video);
        if (video > 0) credit_("video", video);
        return true;
    }
    if (ui.options->IsActive() && !Tween::IsTweening(*ui.options)) return TapIfReady(ui.skipButton);
    return false;
}

bool RewardSteps::FreeChipsStep(FreeChips& p) {
    if (p.closing()) return false;
    if (popup_.Get() != &p) {
        popup_ = &p;
        popupOpenedAt_ = Now();
        videoAsked_ = false;
    }
    if (Tween::IsTweening(*p.popup)) return false;
    if (!videoAsked_ && VideoAvailable()) {
        chipsBeforeVideo_ = gs_.myProfile.myInfo.chip;
        videoAsked_ = TapIfReady(p.watchButton);
        return videoAsked_;
    }
    // Watched but not paid (closed early), or no video came: close it.
    if (videoAsked_ || Now() - popupOpenedAt_ > kVideoPatience) return TapIfReady(p.close);
    return false;
}

void RewardSteps::NoteFreeChipsCredit() {
    if (!videoAsked_) return;
    videoAsked_ = false;
    const int64_t paid = gs_.myProfile.myInfo.chip - chipsBeforeVideo_;
    if (paid > 0) credit_("video", paid);
}

bool RewardSteps::OpenFreeChips() {
    DashboardUI* d = autopilot::CurrentDashboard(gs_);
    if (!d) return false;
    if (!d->Started()) return true;  // a lobby not yet started is not ready for its play buttons
    if (lobby_.Get() != &d->Root()) {
        lobby_ = &d->Root();
        lobbySeenAt_ = Now();
        freeChipsTried_ = false;
    }
    if (freeChipsTried_) return false;
    // The lobby's popups and collects go first; the next game waits for the free chips.
    if (gs_.engine.Modals().AnyUp()) return false;
    if (d->CoinsInFlight() > 0 || !gs_.engine.Scenes().PendingName().empty()) return false;
    if (Now() - lobbySeenAt_ > kLobbyGiveUp) {
        freeChipsTried_ = true;  // something keeps it closed; play on
        return false;
    }
    if (Now() - lobbySeenAt_ < kLobbySettle || gs_.touchEnable || autopilot::PreloaderOn(gs_) ||
        !Ready(d->freeChipsBtn) || !OnTop(d->freeChipsBtn))
        return true;
    freeChipsTried_ = TapIfReady(d->freeChipsBtn);
    return true;
}

}  // namespace spades
