/*
 * Connects the game's screens to two rewarded-video networks and runs a screen's action once its
 * video was watched to the end. AdsManager::Start builds the adapters and then the consent flow,
 * which starts the primary network when the consent status allows it; the secondary starts from
 * its own constructor. showRewardAd tries the preferred network first and the other one if that
 * fails. The video callbacks record the outcome in flags and load the next video, and a routine at
 * the end of the frame turns the flags into the reward or a message about closing early.
 */
#include "services/AdsManager.h"

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "app/platform/Notices.h"
#include "app/platform/PrefsStore.h"
#include "app/platform/Settings.h"
#include "core/Log.h"
#include "player/GS.h"
#include "services/AdNetworkSim.h"
#include "ui/Kit.h"

namespace spades {

AdsManager* AdsManager::Inst = nullptr;
PrimaryAdNetwork* PrimaryAdNetwork::Inst = nullptr;
std::optional<bool> PrimaryAdNetwork::_isInitialized;
SecondaryAdNetwork* SecondaryAdNetwork::Inst = nullptr;
ConsentDialog* ConsentDialog::Inst = nullptr;

namespace {
constexpr double kConsentUpdateSeconds = 0.2, kFormLoadSeconds = 0.2;
constexpr const char* kTestRewardUnit = "test-rewarded-video";
constexpr const char* kTestPlacement = "test-rewarded-placement";

std::string Setting(const GS& gs, const char* key, const char* def) {
    return gs.platform.settings ? gs.platform.settings->GetString(key, def) : def;
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// Obtained means that the user has answered, not that the answer was yes, so ads may be requested
// after a decline too.
bool CanRequestAds(ConsentStatus s) { return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired; }
}  // namespace

const char* ConsentStatusName(ConsentStatus s) {
    switch (s) {
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::Obtained: return "Obtained";
        case ConsentStatus::Unknown: break;
    }
    return "Unknown";
}

// --- consent

ConsentService::ConsentService(GS& gs) : gs_(gs) {
    mode_ = Setting(gs, "adConsent", "notRequired");
    if (mode_ != "notRequired" && mode_ != "required" && mode_ != "error") {
        Log::Warning("Setting adConsent \"" + mode_ + "\" is not notRequired, required or error; using notRequired");
        mode_ = "notRequired";
    }
    // The presence of the key is what counts: a stored 0 (declined) leads to Obtained just as a
    // stored 1 does. In the modes "required" and "error" without a stored answer, the status
    // starts as Unknown.
    const bool answered = gs.prefs.HasKey(kAnswerKey);
    // What the platform knows before it asks its server: the region, or an earlier answer.
    if (mode_ == "notRequired")
        status_ = ConsentStatus::NotRequired;
    else if (answered)
        status_ = ConsentStatus::Obtained;
    owner_ = &gs.engine.PersistentLayer().Add<Node>("ConsentService");
}

ConsentService::~ConsentService() {
    // The dialog's callback captures this, so a dialog that is still open has to go together with
    // the service.
    for (Node* n : {owner_.Get(), dialog_.Get()})
        if (n && !n->IsDestroyQueued()) n->Destroy();
}

void ConsentService::RequestInfoUpdate(std::function<void(const std::string& error)> done) {
    Node* owner = owner_.Get();
    if (!owner) return;
    owner->Invoke(
        "update", kConsentUpdateSeconds,
        [this, done = std::move(done)] {
            if (mode_ == "error") {
                // status_ and formAvailable_ keep their values on this path, so an answer stored
                // in an earlier run still allows ads while offline.
                done("consent information could not be fetched (offline)");
                return;
            }
            if (mode_ == "required") {
                status_ = gs_.prefs.HasKey(kAnswerKey) ? ConsentStatus::Obtained : ConsentStatus::Required;
                formAvailable_ = true;
            } else {
                status_ = ConsentStatus::NotRequired;
                formAvailable_ = false;
            }
            done({});
        },
        true);
}

void ConsentService::LoadForm(std::function<void(bool ok, const std::string& error)> done) {
    Node* owner = owner_.Get();
    if (!owner) return;
    owner->Invoke(
        "loadForm", kFormLoadSeconds,
        [this, done = std::move(done)] {
            if (!formAvailable_)
                done(false, "no consent form is available");
            else
                done(true, {});
        },
        true);
}

void ConsentService::ShowForm(std::function<void(const std::string& error)> done) {
    if (FormShowing()) {
        done("the consent form is already showing");
        return;
    }
    dialog_ = &gs_.engine.PersistentLayer().Add<ConsentDialog>(gs_, [this, done = std::move(done)](bool consented) {
        // The answer is stored and status_ updated before done runs, because done makes GDPRScript
        // load the form again and read the status. If that still said Required, the user would be
        // asked a second time.
        gs_.prefs.SetInt(kAnswerKey, consented ? 1 : 0);
        gs_.prefs.Save();
        status_ = ConsentStatus::Obtained;
        done({});
    });
}

ConsentDialog::ConsentDialog(GS& gs, std::function<void(bool consented)> answered)
    : Popup("ConsentDialog"), gs_(gs), answered_(std::move(answered)) {
    using namespace kit;
    using namespace kit::Palette;
    Inst = this;
    fillParent = true;
    Image& dim = Picture(*this, "dim", "solid", {}, {}, kShade);
    dim.fillParent = true;
    dim.raycastTarget = true;
    Node& panel = PopupPanel(*this, {700, 420});
    Text& title = Label(panel, "title", "Your privacy", {0, 150}, 38, kInk, {.bold = true, .shadow = false});
    title.size = {640, 50};
    Text& msg = Label(panel, "message",
                      "Free chips come from short sponsor videos. May our video partners use data from this "
                      "device to choose videos that suit you? You can play either way.",
                      {0, 40}, 24, kInk, {.shadow = false});
    msg.wrapWidth = 600;
    consentButton =
        &TextButton(panel, "consentButton", "button/green", "consent", "CONSENT", {-145, -135}, {260, 76}, 26);
    declineButton =
        &TextButton(panel, "declineButton", "button/grey", "decline", "DO NOT CONSENT", {145, -135}, {260, 76}, 22);
    // Both buttons share one handler that tells them apart by the action string, so the strings
    // given above must match those OnBtnClick accepts.
    for (Button* b : {consentButton, declineButton}) b->onAction = [this](const std::string& a) { OnBtnClick(a); };
}

ConsentDialog::~ConsentDialog() {
    if (Inst == this) Inst = nullptr;
}

void ConsentDialog::OnBtnClick(const std::string& action) {
    // done_ lets the first answer through and drops later clicks, so one dialog cannot report two
    // answers.
    if (done_ || (action != "consent" && action != "decline")) return;
    gs_.PlaySFX(SoundClip::kClick);
    done_ = true;
    // The callback moves into a local variable first, so that no member is read after Destroy.
    auto answered = std::move(answered_);
    Destroy();
    if (answered) answered(action == "consent");
}

// --- the consent flow

GDPRScript::GDPRScript(ConsentService& consent) : consent_(consent) {}

// The update reports after a delay, so the StartIfAllowed call below works with the status known
// from the constructor. When consent is not required or was answered in an earlier run, the
// primary network therefore starts without waiting for the update or the form.
void GDPRScript::Start() {
    consent_.RequestInfoUpdate([this](const std::string& error) { OnConsentInfoUpdated(error); });
    StartIfAllowed();
}

void GDPRScript::StartIfAllowed() {
    const bool can = CanRequestAds(consent_.Status());
    Log::Message(std::string("CanRequestAds >>>> ") + TrueFalse(can));
    // This may be reached several times in one run, at the start and after each loaded form;
    // InitializeAdNetwork ignores the call when the network is starting or ready.
    if (can && PrimaryAdNetwork::Inst) PrimaryAdNetwork::Inst->InitializeAdNetwork();
}

void GDPRScript::OnConsentInfoUpdated(const std::string& error) {
    if (!error.empty()) {
        Log::Warning("Consent information update failed: " + error);
        return;
    }
    // When no form is available the flow ends here, and the check already made in Start has
    // decided whether the network starts.
    if (consent_.FormAvailable()) LoadConsentForm();
}

void GDPRScript::LoadConsentForm() {
    consent_.LoadForm([this](bool ok, const std::string& error) { OnLoadConsentForm(ok, error); });
}

void GDPRScript::OnLoadConsentForm(bool ok, const std::string& error) {
    if (!ok) {
        Log::Warning("Consent form failed to load: " + error);
        return;
    }
    formLoaded_ = true;
    Log::Message(std::string("Consent status ") + ConsentStatusName(consent_.Status()));
    // ShowForm returns before the user answers. The status is then still Required, so the
    // StartIfAllowed call below starts nothing, and the flow continues in OnShowForm.
    if (consent_.Status() == ConsentStatus::Required)
        consent_.ShowForm([this](const std::string& e) { OnShowForm(e); });
    StartIfAllowed();
}

void GDPRScript::OnShowForm(const std::string& error) {
    if (!error.empty()) {
        Log::Warning("Consent form failed to show: " + error);
        return;
    }
    // Loading the form again is what starts the network after an answer: the status is now
    // Obtained, so OnLoadConsentForm skips the dialog and StartIfAllowed succeeds. A first run in
    // mode "required" goes update (0.2 s), form load (0.2 s), dialog, answer, form load (0.2 s),
    // network start.
    LoadConsentForm();
}

// --- primary

PrimaryAdNetwork::PrimaryAdNetwork(GS& gs, bool testMode) : _testMode(testMode) {
    Inst = this;
    // The state is static and would otherwise carry over from an earlier adapter, making
    // InitializeAdNetwork return without starting this one's sdk_.
    _isInitialized.reset();
    rewardUnitId = testMode ? kTestRewardUnit : Setting(gs, "adPrimaryRewardUnit", "spades-rewarded");
    sdk_ = std::make_unique<AdNetworkSim>(gs, "Primary network",
                                          AdNetworkSettings::Read(gs.platform.settings, "adPrimary", 1.5));
}

PrimaryAdNetwork::~PrimaryAdNetwork() {
    // If a newer adapter has already taken over Inst, its pointer and start state are left alone.
    if (Inst == this) {
        Inst = nullptr;
        _isInitialized.reset();
    }
}

void PrimaryAdNetwork::InitializeAdNetwork() {
    // A set value means starting (false) or ready (true), and both refuse a second start. A failed
    // start empties it again, so a later call can retry.
    if (_isInitialized.has_value()) return;
    _isInitialized = false;
    sdk_->Initialize([this](bool ok, const std::string& error) {
        if (!ok) {
            Log::Warning("Primary network failed to start: " + error);
            _isInitialized.reset();
            return;
        }
        Log::Message("Adapter " + sdk_->Name() + " is Ready");
        _isInitialized = true;
        LoadRewardedAd();
    });
}

void PrimaryAdNetwork::LoadRewardedAd() {
    if (rewardUnitId.empty()) return;
    // The old video is dropped first, so isRewardAdLoaded stays false until the new load succeeds.
    // A failed load schedules no retry; the next ShowRewardBasedVideo call asks for a new one.
    held_ = false;
    sdk_->DestroyVideo();
    sdk_->Load([this](bool ok, const std::string& error) {
        if (!ok) {
            Log::Warning("Rewarded ad failed to load an ad with error : " + error);
            return;
        }
        held_ = true;
    });
}

bool PrimaryAdNetwork::isRewardAdLoaded() const { return _isInitialized.has_value() && held_ && sdk_->HasVideo(); }

bool PrimaryAdNetwork::ShowRewardBasedVideo(OnRewardedVideoCOMPLETE c) {
    // With no value the network has not been started or its start failed, so no load is requested
    // and the caller can turn to the other network.
    if (!_isInitialized.has_value()) return false;
    if (!isRewardAdLoaded()) {
        // This request is lost, but the load it triggers may have a video ready for the next one.
        LoadRewardedAd();
        return false;
    }
    onRewardCompletCallback = std::move(c);
    std::string error;
    // The two callbacks can arrive in different frames: the first when the countdown ends, the
    // second when the user closes the screen. They just set flags for EndOfFrame, which decides
    // about the reward.
    const bool shown = sdk_->Show(
        [this] {
            rewardFinish = true;
            Log::Message("Rewarded ad granted a reward: Reward 1");
        },
        [this](bool) {
            rewardClose = true;
            LoadRewardedAd();
        },
        error);
    held_ = false;
    if (!shown) {
        Log::Warning("Rewarded ad failed to open full screen content with error : " + error);
        LoadRewardedAd();
    }
    return shown;
}

bool PrimaryAdNetwork::EndOfFrame() {
    // If the countdown ends in frame 100 and the screen closes in frame 160, rewardFinish waits
    // through the frames between and the action runs at the end of frame 160. A close without
    // rewardFinish pays nothing and returns true.
    const bool closedEarly = rewardClose && !rewardFinish;
    if (rewardClose && rewardFinish) {
        // Cleared before the action runs, so one watched video cannot pay again at a later frame
        // end.
        rewardFinish = false;
        if (onRewardCompletCallback) onRewardCompletCallback();
    }
    rewardClose = false;
    return closedEarly;
}

// --- secondary

SecondaryAdNetwork::SecondaryAdNetwork(GS& gs, bool testMode) : _testMode(testMode) {
    Inst = this;
    _gameId = Setting(gs, "adSecondaryGameId", "spades-desktop");
    _rewardAdUnitId = testMode ? kTestPlacement : Setting(gs, "adSecondaryPlacement", "Rewarded_Desktop");
    sdk_ = std::make_unique<AdNetworkSim>(gs, "Secondary network",
                                          AdNetworkSettings::Read(gs.platform.settings, "adSecondary", 2.0));
    // The secondary network is always told that consent was not given, and starts at once.
    sdk_->Initialize([this](bool ok, const std::string& error) {
        // Loading waits for a successful start; after a failed one, the first load is requested by
        // a later ShowRewardBasedVideo call.
        if (ok)
            LoadRewardAd();
        else
            Log::Warning("Secondary network failed to start: " + error);
    });
}

SecondaryAdNetwork::~SecondaryAdNetwork() {
    if (Inst == this) Inst = nullptr;
}

void SecondaryAdNetwork::LoadRewardAd() {
    // Cleared before the request, so the adapter does not report a video as ready while the new
    // one is still loading.
    is_reward_ready = false;
    Log::Message("Loading Ad: " + _rewardAdUnitId);
    sdk_->Load([this](bool ok, const std::string& error) {
        if (ok)
            is_reward_ready = true;
        else
            Log::Warning("Error loading Ad Unit: " + _rewardAdUnitId + " - LOAD_FAILED - " + error);
    });
}

bool SecondaryAdNetwork::ShowRewardBasedVideo(OnRewardedVideoCOMPLETE c) {
    const bool ready = is_reward_ready;
    if (!ready) {
        LoadRewardAd();
        return false;
    }
    Log::Message("Showing Ad: " + _rewardAdUnitId);
    onRewardCompletCallback = std::move(c);
    std::string error;
    // The earned callback is left empty because the close already says whether the video was
    // watched. Both flags are therefore set together here, while the primary sets them in two
    // steps.
    const bool shown = sdk_->Show(
        {},
        [this](bool watched) {
            // The show-complete notification: completed or skipped.
            rewardClose = true;
            rewardFinish = watched;
            // A new video after every close, skipped or not, so the network never goes dry.
            LoadRewardAd();
        },
        error);
    if (!shown) {
        Log::Warning("Error showing Ad Unit " + _rewardAdUnitId + ": SHOW_FAILED - " + error);
        LoadRewardAd();
    }
    return ready;
}

bool SecondaryAdNetwork::EndOfFrame() {
    // A skipped video arrives as rewardClose true and rewardFinish false, which returns true and
    // leaves the action alone; a watched one sets both and runs it.
    const bool closedEarly = rewardClose && !rewardFinish;
    if (rewardClose && rewardFinish) {
        rewardFinish = false;
        if (onRewardCompletCallback) onRewardCompletCallback();
    }
    rewardClose = false;
    return closedEarly;
}

// --- the facade

AdsManager::AdsManager(GS& gs) : gs_(gs) {
    Inst = this;
    gs.ads = this;
    owner_ = &gs.engine.PersistentLayer().Add<Node>("AdsManager");
}

AdsManager::~AdsManager() {
    // This node was added to the persistent layer, separately from the manager, and carries the
    // EndOfFrameChecks routine, so it is removed here.
    if (Node* n = owner_.Get(); n && !n->IsDestroyQueued()) n->Destroy();
    if (Inst == this) Inst = nullptr;
    if (gs_.ads == this) gs_.ads = nullptr;
}

void AdsManager::Start() {
    // A second call would replace the adapters and the consent objects while their callbacks may
    // still be pending.
    if (started_) return;
    started_ = true;
    const Settings* settings = gs_.platform.settings;
    adsTestMode = settings && settings->GetBool("adsTestMode", false);
    const std::string priority = Setting(gs_, "adPriority", "primary");
    if (priority == "secondary")
        _rewardPriority = AdsPriority::Secondary;
    else if (priority != "primary")
        Log::Warning("Setting adPriority \"" + priority + "\" is not primary or secondary; using primary");

    // The load time of 0 passed here has no effect, since just the enabled flag is used; the
    // adapters read their settings again with their own defaults of 1.5 and 2.0 seconds. The
    // primary has to exist before gdpr_->Start() below, which reaches it through
    // PrimaryAdNetwork::Inst and skips the start if that is null.
    if (AdNetworkSettings::Read(settings, "adPrimary", 0).enabled)
        _primary_manager = std::make_unique<PrimaryAdNetwork>(gs_, adsTestMode);
    if (AdNetworkSettings::Read(settings, "adSecondary", 0).enabled)
        _secondary_manager = std::make_unique<SecondaryAdNetwork>(gs_, adsTestMode);
    // Consent() dereferences this pointer, so it may be called only after Start has run.
    // GDPRScript keeps a reference to the service, which therefore has to be created first and
    // outlive it.
    consent_ = std::make_unique<ConsentService>(gs_);
    gdpr_ = std::make_unique<GDPRScript>(*consent_);
    gdpr_->Start();
    if (Node* n = owner_.Get()) n->StartRoutine(EndOfFrameChecks());
}

Routine AdsManager::EndOfFrameChecks() {
    for (;;) {
        co_await EndOfFrame();
        // The manager may have been destroyed during the wait, so the routine works through Inst
        // instead of its own members and ends when Inst is null.
        if (!Inst) co_return;
        bool closedEarly = false;
        // The |= operator does not short-circuit, so both adapters are processed and clear their
        // flags in the same frame, even when the first one reports an early close.
        if (Inst->_primary_manager) closedEarly |= Inst->_primary_manager->EndOfFrame();
        if (Inst->_secondary_manager) closedEarly |= Inst->_secondary_manager->EndOfFrame();
        // Closing early pays nothing; without a word the close looks like a lost reward.
        if (closedEarly) Inst->gs_.ShowToastMsg(kVideoClosedEarly, ToastDuration::kShort);
    }
}

bool AdsManager::isRewardAdAvailable() const {
    if (_primary_manager && _primary_manager->isRewardAdLoaded()) return true;
    return _secondary_manager && _secondary_manager->is_reward_ready;
}

void AdsManager::showRewardAd() {
    if (VideoShowing()) return;  // one video at a time
    // The lambda captures nothing and looks up Inst when it runs, so a reward arriving after the
    // manager is gone does nothing. The action is taken from onRewardCompletCallback at that
    // moment, not when the video opens, so changing the slot during a video changes what is paid.
    auto c = [] {
        if (Inst) Inst->OnReward_CompleteCallback();
    };
    bool shown = false;
    if (_rewardPriority == AdsPriority::Primary) {
        if (_primary_manager) shown = _primary_manager->ShowRewardBasedVideo(c);
        // The fallback's result is not used: if neither network has a video, the method returns
        // without telling the caller. A screen that wants to say so can ask isRewardAdAvailable
        // first.
        if (!shown && _secondary_manager) _secondary_manager->ShowRewardBasedVideo(c);
    } else if (_rewardPriority == AdsPriority::Secondary) {
        if (_secondary_manager) shown = _secondary_manager->ShowRewardBasedVideo(c);
        if (!shown && _primary_manager) _primary_manager->ShowRewardBasedVideo(c);
    }
}

void AdsManager::OnReward_CompleteCallback() {
    if (onRewardCompletCallback) onRewardCompletCallback();
}

void AdsManager::ShowUnpromptedVideo() {
    // An action left in the slot by an earlier screen would otherwise run when this video is
    // watched to its end.
    onRewardCompletCallback = nullptr;
    showRewardAd();
}

bool AdsManager::VideoShowing() const {
    return (_primary_manager && _primary_manager->Network().Showing()) ||
           (_secondary_manager && _secondary_manager->Network().Showing());
}

AdsManager& AddAdsManager(GS& gs) {
    // Repeated calls return the existing manager, so a second one cannot take over Inst and
    // gs.ads.
    if (gs.ads) return *gs.ads;
    return gs.engine.Scenes().Persistent().Add<AdsManager>(gs);
}

bool ConsentDialog::OnBack() {
    return true;  // it waits for an answer
}

}  // namespace spades
