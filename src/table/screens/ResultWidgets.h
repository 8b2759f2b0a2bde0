/*
 * Each builder adds one child to the given parent, sets it up and returns a reference, so the
 * caller can adjust it afterwards. Panel is built on Picture, and the two button builders put a
 * Label or a Picture inside the button, where it moves with it.
 */
#pragma once
// Small builders shared by the scorecard, the result, the table menu and the alert, so
// the four read as one set: the same colours, label sizes and button look.
#include <functional>
#include <string>

#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/engine/Text.h"
#include "core/Color.h"

namespace spades::ResultUi {

// Channels run from 0 to 255 but alpha from 0 to 1. Rgb(255, 206, 92) gives about 1.0, 0.81 and
// 0.36; values outside the range are not clamped.
constexpr Color Rgb(int r, int g, int b, float a = 1) { return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, a}; }

inline constexpr Color kIvory = Rgb(255, 247, 228);
inline constexpr Color kGold = Rgb(255, 206, 92);
inline constexpr Color kMuted = Rgb(182, 192, 210);
inline constexpr Color kTeamUs = Rgb(96, 170, 255);
inline constexpr Color kTeamThem = Rgb(255, 118, 104);
inline constexpr Color kGain = Rgb(120, 232, 140);
inline constexpr Color kLoss = Rgb(255, 128, 112);
inline constexpr Color kInk = Rgb(74, 44, 12);

// The shadow is on for each label; a caller that wants flat text turns it off on the returned
// reference.
inline Text& Label(Node& parent, std::string name, std::string text, float size, Vec2 at, Color color = kIvory,
                   TextAlign align = TextAlign::Center, bool bold = false, Vec2 box = {}) {
    Text& t = parent.Add<Text>(std::move(name), std::move(text), size);
    t.position = at;
    t.size = box;
    t.color = color;
    t.align = align;
    t.bold = bold;
    t.shadow.enabled = true;
    t.shadow.color = Color{0, 0, 0, 0.55f};
    t.shadow.offset = {1.5f, -1.5f};
    return t;
}

// A decorative picture; it does not take the pointer.
inline Image& Picture(Node& parent, std::string name, std::string sprite, Vec2 at, Vec2 size, Color tint = {}) {
    Image& img = parent.Add<Image>(std::move(name), std::move(sprite));
    img.position = at;
    img.size = size;
    img.color = tint;
    img.raycastTarget = false;
    return img;
}

// Keeps Picture's raycastTarget = false, so a panel that must stop touches from reaching what is
// behind it needs the flag set again by the caller.
inline Image& Panel(Node& parent, std::string name, std::string sprite, Vec2 at, Vec2 size, float border,
                    Color tint = {}) {
    Image& img = Picture(parent, std::move(name), std::move(sprite), at, size, tint);
    img.sliced = true;
    img.sliceBorder = border;
    return img;
}

// The action string given here belongs to the button, and onAction takes a string, so one handler
// can serve several buttons and tell them apart.
inline Button& LabelButton(Node& parent, std::string name, std::string sprite, std::string action, std::string label,
                           Vec2 at, Vec2 size, std::function<void(const std::string&)> onAction, float fontSize = 26) {
    Button& b = parent.Add<Button>(std::move(name), std::move(sprite), std::move(action));
    b.position = at;
    b.size = size;
    b.sliced = true;
    b.sliceBorder = 30;
    b.onAction = std::move(onAction);
    // Positioned relative to the button: centred across and 2 units above its middle.
    Text& t = Label(b, "label", std::move(label), fontSize, {0, 2}, kIvory, TextAlign::Center, true);
    t.outline.enabled = true;
    t.outline.color = Color{0, 0, 0, 0.35f};
    t.outline.width = 1.5f;
    return b;
}

inline Button& IconButton(Node& parent, std::string name, std::string icon, std::string action, Vec2 at, float size,
                          std::function<void(const std::string&)> onAction) {
    Button& b = parent.Add<Button>(std::move(name), "button/round", std::move(action));
    b.position = at;
    b.size = {size, size};
    b.onAction = std::move(onAction);
    // The icon takes 58% of the button's side, so a button of 100 holds a 58 by 58 icon. Being a
    // Picture, it leaves the pointer to the button beneath.
    Picture(b, "icon", std::move(icon), {0, 0}, {size * 0.58f, size * 0.58f});
    return b;
}

}  // namespace spades::ResultUi
