#pragma once
// Rewarded video: the facade the screens call (AdsManager), the adapters of the primary and
// the secondary network, and the consent flow that must settle before the primary network
// may start. The networks and the consent form are our own desktop layer (AdNetworkSim,
// ConsentService); every path is reachable through settings:
//   adsTestMode, adPriority ("primary" / "secondary"), adConsent ("notRequired",
//   "required", "error"), adPrimary* / adSecondary* (see AdNetworkSim.h),
//   adPrimaryRewardUnit, adSecondaryGameId, adSecondaryPlacement.
// A screen's action runs once per video watched to its end, at the end of the frame in
// which the video closed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/Node.h"
#include "app/engine/Popup.h"
#include "app/engine/Routine.h"
#include "app/engine/Scene.h"

namespace spades {

class AdNetworkSim;
class Button;
class GS;

using OnRewardedVideoCOMPLETE = std::function<void()>;

enum class AdsPriority : int32_t { Primary = 0, Secondary = 1 };

inline constexpr const char* kVideoNotAvailable = "Reward based video not available! Please try again later.";
inline constexpr const char* kVideoClosedEarly = "The reward needs the whole video: watch it to the end.";

// --- the consent stand-in

enum class ConsentStatus : int32_t { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* ConsentStatusName(ConsentStatus s);

class ConsentService {
public:
    static constexpr const char* kAnswerKey = "adConsentAnswer";  // 1 consented, 0 declined

    explicit ConsentService(GS& gs);
    ~ConsentService();
    ConsentService(const ConsentService&) = delete;
    ConsentService& operator=(const ConsentService&) = delete;

    ConsentStatus Status() const { return status_; }
    void RequestInfoUpdate(std::function<void(const std::string& error)> done);
    bool FormAvailable() const { return formAvailable_; }
    void LoadForm(std::function<void(bool ok, const std::string& error)> done);
    // Asks the user; the answer is remembered and the status becomes Obtained.
    void ShowForm(std::function<void(const std::string& error)> done);
    bool FormShowing() const { return dialog_.Get() != nullptr; }

private:
    GS& gs_;
    std::string mode_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool formAvailable_ = false;
    NodeRef<Node> owner_;
    NodeRef<Node> dialog_;
};

// The consent form as a dialog over everything.
class ConsentDialog : public Popup {
public:
    bool OnBack() override;
    static ConsentDialog* Inst;
    ConsentDialog(GS& gs, std::function<void(bool consented)> answered);
    ~ConsentDialog() override;
    // "consent", "decline"; anything else does nothing.
    void OnBtnClick(const std::string& action);
    Button* consentButton = nullptr;
    Button* declineButton = nullptr;

private:
    GS& gs_;
    std::function<void(bool)> answered_;
    bool done_ = false;
};

// --- the adapters

class PrimaryAdNetwork {
public:
    static PrimaryAdNetwork* Inst;
    static std::optional<bool> _isInitialized;  // none: not started; false: starting; true: ready

    PrimaryAdNetwork(GS& gs, bool testMode);
    ~PrimaryAdNetwork();
    PrimaryAdNetwork(const PrimaryAdNetwork&) = delete;
    PrimaryAdNetwork& operator=(const PrimaryAdNetwork&) = delete;

    void InitializeAdNetwork();
    void LoadRewardedAd();
    bool ShowRewardBasedVideo(OnRewardedVideoCOMPLETE c);
    bool isRewardAdLoaded() const;
    // The end-of-frame completion rule; true when a video closed without its reward.
    bool EndOfFrame();

    AdNetworkSim& Network() { return *sdk_; }

    std::string rewardUnitId;
    bool _testMode = false;
    OnRewardedVideoCOMPLETE onRewardCompletCallback;
    bool rewardClose = false;
    bool rewardFinish = false;

private:
    std::unique_ptr<AdNetworkSim> sdk_;
    bool held_ = false;  // a video is held (_rewardedAd)
};

class SecondaryAdNetwork {
public:
    static SecondaryAdNetwork* Inst;

    SecondaryAdNetwork(GS& gs, bool testMode);
    ~SecondaryAdNetwork();
    SecondaryAdNetwork(const SecondaryAdNetwork&) = delete;
    SecondaryAdNetwork& operator=(const SecondaryAdNetwork&) = delete;

    void LoadRewardAd();
    bool ShowRewardBasedVideo(OnRewardedVideoCOMPLETE c);
    bool EndOfFrame();  // as the primary's

    AdNetworkSim& Network() { return *sdk_; }

    std::string _gameId;
    std::string _rewardAdUnitId;
    OnRewardedVideoCOMPLETE onRewardCompletCallback;
    bool _testMode = false;
    bool is_reward_ready = false;
    bool rewardFinish = false;
    bool rewardClose = false;

private:
    std::unique_ptr<AdNetworkSim> sdk_;
};

// The consent flow that starts the primary network.
class GDPRScript {
public:
    explicit GDPRScript(ConsentService& consent);
    void Start();
    bool formLoaded() const { return formLoaded_; }

private:
    void OnConsentInfoUpdated(const std::string& error);
    void LoadConsentForm();
    void OnLoadConsentForm(bool ok, const std::string& error);
    void OnShowForm(const std::string& error);
    void StartIfAllowed();

    ConsentService& consent_;
    bool formLoaded_ = false;  // _consentForm
};

// --- the facade

class AdsManager final : public SceneObject {
public:
    static AdsManager* Inst;

    explicit AdsManager(GS& gs);
    ~AdsManager() override;
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    void Start() override;

    bool isRewardAdAvailable() const;
    void showRewardAd();
    void OnReward_CompleteCallback();
    // A video nobody asked for: it pays nothing, so it clears the slot first and can never
    // run the action of a screen that has closed.
    void ShowUnpromptedVideo();
    bool VideoShowing() const;

    OnRewardedVideoCOMPLETE onRewardCompletCallback;
    std::unique_ptr<PrimaryAdNetwork> _primary_manager;
    std::unique_ptr<SecondaryAdNetwork> _secondary_manager;
    bool adsTestMode = false;
    AdsPriority _rewardPriority = AdsPriority::Primary;

    ConsentService& Consent() { return *consent_; }

private:
    Routine EndOfFrameChecks();

    GS& gs_;
    std::unique_ptr<ConsentService> consent_;
    std::unique_ptr<GDPRScript> gdpr_;
    NodeRef<Node> owner_;
    bool started_ = false;
};

// The service for the whole run, in the persistent scene.
AdsManager& AddAdsManager(GS& gs);

}  // namespace spades
