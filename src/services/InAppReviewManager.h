#pragma once
// The store's review card, asked for by the lobby's rate button; the store page when the
// card cannot be shown or the user was sent to rate before. And the update check: a
// newer version in the store starts the store's immediate update flow.
#include <memory>
#include <optional>

#include "app/engine/Node.h"
#include "app/engine/Routine.h"
#include "app/engine/Scene.h"
#include "app/platform/Store.h"

namespace spades {

class GS;

inline constexpr const char* kRateKey = "rate";
inline constexpr const char* kRateDateKey = "rateDate";

class InAppReviewManager final : public SceneObject {
public:
    static InAppReviewManager* Inst;

    explicit InAppReviewManager(GS& gs);
    ~InAppReviewManager() override;
    InAppReviewManager(const InAppReviewManager&) = delete;
    InAppReviewManager& operator=(const InAppReviewManager&) = delete;

    // Starts InitReview without force.
    void Start() override;
    Routine InitReview(bool force);
    // The lobby's "rate".
    void RATE_GAME();
    void RateAndReview();
    Routine LaunchReview();
    void DirectlyOpen();

    StoreServices* _reviewManager = nullptr;  // the client, taken from the platform on first use
    std::optional<ReviewInfo> _playReviewInfo;
    TaskHandle initRoutine;
    Node& node() { return *node_; }

private:
    GS& gs_;
    Node* node_ = nullptr;
    NodeRef<Node> nodeRef_;
};

class InAppUpdateManager final : public SceneObject {
public:
    static InAppUpdateManager* Inst;

    explicit InAppUpdateManager(GS& gs);
    ~InAppUpdateManager() override;
    InAppUpdateManager(const InAppUpdateManager&) = delete;
    InAppUpdateManager& operator=(const InAppUpdateManager&) = delete;

    // Checks once per run, when the game starts.
    void Start() override { CheckForAppUpdate(); }
    void CheckForAppUpdate();
    Routine CheckForUpdate();
    Routine StartImmediateUpdate(AppUpdateInfo info, AppUpdateOptions options);

    StoreServices* appUpdateManager = nullptr;
    bool updateStarted = false;

private:
    GS& gs_;
    Node* node_ = nullptr;
    NodeRef<Node> nodeRef_;
};

}  // namespace spades
