/*
 * Runs a modal dialog from its first appearance to its removal. Build makes the dimmed background,
 * the panel and the buttons of kSlots up front, all unseen; Init and ShowSlot then fill in and
 * reveal what one question needs. Button presses and the back key meet in OnAlertBtnClick, which
 * picks the outcome by action text. closing_ is set once an answer ends the dialog and is not
 * cleared, so later presses do nothing while it shrinks or waits for the scene change. A shared
 * list of live dialogs lets Newest find the latest one still open.
 */
#include "table/screens/SpadesAlertUI.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/SceneFind.h"
#include "app/engine/Tween.h"
#include "app/platform/PrefsStore.h"
#include "core/Helpers.h"
#include "player/GS.h"
#include "player/SavedTable.h"
#include "ui/Kit.h"
#include "ui/Preloader.h"

namespace spades {

using namespace kit;
using namespace kit::Palette;

namespace {

constexpr float kPanelWidth = 660, kPanelHeight = 380;
constexpr const char* kPlayGamesKey = "playgames";  // 0: the user declined game-services sign-in
// Measured from the panel's centre: -190 + 66 = -124, which leaves 30 units under a 72-high
// button.
constexpr float kButtonsY = -kPanelHeight * 0.5f + 66;
constexpr float kButtonWidth = 220, kButtonGap = 20;

// Non-owning pointers in order of creation. The constructor appends and the destructor removes, so
// an entry does not outlive its dialog.
std::vector<SpadesAlertUI*>& Alerts() {
    static std::vector<SpadesAlertUI*> alerts;
    return alerts;
}

// A row's index in kSlots is its slot number. Rows may share an action: OK, STAY and LATER all
// send "no".
struct SlotLook {
    const char* action;
    const char* label;
    const char* sprite;
};
// Slot 4 has no role; it is never made.
constexpr std::array<SlotLook, kAlertSlotCount> kSlots = {{
    {"no", "OK", "button/green"},
    {"leave", "LEAVE", "button/red"},
    {"no", "STAY", "button/green"},
    {"freechip", "FREE CHIPS", "button/gold"},
    {nullptr, nullptr, nullptr},
    {"gsign", "SIGN IN", "button/green"},
    {"gcancel", "NOT NOW", "button/grey"},
    {"gsign", "SIGN IN", "button/green"},
    {"no", "LATER", "button/grey"},
}};

// The closing slot, else the decline: the way on for someone who wants to keep playing,
// in slot order (no alert shows two of them). The Enter key takes it.
constexpr std::array<int, 4> kMoveOnSlots = {kAlertSlotOk, kAlertSlotStay, kAlertSlotSignInCancel, kAlertSlotLater};

}  // namespace

SpadesAlertUI::SpadesAlertUI(GS& gs) : Popup("SpadesAlertUI", gs.engine.Modals()), gs_(gs) {
    fillParent = true;
    Build();
    Alerts().push_back(this);
}

// Gives nullptr while the panel is still growing or already closing, so the key cannot answer a
// dialog that is not fully shown.
Button* SpadesAlertUI::MoveOnButton() const {
    if (closing_ || _rect->scale.x < 1) return nullptr;
    for (int slot : kMoveOnSlots)
        if (Button* b = ButtonObjs[size_t(slot)]; b && b->IsShown()) return b;
    return nullptr;
}

SpadesAlertUI::~SpadesAlertUI() {
    auto& alerts = Alerts();
    alerts.erase(std::remove(alerts.begin(), alerts.end(), this), alerts.end());
}

// Searches backwards, passing over dialogs that are closing or queued for destruction; while the
// newest one shrinks, an older one can already be returned.
SpadesAlertUI* SpadesAlertUI::Newest() {
    auto& alerts = Alerts();
    for (auto it = alerts.rbegin(); it != alerts.rend(); ++it)
        if (!(*it)->IsDestroyQueued() && !(*it)->closing_) return *it;
    return nullptr;
}

// The panel is still at scale 0 on return and grows only after kOpenDelay, so a caller that goes
// straight on to Init and ShowSlots has them in place before anything is seen.
SpadesAlertUI& SpadesAlertUI::Open(GS& gs, Node& parent) {
    SpadesAlertUI& alert = parent.Add<SpadesAlertUI>(gs);
    return alert;
}

bool SpadesAlertUI::Back() {
    // The slot that says no (close, stay at the table, or NOT NOW on the sign-in offer); a
    // dialog without one waits.
    for (Button* b : ButtonObjs)
        if (b && b->IsActive() && (b->action == "no" || b->action == "gcancel")) {
            // Takes the same path as a press, with its click sound and closing_ check.
            OnAlertBtnClick(b->action);
            break;
        }
    return true;
}

SpadesAlertUI& SpadesAlertUI::OpenLeaveConfirmation(GS& gs, Node& parent, const std::string& message) {
    SpadesAlertUI& alert = Open(gs, parent);
    alert.Init("Alert", message);
    alert.ShowSlots({kAlertSlotLeave, kAlertSlotStay});
    return alert;
}

void SpadesAlertUI::Build() {
    _blurBG = &Panel(*this, "_blurBG", "solid", {0, 0}, kCanvasSize, 0, kAlertNight);
    _blurBG->fillParent = true;
    _blurBG->raycastTarget = true;  // nothing behind the dialog takes a touch
    _blurBG->opacity = 0;

    _rect = &Panel(*this, "_rect", "panel/light", {0, 0}, {kPanelWidth, kPanelHeight}, 40);
    _rect->raycastTarget = true;
    _rect->SetScale(0);
    alertTitle = &Label(*_rect, "alertTitle", "", {0, kPanelHeight * 0.5f - 56}, 36, kInk, {.bold = true});
    alertTitle->shadow.enabled = false;
    Panel(*_rect, "rule", "solid", {0, kPanelHeight * 0.5f - 92}, {kPanelWidth - 120, 2}, 0,
          WithAlpha(kAlertRule, 0.8f));
    alertMsg = &Label(*_rect, "alertMsg", "", {0, 18}, 25, kInk, {.box = {kPanelWidth - 90, 150}});
    alertMsg->shadow.enabled = false;
    alertMsg->wrapWidth = kPanelWidth - 90;

    for (size_t i = 0; i < kSlots.size(); ++i) {
        // Leaves ButtonObjs null at this index, which is why the other loops test each pointer.
        if (!kSlots[i].action) continue;
        Button& b =
            TextButton(*_rect, "slot" + std::to_string(i), kSlots[i].sprite, kSlots[i].action, kSlots[i].label,
                       {0, kButtonsY}, {kButtonWidth, 72}, 24, [this](const std::string& a) { OnAlertBtnClick(a); });
        b.SetActive(false);
        b.keyDefault = std::find(kMoveOnSlots.begin(), kMoveOnSlots.end(), int(i)) != kMoveOnSlots.end();
        ButtonObjs[i] = &b;
    }

    // Appears after a short real-time pause, so the press that opened it has ended.
    Invoke(
        "open", AlertTiming::kOpenDelay,
        [this] {
            Tween::Fade(*_blurBG, AlertTiming::kDimOpacity, AlertTiming::kDimFade).From(0.0f).Ease(Ease::OutExpo);
            Tween::Scale(*_rect, 1.0f, AlertTiming::kGrow).Ease(Ease::OutExpo);
        },
        true);
}

void SpadesAlertUI::Init(const std::string& title, const std::string& message) {
    alertTitle->text = title;
    alertMsg->text = message;
}

// Ignores a number that is out of range or has no button. The row is laid out again after each
// reveal, so slots can be added one at a time.
void SpadesAlertUI::ShowSlot(int slot) {
    if (slot < 0 || slot >= kAlertSlotCount || !ButtonObjs[size_t(slot)]) return;
    ButtonObjs[size_t(slot)]->SetActive(true);
    LayoutSlots();
}

void SpadesAlertUI::ShowSlots(std::initializer_list<int> slots) {
    for (int s : slots) ShowSlot(s);
}

// Centres the active buttons in slot order, whatever order they were shown in. The step is 220 +
// 20 = 240, so two buttons sit at x = -120 and 120, and a single one at 0.
void SpadesAlertUI::LayoutSlots() {
    std::vector<Button*> shown;
    for (Button* b : ButtonObjs)
        if (b && b->IsActive()) shown.push_back(b);
    const float step = kButtonWidth + kButtonGap;
    const float first = -step * float(shown.size() - 1) * 0.5f;
    for (size_t i = 0; i < shown.size(); ++i) shown[i]->position = {first + step * float(i), kButtonsY};
}

void SpadesAlertUI::OnAlertBtnClick(const std::string& str) {
    gs_.PlaySFX(SoundClip::kClick);
    if (closing_) return;
    if (str == "no") {
        onCloseScreen();
    } else if (str == "leave") {
        closing_ = true;  // one leave per dialog
        // This branch does not shrink the dialog, so the buttons are switched off while it stays
        // up.
        for (Button* b : ButtonObjs)
            if (b) b->interactable = false;
        if (auto* busy = FindInCurrent<Preloader>(gs_.engine.Scenes())) busy->PreloaderOnOff(true);
        LeaveGameMidway(gs_);
        // The leave itself has been carried out above; only the scene change waits, for a random
        // 0.5 to 0.7 seconds.
        Invoke("LoadDashboard", RandomReal(AlertTiming::kLeaveDelayMin, AlertTiming::kLeaveDelayMax),
               [this] { LoadDashboard(); });
    } else if (str == "freechip") {
        onCloseScreen();
        gs_.openers.Open("freechips");
    } else if (str == "gsign") {
        // Without a connection only the toast appears and afterSignIn is not handed on; the dialog
        // closes either way.
        if (gs_.internetAvail)
            gs_.AuthenticateGPG(afterSignIn);
        else
            gs_.ShowToastMsg(kNoInternetToast, ToastDuration::kShort);
        onCloseScreen();
    } else if (str == "gcancel") {
        gs_.prefs.SetInt(kPlayGamesKey, 0);
        gs_.prefs.Save();
        onCloseScreen();
    }
}

// Sets closing_ before the tweens start, so a press during the shrink is refused. Destruction
// waits for the panel's tween, because both animations run on this dialog's children.
void SpadesAlertUI::onCloseScreen() {
    closing_ = true;
    Tween::Fade(*_blurBG, 0.0f, AlertTiming::kShrink).Ease(Ease::InExpo);
    Tween::Scale(*_rect, 0.0f, AlertTiming::kShrink).Ease(Ease::InExpo).OnComplete([this] { CloseScreen(); });
}

void SpadesAlertUI::CloseScreen() { Destroy(); }

void SpadesAlertUI::LoadDashboard() { gs_.LoadNextScene("Dashboard"); }

bool SpadesAlertUI::OnBack() { return Back(); }

}  // namespace spades
