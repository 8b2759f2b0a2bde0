#pragma once
// The autopilot's steps for the reward screens: the consent form, a rewarded video (watched
// to its end, then closed), the daily wheel (spin, collect, continue), and, when the setting
// autoplayVideos is on, free chips once per lobby visit. They press the real buttons
// through the pointer, like the rest of the autopilot.
#include <cstdint>
#include <functional>
#include <string>

#include "app/engine/Node.h"

namespace spades {

class GS;
class DailyBonusUI;
class FreeChips;

class RewardSteps {
public:
    using Tap = std::function<void(const Node&)>;
    // Chips the run was paid outside the tables ("wheel", "video").
    using Credit = std::function<void(const std::string& kind, int64_t chips)>;
    RewardSteps(GS& gs, Tap tap, Credit credit);

    // One look at the reward screens; true when it acted or something must be waited for.
    bool Step();

private:
    bool TapIfReady(Node* n);
    bool OnTop(const Node* n) const;
    bool VideoAvailable() const;
    bool Wheel(DailyBonusUI& ui);
    bool FreeChipsStep(FreeChips& p);
    void NoteFreeChipsCredit();
    bool OpenFreeChips();
    double Now() const;

    GS& gs_;
    Tap tap_;
    Credit credit_;
    bool videos_ = false;
    // This lobby visit.
    NodeRef<Node> lobby_;
    double lobbySeenAt_ = 0;
    bool freeChipsTried_ = false;
    // The free-chips popup in progress.
    NodeRef<Node> popup_;
    double popupOpenedAt_ = 0;
    int64_t chipsBeforeVideo_ = 0;
    bool videoAsked_ = false;
    // The wheel.
    bool wheelVideoAsked_ = false;
};

}  // namespace spades
