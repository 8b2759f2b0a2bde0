// Node tree: layout geometry, visibility, sibling order, enable/disable and destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Slider.h"

namespace spades {
namespace {

// Builds small node trees under an engine's root and checks what they report: world positions
// through pivot, rotation and scale, visibility, sibling order, path lookup, enable and disable
// calls, weak references and a slider's value. Destroy hides a node at once, but its disable calls
// come at the end of the frame, so that test needs a Step to see them. Positions are compared
// through ExpectNear, which allows 0.001 per axis for float rounding.
void ExpectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

TEST(Node, PositionsAreFromTheParentsCentreYUp) {
    Engine engine;
    Node& panel = engine.Root().Add<Node>("panel");
    panel.size = {400, 200};
    panel.pivot = {0, 0};  // bottom-left corner at its position
    panel.position = {-600, -300};
    Node& title = panel.Add<Node>("title");
    title.position = {0, 185};
    // The panel's centre is 200 right and 100 up of its pivot.
    ExpectNear(title.WorldPosition(), {-600 + 200, -300 + 100 + 185});

    // The title lies (200, 285) from the pivot. A quarter turn makes that (-285, 200), doubling
    // gives (-570, 400), and from the pivot at (-600, -300) the title lands at (-1170, 100).
    panel.rotation = 90;
    panel.scale = {2, 2};
    // Rotated a quarter turn counter-clockwise about the pivot, then doubled.
    ExpectNear(title.WorldPosition(), {-600 - 2 * (100 + 185), -300 + 2 * 200});
    const Vec2 target{123, -45};
    title.position = title.PositionForWorld(target);
    ExpectNear(title.WorldPosition(), target);
    ExpectNear(title.WorldToLocal(target), {0, 0});

    Node& other = engine.Root().Add<Node>("other");
    other.position = {50, 50};
    other.SetScale(0.5f);
    // The true keeps the world position: the title's own position is recalculated for the new
    // parent's offset and half scale.
    title.SetParent(other, true);
    ExpectNear(title.WorldPosition(), target);
    EXPECT_EQ(title.Parent(), &other);
}

TEST(Node, HiddenByScaleZeroInactiveOrDestroy) {
    Engine engine;
    Node& layer = engine.Root().Add<Node>("layer");
    Node& leaf = layer.Add<Node>("group").Add<Node>("leaf");
    EXPECT_TRUE(leaf.IsShown());
    // Zero on one axis is enough to hide the subtree, yet the nodes remain active; being shown and
    // being active are separate questions.
    layer.scale = {1, 0};
    EXPECT_FALSE(leaf.IsShown());
    EXPECT_TRUE(leaf.ActiveInHierarchy());
    layer.SetScale(1);
    layer.Child(0).SetActive(false);
    EXPECT_FALSE(leaf.IsShown());
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    layer.Child(0).SetActive(true);
    layer.opacity = 0.5f;
    leaf.opacity = 0.5f;
    EXPECT_TRUE(leaf.IsShown());
    // Opacity multiplies down the tree: 0.5 times 0.5.
    EXPECT_FLOAT_EQ(leaf.WorldOpacity(), 0.25f);
    layer.Destroy();
    EXPECT_FALSE(leaf.IsShown());
}

TEST(Node, SiblingOrderAndFind) {
    Engine engine;
    Node& parent = engine.Root().Add<Node>("parent");
    Node& a = parent.Add<Node>("a");
    Node& b = parent.Add<Node>("b");
    b.Add<Node>("deep");
    parent.Add<Node>("c");
    a.SetAsLastSibling();
    EXPECT_EQ(parent.Child(2).name, "a");
    EXPECT_EQ(a.SiblingIndex(), 2);
    a.SetAsFirstSibling();
    EXPECT_EQ(parent.Child(0).name, "a");
    EXPECT_EQ(engine.Root().Find("parent/b/deep"), &b.Child(0));
    EXPECT_EQ(engine.Root().Find("parent/x/deep"), nullptr);
    // The node exists but is no Image, so the typed lookup gives null as it would for a missing
    // one.
    EXPECT_EQ(parent.FindAs<Image>("a"), nullptr);
}

TEST(Node, EnableAndDisableFollowTheTree) {
    Engine engine;
    std::vector<std::string> log;
    auto watch = [&log](Node& n) {
        n.onEnable = [&log, &n] { log.push_back("+" + n.name); };
        n.onDisable = [&log, &n] { log.push_back("-" + n.name); };
    };
    auto card = std::make_unique<Node>("card");
    // Watched before joining the tree, so that the first enabling is heard as well.
    watch(*card);
    watch(card->Add<Node>("face"));
    EXPECT_TRUE(log.empty());  // not on the canvas yet
    Node& hand = engine.Root().Add<Node>("hand");
    Node& view = hand.AddChild(std::move(card));
    EXPECT_EQ(log, (std::vector<std::string>{"+card", "+face"}));
    log.clear();
    hand.SetActive(false);
    view.SetActive(false);  // already hidden by the parent: no change
    // Reports nothing, because the card's own flag is off by now. The two "+" entries come from
    // the next line.
    hand.SetActive(true);
    view.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"-card", "-face", "+card", "+face"}));
    log.clear();
    view.SetParent(engine.Root());  // still enabled: nothing to report
    EXPECT_TRUE(log.empty());
    view.Destroy();
    EXPECT_TRUE(log.empty());  // at the end of the frame
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"-card", "-face"}));
}

TEST(Node, WeakReferencesSeeDeletion) {
    Engine engine;
    Node& layer = engine.Root().Add<Node>("layer");
    Node& badge = layer.Add<Node>("badge");
    NodeRef<> ref(&badge);
    NodeRef<> copy = ref;
    EXPECT_EQ(ref.Get(), &badge);
    layer.DestroyChildren();
    // Both references are empty with no Step in between, so DestroyChildren does not wait for the
    // end of the frame as Destroy does.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(copy);
}

TEST(Slider, ClampsRoundsAndReports) {
    Engine engine;
    Slider& slider = engine.Root().Add<Slider>("bet");
    slider.wholeNumbers = true;
    std::vector<float> reported;
    slider.onValueChanged = [&](float v) { reported.push_back(v); };
    slider.SetRange(0, 4);
    // 2.6 is rounded to 3, and the 9 after it is clamped to 4, which makes the later 4 no change.
    slider.SetValue(2.6f);
    slider.SetValue(9);
    slider.SetValue(4);  // unchanged: no report
    EXPECT_EQ(reported, (std::vector<float>{3, 4}));
    EXPECT_FLOAT_EQ(slider.Fill().fillAmount, 1);
    // The value of 4 no longer fits, so it is pulled down to 2 and reported like any other change.
    slider.SetRange(0, 2);  // the range shrinks under the value
    EXPECT_EQ(slider.Value(), 2);
    EXPECT_EQ(reported.back(), 2);
}

}  // namespace
}  // namespace spades
