#pragma once
// The private table: the boot chosen on a slider among the amounts the balance covers,
// the lower and upper point limits stepped through their lists on their own, and a button
// per variant that starts the game. The two limits are remembered between uses.
#include <array>
#include <cstdint>
#include <string>

#include "app/engine/Node.h"
#include "app/engine/Popup.h"
#include "core/Cards.h"
#include "rules/ExpertRobot.h"
#include "rules/RuleSet.h"

namespace spades {

class Button;
class GS;
class PrefsStore;
class Slider;
class Text;

namespace PrefKey {
inline constexpr const char* kMinIndex = "minIndex";
inline constexpr const char* kMaxIndex = "maxIndex";
}  // namespace PrefKey

inline constexpr const char* kNotEnoughForPrivate =
    "You do not have enough coins to create Private Table! Get freecoins or buy coins.";

class PrivateUI : public Popup {
public:
    bool OnBack() override;
    static PrivateUI* Inst;

    explicit PrivateUI(GS& gs);
    // Stores "minIndex" and "maxIndex" and flushes, however the screen goes.
    ~PrivateUI() override;

    // Creates the screen under parent and runs its opening.
    static PrivateUI& Open(GS& gs, Node& parent);

    // The opening: entrance, limit texts, the slider's range by the balance now and its
    // value by the boot played last.
    void Start();
    void OnSliderValueChange();
    // "minminus", "minplus"; "maxminus", "maxplus"; anything else does nothing.
    void OnMinPointBtnClick(const std::string& str);
    void OnMaxPointBtnClick(const std::string& str);
    // A Varient value 0 to 5: starts the game at the chosen boot and limits.
    void OnPlayOptionsClick(int v);
    // "close"; the back key sends it too.
    void OnPrivateUIBtnClick(const std::string& str);
    // "standard", "expert": who plays the robot seats of this table (the setting at opening).
    void OnRobotsBtnClick(const std::string& str);
    // Opens the HOUSE RULES panel over the screen.
    void OnHouseRulesBtnClick();
    // The house rules the next table is played by; `remember` also stores them for the next
    // run (`spades --house` sets them for one run only).
    void SetHouseRules(const RuleSet& rules, bool remember);

    // The last boot index a balance covers (boot <= balance); 0 when it covers none.
    static int SliderMaxFor(int64_t balance);
    // The first index whose boot is at least `boot` (0 for none played yet).
    static int SliderStartFor(int64_t boot);
    // A stored limit index; outside 0..7 it reads as the nearest valid one (logged).
    static int ReadIndex(const PrefsStore& prefs, const char* key);

    // Sets the three choices as if chosen by hand (`spades --private`); out-of-range
    // values end at the nearest allowed one.
    void Choose(int bet, int min, int max);
    Button* VariantButton(Varient v) const { return variantButtons[size_t(v)]; }
    bool Ready() const;  // open, at full size, taking presses
    bool closing() const { return closing_; }

    Node* BlurBG = nullptr;
    Node* popup = nullptr;
    Text* minPoint = nullptr;
    Text* maxPoint = nullptr;
    Text* betValueTxt = nullptr;
    Slider* betSlider = nullptr;
    int32_t betIndex = 0;
    int32_t minIndex = 0;
    int32_t maxIndex = 0;
    std::array<Button*, kVariantCount> variantButtons{};
    std::array<Button*, 4> limitButtons{};  // minminus, minplus, maxminus, maxplus
    RobotKind robots = RobotKind::Standard;
    std::array<Button*, 2> robotChoice{};  // standard, expert
    Button* closeButton = nullptr;
    RuleSet houseRules;  // stored under "houseRules"
    Button* houseRulesButton = nullptr;
    Text* houseRulesText = nullptr;  // the rules in force, under the variant buttons

private:
    void Build();
    void BuildStepper(Node& panel, bool lower, float x);
    void PulseSameValue(Button& button, Text& value);
    void ShowLimits();
    void ShowBoot();
    void SaveLimits();
    void ShowHouseRules();
    GS& gs_;
    PrefsStore& prefs_;  // the store outlives the screens; GS may go first at shutdown
    bool closing_ = false;
    std::array<Text*, 8> ticks_{};
};

}  // namespace spades
