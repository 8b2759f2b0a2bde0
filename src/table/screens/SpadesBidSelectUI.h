#pragma once
// The bidding of a hand: the order from First_Turn, the user's pre-bid and bid panels,
// the robots' bids (the rules decide them), the announcement bubbles and the hand-over
// to trick play after the fourth bid.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/engine/Ease.h"
#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/engine/Routine.h"
#include "app/engine/Scene.h"
#include "app/engine/Text.h"
#include "core/Records.h"
#include "core/Seats.h"
#include "rules/TableState.h"
#include "table/screens/TablePace.h"

namespace spades {

struct TableScene;

namespace BidTiming {
inline constexpr Paced kPanelInDelay{0.3};   // the panel waits before it slides in
inline constexpr Paced kPanelMove{0.3};      // slide in or out
inline constexpr Paced kBubbleGrow{0.2};     // the announcement bubble opens / closes
inline constexpr Paced kBubbleShown{1.0};    // real time the bubble stays open
inline constexpr double kNoteShown = 3.0;    // real time a forced bid's reason stays up (read, not animated)
inline constexpr Paced kRobotThinkMin{1.0};  // real time a robot "thinks", drawn uniformly
inline constexpr Paced kRobotThinkMax{2.0};
}  // namespace BidTiming

namespace BidLayout {
inline constexpr float kOptionExitX = -650;    // Bid_Option leaves to the left
inline constexpr float kSelectionExitX = 850;  // Bid_Selection leaves to the right
inline constexpr float kOptionStartX = -650;
inline constexpr float kSelectionStartX = 850;
inline constexpr float kPanelY = 30;  // between the pot and the user's fanned hand
}  // namespace BidLayout

// The easings an announcement bubble opens and closes with, one drawn at random each time.
inline constexpr std::array<Ease, 19> kBubbleEases = {
    Ease::OutQuad,    Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,  Ease::InOutCubic,
    Ease::InQuart,    Ease::OutQuart,  Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,
    Ease::InOutQuint, Ease::InSine,    Ease::OutSine,    Ease::InOutSine, Ease::InExpo,
    Ease::OutExpo,    Ease::InOutExpo, Ease::InCirc,     Ease::OutCirc};

inline constexpr int kBidButtonCount = kMaxBid + 1;  // bids 0 (nil) to 13

class SpadesBidSelectUI : public SceneObject {
public:
    explicit SpadesBidSelectUI(TableScene& scene);
    ~SpadesBidSelectUI() override;
    SpadesBidSelectUI(const SpadesBidSelectUI&) = delete;
    SpadesBidSelectUI& operator=(const SpadesBidSelectUI&) = delete;

    static SpadesBidSelectUI* Inst;

    // --- the bidding of a hand
    // Starts the bidding once the deal has ended.
    void InitBidSelectUI();
    // The partner's seat: 0->2, 1->3, 2->0, 3->1.
    static int GetOpponentIndex(int seat) { return Partner(seat); }
    // The user's bidding turn: a panel, or a bid set without asking.
    void UserChooseBid();
    // Announces the bid just stored for the seat and passes the turn on.
    void BIDScreenShow(int seat);
    // After `seat`'s bid: the next seat's turn, or the first trick once all four have bid.
    void ContinueBidding(int seat);
    // A continued game whose hand stopped after `bidsMade` bids (four: play goes on).
    void ResumeBidding(int bidsMade);
    // Waits the bubble's time, then closes the seat's bubble.
    Routine HideBid_Label(int seat);
    // The seat's tricks-and-bid text at the table ("3/4", blind nil "3/00").
    void ShowBidAndHand(int seat, const TableUserData& info);
    static bool CheckUserHaveK_1(const std::vector<SPADESCARD*>& cards);
    static int FetchSpadesCountinList(const std::vector<SPADESCARD*>& cards);

    // --- the user's panels
    // false: every bid but those of tmpBtnList; true: only those of tmpBtnList.
    void ListBidButtonHideShow(bool isList);
    void OpenBidSelectionPanel(bool isOptionalShow);
    // The pre-bid choice: "see" or "nil" (blind nil).
    void onBidOptionalBtnClick(const std::string& str);
    void onBidSelectionClick(int bid_value);
    void HideBidScreen();

    // --- robots
    // Thinks 1 to 2 s of real time, then decides. Seats rather than records: the hand's
    // records may be rebuilt while the routine waits.
    Routine RobotBidSelect(int id1, int id2);
    // Decides, stores and announces the bid of seat id1 (partner id2).
    void RobotBidSelectionCalculation(int id1, int id2, const TableUserData& partner1, const TableUserData& partner2);
    // The hand evaluation of a seat's cards.
    int BidSelectionNormal(int id);
    // The bid the robots' evaluation gives the user now, from a copy of the table's draws.
    int HintBid() const;

    // --- state (read by tests and from outside the screens)
    Node* _rectTrans = nullptr;        // root of the panels: scale 1 while the user bids
    Node* Bid_Selection = nullptr;     // the bid panel
    Node* Bid_Option = nullptr;        // the pre-bid panel (Classic, Quick)
    Button* seeButton = nullptr;       // Bid_Option's "see"
    Button* blindNilButton = nullptr;  // Bid_Option's "nil"
    std::array<Button*, kBidButtonCount> bidButtons{};
    std::array<Node*, kSeatCount> BidLabel{};
    std::array<Text*, kSeatCount> BidText{};
    Text* selectionTitle = nullptr;  // what the bid panel asks, and why buttons are off
    Text* selectionHint = nullptr;   // the rule that decided which bids are on
    Node* Bid_Note = nullptr;        // a forced bid's reason, shown without a panel
    Text* noteText = nullptr;
    std::vector<int32_t> tmpBtnList;
    int32_t BidSelectProcedureCount = 0;

    // The user's panel that is on screen and accepts a press now.
    bool OptionPanelOpen() const;
    bool SelectionPanelOpen() const;

private:
    void BuildPanels();
    void BuildBubbles();
    Node& BuildBidButton(Node& parent, int value);
    void StartRobotBid(int seat);
    void StartUserSeeCard();
    // True once this seat may bid now: guards every entry against out-of-turn bids.
    bool IsUsersTurnOpen() const;
    Ease RandomBubbleEase();
    void BuildNote();
    void ShowBidNote(const std::string& text);
    Routine HideBidNote();
    Varient CurrentVariant() const;
    const std::vector<TableUserData>& Seats() const;

    TableScene& scene_;
    Node* root_ = nullptr;          // under the bid layer: panels and bubbles
    Node* bubbleLayer_ = nullptr;   // bubbles stay visible while the panels are hidden
    bool userTurnOpen_ = false;     // the user's panel is waiting for the user's bid
    bool optionPending_ = false;    // the pre-bid choice is still to be made
    bool blindNilOffered_ = false;  // the variant and the house rules offer blind nil this turn
    bool seeCardsStarted_ = false;  // the user's cards were turned this hand
};

}  // namespace spades
