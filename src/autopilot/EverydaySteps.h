#pragma once
// The autopilot's steps for the lobby's everyday screens and the profile: a person closes
// the settings, the rules page, help and the rating screen when they cover the lobby; on the
// private table it presses the variant `--private` asked for, and closes it otherwise. With
// the setting autoplayBuyAvatar, it opens the profile from the header once and buys the
// first avatar sold for chips that the balance covers.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Cards.h"

namespace spades {

class AvatarCell;
class GS;
class Node;

class EverydaySteps {
public:
    using Tap = std::function<void(const Node&)>;
    using Credit = std::function<void(const std::string& kind, int64_t chips)>;
    EverydaySteps(GS& gs, Tap tap, Credit credit);

    // The private table's variant to press when that screen shows (once).
    void PressPrivateVariant(Varient v) { wanted_ = v; }

    // One look; true when it acted or something must be waited for.
    bool Step();

private:
    bool TapIfReady(Node* n);
    bool TapIfOnTop(Node* n);
    bool Everyday();
    bool Profile();
    AvatarCell* Affordable() const;
    double Now() const;

    GS& gs_;
    Tap tap_;
    Credit credit_;
    std::optional<Varient> wanted_;
    enum class Stage { Lobby, Profile, Store, Closing, Done } stage_ = Stage::Done;
    double pressedAt_ = 0, firstSeen_ = -1;
};

}  // namespace spades
