/*
 * Builds the small node trees that screens are made of. Picture is the base: Panel adds nine-slice
 * settings to it, and the shades, glow, ribbon and badge are put together from those two and
 * Label. Each builder adds its node under the given parent and returns a reference for further
 * changes, and it keeps no state of its own. Picture turns pointer hits off, so a builder whose
 * image must catch touches turns them on again afterwards.
 */
#include "ui/Kit.h"

#include <algorithm>

#include "app/engine/Decoration.h"

namespace spades::kit {

Image& Picture(Node& parent, std::string name, std::string sprite, Vec2 at, Vec2 size, Color tint) {
    Image& img = parent.Add<Image>(std::move(name), std::move(sprite));
    img.position = at;
    img.size = size;
    img.color = tint;
    img.raycastTarget = false;
    return img;
}

Image& Panel(Node& parent, std::string name, std::string sprite, Vec2 at, Vec2 size, float slice, Color tint) {
    Image& img = Picture(parent, std::move(name), std::move(sprite), at, size, tint);
    img.sliced = true;
    img.sliceBorder = slice;
    return img;
}

Text& Label(Node& parent, std::string name, std::string text, Vec2 at, float fontSize, Color color, TextLook look) {
    Text& t = parent.Add<Text>(std::move(name), std::move(text), fontSize);
    t.position = at;
    t.size = look.box;
    t.color = color;
    t.align = look.align;
    t.bold = look.bold;
    t.shrinkToFit = look.shrinkToFit;
    t.shadow.enabled = look.shadow;
    t.shadow.color = Palette::kTextShadow;
    t.shadow.offset = {1.5f, -1.5f};
    return t;
}

Node& PopupShade(Node& parent, std::string name) {
    Node& bg = parent.Add<Node>(std::move(name));
    bg.fillParent = true;
    // An empty size is enough here because fillParent is set next. raycastTarget has to be set
    // after Picture returns, since Picture clears it.
    Image& shade = Picture(bg, "shade", "solid", {}, {}, Palette::kShade);
    shade.fillParent = true;
    shade.raycastTarget = true;
    return bg;
}

Node& PopupPanel(Node& parent, Vec2 size, Vec2 at, std::string art) {
    Node& panel = parent.Add<Node>("popup");
    panel.size = size;
    panel.position = at;
    Panel(panel, "panel", std::move(art), {}, size).raycastTarget = true;
    return panel;
}

Image& BreathingGlow(Node& parent, Vec2 at, Vec2 size, float alpha) {
    constexpr float kLow = 0.5f;     // of `alpha`, at its dimmest
    constexpr double kPeriod = 3.0;  // seconds of one breath
    constexpr int kEvery = 6;        // decoration steps per step of the breath
    Image& glow = Picture(parent, "glow", "glow", at, size, WithAlpha(Palette::kPopupGlow, alpha));
    // Most of it lies behind the panel: a slow breath, stepped less often than the rest.
    StepDecoration(
        glow,
        [ref = NodeRef<Image>(&glow), alpha](int64_t k) {
            // Only the alpha is rewritten, so the tint stays. With alpha 0.8, a pulse of 0 gives
            // 0.4 and a pulse of 1 gives 0.8. The node is looked up through its reference at each
            // step because the glow may be gone by then.
            if (Image* g = ref.Get()) g->color.a = alpha * (kLow + (1 - kLow) * PulseAt(k, kPeriod, kEvery));
        },
        kEvery);
    return glow;
}

Image& RibbonTitle(Node& parent, std::string title, Vec2 at, float width) {
    Image& ribbon = Panel(parent, "ribbon", "panel/ribbon", at, {width, 84}, 96);
    Outlined(Label(ribbon, "title", std::move(title), {0, 4}, 38, Palette::kCream, {.bold = true, .shadow = false}),
             Palette::kOutline, 3);
    return ribbon;
}

Text& Outlined(Text& text, Color color, float width) {
    text.outline.enabled = true;
    text.outline.color = color;
    text.outline.width = width;
    return text;
}

Button& TextButton(Node& parent, std::string name, std::string sprite, std::string action, std::string label, Vec2 at,
                   Vec2 size, float fontSize, ActionHandler onAction) {
    Button& b = parent.Add<Button>(std::move(name), std::move(sprite), std::move(action));
    b.position = at;
    b.size = size;
    b.sliced = true;
    // The corner is capped at half the height so that the top and bottom corners cannot overlap: a
    // button 76 high keeps 30, one 40 high gets 20.
    b.sliceBorder = std::min(kButtonSlice, size.y * 0.5f);
    b.onAction = std::move(onAction);
    if (!label.empty())
        Outlined(Label(b, "label", std::move(label), {0, 2}, fontSize, Palette::kWhite, {.bold = true, .box = size}),
                 Palette::kButtonOutline, 1.5f);
    return b;
}

Button& IconButton(Node& parent, std::string name, std::string icon, std::string action, Vec2 at, float size,
                   ActionHandler onAction) {
    Button& b = parent.Add<Button>(std::move(name), "button/round", std::move(action));
    b.position = at;
    b.size = {size, size};
    b.onAction = std::move(onAction);
    // The icon covers 62% of the face, so a button of 100 holds one of 62. Picture leaves it deaf
    // to the pointer, and the press goes to the button.
    if (!icon.empty()) Picture(b, "icon", std::move(icon), {0, 0}, {size * 0.62f, size * 0.62f});
    return b;
}

Text& Badge(Node& parent, std::string name, std::string text, Vec2 at, Vec2 size, float fontSize, Color color,
            std::string sprite) {
    Image& pill = Panel(parent, std::move(name), std::move(sprite), at, size, std::min(kPillSlice, size.y * 0.5f));
    // The label is returned, not the pill, so a caller can change the value directly; moving or
    // hiding the whole badge means going through the pill node.
    return Label(pill, "label", std::move(text), {0, 0}, fontSize, color, {.bold = true});
}

Node& PopupBackdrop(Node& popup) {
    Node& bg = popup.Add<Node>("BlurBG");
    bg.fillParent = true;
    Image& dim = Picture(bg, "dim", "solid", {}, {}, Palette::kShade);
    dim.fillParent = true;
    dim.raycastTarget = true;
    return bg;
}

}  // namespace spades::kit
