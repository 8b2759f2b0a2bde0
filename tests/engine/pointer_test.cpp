// Pointer model: hit testing, enter/exit, click with press time, drag threshold, scroll views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/PointerScript.h"
#include "app/engine/ScrollView.h"
#include "app/engine/Text.h"

namespace spades {
namespace {

// Plays touch, back key and wheel input into an Engine and checks which nodes hear of it and in
// what order. Recorder hooks itself into a node's handlers and writes lines such as "enter card";
// drag events in a row become a single "drag", so the expected lists do not depend on the number
// of moves. PointerScript supplies whole gestures, while some tests call Input() directly to
// control single frames. The handlers point back at the recorder, so it must stay in place while
// events can arrive.
struct Recorder {
    std::vector<std::string> log;
    std::vector<PointerEvent> clicks;
    void Watch(Node& n) {
        n.onPointerEnter = [this, &n](const PointerEvent&) { log.push_back("enter " + n.name); };
        n.onPointerExit = [this, &n](const PointerEvent&) { log.push_back("exit " + n.name); };
        n.onClick = [this, &n](const PointerEvent& e) {
            log.push_back("click " + n.name);
            clicks.push_back(e);
        };
    }
    void WatchDrag(Node& n) {
        n.onBeginDrag = [this, &n](const PointerEvent&) { log.push_back("begin " + n.name); };
        n.onDrag = [this](const PointerEvent&) {
            if (log.empty() || log.back() != "drag") log.push_back("drag");
        };
        n.onEndDrag = [this, &n](const PointerEvent&) { log.push_back("end " + n.name); };
    }
};

// The box is centred on the given point: at {-100, 0} with the default size it covers x from -150
// to -50.
Image& Box(Node& parent, const std::string& name, Vec2 at, Vec2 size = {100, 100}) {
    Image& img = parent.Add<Image>(name);
    img.position = at;
    img.size = size;
    return img;
}

TEST(Pointer, HitTestFrontMostShownTarget) {
    Engine engine;
    Node& root = engine.Root();
    // Reaches 200 to each side while front reaches only 50, so x = 150 tests the back image alone.
    Image& back = Box(root, "back", {0, 0}, {400, 400});
    Image& front = Box(root, "front", {0, 0});
    Text& label = front.Add<Text>("label", "OK");
    label.size = {100, 100};
    EXPECT_EQ(HitTest(root, {0, 0}), &front);  // the text is no target
    EXPECT_EQ(HitTest(root, {150, 0}), &back);
    front.opacity = 0;
    EXPECT_EQ(HitTest(root, {0, 0}), &front);  // opacity does not matter
    front.scale = {0, 1};
    EXPECT_EQ(HitTest(root, {0, 0}), &back);
    front.SetScale(1);
    front.SetActive(false);
    EXPECT_EQ(HitTest(root, {0, 0}), &back);
    // Later siblings lie in front, so back now wins even after front is active again.
    back.SetAsLastSibling();
    front.SetActive(true);
    EXPECT_EQ(HitTest(root, {0, 0}), &back);
    // A node that is no target lets the pointer through to what lies behind it; at x = 150 nothing
    // is left and the result is null.
    back.raycastTarget = false;
    EXPECT_EQ(HitTest(root, {0, 0}), &front);
    EXPECT_EQ(HitTest(root, {150, 0}), nullptr);
}

TEST(Pointer, ClickCarriesPressTimeAndHoldTime) {
    Engine engine;
    PointerScript pointer(engine);
    Recorder rec;
    Button& button = engine.Root().Add<Button>("play", "btn", "see");
    button.size = {200, 80};
    rec.Watch(button);
    std::vector<std::string> actions;
    button.onAction = [&](const std::string& a) { actions.push_back(a); };
    // Moves the clock off zero, so that a press time of 1.0 shows the real moment of the press and
    // not a default.
    engine.RunFor(1.0);
    pointer.ClickWithHold(button, 0.3);
    ASSERT_EQ(rec.clicks.size(), 1u);
    EXPECT_NEAR(rec.clicks[0].pressTime, 1.0, 1e-6);
    EXPECT_NEAR(rec.clicks[0].heldSeconds, 0.3, 1e-6);
    // The exit follows the click although the pointer did not move: on a touch screen, lifting the
    // finger also ends the hover.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"enter play", "click play", "exit play"}));
    EXPECT_EQ(actions, (std::vector<std::string>{"see"}));

    button.interactable = false;  // node handlers still hear it, the action does not run
    pointer.Tap(button);
    EXPECT_EQ(rec.clicks.size(), 2u);
    EXPECT_EQ(actions.size(), 1u);
}

TEST(Pointer, DragThreshold) {
    struct Case {
        float distance;
        bool drag;
    };
    // The two distances bracket the threshold. The card reaches 100 from its centre, so the
    // pointer stays on it in both cases and only the distance decides between a click and a drag.
    for (const Case c : {Case{9.5f, false}, Case{10.5f, true}}) {
        SCOPED_TRACE(c.distance);
        Engine engine;
        PointerScript pointer(engine);
        Recorder rec;
        Image& card = Box(engine.Root(), "card", {0, 0}, {200, 200});
        rec.Watch(card);
        rec.WatchDrag(card);
        pointer.Drag({0, 0}, {0, c.distance}, 3);
        const std::vector<std::string> expected =
            c.drag ? std::vector<std::string>{"enter card", "begin card", "drag", "end card", "exit card"}
                   : std::vector<std::string>{"enter card", "click card", "exit card"};
        EXPECT_EQ(rec.log, expected);
    }
}

TEST(Pointer, DragEndsOnThePressedNodeWhereverItEnds) {
    Engine engine;
    PointerScript pointer(engine);
    Recorder rec;
    Image& a = Box(engine.Root(), "a", {-100, 0});
    Image& b = Box(engine.Root(), "b", {100, 0});
    rec.Watch(a);
    rec.WatchDrag(a);
    rec.Watch(b);
    // The node pressed first owns the drag to its end, so b is entered and left but gets no begin,
    // end or click. "drag" shows up several times because the enter and exit lines break up the
    // run.
    pointer.Drag({-100, 0}, {100, 0}, 4);  // a swipe that passes onto b
    // a spans -150..-50, b 50..150: the gap between them is crossed too.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"enter a", "begin a", "drag", "exit a", "drag", "enter b", "drag",
                                                 "end a", "exit b"}));
}

TEST(Pointer, HeldPointerSlidingOntoANodeEntersIt) {
    Engine engine;
    PointerScript pointer(engine);
    Recorder rec;
    // Has no image of its own and is entered through its children: the parent enters first and
    // leaves last, and sliding from c1 to c2 does not leave it.
    Node& hand = engine.Root().Add<Node>("hand");
    rec.Watch(hand);
    Image& c1 = Box(hand, "c1", {0, 0});
    Image& c2 = Box(hand, "c2", {150, 0});
    Image& hidden = Box(hand, "hidden", {300, 0});
    // At scale zero it cannot be hit, so moving to x = 300 leaves the whole hand.
    hidden.SetScale(0);
    rec.Watch(c1);
    rec.Watch(c2);
    rec.Watch(hidden);
    pointer.Press({0, 0});
    pointer.Move({150, 0});
    pointer.Move({300, 0});
    pointer.Release();
    // No click: released over nothing that was pressed.
    EXPECT_EQ(rec.log,
              (std::vector<std::string>{"enter hand", "enter c1", "exit c1", "enter c2", "exit c2", "exit hand"}));
    rec.log.clear();
    pointer.Move({0, 0});  // no pointer down: no hover on a touch screen
    EXPECT_TRUE(rec.log.empty());
    pointer.Press({0, 0});
    pointer.Release({150, 0});  // released elsewhere without a move: no click on either
    EXPECT_EQ(rec.log, (std::vector<std::string>{"enter hand", "enter c1", "exit c1", "exit hand"}));
}

TEST(Pointer, ButtonPressedLookDoesNotMoveItsHitArea) {
    Engine engine;
    Button& button = engine.Root().Add<Button>("b");
    button.size = {100, 100};
    int clicks = 0;
    button.onAction = [&](const std::string&) { ++clicks; };
    // Drawn at 0.95 the button would reach only 47.5 from its centre. The release at 49 still
    // counts as a click because hit testing uses the unscaled world matrix.
    engine.Input().Press({49, 49});  // the very corner
    engine.Step();
    EXPECT_TRUE(button.IsPressed());
    EXPECT_NEAR(button.DrawMatrix().a, 0.95f, 1e-6f);
    EXPECT_FLOAT_EQ(button.WorldMatrix().a, 1);
    engine.Input().Release({49, 49});
    engine.Step();
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(clicks, 1);
}

TEST(Pointer, HandlerMayDeleteItsOwnNode) {
    Engine engine;
    PointerScript pointer(engine);
    Button& close = engine.Root().Add<Button>("close", "", "close");
    close.size = {100, 100};
    // Detach gives up the button's ownership and reset deletes it while its click is still being
    // delivered. The action that otherwise accompanies a click must then be left out.
    close.onClick = [&](const PointerEvent&) { close.Detach().reset(); };
    close.onAction = [](const std::string&) { FAIL() << "ran on a deleted button"; };
    pointer.Tap({0, 0});
    EXPECT_EQ(engine.Root().FindChild("close"), nullptr);
}

struct Strip {
    ScrollView* view;
    Button* first;
    int clicks = 0;
};

Strip MakeStrip(Engine& engine) {
    Strip s;
    s.view = &engine.Root().Add<ScrollView>("games");
    s.view->size = {400, 100};
    // 1000 of content in a view 400 wide leaves 600 to scroll, the divisor used for the normalized
    // position.
    s.view->Content().size = {1000, 100};
    s.first = &s.view->Content().Add<Button>("game0");
    s.first->size = {100, 100};
    s.first->anchor = {0, 0.5f};
    s.first->position = {50, 0};  // its centre 50 in from the content's left edge
    s.first->onAction = [&s](const std::string&) { ++s.clicks; };
    return s;
}

TEST(ScrollView, TapClicksAChildDragScrollsWithoutClicking) {
    Engine engine;
    PointerScript pointer(engine);
    Strip s = MakeStrip(engine);
    s.first->onAction = [&s](const std::string&) { ++s.clicks; };
    const Vec2 buttonAt = s.first->WorldCentre();
    // The view's left edge is at -200, and the button's centre lies 50 further in.
    EXPECT_NEAR(buttonAt.x, -150, 1e-3);
    pointer.Tap(buttonAt);
    EXPECT_EQ(s.clicks, 1);

    // Without inertia the strip stays where the finger left it, so the position can be checked
    // exactly.
    s.view->inertia = false;
    pointer.Press(buttonAt);
    // 20 is past the drag threshold, so the scroll view takes over here and the button loses its
    // pressed look. Scrolling counts from this point: the next move goes on by 100, hence 100 /
    // 600 below.
    pointer.Move(buttonAt + Vec2{-20, 0});
    EXPECT_FALSE(s.first->IsPressed());  // the drag took the gesture
    pointer.Move(buttonAt + Vec2{-120, 0});
    pointer.Release();
    EXPECT_EQ(s.clicks, 1);
    // Scrolling follows the pointer from where the drag began, past the threshold.
    EXPECT_NEAR(s.view->NormalizedPosition(), 100.0f / 600, 1e-4f);

    // Asks for far more than the range of 600, so the position stops at 1; the opposite drag below
    // stops at 0.
    pointer.Drag(buttonAt, buttonAt + Vec2{-2000, 0}, 4);  // clamped at the end
    EXPECT_FLOAT_EQ(s.view->NormalizedPosition(), 1);
    pointer.Drag({0, 0}, {3000, 0}, 4);
    EXPECT_FLOAT_EQ(s.view->NormalizedPosition(), 0);
}

TEST(ScrollView, FlickGlidesAndStops) {
    Engine engine;
    PointerScript pointer(engine);
    Strip s = MakeStrip(engine);
    pointer.Drag({100, 0}, {40, 0}, 3);  // quick flick to the left
    const float released = s.view->NormalizedPosition();
    EXPECT_TRUE(s.view->Gliding());
    // The run also ends if the strip keeps gliding up to the limit, so the next line has to check
    // that it really stopped.
    engine.RunUntil(600, [&] { return !s.view->Gliding(); });
    EXPECT_FALSE(s.view->Gliding());
    EXPECT_GT(s.view->NormalizedPosition(), released);
    EXPECT_LE(s.view->NormalizedPosition(), 1.0f);
}

TEST(Pointer, BackKeyAndPollingState) {
    Engine engine;
    PointerScript pointer(engine);
    pointer.Back();
    EXPECT_TRUE(engine.Input().BackPressedThisFrame());
    pointer.Press({5, 5});
    EXPECT_TRUE(engine.Input().PressedThisFrame());
    EXPECT_TRUE(engine.Input().IsDown());
    // A Step ends the frame and clears the press and back flags, while the place of the press is
    // kept for the distance check at the end.
    engine.Step();
    EXPECT_FALSE(engine.Input().PressedThisFrame());
    EXPECT_FALSE(engine.Input().BackPressedThisFrame());
    pointer.Release({300, 5});
    EXPECT_TRUE(engine.Input().ReleasedThisFrame());
    EXPECT_EQ(engine.Input().Position().x - engine.Input().PressPosition().x, 295);
}

TEST(Pointer, WheelNotchesAddUpWithinAFrameOnly) {
    Engine engine;
    engine.Input().Wheel({0, 0}, 1);
    engine.Input().Wheel({0, 0}, 2);
    // The notches are summed, 1 + 2 = 3, and can be read after this Step. The next Step brings no
    // wheel input and puts the sum back to 0.
    engine.Step();
    EXPECT_EQ(engine.Input().WheelThisFrame(), 3);
    engine.Step();
    EXPECT_EQ(engine.Input().WheelThisFrame(), 0);
}

}  // namespace
}  // namespace spades
