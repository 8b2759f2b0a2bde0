#pragma once
// A text part: laid out inside the node's rectangle by its alignment; with a zero size it
// is placed around the pivot. Not a pointer target unless raycastTarget is set.
#include <string>

#include "app/engine/Node.h"
#include "core/Color.h"

namespace spades {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextOutline {
    bool enabled = false;
    Color color{0, 0, 0, 1};
    float width = 2;
};

struct TextShadow {
    bool enabled = false;
    Color color{0, 0, 0, 0.5f};
    Vec2 offset{2, -2};
};

class Text : public Node {
public:
    explicit Text(std::string nodeName = {}, std::string content = {}, float size = 28);

    std::string text;     // UTF-8
    float fontSize = 28;  // layout units
    Color color;
    TextAlign align = TextAlign::Center;
    TextVAlign vAlign = TextVAlign::Middle;
    bool bold = false;
    float wrapWidth = 0;  // 0: one line per '\n'
    // A one-line text wider than its rectangle is drawn scaled down to fit (names, amounts).
    bool shrinkToFit = false;
    TextOutline outline;
    TextShadow shadow;
};

}  // namespace spades
