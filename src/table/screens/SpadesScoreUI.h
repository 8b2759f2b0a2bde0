#pragma once
// The scorecard: scoring a finished hand (the rules decide the numbers), one page per hand
// in the partnership or the Solo layout, the players' header, paging by buttons and by
// swipe, and the continue / close buttons that lead to the next hand or the result.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/engine/Pointer.h"
#include "app/engine/Scene.h"
#include "app/engine/Text.h"
#include "core/Records.h"
#include "core/Seats.h"
#include "rules/Scoring.h"
#include "table/screens/TablePace.h"

namespace spades {

struct TableScene;

namespace ScoreTiming {
inline constexpr Paced kFade{0.4};        // overlay fades in or out
inline constexpr Paced kPageScroll{0.2};  // scroll to the chosen page
}  // namespace ScoreTiming

namespace ScoreLayout {
inline constexpr float kPanelWidth = 1090, kPanelHeight = 650;
inline constexpr float kPageWidth = 1010, kPageHeight = 372;
inline constexpr float kPagesY = -8;          // centre of the page area in the panel
inline constexpr float kHeaderY = 222;        // players' header
inline constexpr float kFooterY = -270;       // page label, page buttons, continue
inline constexpr float kSwipeDistance = 250;  // a release this far from the press turns a page
inline constexpr float kRowHeight = 40, kWideRowHeight = 46, kRowGap = 4;
inline constexpr float kTitleLeft = -490;  // row titles, left-aligned
// Partnership columns: seats 0, 2 and the user's side; seats 1, 3 and the other side.
inline constexpr std::array<float, kSeatCount> kNormalSeatX = {-228, 178, -98, 308};
inline constexpr float kTeam1X = 32, kTeam2X = 438;
inline constexpr float kNormalColumnWidth = 124;
// Solo columns, by seat.
inline constexpr std::array<float, kSeatCount> kSoloSeatX = {-182, 14, 210, 406};
inline constexpr float kSoloColumnWidth = 190;
}  // namespace ScoreLayout

// The players' header: names and pictures by seat.
class SpadesScorecardProfileCell {
public:
    SpadesScorecardProfileCell(Node& parent, bool solo);
    ~SpadesScorecardProfileCell();
    static SpadesScorecardProfileCell* Inst;

    // Seat names (shortened) and pictures from the seats of the game.
    void SetScoreCardDetail(const std::vector<TablePlayerUIInfo>& seats);

    Node* root = nullptr;
    std::array<Text*, kSeatCount> userNametxt{};
    std::array<Image*, kSeatCount> userImg{};
};

// One row of a partnership page.
struct SpadesNormalPointCell {
    Node* element = nullptr;
    Text* centerTitle = nullptr;
    Text *player1txt = nullptr, *player2txt = nullptr, *player3txt = nullptr, *player4txt = nullptr;
    Text *team1txt = nullptr, *team2txt = nullptr;
    Node* pointObj = nullptr;  // the four seat values
    int row = 0;

    // Writes row k from the seats' records.
    void addPointCell(int k, const std::array<const HandData*, kSeatCount>& seats);
    // Decimal sum of two decimal texts (an unreadable text counts as 0).
    static std::string To_String(const std::string& a, const std::string& b);
};

// One row of a Solo page.
struct SpadesSoloPointCell {
    Node* element = nullptr;
    Text* centerTitle = nullptr;
    std::array<Text*, kSeatCount> playertxt{};
    int row = 0;

    void addPointCell(int k, const std::array<const HandData*, kSeatCount>& seats);
};

// One page = one hand.
struct SpadesNormalHand {
    Node* root = nullptr;
    std::vector<SpadesNormalPointCell> normalPointList;
    void MakeNormalScore(const std::array<const HandData*, kSeatCount>& seats);
};
struct SpadesSoloHand {
    Node* root = nullptr;
    std::vector<SpadesSoloPointCell> soloPointList;
    void GenerateSolocore(const std::array<const HandData*, kSeatCount>& seats);
};

// The page area, scrolling and page label shared by both layouts.
class ScorePager {
public:
    ScorePager(Node& pageArea, Text& handtxt, Button& prev, Button& next);
    virtual ~ScorePager() = default;

    // "prev" / "next".
    virtual void OnBtnClick(const std::string& str);
    void OnPointerDown(const PointerEvent& event);
    void OnPointerUp(const PointerEvent& event);
    void UpdateHandLbl();
    void UpdateBtns();
    void scrollValue(float value);
    // The last page at once (scroll 1).
    void ShowLastPage();

    virtual int PageCount() const = 0;

    Node* cellParent = nullptr;  // the pages, side by side
    Node* viewport = nullptr;    // the clipping page area that takes swipes
    float _scrolbar = 0;         // 0 first page, 1 last page
    Text* Handtxt = nullptr;
    Button* prevBtn = nullptr;
    Button* nextBtn = nullptr;
    float noOfPage = 0;  // pages - 1
    float page = 0;
    Vec2 touchPos;
    std::function<void()> clickSound;  // the button click, for the layout that plays one

protected:
    Node& NewPageRoot();
};

class SpadesNormalScoreController : public ScorePager {
public:
    SpadesNormalScoreController(Node& pageArea, Text& handtxt, Button& prev, Button& next);
    ~SpadesNormalScoreController() override;
    static SpadesNormalScoreController* Inst;

    void AddNewNormalHand(const std::array<const HandData*, kSeatCount>& seats);
    int PageCount() const override { return int(normalHandlist.size()); }
    void RemoveAllPages();

    std::vector<SpadesNormalHand> normalHandlist;
};

class SpadesSoloScoreController : public ScorePager {
public:
    SpadesSoloScoreController(Node& pageArea, Text& handtxt, Button& prev, Button& next);
    ~SpadesSoloScoreController() override;
    static SpadesSoloScoreController* Inst;

    void OnBtnClick(const std::string& str) override;
    void AddNewSoloHand(const std::array<const HandData*, kSeatCount>& seats);
    int PageCount() const override { return int(soloHandlist.size()); }
    void RemoveAllPages();

    std::vector<SpadesSoloHand> soloHandlist;
};

class SpadesScoreUI : public SceneObject {
public:
    explicit SpadesScoreUI(TableScene& scene);
    ~SpadesScoreUI() override;
    SpadesScoreUI(const SpadesScoreUI&) = delete;
    SpadesScoreUI& operator=(const SpadesScoreUI&) = delete;

    static SpadesScoreUI* Inst;

    // --- scoring (after the 13th trick)
    void ScoreUpdate();
    // The card over the table with the scored hand and its continue button.
    void ShowHandScored();
    // A continued game: the header, one page per scored hand, and one for the hand in play.
    void RestorePages(const std::vector<HandScores>& scored, bool handInPlay);
    void CheckCurrentRoundWithUpdate();
    // The scorecard's continue button: the next hand, or the result when the game is over.
    void NewRoundStart();
    void ResultDeclare();

    // --- the scorecard
    void SetUserInfo();             // the header, at the first hand of a game
    void InstantiateProfileData();  // a page for the hand that starts
    int HandCount() const;          // hands begun in this game (pages)
    void OpenScoreCard(bool isEnable);
    // Opens the card on the latest hand, closable (the table's score button, and every
    // scored hand); closes it. Both sound like the button that asks for them.
    void ShowScorecard();
    void CloseScorecard();
    void changeAlpha(float value);
    void completeAnim(bool isEnable);
    void UpdateLatestHandeDetail();
    void onScorecardBtnClick();
    // Every page goes (the result screen); the header stays.
    void RemoveAllPages();

    // The controller of the current variant's layout.
    ScorePager& Pager();
    bool IsSolo() const;

    Node* root = nullptr;         // full-canvas overlay, scale 0 when hidden
    Node* scoreCanvas = nullptr;  // the overlay's opacity group
    Node* panel = nullptr;
    Node* profileParent = nullptr;
    Node* NormalScorerect = nullptr;
    Node* SoloScorerect = nullptr;
    Text* _scoreTitle = nullptr;
    Text* rulesText = nullptr;  // the house rules in force, left of the page buttons (empty without any)
    Button* _closeBtn = nullptr;
    Node* handCounter = nullptr;
    std::array<Button*, 2> continueBtns{};  // [0] Solo layout, [1] partnership layout
    // Replays the game's hands so far, the last one first, over the scorecard.
    Button* reviewBtn = nullptr;
    void OpenReview();
    // The button that moves the game on, once the card has faded in; nullptr before.
    Button* ContinueButton() const;

    std::unique_ptr<SpadesNormalScoreController> normalController;
    std::unique_ptr<SpadesSoloScoreController> soloController;
    std::unique_ptr<SpadesScorecardProfileCell> profileCell;

private:
    void Build();
    Node& BuildPageArea(Node& parent, const char* name);
    std::array<const HandData*, kSeatCount> SeatHands() const;

    TableScene& scene_;
};

}  // namespace spades
