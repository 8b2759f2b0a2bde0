#pragma once
// The game's one alert dialog: a title, a message and numbered button slots, each slot
// sending a fixed action text. An opener creates one, calls Init and shows the slots it
// needs; the dialog removes itself when closed.
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/engine/Popup.h"
#include "app/engine/Text.h"

namespace spades {

class GS;

namespace AlertTiming {
inline constexpr double kOpenDelay = 0.2;  // real time before the dialog appears
inline constexpr double kDimFade = 0.3;    // background 0 -> kDimOpacity
inline constexpr float kDimOpacity = 0.7f;
inline constexpr double kGrow = 0.5;                                 // panel 0 -> 1
inline constexpr double kShrink = 0.3;                               // closing
inline constexpr double kLeaveDelayMin = 0.5, kLeaveDelayMax = 0.7;  // real time before the lobby loads
}  // namespace AlertTiming

inline constexpr int kAlertSlotCount = 9;
// Slot numbers by role.
inline constexpr int kAlertSlotOk = 0;  // a notice's single closing button
inline constexpr int kAlertSlotLeave = 1;
inline constexpr int kAlertSlotStay = 2;
inline constexpr int kAlertSlotFreeChips = 3;
inline constexpr int kAlertSlotSignIn = 5;
inline constexpr int kAlertSlotSignInCancel = 6;
inline constexpr int kAlertSlotSignInOnly = 7;
inline constexpr int kAlertSlotLater = 8;

inline constexpr const char* kTableLeaveMessage =
    "Are your sure! on leave table, You lose your boot amount & lose the game.";
inline constexpr const char* kNoInternetToast = "Please check your internet connection!";

class SpadesAlertUI : public Popup {
public:
    bool OnBack() override;
    explicit SpadesAlertUI(GS& gs);
    ~SpadesAlertUI() override;

    // Creates a dialog over the given layer (a full-canvas node of the current scene).
    static SpadesAlertUI& Open(GS& gs, Node& parent);
    // The leave-the-table confirmation: title "Alert", the message, leave and stay.
    static SpadesAlertUI& OpenLeaveConfirmation(GS& gs, Node& parent, const std::string& message);

    void Init(const std::string& title, const std::string& message);
    void ShowSlot(int slot);
    void ShowSlots(std::initializer_list<int> slots);
    // "no", "leave", "freechip", "gsign", "gcancel"; anything else does nothing.
    void OnAlertBtnClick(const std::string& str);
    void onCloseScreen();
    void CloseScreen();
    void LoadDashboard();
    // The back key: the slot that says no, when the dialog has one.
    bool Back();

    // The newest open alert, or nullptr.
    static SpadesAlertUI* Newest();
    // The button that closes it for someone who wants to go on, once it is fully shown.
    Button* MoveOnButton() const;

    Node* _rect = nullptr;
    Image* _blurBG = nullptr;
    Text* alertTitle = nullptr;
    Text* alertMsg = nullptr;
    std::array<Button*, kAlertSlotCount> ButtonObjs{};  // slot 4 has no role and is never made
    // What "gsign" leads to once the sign-in succeeds (the leaderboard's offer opens the board).
    std::function<void()> afterSignIn;

private:
    void Build();
    void LayoutSlots();
    GS& gs_;
    bool closing_ = false;
};

}  // namespace spades
