#pragma once
// Where things sit on the table, in layout units of the 1280x720 canvas (y up, centre
// origin). All table layers fill the canvas, so these are canvas positions too.
#include <array>

#include "core/Seats.h"
#include "core/Vec2.h"

namespace spades::TableLayout {

// The user's fan: 13 slots along the bottom, left to right, cards at full size. Narrow
// enough that the user's seat panel has the bottom-left corner to itself.
inline constexpr float kHandY = -252;
inline constexpr float kHandSpacing = 56;
inline constexpr float kHandCardScale = 1.0f;
inline constexpr std::array<Vec2, 13> userCardRef = [] {
    std::array<Vec2, 13> slots{};
    for (int i = 0; i < 13; ++i) slots[std::size_t(i)] = Vec2{(i - 6) * kHandSpacing, kHandY};
    return slots;
}();

// Seat panels: the user in the bottom-left corner beside the fan (apart from the left
// robot, so the two never read as one column), then left, top, right.
inline constexpr std::array<Vec2, kSeatCount> seatPanel = {Vec2{-532, -292}, Vec2{-515, 70}, Vec2{0, 282},
                                                           Vec2{515, 70}};
inline constexpr Vec2 kPanelSize{200, 96};

// Where each seat's played card lies: a cross around the deck's spot in the middle of the
// felt, between the pot and the fan, the user's card well clear of the hand's top edge.
inline constexpr std::array<Vec2, kSeatCount> deckCardRef = {Vec2{0, -24}, Vec2{-128, 46}, Vec2{0, 116}, Vec2{128, 46}};

// 0: the deck pile; seat + 1: the seat's own spot (deal target, won tricks). A robot's spot
// is beside its panel, on the table's side, so its cards never cover its name and chips.
inline constexpr std::array<Vec2, 5> backCardRef = {Vec2{0, 28}, seatPanel[0], Vec2{-355, 70}, Vec2{165, 282},
                                                    Vec2{355, 70}};
// The three piles that picture the undealt deck, slightly offset.
inline constexpr std::array<Vec2, 3> deckPile = {Vec2{-6, 22}, Vec2{-3, 25}, Vec2{0, 28}};

// The pot counter below the top seat, left of the trick's top card so the cross has the
// height to show every card's corner; the boot's coins gather there.
inline constexpr Vec2 betCoinRef{-200, 214};
// Where the broken-spades badge rests: beside the trick, right of centre.
inline constexpr Vec2 _brokenRef{250, -70};
// Where the top seat's panel sits while the table plays (the scorecard may move it).
inline constexpr std::array<Vec2, 1> player2PosRef = {seatPanel[2]};

// The running totals (the "Bags on table" setting) hang from this point, their left edge in
// line with the left seat's panel: below that panel, above the user's bid bubble, where no
// bubble, badge or seat reaches.
inline constexpr Vec2 standingsTopLeft{seatPanel[1].x - kPanelSize.x * 0.5f, seatPanel[1].y - kPanelSize.y * 0.5f - 14};

// The banner announcing the hand.
inline constexpr Vec2 gameStartLabel{0, 40};
// Top corners: table info on the left, buttons on the right.
inline constexpr Vec2 infoPanel{-452, 306};
inline constexpr Vec2 backButton{-604, 318};
inline constexpr Vec2 menuButton{600, 312};
inline constexpr Vec2 scoreButton{510, 312};
inline constexpr Vec2 infoButton{420, 312};
// The settings gear: beside the score button, or beside the info button when that shows.
inline constexpr Vec2 settingsButton{420, 312};
inline constexpr Vec2 settingsButtonBesideInfo{330, 312};
// The user's seat panel shakes for the turn's vibration: this far, this long.
inline constexpr float kSeatShakeAmplitude = 9;
inline constexpr double kSeatShakeSeconds = 0.35;
inline constexpr float kSeatShakeTurns = 4;

// Robots' dealt cards shrink to this at their seat; played cards settle at 0.9.
inline constexpr float kDealtRobotScale = 0.7f;

}  // namespace spades::TableLayout
