#pragma once
// The lobby's colours and small builders (the popups' builders, shared with the
// level-up and quest screens, plus the lobby's own palette).
#include "core/Color.h"
#include "player/LevelQuestUi.h"

namespace spades::lobby_look {

using progression_ui::AddButton;
using progression_ui::AddImage;
using progression_ui::AddPanel;
using progression_ui::AddText;
using progression_ui::Outline;

inline constexpr Color kGold = progression_ui::kGold;
inline constexpr Color kCream = progression_ui::kCream;
inline constexpr Color kInk = progression_ui::kInk;
inline constexpr Color kDim = progression_ui::kShade;
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kHeader{0.05f, 0.07f, 0.11f, 0.92f};
inline constexpr Color kMutedText{0.78f, 0.84f, 0.9f, 1};
inline constexpr Color kRoomShade{0.01f, 0.03f, 0.02f, 0.42f};
inline constexpr Color kGoldGlow{1.0f, 0.78f, 0.3f, 0.75f};

// The six variants' button colours (tints over the grey button), in Varient order.
inline constexpr Color kVariantTints[6] = {
    {0.42f, 0.95f, 0.52f, 1},  // Classic: green
    {0.45f, 0.72f, 1.0f, 1},   // Solo: blue
    {1.0f, 0.5f, 0.45f, 1},    // Suicide: red
    {1.0f, 0.8f, 0.35f, 1},    // Whiz: gold
    {0.78f, 0.6f, 1.0f, 1},    // Mirror: violet
    {0.4f, 0.92f, 0.95f, 1},   // Quick: teal
};

}  // namespace spades::lobby_look
