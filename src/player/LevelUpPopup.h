#pragma once
// The level-up screen: a badge with the completed level, three stars, the bonus message
// and a collect button that credits the bonus. Removes itself after collecting.
#include <cstdint>
#include <functional>
#include <string>

#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/engine/ParticleBurst.h"
#include "app/engine/Popup.h"
#include "app/engine/Text.h"
#include "player/LevelData.h"

namespace spades {

class LevelManager;

namespace LevelUpTiming {
inline constexpr double kBgFade = 1.0;
inline constexpr double kBadgeDelay = 0.4, kBadgeGrow = 0.5;
inline constexpr double kStarGrow = 0.3;
inline constexpr double kStarDelays[3] = {0.7, 0.85, 1.0};
inline constexpr double kMessageFade = 0.5;
inline constexpr double kCloseDelay = 1.0;  // after collecting, before the screen goes
inline constexpr double kShrink = 0.5;
inline constexpr double kRemoveDelay = 0.5;
}  // namespace LevelUpTiming

namespace LevelUpLayout {
inline constexpr float kPanelWidth = 620, kPanelHeight = 470, kPanelY = -18;
inline constexpr float kRibbonY = 212;
inline constexpr float kBadgeY = 28, kBadgeSize = 176;
inline constexpr float kStarY = 118, kStarMidY = 146, kStarX = 128;
inline constexpr float kStarSize = 64, kStarMidSize = 86;
inline constexpr float kMessageY = -118, kButtonY = -196;
inline constexpr int kBurstCount = 100;
}  // namespace LevelUpLayout

class LevelUpPopup : public Popup {
public:
    bool OnBack() override;
    // The completed level's row; the screen pays its bonus.
    explicit LevelUpPopup(const LevelData& completed);
    ~LevelUpPopup() override;

    static LevelUpPopup* Inst;

    // Creates the screen under parent and starts its entrance.
    static LevelUpPopup& Open(Node& parent, const LevelData& completed);
    // Points the manager's delayed call and screen at the engine: the delay runs on
    // owner (a node that lives for the run), the screen opens over the current scene.
    static void Connect(LevelManager& manager, Node& owner);

    void Start();
    void SetLevelData();
    // "collect"; anything else does nothing.
    void OnButtonClick(const std::string& action);
    void onCollect();
    void DestroyScreen();
    // The back key: once collected the screen goes at once; before, it must be collected.
    bool Back();

    int64_t amount() const { return amount_; }

    // Runs when the screen is removed, collected or not.
    std::function<void(const LevelData& completed, bool collected)> onClosed;

    Image* popupBg = nullptr;   // dim background and panel, faded in as one group
    Node* levelText = nullptr;  // the level badge
    Text* curentLevelText = nullptr;
    Image* starObj = nullptr;
    Image* starObj1 = nullptr;
    Image* starObj2 = nullptr;
    Node* msgCanvas = nullptr;  // message and collect button
    Text* msgText = nullptr;
    Button* collectButton = nullptr;
    ParticleBurst* particleRend = nullptr;

private:
    void Build();

    LevelData completed_;
    int64_t amount_ = 0;
    bool collected_ = false;
};

}  // namespace spades
