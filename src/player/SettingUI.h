#pragma once
// The settings screen: sound and vibration switches, the robots (standard or expert), the
// table's animation speed, the deck (two- or four-colour, large index) and the bags on the
// table, the feedback mail, the rating screen, the privacy policy and the game rules, and the version
// text. Opened over the lobby ("setting") or the table (its menu and its "settings"
// command); the back key closes it.
#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "app/engine/Node.h"
#include "app/engine/Popup.h"
#include "rules/ExpertRobot.h"

namespace spades {

class Button;
class Image;
class GS;
class Text;

namespace SettingTiming {
inline constexpr double kFadeIn = 0.2, kGrow = 0.4;  // background, panel
inline constexpr double kFadeOut = 0.4, kShrink = 0.2;
}  // namespace SettingTiming

inline constexpr const char* kFeedbackSubject = "Cardhaven Feedback";
inline constexpr const char* kFeedbackBody = "My Feedback";
inline constexpr const char* kNoFeedbackAddress = "No feedback address is set up for this game.";
inline constexpr const char* kNoMailProgram = "No mail program could be opened.";

// Marks the chosen one of a standard / expert pair of buttons (the settings, the private table).
void ShowRobotChoice(const std::array<Button*, 2>& choice, RobotKind kind);

class SettingUI : public Popup {
public:
    bool OnBack() override;
    static SettingUI* Inst;

    explicit SettingUI(GS& gs);
    ~SettingUI() override;

    // Creates the screen under parent (a full-canvas layer) and starts its entrance.
    static SettingUI& Open(GS& gs, Node& parent);

    void Start();
    // "sound", "vibrate", "speed", "standard", "expert" (the robots), "standardDeck", "fourColour",
    // "largeIndex", "showBags", "feedback", "privacy", "rules",
    // "rate", "close"; anything else does nothing.
    void OnSettingBtnClick(const std::string& str);
    void SendEmail();
    // URL-escaped with spaces as "+", then every "+" as "%20".
    static std::string MyEscapeURL(const std::string& url);
    // The feedback link for a support address; empty when the address is unusable.
    static std::string FeedbackLink(const std::string& supportMail);

    bool closing() const { return closing_; }

    Node* _blurBG = nullptr;
    Node* popup = nullptr;
    Node* SoundOnOff = nullptr;     // the "on" mark of the sound switch
    Node* VibrateOnOff = nullptr;   // the "on" mark of the vibration switch
    Button* speedButton = nullptr;  // the table's animation speed: NORMAL, FAST, FASTEST
    Text* versionNumber = nullptr;
    Button* closeButton = nullptr;
    std::array<Button*, 2> robotChoice{};  // standard, expert
    std::array<Button*, 2> deckChoice{};   // two-colour, four-colour
    Node* LargeIndexOnOff = nullptr;       // the "on" marks of the large index and bags switches
    Node* ShowBagsOnOff = nullptr;
    std::array<Image*, 4> previewCards{};  // four cards in the chosen deck

private:
    void ChooseRobots(RobotKind kind);
    // Stores a setting in the player's settings file.
    void Keep(const char* key, nlohmann::json value);
    // A comfort of the table changed: the open table and this screen show it.
    void ComfortChanged();
    void Build();
    void ShowSwitches();
    std::string SpeedSetting() const;
    static std::string SpeedLabel(const std::string& name);
    void Close();
    GS& gs_;
    bool closing_ = false;
};

}  // namespace spades
