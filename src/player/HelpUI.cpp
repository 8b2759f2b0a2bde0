/*
 * Shows the help pages on one wide strip in a scroll view and moves between them a whole page at a
 * time. Build lays out the screen once and has Frame run every frame; a swipe seen by Frame and a
 * tap on an arrow both change `page` and then call SnapToPage, which slides the strip and updates
 * dots and arrows through ShowDots. `isAnim` is the shared lock: it is set during the opening and
 * closing fades, and the handlers here ignore input meanwhile. Open sets the play callback before
 * Start begins the fade.
 */
#include "player/HelpUI.h"

#include <algorithm>
#include <cmath>

#include "app/engine/Engine.h"
#include "app/engine/ScrollView.h"
#include "app/engine/Tween.h"
#include "player/GS.h"
#include "player/GameTexts.h"
#include "ui/Kit.h"

namespace spades {

using namespace kit;
using namespace kit::Palette;

HelpUI* HelpUI::Inst = nullptr;

namespace {
constexpr float kPanelWidth = 1140, kPanelHeight = 620, kPanelY = -14;
constexpr float kPageWidth = 1000, kPageHeight = 432, kPagesY = 12;
// The text column runs from -215 to 465, which keeps it inside the well's half width of 480 and
// clear of the picture on the left.
constexpr float kLineSize = 21, kLineWidth = 680, kTextLeft = -215;
constexpr float kDotsY = -222, kDotGap = 34;
constexpr Color kDotOff = kBlack;
constexpr Color kDotOn = kWhite;
constexpr float kDotSize = 22, kDotOnScale = 1.25f;  // the current page's dot stands out by size too

void BuildPage(Node& parent, const HelpPage& help, int index) {
    Node& p = parent.Add<Node>("page" + std::to_string(index));
    p.size = {kPageWidth, kPageHeight};
    p.anchor = {0, 0.5f};  // placed from the strip's left edge
    // Page centres lie one page width apart: 500 for page 0, 1500 for page 1.
    p.position = {kPageWidth * (float(index) + 0.5f), 0};
    // The well is 40 narrower than its page, which leaves a gap between neighbours while the strip
    // slides.
    Image& well = Panel(p, "well", "panel/dark", {0, 0}, {kPageWidth - 40, kPageHeight}, 30);
    well.color = kWell;
    Picture(well, "glow", "glow", {-330, 0}, {300, 300}, WithAlpha(kHelpGlow, 0.35f));
    Image& art = Picture(well, "icon", WithDeckLook(help.icon), {-330, 10}, {150, 150});
    art.preserveAspect = true;
    Label(well, "step", std::to_string(index + 1) + " / " + std::to_string(kHelpPageCount), {-330, -130}, 20, kMuted,
          {.bold = true, .shadow = false});
    Label(well, "title", help.title, {kTextLeft + kLineWidth * 0.5f, 166}, 34, kGold,
          {.bold = true, .align = TextAlign::Left, .box = {kLineWidth, 44}});
    // Height of the next line, going down: 28.56 (21 * 1.36) per wrapped line and 10 more after
    // each point.
    float y = 114;
    // Counts lines across all the points, so node names do not repeat on a page. If the first
    // point wraps to two lines, the second one's bullet is "bullet2".
    int n = 0;
    for (const std::string& point : help.lines) {
        const std::vector<std::string> lines = WrapLines(point, kLineSize, kLineWidth - 30);
        Picture(well, "bullet" + std::to_string(n), "coin", {kTextLeft + 8, y}, {20, 20});
        for (const std::string& l : lines) {
            Label(well, "line" + std::to_string(n++), l, {kTextLeft + 30 + (kLineWidth - 30) * 0.5f, y}, kLineSize,
                  kCream, {.align = TextAlign::Left, .box = {kLineWidth - 30, kLineSize * 1.4f}, .shadow = false});
            y -= kLineSize * 1.36f;
        }
        y -= 10;
    }
}
}  // namespace

HelpUI::HelpUI(GS& gs) : Popup("HelpUI", gs.engine.Modals()), gs_(gs) {
    Inst = this;
    fillParent = true;
    isAnim = true;
    Build();
}

HelpUI::~HelpUI() {
    CancelOwnWork();
    // A newer screen may have taken over Inst, so it is cleared only when it still points here.
    if (Inst == this) Inst = nullptr;
}

HelpUI& HelpUI::Open(GS& gs, Node& parent, std::function<void()> playNow) {
    HelpUI& screen = parent.Add<HelpUI>(gs);
    screen.playNow_ = std::move(playNow);
    screen.Start();
    return screen;
}

// Everything hangs from the shade node, so the fades have a single node to change.
void HelpUI::Build() {
    Node& bg = PopupShade(*this, "_blurBG");
    _blurBG = &bg;

    Image& panel = Panel(bg, "panel", "panel/light", {0, kPanelY}, {kPanelWidth, kPanelHeight});
    panel.raycastTarget = true;
    RibbonTitle(bg, "HOW TO PLAY", {0, kPanelY + kPanelHeight * 0.5f - 4}, 460);
    closeButton =
        &IconButton(bg, "close", "icon/close", "close", {kPanelWidth * 0.5f - 30, kPanelY + kPanelHeight * 0.5f - 30},
                    68, [this](const std::string&) {
                        if (!isAnim) onHelpClose();
                    });

    ScrollView& pages = bg.Add<ScrollView>("_scrolbar");
    pages.size = {kPageWidth, kPageHeight};
    pages.position = {0, kPagesY};
    // After a release SnapToPage moves the strip itself, and a glide would pull against it.
    pages.inertia = false;
    pages.Content().size = {kPageWidth * kHelpPageCount, kPageHeight};
    _scrolbar = &pages;
    const std::vector<HelpPage> help = HelpPages();
    for (int i = 0; i < int(help.size()); ++i) BuildPage(pages.Content(), help[size_t(i)], i);
    // The index of the last page, not the count: 4 for five pages.
    noOfPage = float(help.size()) - 1;

    Panel(bg, "dotsPill", "panel/pill", {0, kDotsY}, {kDotGap * float(help.size()) + 24, 38}, kPillSlice);
    Node& dots = bg.Add<Node>("Rounds");
    dots.position = {0, kDotsY};
    for (int i = 0; i < int(help.size()); ++i) {
        // Centres the row on 0: five dots stand at -68, -34, 0, 34 and 68.
        const float x = (float(i) - (float(help.size()) - 1) * 0.5f) * kDotGap;
        Rounds.push_back(&Picture(dots, "dot" + std::to_string(i), "dot", {x, 0}, {kDotSize, kDotSize}, kDotOff));
    }

    const auto step = [this](const std::string& a) {
        if (isAnim) return;
        gs_.PlaySFX(SoundClip::kClick);
        if (a == "prev" && page > 0) page -= 1;
        if (a == "next" && page < noOfPage) page += 1;
        SnapToPage();
    };
    prevButton = &IconButton(bg, "prev", "icon/back", "prev", {-kPageWidth * 0.5f - 32, kPagesY}, 60, step);
    nextButton = &IconButton(bg, "next", "icon/back", "next", {kPageWidth * 0.5f + 32, kPagesY}, 60, step);
    if (Node* icon = nextButton->FindChild("icon")) icon->scale.x = -1;
    playNowButton =
        &TextButton(bg, "playNow", "button/green", "playnow", "PLAY QUICK NOW", {0, kPanelY - kPanelHeight * 0.5f + 44},
                    {300, 70}, 26, [this](const std::string&) { OnPlaynowBtnClick(); });
    // Enter turns the page, and on the last one plays.
    nextButton->keyDefault = playNowButton->keyDefault = true;
    // Needs the dots and both arrows, so it comes after they are made.
    ShowDots();
    EveryFrame([this](float) { Frame(); });
}

void HelpUI::Start() {
    isAnim = true;
    _blurBG->opacity = 0;
    Tween::Fade(*_blurBG, 1, HelpTiming::kFade).From(0.0f).Ease(Ease::OutExpo).OnComplete([this] { isAnim = false; });
}

// A swipe left turns forward: dx of -250 on page 1 gives 2, and on the last page changes nothing.
// A distance of exactly kHelpSwipe does not turn the page.
float HelpUI::PageAfterSwipe(float page, float noOfPage, float dx) {
    if (noOfPage == 0) return page;
    if (dx < -kHelpSwipe && page < noOfPage) return page + 1;
    if (dx > kHelpSwipe && page > 0) return page - 1;
    return page;
}

void HelpUI::Frame() {
    if (isAnim) return;
    PointerInput& input = gs_.engine.Input();
    if (input.PressedThisFrame()) pressPosition = input.PressPosition();
    if (input.ReleasedThisFrame() && noOfPage != 0) {
        page = PageAfterSwipe(page, noOfPage, input.Position().x - pressPosition.x);
        // Runs even when the page stays the same, to bring a strip dragged part of the way back
        // into place.
        SnapToPage();
    }
}

void HelpUI::SnapToPage() {
    const float from = _scrolbar->NormalizedPosition();
    // Scroll position of the page: page 1 of 0 to 4 is 0.25, a quarter of the 4000 the strip can
    // travel. noOfPage must not be 0 here.
    const float to = std::min(page / noOfPage, 1.0f);
    Tween::Value(*_scrolbar, from, to, HelpTiming::kSnap, [this](float t) { _scrolbar->SetNormalizedPosition(t); })
        .Key("snap")
        .Ease(Ease::OutExpo);
    ShowDots();
}

void HelpUI::ShowDots() {
    for (size_t i = 0; i < Rounds.size(); ++i) {
        // Comparing floats exactly works because `page` starts at 0 and moves by whole ones.
        const bool current = float(i) == page;
        Rounds[i]->color = current ? kDotOn : kDotOff;
        Rounds[i]->SetScale(current ? kDotOnScale : 1.0f);
    }
    prevButton->interactable = page > 0;
    nextButton->interactable = page < noOfPage;
}

void HelpUI::OnPlaynowBtnClick() {
    if (isAnim) return;
    gs_.PlaySFX(SoundClip::kClick);
    if (playNow_) playNow_();
}

// Callers check `isAnim` first. It stays set from here on, so no second close can start before
// Destroy runs at the end of the fade.
void HelpUI::onHelpClose() {
    isAnim = true;
    gs_.PlaySFX(SoundClip::kClick);
    Tween::Fade(*_blurBG, 0, HelpTiming::kFade).Ease(Ease::OutExpo);
    Invoke("close", HelpTiming::kFade, [this] { Destroy(); });
}

// Returns true during a fade as well, when the press itself does nothing.
bool HelpUI::OnBack() {
    if (!isAnim) onHelpClose();
    return true;
}

}  // namespace spades
