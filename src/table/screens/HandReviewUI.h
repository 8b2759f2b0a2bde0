#pragma once
// Hand review: a game's hands replayed card by card from their record lines, over the
// table or the lobby. The four hands face up (or only the user's), the bids, each trick's
// cards landing in order and its winner; forward, back, first and last by the buttons, the
// arrow keys and the mouse wheel; Escape closes it. It only reads the records, so nothing
// of the game in play or its random numbers changes. The coach's marks come from
// HandCoach: the user's card that cost more than the threshold, with the better card
// outlined, and the hand's count of marked choices.
#include <array>
#include <string>
#include <vector>

#include "app/engine/Popup.h"
#include "rules/Coach.h"
#include "rules/HandRecord.h"

namespace spades {

class Button;
class Engine;
class HandCoach;
class Image;
class Text;

namespace ReviewLayout {
inline constexpr Vec2 kPanel{1220, 650};
inline constexpr Vec2 kCard{68, 96};
inline constexpr Vec2 kTrickCard{76, 106};
inline constexpr float kFanStep = 40;     // the user's and the top hand, across
inline constexpr float kColumnStep = 18;  // the side hands, down
// The user below, then left, top, right, as at the table.
inline constexpr std::array<Vec2, 4> kHandAt = {Vec2{0, -205}, Vec2{-520, 30}, Vec2{0, 190}, Vec2{520, 30}};
inline constexpr std::array<Vec2, 4> kTrickAt = {Vec2{0, -45}, Vec2{-95, 25}, Vec2{0, 95}, Vec2{95, 25}};
inline constexpr std::array<Vec2, 4> kSeatLabelAt = {Vec2{-420, -205}, Vec2{-500, -150}, Vec2{0, 254}, Vec2{500, -150}};
inline constexpr float kCoachY = -128;
}  // namespace ReviewLayout

class HandReviewUI : public Popup {
public:
    // `lines`: the game's hands in order; `names`: the seats, the user's first.
    HandReviewUI(Engine& engine, std::vector<std::string> lines, std::array<std::string, 4> names, int hand,
                 HandCoach& coach);

    // Opens the review over `parent` at `hand` (the last when out of range).
    static HandReviewUI& Open(Engine& engine, Node& parent, std::vector<std::string> lines,
                              std::array<std::string, 4> names, int hand, HandCoach& coach);

    // Cards played so far in the hand shown: 0 is the deal and the bids.
    int Step() const { return step_; }
    int Steps() const;
    int HandIndex() const { return hand_; }
    int HandCount() const { return int(hands_.size()); }
    bool AllHandsShown() const { return showAll_; }
    void Forward();
    void Back();
    void First();
    void Last();
    void GoTo(int step);
    void NextHand();
    void PrevHand();
    void ToggleHands();
    void Close();
    // The back key closes it.
    bool OnBack() override;

    // The coach's note on the step shown ("" when it marks nothing there), and the hand's
    // summary line.
    const std::string& CoachLine() const;
    const std::string& SummaryLine() const;

    Button* closeButton = nullptr;
    Button* firstButton = nullptr;
    Button* backButton = nullptr;
    Button* forwardButton = nullptr;
    Button* lastButton = nullptr;
    Button* handsButton = nullptr;
    Button* prevHandButton = nullptr;
    Button* nextHandButton = nullptr;
    Text* title = nullptr;
    Text* stepText = nullptr;
    Text* coachText = nullptr;
    Text* summaryText = nullptr;
    Node* table = nullptr;  // the cards and seat texts of the step, made anew each step

private:
    void Build();
    void Show();
    void OnKeysAndWheel();
    void UpdateCoach();
    const CoachVerdict* VerdictAt(int step) const;

    Engine& engine_;
    HandCoach& coach_;
    std::vector<std::string> lines_;
    std::vector<ParsedHandRecord> hands_;
    std::array<std::string, 4> names_;
    int hand_ = 0;
    int step_ = 0;
    bool showAll_ = true;
    bool closing_ = false;
    const HandAnalysis* analysis_ = nullptr;
    bool analysisShown_ = false;
};

}  // namespace spades
