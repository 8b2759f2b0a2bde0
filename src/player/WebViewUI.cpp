/*
 * Shows a titled page over the game, either by handing its address to the system browser or by
 * laying out the game's own text. The constructor builds the panel, title bar and hidden notice;
 * init() must follow, as it plays the entrance and picks the route from the address. ShowWeb()
 * opens the browser and reports the outcome in the notice, while BuildOwnPage() creates the
 * scrolled text. Dragging, the wheel and the arrow keys all end in ScrollTo(), which holds the
 * range and moves the thumb. closeWebView() plays the exit and then destroys the screen.
 */
#include "player/WebViewUI.h"

#include <algorithm>

#include "app/engine/Engine.h"
#include "app/engine/Tween.h"
#include "app/platform/OpenAddress.h"
#include "app/platform/Settings.h"
#include "core/Log.h"
#include "player/GS.h"
#include "player/GameTexts.h"
#include "ui/Kit.h"

namespace spades {

using namespace kit;
using namespace kit::Palette;

WebViewUI* WebViewUI::Inst = nullptr;

namespace {
constexpr float kBarHeight = kCanvasSize.y / 6;  // the web view's top margin: screen height / 6
// Together with kPageY this leaves 20 units between the title bar and the frame and puts the
// frame's lower edge exactly on the canvas's bottom: its centre is 10 below the middle of the free
// area and its height 20 less.
constexpr float kFrameHeight = kCanvasSize.y - kBarHeight - 20;
// The scrolled text is cut this far inside the frame's outer edge, clear of its gold rim and inner line.
constexpr float kFrameInset = 24;
constexpr float kPageWidth = 1120, kPageHeight = kFrameHeight - 2 * kFrameInset;
constexpr float kPageY = -kBarHeight * 0.5f - 10;
// Text 1000 wide centred in a page of 1120 leaves 60 units on each side, room for the scroll bar
// on the right.
constexpr float kTextWidth = 1000, kPad = 26;
constexpr float kHeadingSize = 30, kBodySize = 23;
constexpr float kHeadingGap = 26, kParagraphGap = 14;
constexpr float kLineSpacing = 1.42f;
constexpr float kWheelStep = 90;  // layout units per notch of the mouse wheel

// The viewport of the game's own page: dragging it scrolls the text.
class PageScroll final : public Node {
public:
    PageScroll(WebViewUI& screen) : Node("page"), screen_(screen) {
        raycastTarget = true;
        clipChildren = true;
    }
    // Claims the three drag kinds on top of whatever the base node handles; DeliverPointer passes
    // each event on to the base as well.
    bool HandlesPointer(PointerKind kind) const override {
        return kind == PointerKind::BeginDrag || kind == PointerKind::Drag || kind == PointerKind::EndDrag ||
               Node::HandlesPointer(kind);
    }
    void DeliverPointer(const PointerEvent& event) override {
        if (event.kind == PointerKind::BeginDrag) {
            // From where the finger came down, so the text stays under it.
            startY_ = WorldToLocal(event.pressPosition).y;
            startOffset_ = screen_.ScrollOffset();
        } else if (event.kind == PointerKind::Drag || event.kind == PointerKind::EndDrag) {
            // Measured in the viewport, which stays still while its content moves, so the text
            // cannot feed back into the drag. Moving the finger up 50 units adds 50 to the
            // starting offset; ScrollTo clamps the result.
            screen_.ScrollTo(startOffset_ + (WorldToLocal(event.position).y - startY_));
        }
        Node::DeliverPointer(event);
    }

private:
    WebViewUI& screen_;
    float startY_ = 0, startOffset_ = 0;
};
}  // namespace

// Inside this class Popup names the panel node, so the base class has to be written with its
// namespace.
WebViewUI::WebViewUI(GS& gs) : spades::Popup("WebViewUI", gs.engine.Modals()), gs_(gs) {
    Inst = this;
    fillParent = true;
    Build();
}

WebViewUI::~WebViewUI() {
    CancelOwnWork();
    if (Inst == this) Inst = nullptr;
}

WebViewUI& WebViewUI::Open(GS& gs, Node& parent, const std::string& titleText, const std::string& url) {
    WebViewUI& screen = parent.Add<WebViewUI>(gs);
    screen.init(titleText, url);
    return screen;
}

std::string WebViewUI::PageAddress(const GS& gs, const std::string& path) {
    std::string host =
        gs.platform.settings ? gs.platform.settings->GetString(SettingKey::kWebPagesHost) : std::string();
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host.empty() ? std::string() : host + path;
}

WebViewUI& WebViewUI::OpenRules(GS& gs, Node& parent) {
    return Open(gs, parent, kRulesTitle, PageAddress(gs, kRulesPath));
}
WebViewUI& WebViewUI::OpenPrivacy(GS& gs, Node& parent) {
    return Open(gs, parent, kPrivacyTitle, PageAddress(gs, kPrivacyPath));
}

void WebViewUI::Build() {
    Image& shade = Picture(*this, "shade", "solid", {}, {}, kShade);
    shade.fillParent = true;
    shade.raycastTarget = true;

    Node& panel = Add<Node>("Popup");
    panel.size = kCanvasSize;
    Popup = &panel;
    // 40 units larger than the canvas, so 20 lie beyond each edge and the panel's rim falls
    // outside the picture.
    Image& back = Panel(panel, "back", "panel/dark", {}, kCanvasSize + Vec2{40, 40}, kPanelSlice);
    back.raycastTarget = true;
    Image& bar = Panel(panel, "titleBar", "panel/dark", {0, kCanvasSize.y * 0.5f - kBarHeight * 0.5f},
                       {kCanvasSize.x + 40, kBarHeight}, 30, kHeader);
    Picture(bar, "edge", "solid", {0, -kBarHeight * 0.5f + 1}, {kCanvasSize.x, 3}, kGoldGlow);
    title = &Label(bar, "title", "", {0, 0}, 40, kGold, {.bold = true, .shadow = false});
    Outlined(*title, kOutline, 3);
    closeBtn = &IconButton(bar, "closeBtn", "icon/close", "close", {kCanvasSize.x * 0.5f - 70, 0}, 76,
                           [this](const std::string&) { closeWebView(); });
    // Hidden until init() has grown the panel to full size; only then does the button scale up.
    closeBtn->SetScale(0);

    Node& group = panel.Add<Node>("webViewRuleUI");
    group.fillParent = true;
    webViewRuleUI = &group;
    notice = &Label(group, "notice", "", {0, 40}, 30, kCream, {.bold = true, .shadow = false});
    notice->wrapWidth = 900;
    // Stays hidden on the game's own page; ShowWeb() fills and shows it once the browser has been
    // tried.
    notice->SetActive(false);

    // content_ exists only after BuildOwnPage(), so on the browser route the wheel and keys do
    // nothing. Offsets are passed on unchecked because ScrollTo clamps them.
    EveryFrame([this](float) {
        const PointerInput& input = gs_.engine.Input();
        if (closing_) return;
        // The wheel turned away scrolls back towards the top, as in a browser.
        if (const float notches = input.WheelThisFrame(); notches != 0 && content_)
            ScrollTo(ScrollOffset() - notches * kWheelStep);
        // The arrow keys scroll as the wheel does, for play without a mouse.
        for (const KeyPress& press : input.KeysThisFrame())
            if (content_ && (press.key == Key::Up || press.key == Key::Down))
                ScrollTo(ScrollOffset() + (press.key == Key::Down ? kWheelStep : -kWheelStep));
    });
}

void WebViewUI::init(const std::string& titleVal, const std::string& URL) {
    Popup->SetScale(0);
    webViewRuleUI->opacity = 0;
    Tween::Scale(*Popup, 1.0f, WebTiming::kGrow).From(0.0f).Ease(Ease::OutBack).OnComplete([this] {
        Tween::Scale(*closeBtn, 1.0f, WebTiming::kCloseGrow).Ease(Ease::OutBack);
    });
    Tween::Fade(*webViewRuleUI, 1, WebTiming::kFadeIn).From(0.0f).Ease(Ease::OutExpo);
    title->text = titleVal;
    // rfind with position 0 is a prefix test: an address starting with "http", which includes
    // "https", goes to the browser, and an empty one falls through to the own page without a
    // warning.
    if (URL.rfind("http", 0) != 0) {
        // No host, or one that is not a web address: the game's own page.
        if (!URL.empty()) Log::Warning("Web page \"" + URL + "\" is not a web address; showing the game's own page");
        BuildOwnPage(titleVal);
        return;
    }
    StartRoutine(ShowWeb(URL));
}

// Takes the address by value: the routine is suspended across a frame, when the caller's string
// may be gone. Only spaces are escaped, "a b" becoming "a%20b"; other characters pass unchanged.
Routine WebViewUI::ShowWeb(std::string webUrl) {
    std::string address;
    for (const char c : webUrl) {
        if (c == ' ')
            address += "%20";
        else
            address += c;
    }
    address_ = address;
    co_await NextFrame();
    // A platform without an opener counts as a failed open, and the notice then shows the failure
    // text with the address.
    openedInBrowser_ = gs_.platform.opener && gs_.platform.opener->Open(address);
    Log::Message((openedInBrowser_ ? "CallOnStarted[" : "CallOnError[") + address + "]");
    notice->text = std::string(openedInBrowser_ ? kOpenedInBrowser : kBrowserFailed) + "\n\n" + address;
    notice->SetActive(true);
}

void WebViewUI::BuildOwnPage(const std::string& titleVal) {
    ownPage_ = true;
    Image& frame =
        Panel(*webViewRuleUI, "pageFrame", "panel/light", {0, kPageY}, {kPageWidth + 20, kFrameHeight}, kPanelSlice);
    frame.color = kPageFace;
    PageScroll& view = webViewRuleUI->AddChild(std::make_unique<PageScroll>(*this));
    view.size = {kPageWidth, kPageHeight};
    view.position = {0, kPageY};
    page = &view;
    Node& content = view.Add<Node>("content");
    content_ = &content;

    // The title also selects the text, so a caller wanting the privacy page must pass
    // kPrivacyTitle itself; any other title gets the rules.
    const std::vector<TextSection> sections = titleVal == kPrivacyTitle ? PrivacySections() : RulesSections();
    float y = 0;
    int n = 0;
    // y is the height used so far, growing downwards, while layout y grows upwards, hence the
    // minus. A first heading of size 30 is 30 x 1.42 = 42.6 high and centred at -21.3; after the
    // gap of 4, the first body line (32.66 high) is centred at -62.93.
    auto line = [&](const std::string& text, float fontSize, Color color, bool bold) {
        const float h = fontSize * kLineSpacing;
        Label(content, "line" + std::to_string(n++), text, {0, -(y + h * 0.5f)}, fontSize, color,
              {.bold = bold, .align = TextAlign::Left, .box = {kTextWidth, h}, .shadow = false});
        y += h;
    };
    for (size_t s = 0; s < sections.size(); ++s) {
        if (s > 0) y += kHeadingGap;
        line(sections[s].heading, kHeadingSize, kPageHeading, true);
        y += 4;
        for (const std::string& paragraph : sections[s].paragraphs) {
            // Wrapped here to the width of the label's box, so each label holds one line and the
            // total height is known without measuring afterwards.
            for (const std::string& l : WrapLines(paragraph, kBodySize, kTextWidth)) line(l, kBodySize, kInk, false);
            y += kParagraphGap;
        }
    }
    contentHeight_ = y + kPad;

    // The scroll bar: a track and a thumb sized by the share of the page in view.
    const float trackH = kPageHeight - 30;
    // Built lying down, its length in size.x, then turned upright; the thumb is its child and
    // turns with it.
    Image& track = Panel(*webViewRuleUI, "track", "bar/back", {kPageWidth * 0.5f - 14, kPageY}, {trackH, 10}, 5);
    track.rotation = 90;
    const float share = contentHeight_ > 0 ? std::min(1.0f, kPageHeight / contentHeight_) : 1.0f;
    // The thumb's length follows the visible share, so a page twice as tall as the view gets half
    // the track, but never less than 40 units, to stay visible on long pages.
    Image& thumb = Panel(track, "thumb", "bar/fill", {}, {std::max(40.0f, trackH * share), 10}, 5);
    thumb_ = &thumb;
    // Needs contentHeight_ and thumb_ set above. Until this call the content sits at the view's
    // centre instead of its top.
    ScrollTo(0);
}

float WebViewUI::ScrollRange() const { return std::max(0.0f, contentHeight_ - kPageHeight); }

float WebViewUI::ScrollOffset() const {
    if (!content_) return 0;
    // The inverse of ScrollTo: the offset is not stored but read back from the content's position.
    // At offset 0 the content starts kPad (26) below the view's top edge.
    return content_->position.y - (kPageHeight * 0.5f - kPad);
}

void WebViewUI::ScrollTo(float offset) {
    if (!content_) return;
    // A page shorter than the view has a range of 0, so it stays at the top whatever is asked.
    const float o = std::clamp(offset, 0.0f, ScrollRange());
    content_->position = {0, kPageHeight * 0.5f - kPad + o};
    if (thumb_) {
        const float trackH = kPageHeight - 30;
        const float free = trackH - thumb_->size.x;
        // t runs from 0 at the top to 1 at the end, taking the thumb from +free/2 to -free/2; the
        // test avoids dividing by zero when nothing scrolls.
        const float t = ScrollRange() > 0 ? o / ScrollRange() : 0;
        // The track is turned a quarter: its +x runs up the screen.
        thumb_->position = {free * 0.5f - free * t, 0};
    }
}

void WebViewUI::closeWebView() {
    if (closing_) return;
    // Set before the tweens start, so another click or back key cannot begin a second exit, and
    // the per-frame scrolling stops.
    closing_ = true;
    gs_.PlaySFX(SoundClip::kClick);
    Tween::Fade(*webViewRuleUI, 0, WebTiming::kFadeOut).Ease(Ease::OutExpo);
    // The screen is destroyed when the panel's shrink completes, not here, because the exit tweens
    // still use its nodes.
    Tween::Scale(*Popup, WebTiming::kClosedScale, WebTiming::kShrink).Ease(Ease::InBack).OnComplete([this] {
        Destroy();
    });
    Tween::Scale(*closeBtn, 0.0f, WebTiming::kCloseShrink).Ease(Ease::OutBack);
}

bool WebViewUI::OnBack() {
    // The back key: only once the panel is at full size.
    if (!closing_ && Popup->scale.x >= 1) closeWebView();
    // Returns true even when the key closes nothing, during the entrance or the exit.
    return true;
}

}  // namespace spades
