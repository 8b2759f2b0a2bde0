#pragma once
// The congratulation popup after a timer-bonus or quest-reward credit.
#include <cstdint>
#include <string>

#include "app/engine/Node.h"
#include "app/engine/Popup.h"

namespace spades {

class Button;
class GS;
class Text;

inline constexpr const char* kCollectMessageStart = "Congratulations! You got ";
inline constexpr const char* kCollectMessageEnd = " gold coins by timer bonus.";

class CollectPopup : public Popup {
public:
    bool OnBack() override;
    explicit CollectPopup(GS& gs);
    ~CollectPopup() override;

    static CollectPopup* Inst;

    // Creates the popup under parent and starts its entrance.
    static CollectPopup& Open(GS& gs, Node& parent);

    void Start();
    void Init(int64_t chips);
    // "submit" closes; anything else does nothing.
    void OnrateUsClick(const std::string& action);
    void CloseScreen();

    bool closing() const { return closing_; }

    Node* BlurBG = nullptr;
    Node* popup = nullptr;
    Text* msgText = nullptr;
    Button* okButton = nullptr;

private:
    void Build();
    GS& gs_;
    bool closing_ = false;
};

}  // namespace spades
