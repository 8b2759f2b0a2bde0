/*
 * Answers review and update requests on the desktop by driving two cards and comparing version
 * texts. Requests for information are answered through Later(), which schedules the callback on a
 * container node made under the caller's layer. The two flows that show a card answer from its
 * finish callback instead. Both share card_, so starting one closes the other's card, and both
 * wrap the caller's callback so that it is cleared after its first run.
 */
#include "app/platform/Store.h"

#include <charconv>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/engine/Image.h"
#include "app/platform/OpenAddress.h"
#include "core/Log.h"

namespace spades {
namespace {

// Dotted whole numbers; nothing for anything else.
std::optional<std::vector<long>> VersionParts(std::string_view text) {
    // Each pass takes one number and then needs either the end of the text or a dot. "1.2" gives
    // {1, 2}; "1." fails because from_chars finds no digits after the dot, as does an empty text,
    // and a number too large for long fails too.
    std::vector<long> parts;
    while (true) {
        long v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || v < 0) return std::nullopt;
        parts.push_back(v);
        text.remove_prefix(size_t(end - text.data()));
        if (text.empty()) return parts;
        if (text.front() != '.') return std::nullopt;
        text.remove_prefix(1);
    }
}

}  // namespace

const char* ReviewErrorName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError: return "NoError";
        case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
        case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
        case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "?";
}

const char* UpdateAvailabilityName(UpdateAvailability a) {
    switch (a) {
        case UpdateAvailability::Unknown: return "Unknown";
        case UpdateAvailability::UpdateNotAvailable: return "UpdateNotAvailable";
        case UpdateAvailability::UpdateAvailable: return "UpdateAvailable";
        case UpdateAvailability::DeveloperTriggeredUpdateInProgress: return "DeveloperTriggeredUpdateInProgress";
    }
    return "?";
}

bool IsNewerVersion(std::string_view candidate, std::string_view current) {
    const auto a = VersionParts(candidate);
    const auto b = VersionParts(current);
    // If either text is malformed the answer is false, so a bad current version also means no
    // update.
    if (!a || !b) return false;
    for (size_t i = 0; i < std::max(a->size(), b->size()); ++i) {
        // The shorter version is padded with zeros: for "2.0.1" against "2" the parts compare 2
        // with 2, 0 with 0, then 1 with 0, giving true.
        const long x = i < a->size() ? (*a)[i] : 0;
        const long y = i < b->size() ? (*b)[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

DesktopStore::DesktopStore(Node& layer, StoreScreens& screens, AddressOpener& opener, std::string currentVersion,
                           std::string latestVersion, std::string storePage, std::string reviewsFile)
    : screens_(screens),
      opener_(opener),
      current_(std::move(currentVersion)),
      latest_(std::move(latestVersion)),
      storePage_(std::move(storePage)),
      reviewsFile_(std::move(reviewsFile)) {
    Node& container = layer.Add<Node>("StoreAnswers");
    container.fillParent = true;
    layer_ = &container;
}

DesktopStore::~DesktopStore() {
    CloseCard();
    // The container lives in a layer this object does not own, so it is removed here unless it is
    // already gone or on its way out.
    if (Node* n = layer_.Get(); n && !n->IsDestroyQueued()) n->Destroy();
}

void DesktopStore::Later(std::function<void()> fn) {
    // The counter gives each scheduled answer its own name. Without a container the callback is
    // dropped.
    if (Node* n = layer_.Get()) n->Invoke("answer" + std::to_string(++issued_), 0, std::move(fn), true);
}

Node* DesktopStore::Card() const {
    Node* c = card_.Get();
    // A card queued for destruction counts as gone, which lets CloseCard() be called repeatedly.
    return c && !c->IsDestroyQueued() ? c : nullptr;
}

Button* DesktopStore::CardButton(std::string_view action) const {
    Node* c = Card();
    return c ? c->FindAs<Button>("panel/" + std::string(action)) : nullptr;
}

void DesktopStore::CloseCard() {
    if (Node* c = Card()) c->Destroy();
}

void DesktopStore::RequestReviewFlow(ReviewInfoDone done) {
    // The serial and the answer names draw on one counter, so the first request gets serial 1 and
    // is scheduled as "answer2".
    const int serial = ++issued_;
    Later([done = std::move(done), serial] { done(ReviewErrorCode::NoError, ReviewInfo{serial}); });
}

void DesktopStore::LaunchReviewFlow(const ReviewInfo&, ReviewDone done) {
    if (!layer_) {
        Later([done = std::move(done)] { done(ReviewErrorCode::ErrorLaunchingFlow); });
        return;
    }
    CloseCard();
    // Reset for each card, so submitting without tapping a star records 5.
    stars_ = kStars;
    // Copies of the finish callback share this one holder, so clearing it in one clears it for
    // all.
    auto shared = std::make_shared<ReviewDone>(std::move(done));
    card_ = &screens_.ShowReviewCard(
        kStars, [this](int stars) { stars_ = stars; },
        [this, shared](bool submitted) {
            CloseCard();
            if (submitted) {
                lastStars_ = stars_;
                std::ofstream out(reviewsFile_, std::ios::app);
                nlohmann::json line = {{"stars", stars_}};
                if (out) out << line.dump() << "\n";
                // Tested after the write, so a file that did not open ends here as well; the
                // caller still gets NoError, as it does on dismissal.
                if (!out) Log::Warning("The review could not be kept in " + reviewsFile_);
                Log::Message("Review submitted: " + std::to_string(stars_) + " of 5 stars");
            }
            if (*shared) (*shared)(ReviewErrorCode::NoError);
            *shared = nullptr;
        });
}

void DesktopStore::GetAppUpdateInfo(UpdateInfoDone done) {
    AppUpdateInfo info;
    const bool newer = !latest_.empty() && IsNewerVersion(latest_, current_);
    info.availability = newer ? UpdateAvailability::UpdateAvailable : UpdateAvailability::UpdateNotAvailable;
    info.availableVersion = newer ? latest_ : current_;
    info.immediateAllowed = newer;
    // Warns only when the supplied text cannot be parsed; a valid version that is equal or older
    // passes silently.
    if (!latest_.empty() && !newer && !VersionParts(latest_))
        Log::Warning("The store's version \"" + latest_ + "\" is not a version; no update is offered");
    Later([done = std::move(done), info] { done(true, info, {}); });
}

void DesktopStore::StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions&, UpdateDone done) {
    CloseCard();
    auto shared = std::make_shared<UpdateDone>(std::move(done));
    card_ = &screens_.ShowUpdateCard(info.availableVersion, [this, shared](bool update) {
        CloseCard();
        if (update && !opener_.Open(storePage_)) Log::Warning("The store page " + storePage_ + " cannot be opened");
        // The caller hears which button was pressed; a page that failed to open is only logged.
        if (*shared) (*shared)(update);
        *shared = nullptr;
    });
}

}  // namespace spades
