#include "app/platform/Store.h"

#include <charconv>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "app/engine/Tween.h"
#include "app/platform/OpenAddress.h"
#include "app/platform/PlatformUI.h"
#include "core/Log.h"

namespace spades {
namespace {

constexpr double kCardOpen = 0.25;
constexpr float kDim = 0.6f;
const Color kTitle{0.22f, 0.14f, 0.05f, 1};
const Color kMessage{0.18f, 0.16f, 0.14f, 1};
const Color kStarOn{1, 1, 1, 1};  // the star picture is gold itself
const Color kStarOff{0.42f, 0.4f, 0.38f, 0.55f};

// Dotted whole numbers; nothing for anything else.
std::optional<std::vector<long>> VersionParts(std::string_view text) {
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

Button& CardButton(Node& parent, const std::string& action, const std::string& label, const char* sprite, Vec2 at) {
    Button& b = parent.Add<Button>(action, sprite, action);
    b.sliced = true;
    b.sliceBorder = 36;
    b.size = {220, 76};
    b.position = at;
    Text& t = b.Add<Text>("label", label, 27);
    t.bold = true;
    t.fillParent = true;
    t.shadow.enabled = true;
    return b;
}

}  // namespace

const char* ReviewErrorName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError: return "NoError";
        case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
        case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
        case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
    }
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
    if (!a || !b) return false;
    for (size_t i = 0; i < std::max(a->size(), b->size()); ++i) {
        const long x = i < a->size() ? (*a)[i] : 0;
        const long y = i < b->size() ? (*b)[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

NodeStore::NodeStore(Node& layer, AddressOpener& opener, std::string currentVersion, std::string latestVersion,
                     std::string storePage, std::string reviewsFile)
    : opener_(opener),
      current_(std::move(currentVersion)),
      latest_(std::move(latestVersion)),
      storePage_(std::move(storePage)),
      reviewsFile_(std::move(reviewsFile)) {
    Node& container = layer.Add<Node>("Store");
    container.fillParent = true;
    layer_ = &container;
}

NodeStore::~NodeStore() {
    if (Node* n = layer_.Get(); n && !n->IsDestroyQueued()) n->Destroy();
}

void NodeStore::Later(std::function<void()> fn) {
    if (Node* n = layer_.Get()) n->Invoke("answer" + std::to_string(++issued_), 0, std::move(fn), true);
}

Node* NodeStore::Card() const {
    Node* c = card_.Get();
    return c && !c->IsDestroyQueued() ? c : nullptr;
}

Button* NodeStore::CardButton(std::string_view action) const {
    Node* c = Card();
    return c ? c->FindAs<Button>("panel/" + std::string(action)) : nullptr;
}

Node& NodeStore::MakeCard(const std::string& name, const std::string& title, const std::string& message) {
    if (Node* old = Card()) old->Destroy();
    Node& card = layer_->Add<Node>(name);
    card.fillParent = true;
    Image& dim = card.Add<Image>("dim", PlatformArt::kSolid);
    dim.fillParent = true;
    dim.color = {0, 0, 0, kDim};
    dim.raycastTarget = true;  // the store's flow takes over the screen
    dim.onClick = [](const PointerEvent&) {};
    Image& panel = card.Add<Image>("panel", PlatformArt::kPanelLight);
    panel.sliced = true;
    panel.sliceBorder = 40;
    panel.size = {640, 380};
    panel.raycastTarget = true;
    Text& t = panel.Add<Text>("title", title, 34);
    t.bold = true;
    t.color = kTitle;
    t.position = {0, 130};
    Text& m = panel.Add<Text>("message", message, 24);
    m.color = kMessage;
    m.wrapWidth = 560;
    m.position = {0, 70};
    dim.opacity = 0;
    panel.SetScale(0.85f);
    Tween::Fade(dim, 1, kCardOpen).Ease(Ease::OutQuad);
    Tween::Scale(panel, 1, kCardOpen).Ease(Ease::OutBack);
    card_ = &card;
    return card;
}

void NodeStore::RequestReviewFlow(ReviewInfoDone done) {
    const int serial = ++issued_;
    Later([done = std::move(done), serial] { done(ReviewErrorCode::NoError, ReviewInfo{serial}); });
}

void NodeStore::LaunchReviewFlow(const ReviewInfo&, ReviewDone done) {
    if (!layer_) {
        Later([done = std::move(done)] { done(ReviewErrorCode::ErrorLaunchingFlow); });
        return;
    }
    Node& card = MakeCard("ReviewCard", "Enjoying Spades?", "Tap a star to rate it on the store.");
    Node& panel = *card.Find("panel");
    stars_ = kStars;
    std::vector<NodeRef<Button>> glyphs;
    for (int i = 1; i <= kStars; ++i) {
        // The kit's own star picture, lit or dimmed by its tint.
        Button& star = panel.Add<Button>("star" + std::to_string(i), PlatformArt::kStar, "star" + std::to_string(i));
        star.size = {76, 76};
        star.position = {float(i - 3) * 88, -10};
        star.color = kStarOn;
        glyphs.emplace_back(&star);
    }
    auto shared = std::make_shared<ReviewDone>(std::move(done));
    auto finish = [this, shared](bool submitted) {
        if (Node* c = Card()) c->Destroy();
        if (submitted) {
            lastStars_ = stars_;
            std::ofstream out(reviewsFile_, std::ios::app);
            nlohmann::json line = {{"stars", stars_}};
            if (out) out << line.dump() << "\n";
            if (!out) Log::Warning("The review could not be kept in " + reviewsFile_);
            Log::Message("Review submitted: " + std::to_string(stars_) + " of 5 stars");
        }
        if (*shared) (*shared)(ReviewErrorCode::NoError);
        *shared = nullptr;
    };
    for (int i = 1; i <= kStars; ++i) {
        auto* star = panel.FindAs<Button>("star" + std::to_string(i));
        star->onAction = [this, i, glyphs](const std::string&) {
            stars_ = i;
            for (int k = 0; k < kStars; ++k)
                if (Button* g = glyphs[size_t(k)].Get()) g->color = k < i ? kStarOn : kStarOff;
        };
    }
    ::spades::CardButton(panel, "notnow", "NOT NOW", PlatformArt::kButtonGrey, {-125, -120}).onAction =
        [finish](const std::string&) { finish(false); };
    ::spades::CardButton(panel, "submit", "SUBMIT", PlatformArt::kButtonGreen, {125, -120}).onAction =
        [finish](const std::string&) { finish(true); };
}

void NodeStore::GetAppUpdateInfo(UpdateInfoDone done) {
    AppUpdateInfo info;
    const bool newer = !latest_.empty() && IsNewerVersion(latest_, current_);
    info.availability = newer ? UpdateAvailability::UpdateAvailable : UpdateAvailability::UpdateNotAvailable;
    info.availableVersion = newer ? latest_ : current_;
    info.immediateAllowed = newer;
    if (!latest_.empty() && !newer && !VersionParts(latest_))
        Log::Warning("The store's version \"" + latest_ + "\" is not a version; no update is offered");
    Later([done = std::move(done), info] { done(true, info, {}); });
}

void NodeStore::StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions&, UpdateDone done) {
    Node& card = MakeCard("UpdateCard", "Update available",
                          "Version " + info.availableVersion +
                              " of Spades is in the store. Update now to keep playing with the newest tables.");
    Node& panel = *card.Find("panel");
    auto shared = std::make_shared<UpdateDone>(std::move(done));
    auto finish = [this, shared](bool update) {
        if (Node* c = Card()) c->Destroy();
        if (update && !opener_.Open(storePage_)) Log::Warning("The store page " + storePage_ + " cannot be opened");
        if (*shared) (*shared)(update);
        *shared = nullptr;
    };
    ::spades::CardButton(panel, "notnow", "NOT NOW", PlatformArt::kButtonGrey, {-125, -120}).onAction =
        [finish](const std::string&) { finish(false); };
    ::spades::CardButton(panel, "update", "UPDATE", PlatformArt::kButtonGreen, {125, -120}).onAction =
        [finish](const std::string&) { finish(true); };
}

}  // namespace spades
