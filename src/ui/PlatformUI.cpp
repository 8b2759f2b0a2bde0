/*
 * Shows short toasts and modal information dialogs. The toast builds its nodes once, hidden, and
 * reuses them: a new message replaces the current one, restarts its timer and fades in, and Hide
 * fades it out and deactivates it. Each dialog is a new node tree that lives until its button is
 * pressed, so several can be open together. Nodes are held through references that become empty
 * when the layer is destroyed first, so the methods look them up before use.
 */
#include "ui/PlatformUI.h"

#include <algorithm>

#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "app/engine/Tween.h"
#include "ui/Kit.h"

namespace spades {
namespace {

constexpr float kToastFontSize = 26;
constexpr float kToastHeight = 64;
constexpr float kToastMaxWidth = 1000;
constexpr float kToastPadding = 72;
// A rough advance per character of the UI font at the toast's size: enough to size the pill.
constexpr float kCharAdvance = 0.56f * kToastFontSize;

using kit::Palette::kInk;
using kit::Palette::kInkSoft;

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. An "é"
// stored as C3 A9 counts once: C3 is counted, A9 is not.
size_t CodePoints(std::string_view text) {
    return size_t(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

NodeToast::NodeToast(Node& layer) {
    Node& root = layer.Add<Node>("Toast");
    root.position = {0, -kCanvasSize.y / 2 + kBottomOffset};
    root.size = {kToastMaxWidth, kToastHeight};
    root.opacity = 0;
    // Inactive as well as transparent, so IsShowing is false until the first toast.
    root.SetActive(false);
    Image& pill = root.Add<Image>("pill", PlatformArt::kPill);
    pill.sliced = true;
    pill.sliceBorder = 22;
    pill.color = kit::Palette::kToastPill;
    pill.size = {400, kToastHeight};
    pill.raycastTarget = false;  // a notice: the button it covers still takes the press
    Text& label = pill.Add<Text>("text", "", kToastFontSize);
    label.color = kit::Palette::kWhite;
    label.fillParent = true;
    root_ = &root;
    pill_ = &pill;
    label_ = &label;
}

NodeToast::~NodeToast() {
    if (Node* root = root_.Get(); root && !root->IsDestroyQueued()) root->Destroy();
}

void NodeToast::ShowToast(std::string_view text, int durationCode) {
    Node* root = root_.Get();
    if (!root) return;
    // Both leftovers of an earlier toast must go: its fade-out would end by deactivating the root
    // under the new text, and its pending ToastHide would cut the new stay short.
    Tween::CancelAll(*root);
    root->CancelInvoke();

    const size_t chars = CodePoints(text);
    const float oneLine = float(chars) * kCharAdvance + kToastPadding;
    // Twenty characters give 20 * 14.56 + 72 = 363.2. Five give 144.8, which is raised to 200.
    const float width = std::clamp(oneLine, 200.0f, kToastMaxWidth);
    // A hundred characters need 1456 of text width, and 1456 / 928 is 1.57, so int() + 1 gives 2
    // lines. Up to 63 characters stay on one line.
    const int lines =
        oneLine > kToastMaxWidth ? int((oneLine - kToastPadding) / (kToastMaxWidth - kToastPadding)) + 1 : 1;
    label_->text = std::string(text);
    label_->wrapWidth = lines > 1 ? kToastMaxWidth - kToastPadding : 0;
    // Each extra line adds 26 * 1.25 = 32.5, so two lines make the pill 96.5 high.
    pill_->size = {width, kToastHeight + float(lines - 1) * kToastFontSize * 1.25f};

    root->SetActive(true);
    root->SetAsLastSibling();
    const double stay = durationCode >= 3 ? kStayLong : kStayShort;
    Tween::Fade(*root, 1, kFadeIn).Ease(Ease::OutQuad);
    // The delay counts from now, while the fade-in is still to run, so its time is added to give
    // the text its full stay.
    root->Invoke("ToastHide", kFadeIn + stay, [this] { Hide(); });
}

void NodeToast::Hide() {
    Node* root = root_.Get();
    if (!root) return;
    // The root stays active while it fades and is switched off only at the end. It is looked up
    // again there because it may have been destroyed meanwhile.
    Tween::Fade(*root, 0, kFadeOut).Ease(Ease::InQuad).OnComplete([this] {
        if (Node* r = root_.Get()) r->SetActive(false);
    });
}

bool NodeToast::IsShowing() const {
    const Node* root = root_.Get();
    // A toast fading out still counts as showing until its opacity reaches 0.
    return root && root->IsActive() && root->opacity > 0;
}

std::string NodeToast::CurrentText() const { return IsShowing() ? label_->text : std::string(); }

NodeInfoDialog::NodeInfoDialog(Node& layer) {
    Node& container = layer.Add<Node>("Dialogs");
    container.fillParent = true;
    layer_ = &container;
}

NodeInfoDialog::~NodeInfoDialog() {
    if (Node* n = layer_.Get(); n && !n->IsDestroyQueued()) n->Destroy();
}

void NodeInfoDialog::ShowInfo(std::string_view title, std::string_view message, std::string_view buttonText,
                              std::function<void()> action) {
    Node* layer = layer_.Get();
    // With the layer gone nothing is shown, and the action is not run either.
    if (!layer) return;
    // Drops dialogs that have closed since the last call, so the list does not grow with every
    // message.
    std::erase_if(open_, [](const NodeRef<Node>& r) { return !r || r->IsDestroyQueued(); });

    Node& dialog = layer->Add<Node>("InfoDialog");
    dialog.fillParent = true;
    Image& dim = dialog.Add<Image>("dim", PlatformArt::kSolid);
    dim.fillParent = true;
    dim.color = kit::WithAlpha(kit::Palette::kBlack, kDimOpacity);
    dim.raycastTarget = true;  // modal: swallows presses meant for the screen below
    dim.onClick = [](const PointerEvent&) {};
    // The final darkness is already in the colour's alpha, so the opacity fades from 0 to a full
    // 1.
    dim.opacity = 0;

    Image& panel = dialog.Add<Image>("panel", PlatformArt::kPanelLight);
    panel.sliced = true;
    panel.sliceBorder = 40;
    panel.size = {640, 360};
    panel.raycastTarget = true;
    panel.SetScale(0.85f);
    panel.opacity = 0;

    Text& titleText = panel.Add<Text>("title", std::string(title), 36);
    titleText.bold = true;
    titleText.color = kInk;
    titleText.position = {0, 118};
    Text& messageText = panel.Add<Text>("message", std::string(message), 26);
    messageText.color = kInkSoft;
    messageText.wrapWidth = 560;
    messageText.position = {0, 20};
    Button& button = panel.Add<Button>("button", PlatformArt::kButtonGreen, "ok");
    button.sliced = true;
    button.sliceBorder = 36;
    button.size = {260, 84};
    button.position = {0, -112};
    Text& label = button.Add<Text>("label", std::string(buttonText), 30);
    label.bold = true;
    label.fillParent = true;
    label.shadow.enabled = true;

    NodeRef<Node> self(&dialog);
    button.onAction = [self, action = std::move(action)](const std::string&) {
        Node* d = self.Get();
        // A second press on a dialog already closing does nothing, so the action runs at most
        // once.
        if (!d || d->IsDestroyQueued()) return;
        // Closing comes before the action, so an action that calls Open() no longer finds this
        // dialog and may show the next one.
        d->Destroy();
        if (action) action();
    };

    Tween::Fade(dim, 1, kOpenTime).Ease(Ease::OutQuad);
    Tween::Fade(panel, 1, kOpenTime).Ease(Ease::OutQuad);
    Tween::Scale(panel, 1, kOpenTime).Ease(Ease::OutBack);
    open_.push_back(self);
}

std::vector<Node*> NodeInfoDialog::Open() const {
    std::vector<Node*> out;
    // Dialogs come out in the order they were opened. Closed ones are skipped here as well, since
    // the list is pruned only by ShowInfo.
    for (const auto& r : open_)
        if (Node* n = r.Get(); n && !n->IsDestroyQueued()) out.push_back(n);
    return out;
}

// The path must match the child names given in ShowInfo.
Button* NodeInfoDialog::ButtonOf(Node& dialog) { return dialog.FindAs<Button>("panel/button"); }

}  // namespace spades
