/*
 * Each builder adds a child to the given parent, sets its look and returns a reference, so the
 * caller can adjust it further. AddPanel builds on AddImage, and AddButton on AddText and Outline,
 * so a change to one of the basic builders shows in the others too.
 */
#pragma once
// Small builders and colours shared by the level-up and quest screens.
#include <string>

#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/engine/Text.h"
#include "core/Color.h"

namespace spades::progression_ui {

inline constexpr Color kGold{1.0f, 0.83f, 0.30f, 1};
inline constexpr Color kCream{1.0f, 0.97f, 0.88f, 1};
inline constexpr Color kInk{0.16f, 0.11f, 0.05f, 1};  // dark text on light panels
inline constexpr Color kShade{0.02f, 0.04f, 0.06f, 0.78f};  // full-screen dim behind a popup
inline constexpr Color kOutline{0.22f, 0.12f, 0.02f, 0.9f};
// Borders of sliced sprites: the corners keep their size while the middle stretches.
inline constexpr float kPanelSlice = 40, kButtonSlice = 36, kBarSlice = 14;

inline Image& AddImage(Node& parent, const std::string& name, const std::string& sprite, Vec2 size, Vec2 position = {},
                       Color tint = {}) {
    Image& image = parent.Add<Image>(name, sprite);
    image.size = size;
    image.position = position;
    image.color = tint;
    return image;
}

inline Image& AddPanel(Node& parent, const std::string& name, const std::string& sprite, Vec2 size, Vec2 position,
                       float slice = kPanelSlice) {
    Image& image = AddImage(parent, name, sprite, size, position);
    image.sliced = true;
    image.sliceBorder = slice;
    return image;
}

inline Text& AddText(Node& parent, const std::string& name, const std::string& content, float fontSize,
                     Vec2 position = {}, Color color = {}, bool bold = false) {
    Text& text = parent.Add<Text>(name, content, fontSize);
    text.position = position;
    text.color = color;
    text.bold = bold;
    return text;
}

inline void Outline(Text& text, Color color = kOutline, float width = 2) {
    // Changes the text's own outline settings, so a second call replaces the first.
    text.outline.enabled = true;
    text.outline.color = color;
    text.outline.width = width;
}

// A sliced button with a bold centred label.
inline Button& AddButton(Node& parent, const std::string& name, const std::string& sprite, const std::string& action,
                         const std::string& label, Vec2 size, Vec2 position, float fontSize = 30) {
    Button& button = parent.Add<Button>(name, sprite, action);
    button.size = size;
    button.position = position;
    button.sliced = true;
    // At most half the height, so the top and bottom borders cannot overlap: a height of 60 gives
    // 30, a height of 100 gives 36.
    button.sliceBorder = std::min(kButtonSlice, size.y * 0.5f);
    // An empty label leaves the button without a "label" child.
    if (!label.empty()) {
        Text& text = AddText(button, "label", label, fontSize, {0, 2}, Color{1, 1, 1, 1}, true);
        text.size = size;
        Outline(text, Color{0, 0, 0, 0.45f}, 2);
    }
    return button;
}

}  // namespace spades::progression_ui
