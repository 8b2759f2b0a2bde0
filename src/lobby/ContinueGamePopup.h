#pragma once
// The lobby's offer of a saved game in progress: its variant, stake and score, and two
// answers — continue it at its table, or leave it (the boot stays spent).
#include <string>

#include "app/engine/Popup.h"
#include "player/SavedTable.h"

namespace spades {

class Button;
class GS;
class Text;

class ContinueGamePopup : public Popup {
public:
    ContinueGamePopup(GS& gs, SavedTable saved);
    ~ContinueGamePopup() override;

    static ContinueGamePopup* Inst;

    // Creates the popup under parent and starts its entrance. No back answer: leaving loses
    // the game, so it is a press, never a key by the way.
    static ContinueGamePopup& Open(GS& gs, Node& parent, SavedTable saved);

    // "continue" or "leave"; anything else does nothing. One answer per popup.
    void OnButtonClick(const std::string& action);
    bool closing() const { return closing_; }
    // The facts line: variant, boot and score.
    static std::string Details(const SavedTable& saved);

    Node* BlurBG = nullptr;
    Node* popup = nullptr;
    Text* detailText = nullptr;
    Button* continueButton = nullptr;
    Button* leaveButton = nullptr;

private:
    void Build();
    GS& gs_;
    SavedTable saved_;
    bool closing_ = false;
};

}  // namespace spades
