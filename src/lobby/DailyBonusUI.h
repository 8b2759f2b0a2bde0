#pragma once
// The daily bonus screen over the splash: the wheel of twelve prizes spun once, the day
// bonus of the seven-day streak, one video for an extra bonus, "collect", and the closing
// panel whose "skip" goes on to the lobby.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/engine/Node.h"
#include "app/engine/Popup.h"
#include "app/engine/Routine.h"

namespace spades {

class Button;
class GS;
class Image;
class ParticleBurst;
class Text;

namespace DailyTiming {
inline constexpr double kBackgroundIn = 0.5;
inline constexpr double kTitleDelay = 0.5, kTitleIn = 1.0, kWheelIn = 1.0;
inline constexpr float kTitleStartY = 350, kTitleY = 185;
inline constexpr double kResultDelay = 0.5;  // from the stop to the result panel
inline constexpr double kPanelSlide = 0.5;
inline constexpr float kPanelStartX = 900, kPanelY = -60;
inline constexpr double kWheelOut = 1.0;
inline constexpr double kOptionsDelay = 1.5, kOptionsIn = 1.0;
inline constexpr float kOptionsStartY = 550;
inline constexpr double kSkipDelayMin = 0.6, kSkipDelayMax = 0.8;
inline constexpr int kBlastParticles = 120;
}  // namespace DailyTiming

inline constexpr const char* kDailyAddedToast = " added to your account.";

class SpinWheel : public Node {
public:
    static SpinWheel* Inst;

    explicit SpinWheel(GS& gs);
    ~SpinWheel() override;

    void OnSpinBtnClick();
    // A spin drawn before a restart: the wheel stands stopped at that sector, spun.
    void ShowStopped(int32_t sector);
    bool Spinning() const { return spinning_; }
    bool Spun() const { return spun_; }
    // The wheel's rotation about its axis in degrees, 0 <= a < 360.
    float Angle() const;

    std::array<int32_t, 12> prize{};
    std::array<int32_t, 7> daysBonus{};
    Node* prizeImg = nullptr;  // the turning part: picture and labels
    Text* spinCenterTxt = nullptr;
    std::array<Text*, 12> prizes_Text{};
    Button* spinBTN = nullptr;
    float speed = 20;
    float anglePerItem = 30;
    int32_t randomTime = 0;
    int32_t prizeValue = 0;
    int32_t index = 0;
    // The screen over the wheel shows the prize once the spin has settled.
    std::function<void()> onPrizeShown;

private:
    Routine SpinRoutine(double T, double S);
    GS& gs_;
    bool spinning_ = false;
    bool spun_ = false;
    TaskHandle spinPulse_;  // SPIN's pulse until the wheel is spun
};

class DailyBonusUI : public Popup {
public:
    bool OnBack() override;
    static DailyBonusUI* Inst;

    explicit DailyBonusUI(GS& gs);
    ~DailyBonusUI() override;

    // Opens the screen over parent; isFromSplash as the splash passes it.
    static DailyBonusUI& Open(GS& gs, Node& parent);

    void ShowWheel(bool isFromSplash);
    // The result panel, coming in (true) or leaving (false).
    void ShowCollectPopup(bool comingIn);
    // "watchAd", "collect", "skip"; anything else does nothing.
    void OnDailyOptionsClick(const std::string& command);
    void EarnRewardedOnClose();

    int64_t DayBonus() const;
    int64_t TotalBonus() const;
    int32_t VideoBonus() const { return videoBonus_; }
    bool Collected() const { return collected_; }

    Node* options = nullptr;
    Node* BgBlur = nullptr;
    SpinWheel* Spinner = nullptr;
    Node* DailyTitle = nullptr;
    Node* collectPopup = nullptr;
    Image* collectDim = nullptr;  // the wheel dimmed beneath the result panel
    ParticleBurst* systemBlast = nullptr;
    Text* wheelBonus = nullptr;
    Text* dayBonus = nullptr;
    Text* adBonus = nullptr;
    Text* totalBonus = nullptr;
    Button* adButton = nullptr;
    Button* collectButton = nullptr;
    Button* skipButton = nullptr;
    Image* character = nullptr;
    int32_t show = 0;
    bool _isDailySpin = false;

private:
    void Build();
    void BuildStreak(Node& parent);
    void UpdateStreak();
    void ShowCharacter();
    void UpdateTotal();
    // The result kept from a spin before a restart, if any (false: a fresh spin is due).
    bool ResumeDrawn();
    void ShowVideoBonus();

    GS& gs_;
    int32_t videoBonus_ = 0;
    bool collected_ = false;
    bool leaving_ = false;
    std::array<Image*, 7> dayTiles_{};
};

}  // namespace spades
