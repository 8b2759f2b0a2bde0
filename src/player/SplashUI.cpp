/*
 * Builds the title panel the player sees at launch and then moves on from it. The constructor lays
 * out the nodes under the scene root and begins the entrance tweens; Start() runs a routine that
 * waits, then either shows the daily wheel or picks a random delay for the "Dashboard" load. Both
 * routines run on the root node, and LoadDashboard() is the shared way out of the scene.
 */
#include "player/SplashUI.h"

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/SceneFind.h"
#include "app/engine/Text.h"
#include "app/engine/Tween.h"
#include "core/Helpers.h"
#include "player/GS.h"
#include "ui/Kit.h"
#include "ui/Preloader.h"

namespace spades {

SplashUI* SplashUI::Inst = nullptr;

namespace {
using namespace kit::Palette;
constexpr float kSpinnerSpeed = -300;  // degrees per second, clockwise
}  // namespace

SplashUI::SplashUI(GS& gs, Node& sceneRoot) : gs_(gs), root_(sceneRoot) {
    Inst = this;
    BuildLoginUI(sceneRoot);
}

// Inst is cleared only while it still points here, so a newer splash that has already taken it
// keeps it.
SplashUI::~SplashUI() {
    if (Inst == this) Inst = nullptr;
}

void SplashUI::BuildLoginUI(Node& sceneRoot) {
    Image& backdrop = sceneRoot.Add<Image>("backdrop", gs_.TableSprites.empty() ? "felt/0" : gs_.TableSprites.front());
    backdrop.fillParent = true;
    Image& shade = sceneRoot.Add<Image>("shade", "solid");
    shade.fillParent = true;
    shade.color = kSplashShade;

    Node& panel = sceneRoot.Add<Node>("LoginUI");
    panel.fillParent = true;
    LoginUI = &panel;

    Image& glow = panel.Add<Image>("glow", "glow");
    glow.size = {560, 560};
    glow.position = {0, 95};
    glow.color = kit::WithAlpha(kGoldGlow, 0.38f);

    Image& emblem = panel.Add<Image>("emblem", gs_.gameIcon);
    emblem.size = {210, 210};
    emblem.position = {0, 110};
    emblem.preserveAspect = true;

    Text& title = panel.Add<Text>("title", "Spades", 132);
    title.bold = true;
    title.color = kGold;
    kit::Outlined(title, kOutline, 4);
    title.shadow = {true, kit::WithAlpha(kBlack, 0.55f), {0, -6}};
    title.position = {0, -95};

    Image& spinner = panel.Add<Image>("spinner", "spinner");
    spinner.size = {40, 40};
    spinner.position = {0, -245};
    spinner.color = kit::WithAlpha(kCream, 0.8f);
    // Scaling by dt keeps the turn rate independent of the frame rate: a 0.02 s frame turns it
    // -300 x 0.02 = -6 degrees.
    spinner.EveryFrame([ref = NodeRef<Image>(&spinner)](float dt) {
        if (Image* s = ref.Get()) s->rotation += kSpinnerSpeed * dt;
    });
    Text& loading = panel.Add<Text>("loading", "Loading...", 24);
    loading.color = kit::WithAlpha(kCream, 0.8f);
    loading.position = {0, -290};

    panel.opacity = 0;
    Tween::Fade(panel, 1, kPanelFadeIn).Ease(Ease::OutQuad);
    title.SetScale(0.92f);
    // 0.45 x 1.6 = 0.72 s, so the title is still settling after the panel has faded in.
    Tween::Scale(title, 1.0f, kPanelFadeIn * 1.6).Ease(Ease::OutBack);
}

void SplashUI::Start() { root_.StartRoutine(SplashRoutine()); }

Routine SplashUI::SplashRoutine() {
    co_await WaitSeconds(kStartWait);
    // With the wheel due this routine ends without loading the lobby; a later LoadDashboard() call
    // has to do it. The panel is scaled to zero, not destroyed, so LoginUI stays usable there.
    if (gs_.isDailyWheelDue && gs_.isDailyWheelDue()) {
        if (LoginUI) LoginUI->SetScale(0);
        if (gs_.showDailyWheel) gs_.showDailyWheel();
        co_return;
    }
    // The 0.5 to 1 s drawn here follows the 1 s start wait, so the lobby load begins 1.5 to 2 s
    // after Start().
    LoadDashboard(float(RandomReal(kDashboardDelayMin, kDashboardDelayMax, *gs_.platform.random)));
}

void SplashUI::LoadDashboard(float time) { root_.StartRoutine(LoadDashboardRoutine(time)); }

Routine SplashUI::LoadDashboardRoutine(float time) {
    if (auto* busy = FindInCurrent<Preloader>(gs_.engine.Scenes())) {
        busy->PreloaderOnOff(true);
        // One spinner on screen: the overlay's takes over from the panel's own.
        if (LoginUI)
            for (const char* part : {"spinner", "loading"})
                if (Node* n = LoginUI->FindChild(part)) n->SetActive(false);
    }
    co_await WaitSeconds(time);
    gs_.LoadNextScene("Dashboard");
}

}  // namespace spades
