/*
 * Shows a row of stars and stores, on submit, that a rating was given and when. Open adds the
 * screen and starts its fade-in; OnStarClick redraws the row, and OnrateUsClick handles submit and
 * close. The stored date is what TimerController later reads to decide when the rating may be
 * forgotten. Submitting leaves the screen open; closing sets closing_, which blocks further submit
 * and close actions until the delayed removal.
 */
#include "lobby/RateUs.h"

#include "app/engine/Engine.h"
#include "app/engine/Tween.h"
#include "app/platform/PrefsStore.h"
#include "core/LocalTime.h"
#include "lobby/TimerController.h"
#include "player/GS.h"
#include "ui/Kit.h"

namespace spades {

using namespace kit;
using namespace kit::Palette;

RateUs* RateUs::Inst = nullptr;

namespace {
constexpr float kPanelWidth = 700, kPanelHeight = 440;
constexpr float kStarsY = 10, kStarGap = 112, kStarSize = 92;
}  // namespace

// An empty clock is allowed: the submit step then falls back to the platform's local time.
RateUs::RateUs(GS& gs, LocalClock now) : Popup("RateUs", gs.engine.Modals()), gs_(gs), now_(std::move(now)) {
    Inst = this;
    fillParent = true;
    _clr = {kRateStarOff, kRateStarOn};
    Build();
}

RateUs::~RateUs() {
    CancelOwnWork();
    if (Inst == this) Inst = nullptr;
}

RateUs& RateUs::Open(GS& gs, Node& parent, LocalClock now) {
    RateUs& screen = parent.Add<RateUs>(gs, std::move(now));
    screen.Start();
    return screen;
}

void RateUs::Build() {
    Node& bg = PopupShade(*this, "_blurBG");
    _blurBG = &bg;

    Image& panel = Panel(bg, "panel", "panel/light", {}, {kPanelWidth, kPanelHeight});
    panel.raycastTarget = true;
    RibbonTitle(panel, "RATE US", {0, kPanelHeight * 0.5f - 4}, 440);
    const ActionHandler act = [this](const std::string& a) { OnrateUsClick(a); };
    closeButton = &IconButton(panel, "close", "icon/close", "close",
                              {kPanelWidth * 0.5f - 30, kPanelHeight * 0.5f - 30}, 68, act);
    Label(panel, "message", "Enjoying Spades? Tap the stars and tell us!", {0, 112}, 26, kInk,
          {.bold = true, .shadow = false});

    for (int i = 0; i < kStarCount; ++i) {
        // Centres the row on the middle star: indexes 0, 2 and 4 land at x = -224, 0 and 224. The
        // 2 is tied to kStarCount being 5.
        const float x = (float(i) - 2) * kStarGap;
        Button& b = panel.Add<Button>("star" + std::to_string(i), "", std::to_string(i));
        b.size = {kStarSize + 10, kStarSize + 10};
        b.position = {x, kStarsY};
        b.color = WithAlpha(kWhite, 0);  // the button only takes the press; the pictures show the star
        b.onAction = [this, i](const std::string&) {
            gs_.PlaySFX(SoundClip::kClick);
            OnStarClick(i);
        };
        starButtons[size_t(i)] = &b;
        Image& shadow = Picture(b, "shadow", "glow", {0, 0}, {kStarSize * 1.7f, kStarSize * 1.7f}, kGoldGlow);
        shadow.SetActive(false);
        starShadow[size_t(i)] = &shadow;
        star[size_t(i)] = &Picture(b, "star", "star", {0, 0}, {kStarSize, kStarSize}, _clr[0]);
    }
    submitButton = &TextButton(panel, "submit", "button/green", "submit", "SUBMIT", {0, -kPanelHeight * 0.5f + 70},
                               {240, 76}, 30, act);
    submitButton->keyDefault = true;
}

void RateUs::Start() {
    _blurBG->opacity = 0;
    Tween::Fade(*_blurBG, 1, RateTiming::kFadeIn).From(0.0f).Ease(Ease::OutExpo);
}

// Recounts from zero at each press, so pressing a lower star darkens those above it. Pressing
// index 2 lights 0 to 2 and leaves lit_ at 3.
void RateUs::OnStarClick(int _star) {
    lit_ = 0;
    for (int i = 0; i < kStarCount; ++i) {
        const bool on = i <= _star;
        star[size_t(i)]->color = _clr[on ? 1 : 0];
        starShadow[size_t(i)]->SetActive(on);
        if (on) ++lit_;
    }
}

void RateUs::OnrateUsClick(const std::string& str) {
    if (closing_) return;
    if (str == "submit") {
        gs_.PlaySFX(SoundClip::kClick);
        // The stored 1 is a mark and does not depend on how many stars are lit. Mark and date are
        // saved before RateApp, so they are written before the player is sent elsewhere.
        gs_.prefs.SetInt(TimerKey::kRate, 1);
        gs_.prefs.SetString(TimerKey::kRateDate, FormatLocalDateTime(now_ ? now_() : gs_.platform.localTime()));
        gs_.prefs.Save();
        gs_.RateApp();
    } else if (str == "close") {
        gs_.PlaySFX(SoundClip::kClick);
        closing_ = true;
        Tween::Fade(*_blurBG, 0, RateTiming::kFadeOut).Ease(Ease::OutExpo);
        // Removal at 0.3 s falls inside the 0.4 s fade, when the exponential ease has already
        // brought the opacity below 1 percent.
        Invoke("remove", RateTiming::kRemove, [this] { Destroy(); });
    }
}

bool RateUs::OnBack() {
    // The back key closes it like its close button.
    if (!closing_) OnrateUsClick("close");
    return true;
}

}  // namespace spades
