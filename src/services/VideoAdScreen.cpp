/*
 * Builds the sponsor card in code and drives it from one per-frame step. Build creates the nodes,
 * then Advance counts remaining_ down, moves the bar and, at zero, marks the video finished and
 * calls the earned callback. OnBtnClick ends it, from the button or the back key, and tells the
 * closed callback whether the countdown had run out. The finished_ and closed_ flags keep each
 * callback to one call.
 */
#include "services/VideoAdScreen.h"

#include <algorithm>
#include <cmath>

#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "app/engine/Tween.h"
#include "player/GS.h"
#include "ui/Kit.h"

namespace spades {

VideoAdScreen* VideoAdScreen::Inst = nullptr;

namespace {
using namespace kit;
using namespace kit::Palette;

constexpr Color kBackdrop = kVideoBackdrop;
constexpr Color kHeadline = kVideoHeadline;
constexpr Color kEarly = WithAlpha(kWhite, 0.55f);  // the close button before the reward: closing forfeits it
constexpr float kCardSway = 4;                      // degrees
constexpr double kSwayPeriod = 3.0;                 // seconds
}  // namespace

// The half-second minimum keeps length_ above zero, since Advance divides by it; a request for 0 s
// runs 0.5 s. remaining_ is initialised from length_, which must stay declared before it.
VideoAdScreen::VideoAdScreen(GS& gs, std::string network, double seconds, std::function<void()> earned,
                             std::function<void(bool watched)> closed)
    : Popup("VideoAdScreen"),
      gs_(gs),
      length_(std::max(0.5, seconds)),
      remaining_(length_),
      earned_(std::move(earned)),
      closedFn_(std::move(closed)) {
    Inst = this;
    fillParent = true;
    Build(network);
    EveryFrame([this](float dt) { Advance(dt); }, true);
}

VideoAdScreen::~VideoAdScreen() {
    if (Inst == this) Inst = nullptr;
}

void VideoAdScreen::Build(const std::string& network) {
    Image& dim = Picture(*this, "backdrop", "solid", {}, {}, kBackdrop);
    dim.fillParent = true;
    dim.raycastTarget = true;

    Node& card = Add<Node>("sponsor");
    card.size = {900, 520};
    Panel(card, "panel", "panel/dark", {}, {900, 520});
    Label(card, "sponsored", "SPONSORED", {0, 226}, 20, kMuted, {.bold = true, .shadow = false});
    Image& glow = Picture(card, "glow", "glow", {0, 50}, {460, 460}, WithAlpha(kRayGlow, 0.45f));
    glow.EveryFrame(
        [ref = NodeRef<Image>(&glow)](float dt) {
            if (Image* g = ref.Get()) g->rotation += 20 * dt;
        },
        true);
    const char* faces[] = {"F-14", "L-14", "S-14", "K-14"};
    Node& fan = card.Add<Node>("fan");
    fan.position = {0, 60};
    // Offsets run from -1.5 to 1.5 around the middle of the fan: card 0 lands at x -93, y -15,
    // turned 13.5 degrees, and card 3 mirrors it at x 93, turned -13.5.
    for (int i = 0; i < 4; ++i) {
        Image& c = Picture(fan, "card" + std::to_string(i), CardSprite(faces[i]),
                           {float(i - 1.5f) * 62, -std::abs(i - 1.5f) * 10}, {120, 168});
        c.rotation = (1.5f - float(i)) * 9;
    }
    double t = 0;
    fan.EveryFrame(
        [ref = NodeRef<Node>(&fan), t](float dt) mutable {
            t += dt;
            // One full swing takes kSwayPeriod: at t = 0.75 s the sine is 1 and the fan stands at
            // +4 degrees.
            if (Node* f = ref.Get()) f->rotation = kCardSway * float(std::sin(t * 2 * 3.14159265 / kSwayPeriod));
        },
        true);
    Text& headline =
        Label(card, "headline", "Cardhaven Card Club", {0, -100}, 44, kHeadline, {.bold = true, .shadow = false});
    Outlined(headline);
    Label(card, "tagline", "Spades, Hearts and Gin Rummy with friends. Deal yourself in!", {0, -150}, 24,
          WithAlpha(kWhite, 0.92f), {.shadow = false});
    Label(card, "network", "Video by " + network, {0, -226}, 18, kMuted, {.shadow = false});

    Image& pill = Panel(*this, "countdownPill", "panel/pill", {-420, 310}, {360, 54}, 22);
    countdown = &Label(pill, "countdown", "", {0, 1}, 24, kWhite, {.bold = true, .shadow = false});
    countdown->size = {340, 50};
    countdown->shrinkToFit = true;

    Image& track = Panel(*this, "progressTrack", "bar/back", {0, -300}, {900, 22}, 11);
    progress = &Panel(track, "progress", "bar/fill", {}, {900, 22}, 11);
    progress->fillMethod = FillMethod::Horizontal;
    progress->fillAmount = 0;

    closeButton = &Add<Button>("closeButton", "button/round", "close");
    closeButton->size = {72, 72};
    closeButton->position = {580, 300};
    closeButton->color = kEarly;
    closeButton->onAction = [this](const std::string& a) { OnBtnClick(a); };
    Picture(*closeButton, "icon", "icon/close", {}, {40, 40});
    // Shows the starting text before the first frame. It must come last, as Advance writes to
    // countdown, progress and, at the end, closeButton; with at least 0.5 s left it cannot finish
    // here.
    Advance(0);
}

void VideoAdScreen::Advance(float dt) {
    if (closed_) return;
    remaining_ = std::max(0.0, remaining_ - dt);
    progress->fillAmount = float(1.0 - remaining_ / length_);
    if (remaining_ > 0) {
        // Rounded up, so 4.2 s left reads 5 and the last second reads 1, not 0.
        countdown->text = kVideoRewardIn + std::to_string(int(std::ceil(remaining_))) + " s";
        return;
    }
    // Advance keeps coming here each frame until the video is closed; this check gives the reward
    // once.
    if (finished_) return;
    finished_ = true;
    countdown->text = kVideoRewardEarned;
    closeButton->color = kWhite;
    Tween::Scale(*closeButton, 1.25f, 0.5).Ease(Ease::Punch).Realtime();
    if (earned_) earned_();
}

void VideoAdScreen::OnBtnClick(const std::string& action) {
    if (action != "close" || closed_) return;
    gs_.PlaySFX(SoundClip::kClick);
    // Set before closedFn_ runs, so a second close from inside the callback is ignored and Advance
    // stops counting.
    closed_ = true;
    closeButton->interactable = false;
    if (closedFn_) closedFn_(finished_);
    Destroy();
}

bool VideoAdScreen::OnBack() {
    // The back key closes the video, as on a phone (before its end it pays nothing).
    OnBtnClick("close");
    return true;
}

}  // namespace spades
