#pragma once
// One hand's cards from the shuffle to the last trick: giving them out, the boot
// collection of a game's first hand, the deal, the turn loop, the user's playable cards,
// robots' plays (the rules choose), the winning card, gathering tricks, the broken-spades
// badge, and the hand-over to scoring.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/engine/Ease.h"
#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/engine/Routine.h"
#include "app/engine/Scene.h"
#include "core/Cards.h"
#include "core/Records.h"
#include "core/Seats.h"
#include "rules/ExpertRobot.h"
#include "rules/TableHand.h"
#include "rules/TableState.h"
#include "table/screens/ExpertThinking.h"
#include "table/screens/TablePace.h"

namespace spades {

struct TableScene;
class SpadesCardCell;

// Every wait of the table, in seconds; all waits are real time.
namespace DealTiming {
inline constexpr Paced kBeforeDeal{1.0};     // hand start to the boot / the first card
inline constexpr Paced kAfterBoot{1.0};      // boot collection to the deal
inline constexpr Paced kCoinToGather{0.5};   // a coin flies to the gathering point
inline constexpr Paced kCoinToPot{1.0};      // then to the pot
inline constexpr Paced kPotCountDelay{0.5};  // pot count-up starts
inline constexpr Paced kPotCount{1.0};       // and runs
inline constexpr float kCoinScale = 0.4f;
inline constexpr Paced kBetweenCards{0.05};  // one dealt card to the next
inline constexpr Paced kDealtFlight{0.5};    // a dealt card flies
inline constexpr Paced kDealtRemove{0.5};    // a robot's dealt card is removed after
inline constexpr Paced kTurnGap{0.025};      // turning the user's cards
inline constexpr Paced kTurnSqueeze{0.05};
inline constexpr Paced kTurnRestore{0.025};
inline constexpr Paced kRobotMin{0.5};  // before a robot plays
inline constexpr Paced kRobotMax{0.8};
inline constexpr Paced kBeforeUserTurn{0.5};
inline constexpr Paced kAfterBreak{1.5};  // extra wait after the card that broke spades
inline constexpr Paced kBadgeDelay{0.3};  // the badge appears after that card
inline constexpr Paced kBadgePunch{1.0};
inline constexpr Paced kBadgeRest{0.5};
inline constexpr float kBadgeStartScale = 5.0f;
inline constexpr Paced kPlayedFlight{0.8};   // a played card's flight
inline constexpr Paced kPlayedShrink1{0.4};  // to 0.8
inline constexpr Paced kPlayedShrink2{0.3};  // then to 0.9
inline constexpr float kPlayedScale1 = 0.8f, kPlayedScale2 = 0.9f;
inline constexpr Paced kGatherMin{1.0};  // after the fourth card
inline constexpr Paced kGatherMax{1.5};
inline constexpr Paced kGatherAfterBreak{0.5};
inline constexpr Paced kGatherStagger{0.05};  // trick cards leave this far apart
inline constexpr Paced kGatherFlight{0.3};
inline constexpr Paced kGatherShrink{0.2};
inline constexpr float kGatherScale = 0.3f;
inline constexpr Paced kGatherRemove{0.6};  // views go after gathering starts
}  // namespace DealTiming

// The 22 easings a coin's second leg draws from.
inline constexpr std::array<Ease, 22> kCoinEases = {
    Ease::OutQuad,  Ease::InOutQuad,  Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart,
    Ease::OutQuart, Ease::InOutQuart, Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InSine,
    Ease::OutSine,  Ease::InOutSine,  Ease::InExpo,  Ease::OutExpo,  Ease::InOutExpo,  Ease::InCirc,
    Ease::OutCirc,  Ease::InOutCirc,  Ease::Linear,  Ease::Spring};

class SpadesDistributUI : public SceneObject {
public:
    explicit SpadesDistributUI(TableScene& scene);
    ~SpadesDistributUI() override;
    SpadesDistributUI(const SpadesDistributUI&) = delete;
    SpadesDistributUI& operator=(const SpadesDistributUI&) = delete;

    static SpadesDistributUI* Inst;

    // Shuffles the deck and gives it out, 13 cards a seat as the deal shows them; the hand
    // takes them when it begins (TableHand::NewHand).
    void CardassignToPlayer();
    const std::array<std::vector<SPADESCARD*>, kSeatCount>& Dealt() const { return dealt_; }
    // A continued game: the user's cards at rest in the fan (face up once seen), the
    // seats' pills and the broken-spades badge as the restored hand holds them, and play
    // going on from the seat to lead; before the last bid, bidding goes on instead.
    void ResumeHand();
    Routine StartCardDistribution();
    void CardDistributionToPlayer();
    void CollectBootWithcoinAnim(float time);
    void CollectAllcoin(Image& coin);
    void DestroyCOINS(Image& coin);
    void ValueUpdate(float value);
    void CollectBootAmountAndUpdateData();
    Routine UserSeeCard();
    void ShowCardWithImage(SpadesCardCell& view);
    void TurnIndicatorObj(int seat);
    Routine NextCardThrow(int seat, bool isWait);
    void UpdateUserCards(bool isReset);
    void UserThrowCard(SpadesCardCell& view);
    void RobotThrowCard(int seat);
    void RearrangeUserCards();
    void ChangeParent();
    void OnScaleComplete(SpadesCardCell& view);
    void SetHighCardShadow();
    void ShowBrokeAnimation();
    Routine ReposBrokePrefeb();
    void DestroyspadeBroken();
    void DestroyFourDeckCardWithAnimation();
    void DestroyCards();
    static std::vector<SPADESCARD*>& SortCardList(std::vector<SPADESCARD*>& cards);

    // Starts the next turn (a routine on this screen's node).
    void StartNextCardThrow(int seat, bool isWait);
    // The hand's live state, with `seatToPlay` to move.
    TableState CurrentState(int seatToPlay) const;
    // The seat whose turn is open or pending (-1 between tricks and outside trick play).
    int SeatToPlay() const { return seatToPlay_; }
    // What every seat has seen of this hand: the expert robots decide from it.
    const PlayHistory& History() const;
    Node& Root() { return *root_; }
    // A copy of the table scene's draws: what a robot's rules would choose now, asked from
    // outside (a player robot, a test), leaves the table's own sequence untouched.
    Random DrawsCopy() const;
    // The card the table's robots would play from the user's seat now: a hint. It draws
    // from a copy of the table's draws and has its own expert, so the game runs on as if
    // never asked.
    SPADESCARD* HintCard();

    std::array<Vec2, 13> userCardRef{};
    std::array<Vec2, kSeatCount> deckCardRef{};
    std::array<Vec2, 5> backCardRef{};
    Node* UserCardParent = nullptr;
    Node* DeckcardParent = nullptr;
    Node* TempCardParent = nullptr;
    std::array<Image*, kSeatCount> glowimages{};
    const int& First_Turn;  // the table's hand: who leads the trick in progress
    std::vector<SpadesCardCell*> UserCards;
    const std::vector<SPADESCARD*>& FourDeckCardList;  // the table's hand: the trick in progress
    std::vector<SpadesCardCell*> _4DeckCardlist;
    const bool& isSpadesBroken;  // the table's hand: a spade has been played
    bool isDistribution = false;
    std::array<Image*, 3> deckCard{};
    Image* deckPileImage = nullptr;  // backCardRef[0]'s image, shown during the deal
    int _first = 0;
    int card_no = 0;
    int totalcard_dist = 0;
    Vec2 _brokenRef;
    Node* _brokeParent = nullptr;
    NodeRef<Image> _spadeBrokeRef;  // the badge while shown
    Image* _spadeBrokeObj() const { return _spadeBrokeRef.Get(); }

    // Counters of the table's run, read from outside (summaries, tests).
    int tricksPlayed = 0;
    int handsFinished = 0;
    int expertDecisions = 0;   // expert robot cards and bids decided
    int expertNotReady = 0;    // of them, not worked out yet when the card or bid was due
    int expertFramesLate = 0;  // frames a card or bid came late for its decision (wall-clock loops only)
    // Without a scorecard on the table the hand ends here (tests).
    std::function<void()> onHandOver;
    // Each expert decision as it is begun, with the seed of its draws (tests).
    std::function<void(const ExpertQuestion&, uint64_t seed)> onExpertQuestion;
    // A decision is being worked out beside the frame loop.
    bool ExpertThinkingNow() const { return thinking_.Pending(); }
    // The decision being worked out is a bid.
    bool ExpertBiddingNow() const { return thinking_.PendingBid(); }
    // The decision begun is worked out (or none is pending).
    bool ExpertAnswerIn() const { return !thinking_.Pending() || thinking_.Ready(); }
    // The table's robots are the expert ones.
    bool ExpertTable() const;
    // An expert seat's bidding turn opens: its bid starts on the worker, to be taken by
    // ExpertBid when it is due (decided then if none was begun for this turn).
    void BeginExpertBid(int seat);
    int ExpertBid(int seat);

private:
    std::array<std::vector<SPADESCARD*>, kSeatCount> dealt_;
    void Build();
    SpadesCardCell& MakeCard(Node& parent, SPADESCARD* card, bool clickable);
    void PlayedCardMovements(SpadesCardCell& view, Vec2 to, bool user);
    // After the hand took a card: the broken-spades badge or the throw sound; whether the
    // next turn waits for the badge.
    bool AnnouncePlay(SpadesCardCell& view, const PlayReport& report);
    // The same for the user's card and a robot's once the hand took it: sound or badge, the
    // flight into the trick, the winning tint, the next turn.
    void ShowPlayedCard(SpadesCardCell& view, int seat, const PlayReport& report);
    // The card a robot seat plays now, by the table's robot kind.
    SPADESCARD* ChooseRobotPlay(const TableState& state, int seat, const TableUserData& record);
    SPADESCARD* RobotPlay(const TableState& state, int seat, const TableUserData& record, Random& rng,
                          std::unique_ptr<ExpertRobot>& expert);
    ScoreContext ScoreNow() const;
    // What an expert robot in `seat` decides from now.
    ExpertQuestion ExpertQuestionFor(int seat) const;
    ExpertQuestion ExpertBidQuestionFor(int seat) const;
    // The seed of a decision's draws, taken from the table's as the decision begins.
    uint64_t DecisionSeed(const ExpertQuestion& question);
    // An expert seat's turn opens: its decision starts on the worker.
    void BeginExpertDecision(int seat);

    TableScene& scene_;
    ExpertThinking thinking_;                  // the expert robots' decisions, off the frame loop
    std::unique_ptr<ExpertRobot> hintExpert_;  // the hint's own, so its search table leaves the robots' alone
    Node* root_ = nullptr;
    int seatToPlay_ = -1;
};

}  // namespace spades
