#pragma once
// Our stand-in for the application store's in-app review and in-app update services.
// Results arrive asynchronously (at the next frame at the earliest), as a phone's do.
// The desktop's store shows its review card and update notice through StoreScreens (drawn
// with the widget kit, ui/PlatformScreens.h); "open the store" goes through the address opener.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/engine/Node.h"
#include "app/engine/Task.h"

namespace spades {

class AddressOpener;
class Button;

enum class ReviewErrorCode { NoError, ErrorRequestingFlow, ErrorLaunchingFlow, PlayStoreNotFound };
const char* ReviewErrorName(ReviewErrorCode code);

// What the review service hands out for one launch of its card.
struct ReviewInfo {
    int serial = 0;
};

enum class UpdateAvailability { Unknown, UpdateNotAvailable, UpdateAvailable, DeveloperTriggeredUpdateInProgress };
enum class AppUpdateType { Flexible, Immediate };
const char* UpdateAvailabilityName(UpdateAvailability a);

struct AppUpdateInfo {
    UpdateAvailability availability = UpdateAvailability::Unknown;
    std::string availableVersion;
    bool immediateAllowed = false;
    bool IsUpdateTypeAllowed(AppUpdateType type) const { return type == AppUpdateType::Immediate && immediateAllowed; }
};

struct AppUpdateOptions {
    AppUpdateType type = AppUpdateType::Immediate;
    static AppUpdateOptions ImmediateAppUpdateOptions() { return {AppUpdateType::Immediate}; }
};

class StoreServices {
public:
    using ReviewInfoDone = std::function<void(ReviewErrorCode, std::optional<ReviewInfo>)>;
    using ReviewDone = std::function<void(ReviewErrorCode)>;
    using UpdateInfoDone = std::function<void(bool ok, const AppUpdateInfo&, const std::string& error)>;
    using UpdateDone = std::function<void(bool updated)>;
    virtual ~StoreServices() = default;

    virtual void RequestReviewFlow(ReviewInfoDone done) = 0;
    // The card; done runs when it is closed (submitted or dismissed).
    virtual void LaunchReviewFlow(const ReviewInfo& info, ReviewDone done) = 0;
    virtual void GetAppUpdateInfo(UpdateInfoDone done) = 0;
    // The blocking update flow; done(true) when the user went to the update.
    virtual void StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options, UpdateDone done) = 0;
};

// Newer by numeric parts ("1.10" > "1.9"; "1.0" equals "1"); text that is not
// dotted numbers is never newer.
bool IsNewerVersion(std::string_view candidate, std::string_view current);

// The store's cards. Each replaces the one showing; the store closes it once answered.
class StoreScreens {
public:
    virtual ~StoreScreens() = default;
    // Five stars "star1".."star5" (all lit at first) and the buttons "notnow" and "submit"
    // under "panel"; `onStars` hears a tapped star, `finish` a button (true: submitted).
    virtual Node& ShowReviewCard(int stars, std::function<void(int stars)> onStars,
                                 std::function<void(bool submitted)> finish) = 0;
    // Buttons "notnow" and "update" under "panel"; `finish(true)` for "update".
    virtual Node& ShowUpdateCard(const std::string& version, std::function<void(bool update)> finish) = 0;
};

// The desktop store: the review card (five stars, "SUBMIT", "NOT NOW") and the update
// notice ("UPDATE" opens the store page, "NOT NOW" refuses). A submitted rating is
// appended to `reviewsFile`. The newest version is a text the caller supplies (a setting);
// empty means the store knows of none. Answers are timed on a node made under `layer`.
class DesktopStore final : public StoreServices {
public:
    DesktopStore(Node& layer, StoreScreens& screens, AddressOpener& opener, std::string currentVersion,
                 std::string latestVersion, std::string storePage, std::string reviewsFile);
    ~DesktopStore() override;
    DesktopStore(const DesktopStore&) = delete;
    DesktopStore& operator=(const DesktopStore&) = delete;

    void RequestReviewFlow(ReviewInfoDone done) override;
    void LaunchReviewFlow(const ReviewInfo& info, ReviewDone done) override;
    void GetAppUpdateInfo(UpdateInfoDone done) override;
    void StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options, UpdateDone done) override;

    // The card or notice on screen, or null (tests press their buttons).
    Node* Card() const;
    Button* CardButton(std::string_view action) const;
    int lastStars() const { return lastStars_; }
    static constexpr int kStars = 5;

private:
    void Later(std::function<void()> fn);
    void CloseCard();
    NodeRef<Node> layer_;
    NodeRef<Node> card_;
    StoreScreens& screens_;
    AddressOpener& opener_;
    std::string current_, latest_, storePage_, reviewsFile_;
    int issued_ = 0;
    int stars_ = 5;
    int lastStars_ = 0;
};

}  // namespace spades
