#pragma once
// The result screen: the final standing of a finished game, the payout of the pot
// (decided by ComputePayout), the celebration, play again at the same table or exit.
#include <array>
#include <memory>
#include <vector>

#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/engine/ParticleBurst.h"
#include "app/engine/Scene.h"
#include "app/engine/Text.h"
#include "core/Seats.h"
#include "player/Wallet.h"
#include "rules/Payout.h"
#include "table/screens/TablePace.h"

namespace spades {

struct TableScene;

namespace WinTiming {
inline constexpr Paced kFadeIn{0.5};                            // _UI 0 -> 1
inline constexpr Paced kPanelIn{0.5};                           // the result panel grows in
inline constexpr Paced kExitDelayMin{0.5}, kExitDelayMax{0.7};  // real time before the lobby loads
inline constexpr Paced kWinnerPulse{0.8};                       // the winner glow breathes
inline constexpr Paced kCelebrationRepeat{1.2};                 // a new burst of confetti
inline constexpr int kCelebrationBursts = 3;
}  // namespace WinTiming

inline constexpr const char* kNotEnoughChipsToast = "You do not enough coin to continue !";

// Partnership result panel.
class SpadesNormalWinCell {
public:
    explicit SpadesNormalWinCell(Node& parent);

    // Fills the panel from the payout and pays it.
    void AddNormalWinCell(const GamePayout& payout);
    // The verdict animation of one side: a breathing glow behind its verdict.
    void PlayWinner(Node& glow);

    Node* root = nullptr;
    Text* LeftLabel = nullptr;   // the user's side
    Text* RightLabel = nullptr;  // the other side
    Node* leftWin = nullptr;
    Node* rightWin = nullptr;
    Node* leftHalo = nullptr;  // light around the winner's card
    Node* rightHalo = nullptr;
    std::array<Text*, kSeatCount> userNames{};
    std::array<Image*, kSeatCount> profileImgs{};
    std::array<Text*, kSeatCount> chips{};  // the net change
    std::array<Text*, kSeatCount> gross{};  // what the game paid out, labelled; empty when nothing
    std::array<Text*, 2> totalPoint{};      // user's side, other side
};

// Solo result panel.
class SpadesSoloWinCell {
public:
    explicit SpadesSoloWinCell(Node& parent);

    void AddSoloWinCell(const GamePayout& payout);

    Node* root = nullptr;
    std::array<Node*, kSeatCount> WinTrophy{};
    std::array<Text*, kSeatCount> userNames{};
    std::array<Image*, kSeatCount> profileImgs{};
    std::array<Text*, kSeatCount> chips{};  // the net change
    std::array<Text*, kSeatCount> gross{};  // what the game paid out, labelled; empty when nothing
    std::array<Text*, kSeatCount> totalPoint{};
    bool isWin = false;
};

class SpadesWinUI : public SceneObject {
public:
    explicit SpadesWinUI(TableScene& scene);
    ~SpadesWinUI() override;
    SpadesWinUI(const SpadesWinUI&) = delete;
    SpadesWinUI& operator=(const SpadesWinUI&) = delete;

    static SpadesWinUI* Inst;

    // The game is over (its last hand scored): pays the pot and records the statistics,
    // quests and level progress, all in one commit. Once per game.
    void SettleGame();
    // Shows the result the settlement decided (settling first if nothing did).
    void OpenWinUI();
    void HideScoreCard();
    void changeAlpha(float value);
    void onContinueBtnClick();
    void onExitBtnClick();
    void GotoDashboard();
    // The celebration effects.
    void PlayParticles();

    bool IsOpen() const;
    bool IsLeaving() const { return leaving_; }  // exit or play again pressed
    // The payout on the result screen: null until the screen shows it.
    const GamePayout* LastPayout() const { return shown_ ? &payout_ : nullptr; }
    bool Settled() const { return paidOut_; }

    Node* rectTrans = nullptr;  // the screen's root, scale 0 hidden
    Node* _UI = nullptr;        // the fading layer
    Node* cellParent = nullptr;
    Text* title = nullptr;      // the verdict on the ribbon
    Text* rulesText = nullptr;  // the house rules in force; empty at standard rules
    Button* continueBtn = nullptr;
    Button* exitBtn = nullptr;
    std::vector<ParticleBurst*> _particleList;
    std::unique_ptr<SpadesNormalWinCell> normalCell;
    std::unique_ptr<SpadesSoloWinCell> soloCell;

private:
    void Build();
    // Level progress and quests for the user after the payout.
    void RecordProgress(const GamePayout& payout, Wallet::Change& change);
    void HideButtons();

    TableScene& scene_;
    GamePayout payout_;
    bool paidOut_ = false;
    bool shown_ = false;
    bool leaving_ = false;
};

}  // namespace spades
