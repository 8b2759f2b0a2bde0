// The widget kit: what every screen relies on from its builders.
#include <gtest/gtest.h>

#include <string>

#include "app/engine/Engine.h"
#include "app/engine/PointerScript.h"
#include "ui/Kit.h"

namespace spades {
namespace {

using namespace kit;

TEST(Kit, BuildersPlaceSizeAndTintInOneOrder) {
    Engine engine;
    Node& root = engine.Root();
    Image& pic = Picture(root, "pic", "coin", {10, 20}, {30, 40}, Palette::kGold);
    EXPECT_EQ(pic.name, "pic");
    EXPECT_EQ(pic.sprite, "coin");
    EXPECT_EQ(pic.position.x, 10);
    EXPECT_EQ(pic.size.y, 40);
    EXPECT_EQ(pic.color.g, Palette::kGold.g);
    EXPECT_FALSE(pic.raycastTarget);  // decoration never takes a press meant for what lies under it
    EXPECT_FALSE(pic.sliced);

    Image& panel = Panel(root, "panel", "panel/dark", {1, 2}, {300, 200});
    EXPECT_TRUE(panel.sliced);
    EXPECT_EQ(panel.sliceBorder, kPanelSlice);

    Text& label = Label(root, "label", "Hello", {5, 6}, 22, Palette::kInk, {.bold = true, .align = TextAlign::Left});
    EXPECT_EQ(label.text, "Hello");
    EXPECT_EQ(label.fontSize, 22);
    EXPECT_EQ(label.position.y, 6);
    EXPECT_TRUE(label.bold);
    EXPECT_EQ(label.align, TextAlign::Left);
    EXPECT_TRUE(label.shadow.enabled);
    EXPECT_FALSE(Label(root, "plain", "x", {}, 10, Palette::kWhite, {.shadow = false}).shadow.enabled);

    Text& badge = Badge(root, "pill", "3/4", {0, 0}, {80, 30}, 18);
    ASSERT_NE(badge.Parent(), nullptr);
    EXPECT_EQ(badge.Parent()->name, "pill");
    EXPECT_EQ(badge.name, "label");
    // A pill's corners are at most half its height.
    EXPECT_EQ(static_cast<Image*>(badge.Parent())->sliceBorder, 15);
}

TEST(Kit, ButtonsSendTheirActionWhenTapped) {
    Engine engine;
    PointerScript pointer(engine);
    std::string got;
    Button& text = TextButton(engine.Root(), "ok", "button/green", "submit", "OK", {-200, 0}, {200, 60}, kButtonFont,
                              [&](const std::string& a) { got = a; });
    Button& icon =
        IconButton(engine.Root(), "close", "icon/close", "close", {200, 0}, 64, [&](const std::string& a) { got = a; });
    ASSERT_NE(text.FindChild("label"), nullptr);
    EXPECT_EQ(static_cast<Text*>(text.FindChild("label"))->text, "OK");
    ASSERT_NE(icon.FindChild("icon"), nullptr);
    engine.Step();
    pointer.Tap(text);
    EXPECT_EQ(got, "submit");
    // The icon covers the middle of its button; the press still reaches the button.
    pointer.Tap(*icon.FindChild("icon"));
    EXPECT_EQ(got, "close");
    EXPECT_EQ(IconButton(engine.Root(), "empty", "", "x", {}, 64).FindChild("icon"), nullptr);
}

}  // namespace
}  // namespace spades
