/*
 * Builds a full-screen dim, a glow and a turning spinner under a scene's root and shows or hides
 * them together. The constructor leaves the overlay inactive at scale 0. PreloaderOnOff does the
 * switching, and both DisablePreloader and the timed call go through it.
 */
#include "ui/Preloader.h"

#include "app/engine/Image.h"
#include "ui/Kit.h"
#include "ui/PlatformUI.h"

namespace spades {

Preloader* Preloader::Inst = nullptr;

namespace {
constexpr const char* kAutoOffCall = "DisablePreloader";
constexpr float kDim = 0.55f;
constexpr float kSpinnerSize = 84;
constexpr Vec2 kSpinnerAt{0, -245};
}  // namespace

Preloader::Preloader(Node& sceneRoot) {
    Inst = this;
    Node& overlay = sceneRoot.Add<Node>("Preloader");
    overlay.fillParent = true;
    Image& dim = overlay.Add<Image>("dim", PlatformArt::kSolid);
    dim.fillParent = true;
    dim.color = kit::WithAlpha(kit::Palette::kBlack, kDim);
    dim.raycastTarget = true;  // busy: presses do not reach the screen
    dim.onClick = [](const PointerEvent&) {};
    Image& glow = overlay.Add<Image>("glow", PlatformArt::kGlow);
    glow.size = {220, 220};
    glow.color = kit::Palette::kBusyGlow;
    Image& spinner = overlay.Add<Image>("spinner", PlatformArt::kSpinner);
    spinner.size = {kSpinnerSize, kSpinnerSize};
    spinner.color = kit::Palette::kBusySpinner;
    // Low in the middle: clear of the splash emblem and of the lobby's row of tables.
    glow.position = spinner.position = kSpinnerAt;
    overlay.SetScale(0);
    overlay.SetActive(false);
    overlay_ = &overlay;
    spinner_ = &spinner;
    spinner.EveryFrame([ref = NodeRef<Image>(&spinner)](float dt) {
        if (Image* s = ref.Get()) s->rotation += kSpinDegreesPerSecond * dt;
    });
}

Preloader::~Preloader() {
    // The next scene's Preloader may already have taken Inst, so only the current holder clears
    // it.
    if (Inst == this) Inst = nullptr;
}

void Preloader::PreloaderOnOff(bool isOn) {
    Node* overlay = overlay_.Get();
    if (!overlay) return;
    // Drops the pending auto-off first, so switching on again gets a full 15 seconds instead of
    // ending at the earlier call's time.
    overlay->CancelInvoke(kAutoOffCall);
    // Nodes added to the root since construction would otherwise draw over the overlay.
    overlay->SetAsLastSibling();
    overlay->SetScale(isOn ? 1.0f : 0.0f);
    overlay->SetActive(isOn);
    if (isOn) overlay->Invoke(kAutoOffCall, kAutoOffSeconds, [this] { DisablePreloader(); });
}

void Preloader::DisablePreloader() { PreloaderOnOff(false); }

bool Preloader::IsOn() const {
    const Node* overlay = overlay_.Get();
    return overlay && overlay->IsActive() && overlay->scale.x > 0;
}

}  // namespace spades
