/*
 * Shows the player an unfinished saved game and carries out the one answer given. Open adds the
 * popup to its parent, where the constructor builds the nodes, and then starts the entrance. Both
 * buttons lead to OnButtonClick, which blocks further answers, resumes or leaves the game held in
 * saved_, and starts the exit.
 */
#include "lobby/ContinueGamePopup.h"

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "core/Helpers.h"
#include "player/GS.h"
#include "table/screens/TableSetup.h"
#include "ui/Kit.h"

namespace spades {

ContinueGamePopup* ContinueGamePopup::Inst = nullptr;

namespace {
constexpr float kPanelWidth = 640, kPanelHeight = 380;
constexpr Vec2 kButtonSize{230, 76};
}  // namespace

ContinueGamePopup::ContinueGamePopup(GS& gs, SavedTable saved)
    : Popup("ContinueGamePopup", gs.engine.Modals()), gs_(gs), saved_(std::move(saved)) {
    Inst = this;
    fillParent = true;
    // Build prints Details(saved_) and binds the buttons to this object, so saved_ has to be
    // filled before this call.
    Build();
}

ContinueGamePopup::~ContinueGamePopup() {
    // A newer popup may already have taken over Inst; only the one still registered clears it.
    if (Inst == this) Inst = nullptr;
}

ContinueGamePopup& ContinueGamePopup::Open(GS& gs, Node& parent, SavedTable saved) {
    ContinueGamePopup& p = parent.Add<ContinueGamePopup>(gs, std::move(saved));
    GS::PopupEntrance(*p.BlurBG, *p.popup);
    return p;
}

std::string ContinueGamePopup::Details(const SavedTable& saved) {
    return VariantLabel(saved.table._varient) + "  ·  Boot " + FormatNumber(saved.table.boot_amount) + "\nScore " +
           saved.ScoreText() + "  ·  Hand " + std::to_string(saved.HandNumber());
}

void ContinueGamePopup::Build() {
    using namespace kit;
    using namespace kit::Palette;
    Node& bg = PopupBackdrop(*this);  // the lobby behind takes no touch
    BlurBG = &bg;
    Node& panel = PopupPanel(bg, {kPanelWidth, kPanelHeight}, {}, "panel/dark");
    popup = &panel;
    // The y comes to 184 while the panel's top edge is at 190, so the ribbon straddles that edge.
    Image& ribbon = Picture(panel, "ribbon", "panel/ribbon", {0, kPanelHeight * 0.5f - 6}, {500, 88});
    ribbon.sliced = true;
    ribbon.sliceBorder = 40;
    Label(ribbon, "title", kContinueGameTitle, {0, 6}, 32, kInk, {.bold = true, .shadow = false});
    Label(panel, "hint", "Your last game was not finished.", {0, 70}, 22, kMuted, {.shadow = false});
    Text& details = Label(panel, "details", Details(saved_), {0, 8}, 28, kGold, {.bold = true});
    details.wrapWidth = kPanelWidth - 60;
    detailText = &details;
    const float y = -kPanelHeight * 0.5f + 64;
    leaveButton = &TextButton(panel, "leaveButton", "button/red", "leave", "LEAVE", {-135, y}, kButtonSize, 30,
                              [this](const std::string& a) { OnButtonClick(a); });
    continueButton = &TextButton(panel, "continueButton", "button/green", "continue", "CONTINUE", {135, y}, kButtonSize,
                                 30, [this](const std::string& a) { OnButtonClick(a); });
    continueButton->keyDefault = true;
}

void ContinueGamePopup::OnButtonClick(const std::string& action) {
    if (closing_ || (action != "continue" && action != "leave")) return;
    gs_.PlaySFX(SoundClip::kClick);
    // Set before the game is resumed or left: the buttons remain visible during the exit, and the
    // guard above then drops a second press or a direct call.
    closing_ = true;
    continueButton->interactable = false;
    leaveButton->interactable = false;
    if (action == "continue")
        ContinueSavedTable(gs_, saved_);
    else
        LeaveGameMidway(gs_);
    GS::PopupExit(*BlurBG, *popup, *this);
}

}  // namespace spades
