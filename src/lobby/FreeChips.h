#pragma once
// The free-chips popup over the lobby: one rewarded video for a random amount of chips.
#include <array>
#include <cstdint>
#include <string>

#include "app/engine/Node.h"
#include "app/engine/Popup.h"

namespace spades {

class Button;
class GS;
class ParticleBurst;

inline constexpr std::array<int32_t, 27> kFreeChipsTable = {100,  500,  600,  1500, 1200, 800,   250,  1000, 2000,
                                                            2500, 3000, 1500, 1000, 500,  10000, 2000, 2500, 3500,
                                                            4000, 5000, 4500, 400,  1800, 2500,  2800, 3200, 3500};
inline constexpr int32_t kFreeChipsDrawLast = 25;  // the 27th entry is never drawn

class FreeChips : public Popup {
public:
    bool OnBack() override;
    static FreeChips* Inst;  // the newest open popup

    explicit FreeChips(GS& gs);
    ~FreeChips() override;

    static FreeChips& Open(GS& gs, Node& parent);

    // "freechip", "close"; anything else does nothing.
    void OnBtnClick(const std::string& command);
    void EarnRewardedOnClose();
    void Close();
    bool closing() const { return closing_; }

    Node* BlurBG = nullptr;
    Node* popup = nullptr;
    Button* close = nullptr;
    Button* watchButton = nullptr;
    ParticleBurst* particles = nullptr;

private:
    void Build();
    GS& gs_;
    bool closing_ = false;
};

}  // namespace spades
