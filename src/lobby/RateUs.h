#pragma once
// The rating screen: five stars to light and a submit button that records the rating and
// opens the game's store page; offered by the lobby's "rate" command.
#include <array>
#include <functional>
#include <string>

#include "app/engine/Node.h"
#include "app/engine/Popup.h"
#include "core/Color.h"
#include "core/LocalTime.h"

namespace spades {

class Button;
class GS;
class Image;

namespace RateTiming {
inline constexpr double kFadeIn = 0.5, kFadeOut = 0.4, kRemove = 0.3;
}

inline constexpr int kStarCount = 5;

class RateUs : public Popup {
public:
    bool OnBack() override;
    static RateUs* Inst;

    // `now` gives the local date-time written as "rateDate".
    RateUs(GS& gs, LocalClock now);
    ~RateUs() override;

    static RateUs& Open(GS& gs, Node& parent, LocalClock now = {});

    void Start();
    // Lights stars 0 to _star; the rest go dark without shadows.
    void OnStarClick(int _star);
    // "submit" or "close"; anything else does nothing.
    void OnrateUsClick(const std::string& str);
    int LitStars() const { return lit_; }
    bool closing() const { return closing_; }

    std::array<Image*, kStarCount> star{};
    std::array<Image*, kStarCount> starShadow{};
    std::array<Button*, kStarCount> starButtons{};
    std::array<Color, 2> _clr{};  // unlit, lit
    Node* _blurBG = nullptr;
    Button* submitButton = nullptr;
    Button* closeButton = nullptr;

private:
    void Build();
    GS& gs_;
    LocalClock now_;
    int lit_ = 0;
    bool closing_ = false;
};

}  // namespace spades
