#pragma once
// The view of one card: its face, and the user's gestures on the cards of the hand.
// A press lifts a card (and lowers any other lifted one); during the user's turn a double
// tap or a swipe on a playable card plays it. Robots' cards use the same view with the
// pointer off.
#include <map>
#include <string>

#include "app/engine/Image.h"
#include "core/Cards.h"
#include "player/CardTapEvent.h"
#include "table/screens/TablePace.h"

namespace spades {

struct TableScene;

namespace CardCellTiming {
inline constexpr Paced kLift{0.1};         // a card rises or sinks
inline constexpr double kDoubleTap = 0.4;  // two presses closer than this throw the card
inline constexpr Paced kTurnDeal{0.5};     // the "P"/"U" named animations
inline constexpr Paced kTurnThrow{0.8};    // the same played backwards
inline constexpr int kHintChance = 3;      // a hint when a draw from 0..9 is <= 3
inline constexpr int kHintMaxShown = 4;    // "showCount" must be <= this
inline constexpr int kHintMinTaps = 4;     // single taps since the last played card
}  // namespace CardCellTiming

inline constexpr const char* kPlayHintText = "Double tap or Swipe to throw card.";
inline constexpr const char* kYourTurnText = "Your turn";
inline constexpr const char* kShowCountKey = "showCount";
inline constexpr const char* kHighCardTint = "FFFFAAFF";

// The named animations of a card view: "U" + slot (taking its slot in the fan), "P" + seat
// (flying to or from a robot seat); float "speed" -1 plays the next one backwards. They
// only turn the card; positions are tweened by the table.
class CardAnimator {
public:
    explicit CardAnimator(Node& view) : view_(view) {}
    void SetFloat(const std::string& name, float value) { floats[name] = value; }
    void SetTrigger(const std::string& trigger);

    std::map<std::string, float> floats;

private:
    Node& view_;
};

class SpadesCardCell : public Button {
public:
    // card: a record of the shared deck; clickable false for robots' cards.
    SpadesCardCell(TableScene& scene, SPADESCARD* card, bool clickable);
    ~SpadesCardCell() override;

    float cardUpFactor = 10;
    SPADESCARD* _card = nullptr;
    bool isAbleToclick = true;
    float cardinitY = 0;
    bool isCardUp = false;
    // Press time of the previous counted click. Starts far in the past so the first click
    // of a run is never half of a double tap.
    double lastTimeClick = -1e9;
    CardAnimator card_Animator{*this};
    bool faceUp = false;

    void OpenCard();
    std::string getCardName() const;
    void OncardTap(const std::string& name);
    void ThrowCard();
    void CardUp();
    void CardDown();
    void updateCardPosition(float value);
    void onCompleteCardAnim();
    void SetTint(const std::string& hex);
    // The view's own sound source: _sound carries the deal sound, _clips[1] the throw sound.
    void PlayDealSound();
    void PlayThrowSound();

    // Pointer events (the handlers call these; tests may too).
    void OnPointerEnter(const PointerEvent& e);
    void OnPointerClick(const PointerEvent& e);
    void OnEndDrag(const PointerEvent& e);

private:
    void Subscribe();
    void Unsubscribe();
    void ShowPlayHint();
    // A card that may not be played now: lowered, with the reason above the hand.
    void RefuseCard();

    TableScene& scene_;
    bool liftedAtPress_ = false;  // the card was up before the press that is under way
    CardTapEvent::Subscription subscription_;
};

}  // namespace spades
