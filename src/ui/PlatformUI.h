#pragma once
// The phone's toast and native information dialog, drawn with the kit's nodes over the
// persistent layer so they outlive scene switches.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine/Node.h"
#include "app/platform/Notices.h"

namespace spades {

class Text;
class Button;
class Image;

// Sprite keys the platform's own screens draw with.
namespace PlatformArt {
inline constexpr const char* kPill = "panel/pill";
inline constexpr const char* kPanelLight = "panel/light";
inline constexpr const char* kButtonGreen = "button/green";
inline constexpr const char* kButtonGrey = "button/grey";
inline constexpr const char* kStar = "star";
inline constexpr const char* kPanelDark = "panel/dark";
inline constexpr const char* kPanelSeat = "panel/seat";
inline constexpr const char* kDefaultPicture = "profile/default";
inline constexpr const char* kMedals[] = {"badge/gold", "badge/silver", "badge/bronze"};
inline constexpr const char* kMedalPlain = "badge/plain";
inline constexpr const char* kSolid = "solid";
inline constexpr const char* kSpinner = "spinner";
inline constexpr const char* kGlow = "glow";
}  // namespace PlatformArt

// A rounded dark pill near the bottom: fades in, stays, fades out. A new toast replaces
// the one showing.
class NodeToast final : public ToastService {
public:
    static constexpr double kFadeIn = 0.25;
    static constexpr double kStayShort = 2.0;  // duration code 2
    static constexpr double kStayLong = 3.5;   // duration code 3
    static constexpr double kFadeOut = 0.4;
    static constexpr float kBottomOffset = 110;  // pill centre above the canvas's bottom edge

    explicit NodeToast(Node& layer);
    ~NodeToast() override;
    NodeToast(const NodeToast&) = delete;
    NodeToast& operator=(const NodeToast&) = delete;

    void ShowToast(std::string_view text, int durationCode) override;

    bool IsShowing() const;
    std::string CurrentText() const;
    Node* root() const { return root_.Get(); }

private:
    void Hide();
    NodeRef<Node> root_;
    NodeRef<Image> pill_;
    NodeRef<Text> label_;
};

// A modal panel over a dimmed screen with a title, a message and one button. Dialogs
// opened while one shows stack; each closes by its own button.
class NodeInfoDialog final : public DialogService {
public:
    static constexpr double kOpenTime = 0.25;
    static constexpr float kDimOpacity = 0.6f;

    // Dialogs go into a container made now under `layer`; a toast made afterwards stays
    // above them, as a phone's toast shows over its dialogs.
    explicit NodeInfoDialog(Node& layer);
    ~NodeInfoDialog() override;
    NodeInfoDialog(const NodeInfoDialog&) = delete;
    NodeInfoDialog& operator=(const NodeInfoDialog&) = delete;

    void ShowInfo(std::string_view title, std::string_view message, std::string_view buttonText,
                  std::function<void()> action) override;

    // The dialogs on screen, oldest first (tests press their buttons).
    std::vector<Node*> Open() const;
    // The button of a dialog made by ShowInfo.
    static Button* ButtonOf(Node& dialog);

private:
    NodeRef<Node> layer_;
    std::vector<NodeRef<Node>> open_;
};

}  // namespace spades
