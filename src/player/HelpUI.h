#pragma once
// The help screen: five pages side by side, paged by a swipe (or the arrows), with page
// dots, a play-now button that starts a Quick game through the lobby, and a close button.
#include <array>
#include <functional>
#include <vector>

#include "app/engine/Node.h"
#include "app/engine/Popup.h"
#include "core/Vec2.h"

namespace spades {

class Button;
class GS;
class Image;
class ScrollView;

namespace HelpTiming {
inline constexpr double kFade = 0.5;  // opening and closing
inline constexpr double kSnap = 0.2;  // the pages settle on the current one
}  // namespace HelpTiming

inline constexpr float kHelpSwipe = 200;  // a release this far from the press turns the page
inline constexpr int kHelpPageCount = 5;

class HelpUI : public Popup {
public:
    bool OnBack() override;
    static HelpUI* Inst;

    explicit HelpUI(GS& gs);
    ~HelpUI() override;

    // Creates the screen under parent and starts its fade; playNow starts a Quick game.
    static HelpUI& Open(GS& gs, Node& parent, std::function<void()> playNow);

    void Start();
    void onHelpClose();
    void OnPlaynowBtnClick();
    // The page after a swipe of dx (release x - press x) from `page`; the last is noOfPage.
    static float PageAfterSwipe(float page, float noOfPage, float dx);

    Node* _blurBG = nullptr;
    ScrollView* _scrolbar = nullptr;  // the pages' scroll position, 0 to 1
    std::vector<Image*> Rounds;       // page dots
    float page = 0;
    float noOfPage = kHelpPageCount - 1;
    bool isAnim = true;
    Vec2 pressPosition;
    Button* closeButton = nullptr;
    Button* playNowButton = nullptr;
    Button* prevButton = nullptr;
    Button* nextButton = nullptr;

private:
    void Build();
    void Frame();
    void SnapToPage();
    void ShowDots();
    GS& gs_;
    std::function<void()> playNow_;
};

}  // namespace spades
