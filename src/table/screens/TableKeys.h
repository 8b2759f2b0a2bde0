#pragma once
// The keyboard at the table, for a player who never takes the mouse: Left and Right move a
// visible focus over the user's playable cards (or the bid panel's enabled bids), Up lifts
// the focused card, Enter or Space plays it (the double tap's path) or presses the focused
// bid; Enter presses a dialog's main button; on the bid panels the digits (1 then 0 to 3 for
// 10 to 13), N (nil), B (blind nil) and S (see cards) press the matching enabled button; H
// hints, L shows the last trick. Escape stays the back key, and closes the last trick too.
#include "app/engine/Node.h"
#include "app/engine/Pointer.h"
#include "app/engine/Scene.h"

namespace spades {

struct TableScene;
class Button;
class SpadesCardCell;

class TableKeys : public SceneObject {
public:
    explicit TableKeys(TableScene& scene);
    ~TableKeys() override;
    TableKeys(const TableKeys&) = delete;
    TableKeys& operator=(const TableKeys&) = delete;

    static TableKeys* Inst;

    // One key, as the frame delivers it; true when it did something.
    bool OnKey(const KeyPress& press);
    // The card under the focus, or null when the user cannot play now.
    SpadesCardCell* FocusedCard() const;
    // The bid under the focus on the bid panel, -1 for none.
    int FocusedBid() const { return focusBid_; }

    // The last trick gathered this hand (L or the table's button), for three
    // seconds or until asked again; nothing before the first trick of a hand.
    bool ShowLastTrick();
    void HideLastTrick();
    bool LastTrickShown() const { return lastTrick_ && lastTrick_->IsActive(); }
    // H or the hint button: the card the robots' rules would play from the user's seat is
    // lifted, or on the bid panel the bid their evaluation gives is focused. Never plays.
    bool Hint();

    Node* marker = nullptr;       // the focus bar above the focused bid
    Node* cardOutline = nullptr;  // the focus outline around the focused card
    Button* lastTrickButton = nullptr;
    Button* hintButton = nullptr;

private:
    // Enter on a dialog of the table presses its main button.
    bool DialogKey();
    bool HandKey(const KeyPress& press);
    bool BidKey(const KeyPress& press);
    bool BidDigit(int digit);
    void MoveCardFocus(int step);
    void MoveBidFocus(int step);
    void ShowMarker();
    static bool Press(Button* b);

    TableScene& scene_;
    Node* root_ = nullptr;
    void BuildLastTrick();
    Node* lastTrick_ = nullptr;  // the panel
    NodeRef<> focusCard_;
    int focusBid_ = -1;
    bool pendingTen_ = false;  // a typed 1 waits for a second digit
};

}  // namespace spades
