#pragma once
// The lobby, scene "Dashboard": the header (picture, name, chips, level and progress,
// quest badge, timer bonus), the row of play buttons, and the chip-reward presentation
// the timer bonus and the quest rewards use (coins flying to the counter, the counter
// counting up, the congratulation popup).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/Node.h"
#include "app/engine/Pointer.h"
#include "app/engine/Routine.h"
#include "app/engine/Scene.h"
#include "core/Cards.h"
#include "core/Vec2.h"
#include "lobby/TimerController.h"

namespace spades {

struct LobbyScene;

class Button;
class GS;
class Image;
class MagicBox;
class PlayBtnCell;
class ScrollView;
class Text;

namespace LobbyTiming {
inline constexpr double kCountUp = 2.0;        // the chip counter's count-up
inline constexpr double kCoinGap = 0.1;        // between two coins
inline constexpr double kCoinFlightEnd = 3.0;  // the flight routine's wait after the last coin
inline constexpr double kCoinMove = 2.0, kCoinShrink = 2.0;
inline constexpr float kCoinEndScale = 0.25f;
inline constexpr double kCoinTurn = 0.4, kCoinTurnBack = 0.8;
inline constexpr float kCoinTurnDegrees = 80;
inline constexpr double kPopupDelay = 2.0;  // real time from the credit to the popup
inline constexpr double kNextInterval = TimerController::kNextIntervalSeconds;  // from a collect to the next countdown
inline constexpr double kIncreaseRise = 0.5;
}  // namespace LobbyTiming

inline constexpr int kCoinCount = 14;
inline constexpr int kCurvePoints = 20;
inline constexpr int kPrivateTableId = 6;
inline constexpr int kOoppsDrawMax = 99, kOoppsFirst = 25, kOoppsLast = 29;

inline constexpr const char* kCollectItText = "Collect It!";
inline constexpr const char* kNotEnoughToPlay = "You do not have enough coins to PLAY! Get freecoins or buy coins.";
inline constexpr const char* kOoppsTitle = "Oopps!";
inline constexpr const char* kOoppsMessage =
    "You lost coins, Now get free coins by watching reward based video or buy coins.";
inline constexpr const char* kBonusCoinsAdded = " bonus coins added";

class DashboardUI final : public SceneObject {
public:
    static DashboardUI* Inst;

    // Builds the lobby under sceneRoot.
    explicit DashboardUI(LobbyScene& lobby);
    ~DashboardUI() override;
    DashboardUI(const DashboardUI&) = delete;
    DashboardUI& operator=(const DashboardUI&) = delete;

    // The lobby start: timer label, header, coin paths, the return-from-table draw.
    void Start() override;

    // The first lobby of a run: the game-services sign-in offer.
    void FreshInstall();

    // --- header
    void SetuserDetail();
    void UpdateProgress();
    void UpdateQuestNotification();

    // --- timer bonus
    void ShowMagicTimers();
    void ShowHideCollectBonus(bool show);
    void onCollectChip();
    void ChangeStoreChipFade();
    void EnableParticle();

    // --- buttons
    // "quest", "freechip", "bonus", "leaderboard", "rate", "moregame", "profile", "setting",
    // "rules", "share", "help"; any other command does nothing but its analytics event, which
    // every command logs after its action.
    void OnDashboardBtnClick(const std::string& command);
    // 0 to 5: the variant of that value; 6: the private table.
    void onPlayingOptionsClick(int id);
    void PlayGAME(Varient variant);
    int fetchAutoassignChipToPlay() const;
    // The table a balance plays at: the highest with balance > 5 x boot, else 0.
    static int AutoassignTable(int64_t balance);

    // --- the everyday screens (DashboardEveryday.cpp): settings, rules, the rating screen
    // (offered from the settings), share, help and the private table, each over the lobby.
    void OpenPrivateTable();
    void OpenSettings();
    void OpenRules();
    void OpenRateUs();
    void OpenHelp();
    void ShareGame();
    // The share text: the build's share text followed by the store page of the game.
    std::string ShareText() const;
    Button* privateBtn = nullptr;
    Button* settingBtn = nullptr;
    Button* helpBtn = nullptr;
    Button* rulesBtn = nullptr;
    Button* shareBtn = nullptr;

    // --- chip-reward presentation
    void PathAnimation(int64_t coin, const std::vector<Vec2>& path);
    // Credits the chips (and their level chips) and saves, unless `credit` is false because
    // the caller already did; then the coins fly and the counter counts up to the balance.
    // overScreen: the reward opens at once over the screen that is up (the quests, which stay
    // open), rather than after every popup has gone.
    void CoinAnimations(int64_t chips, const std::vector<Vec2>& path, bool credit = true, bool overScreen = false);
    // For chips the caller already credited: toast, "+amount" rising, header refresh.
    void ChipsAddAnimation(int64_t chips);

    Node& Root() const { return *root_; }
    bool isOpen() const { return isopen; }
    bool Started() const { return started_; }
    int CoinsInFlight() const;
    Button* PlayButton(Varient v) const { return playButtons[size_t(v)]; }
    const std::vector<PlayBtnCell*>& Cells() const { return cells_; }
    // The keyboard (DashboardKeys.cpp): Left/Right over the variants and the private table,
    // Enter or Space presses the focused one; true when the key did something.
    bool OnKey(const KeyPress& press);
    std::vector<Button*> KeyTargets() const;
    int KeyFocus() const { return focus_; }

    // Screen elements.
    Image* profilePic = nullptr;
    Image* ProgressImg = nullptr;
    Text* userName = nullptr;
    Text* userChip = nullptr;
    Text* bonus_txt = nullptr;
    Text* lvlTxt = nullptr;
    Text* questCountText = nullptr;
    Text* IncreaseChipsText = nullptr;
    Text* levelPertext = nullptr;
    Node* collectParent = nullptr;
    Image* bonusImg = nullptr;
    Node* glowObj = nullptr;
    Button* bonusBtn = nullptr;
    Button* questBtn = nullptr;
    Button* rateBtn = nullptr;
    Button* moreGameBtn = nullptr;
    Button* freeChipsBtn = nullptr;
    Button* leaderboardBtn = nullptr;
    ScrollView* playRow = nullptr;
    std::array<Button*, kVariantCount> playButtons{};
    std::array<Node*, 4> _curvebonusRef{};
    std::array<Node*, 4> _curvequestRef{};
    std::vector<Vec2> _bonuspath;
    std::vector<Vec2> _questpath;

private:
    void Build(Node& sceneRoot);
    void BuildHeader(Node& parent);
    void BuildTimerBox(Node& parent);
    void BuildServiceButtons(Node& parent);
    void BuildPlayRow(Node& parent);
    void BuildCurves(Node& parent);
    void BuildEverydayButtons(Node& parent);
    bool EverydayCommand(const std::string& command);
    Button& BuildPlayButton(Node& cell, Varient v);
    void LayoutPlayRow();
    std::vector<Vec2> CurveOf(const std::array<Node*, 4>& refs) const;
    void ShowChipAlert(const std::string& title, const std::string& message);
    void CollectValueUpdate(double value);
    Routine CoinCollectAnimation(std::vector<Vec2> path);
    void LaunchCoin(const std::vector<Vec2>& path);
    void ConnectProgression();
    bool started_ = false;
    void BuildKeys(Node& root);
    Image* keyFocus_ = nullptr;  // the bar under the focused button
    int focus_ = -1;

    GS& gs_;
    LobbyScene& lobby_;
    Node* root_ = nullptr;
    bool isopen = false;
    std::unique_ptr<MagicBox> magicBox_;
    TaskHandle glowPulse_;  // the bonus glow breathing while it shows
    std::vector<std::unique_ptr<PlayBtnCell>> cellStore_;
    std::vector<PlayBtnCell*> cells_;
    NodeRef<Node> countUp_;  // owner of the count-up tween
    double shownChips_ = 0;
};

}  // namespace spades
