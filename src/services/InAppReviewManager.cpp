/*
 * Runs the store's review card and its immediate update as coroutines on two persistent nodes. The
 * store answers through callbacks, so each routine hands over a shared answer and looks at it once
 * a frame until it is filled. Review information is fetched ahead by InitReview, spent by
 * LaunchReview and fetched again when missing; a failure after the rate button ends at the store
 * page. A failed update check is only logged.
 */
#include "services/InAppReviewManager.h"

#include "app/engine/Engine.h"
#include "app/platform/PrefsStore.h"
#include "core/LocalTime.h"
#include "core/Log.h"
#include "player/GS.h"

namespace spades {

InAppReviewManager* InAppReviewManager::Inst = nullptr;
InAppUpdateManager* InAppUpdateManager::Inst = nullptr;

namespace {

// Shared by the routine and the store's callback: if the routine is cancelled while waiting, a
// late callback still writes to live memory.
struct ReviewAnswer {
    bool done = false;
    ReviewErrorCode code = ReviewErrorCode::NoError;
    std::optional<ReviewInfo> info;
};

}  // namespace

InAppReviewManager::InAppReviewManager(GS& gs) : gs_(gs) {
    Inst = this;
    node_ = &gs.engine.PersistentLayer().Add<Node>("InAppReviewManager");
    nodeRef_ = node_;
}

InAppReviewManager::~InAppReviewManager() {
    if (Node* n = nodeRef_.Get(); n && !n->IsDestroyQueued()) n->Destroy();
    if (Inst == this) Inst = nullptr;
}

void InAppReviewManager::Start() { initRoutine = node_->StartRoutine(InitReview(false)); }

// Without force a failure is only logged, so the request made at start never opens the store page
// by itself; with force a user has pressed the button and gets the page instead.
Routine InAppReviewManager::InitReview(bool force) {
    // 1.
    if (!_reviewManager) _reviewManager = gs_.platform.store;
    if (!_reviewManager) {
        Log::Warning("No store review service");
        if (force) DirectlyOpen();
        co_return;
    }
    auto answer = std::make_shared<ReviewAnswer>();
    _reviewManager->RequestReviewFlow([answer](ReviewErrorCode code, std::optional<ReviewInfo> info) {
        answer->done = true;
        answer->code = code;
        answer->info = info;
    });
    while (!answer->done) co_await NextFrame();
    // 2.
    if (answer->code != ReviewErrorCode::NoError || !answer->info) {
        // NoError with empty information also ends here, so _playReviewInfo is filled only from a
        // usable answer.
        Log::Warning(std::string("Review request failed: ") + ReviewErrorName(answer->code));
        if (force) DirectlyOpen();
        co_return;
    }
    // 3.
    _playReviewInfo = answer->info;
}

// The key is tested before it is written: the first press tries the card, later ones go to the
// store page. RateAndReview only starts a routine, so the key is saved without waiting for the
// card's result.
void InAppReviewManager::RATE_GAME() {
    // 1.
    if (gs_.prefs.HasKey(kRateKey))
        DirectlyOpen();
    else
        RateAndReview();
    // 2.
    gs_.prefs.SetInt(kRateKey, 1);
    gs_.prefs.SetString(kRateDateKey, FormatLocalDateTime(gs_.platform.localTime()));
    gs_.prefs.Save();
}

void InAppReviewManager::RateAndReview() { node_->StartRoutine(LaunchReview()); }

Routine InAppReviewManager::LaunchReview() {
    // 1.
    if (!_playReviewInfo) {
        // A press may come while the request from Start is still waiting. Cancelling it leaves one
        // InitReview to fill _playReviewInfo, the forced one, which can fall back to the store
        // page.
        initRoutine.Cancel();
        co_await InitReview(true);
    }
    // Still nothing: InitReview has opened the store page, and a card without its
    // information would only fail again.
    if (!_reviewManager || !_playReviewInfo) co_return;
    // 2.
    auto answer = std::make_shared<ReviewAnswer>();
    _reviewManager->LaunchReviewFlow(_playReviewInfo.value_or(ReviewInfo{}), [answer](ReviewErrorCode code) {
        answer->done = true;
        answer->code = code;
    });
    while (!answer->done) co_await NextFrame();
    // 3.
    _playReviewInfo.reset();
    if (answer->code != ReviewErrorCode::NoError)
        DirectlyOpen();
    else
        Log::Message("Review flow finished");
}

void InAppReviewManager::DirectlyOpen() { gs_.DirectRateApp(); }

InAppUpdateManager::InAppUpdateManager(GS& gs) : gs_(gs) {
    Inst = this;
    appUpdateManager = gs.platform.store;
    node_ = &gs.engine.PersistentLayer().Add<Node>("InAppUpdateManager");
    nodeRef_ = node_;
}

InAppUpdateManager::~InAppUpdateManager() {
    if (Node* n = nodeRef_.Get(); n && !n->IsDestroyQueued()) n->Destroy();
    if (Inst == this) Inst = nullptr;
}

void InAppUpdateManager::CheckForAppUpdate() { node_->StartRoutine(CheckForUpdate()); }

Routine InAppUpdateManager::CheckForUpdate() {
    if (!appUpdateManager) co_return;
    struct Answer {
        bool done = false, ok = false;
        AppUpdateInfo info;
        std::string error;
    };
    auto answer = std::make_shared<Answer>();
    // 1.
    appUpdateManager->GetAppUpdateInfo([answer](bool ok, const AppUpdateInfo& info, const std::string& error) {
        *answer = {true, ok, info, error};
    });
    while (!answer->done) co_await NextFrame();
    // 3.
    if (!answer->ok) {
        Log::Warning("Update check failed: " + answer->error);
        co_return;
    }
    // 2.
    const AppUpdateInfo& info = answer->info;
    if (info.availability == UpdateAvailability::UpdateAvailable && info.IsUpdateTypeAllowed(AppUpdateType::Immediate))
        node_->StartRoutine(StartImmediateUpdate(info, AppUpdateOptions::ImmediateAppUpdateOptions()));
    Log::Message(std::string("Update availability: ") + UpdateAvailabilityName(info.availability));
}

// Takes info and options by value: CheckForUpdate passes a reference into its own answer, which
// may be gone while this routine still waits.
Routine InAppUpdateManager::StartImmediateUpdate(AppUpdateInfo info, AppUpdateOptions options) {
    // Empty means no answer yet, so a refusal (false) also ends the wait.
    auto done = std::make_shared<std::optional<bool>>();
    updateStarted = true;
    appUpdateManager->StartUpdate(info, options, [done](bool updated) { *done = updated; });
    while (!done->has_value()) co_await NextFrame();
    Log::Message(**done ? "Update accepted; the store takes over" : "Update refused");
}

}  // namespace spades
