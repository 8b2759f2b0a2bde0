// Easing curves and tweens: end points, timing, replacement, loops and callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Tween.h"

namespace spades {
namespace {

Micros Us(double seconds) { return SecondsToMicros(seconds); }

TEST(Ease, ExactEndPointsForEveryCurve) {
    // The cast relies on the curves being numbered from 0 to kEaseCount - 1 without gaps.
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        // Punch is the one curve that ends where it began. The end values are compared exactly,
        // because a tween must land on its target and not merely near it.
        const float end = e == Ease::Punch ? 0.0f : 1.0f;
        EXPECT_EQ(EaseValue(e, 0), 0.0f);
        EXPECT_EQ(EaseValue(e, 1), end);
        EXPECT_EQ(EaseValue(e, -3), 0.0f);  // clamped
        EXPECT_EQ(EaseValue(e, 7), end);
        // Continuous near the ends: no jump on the last or first step.
        EXPECT_NEAR(EaseValue(e, 0.9999f), end, 0.02f);
        EXPECT_NEAR(EaseValue(e, 0.0001f), 0.0f, 0.02f);
    }
}

TEST(Ease, ShapesOfPunchSpringAndBack) {
    float springMax = 0, punchMax = 0, punchMin = 0, backMin = 0;
    // Samples t from 0.001 to 0.999; the ends have their own test.
    for (int i = 1; i < 1000; ++i) {
        const float t = static_cast<float>(i) / 1000;
        springMax = std::max(springMax, EaseValue(Ease::Spring, t));
        punchMax = std::max(punchMax, EaseValue(Ease::Punch, t));
        punchMin = std::min(punchMin, EaseValue(Ease::Punch, t));
        backMin = std::min(backMin, EaseValue(Ease::InBack, t));
    }
    EXPECT_GT(springMax, 1.05f);  // overshoots, then settles on 1
    EXPECT_GT(punchMax, 0.8f);    // kicks out towards the target ...
    EXPECT_LT(punchMin, -0.3f);   // ... swings back past the start ...
    EXPECT_LT(backMin, 0.0f);
    // 1 - 2^(-10 * 0.5) = 1 - 1/32 = 0.96875.
    EXPECT_NEAR(EaseValue(Ease::OutExpo, 0.5f), 0.96875f, 1e-5f);
    // The first half of the curve is 2 * t * t, so 2 * 0.0625 = 0.125.
    EXPECT_NEAR(EaseValue(Ease::InOutQuad, 0.25f), 0.125f, 1e-6f);
    // In the second arc: 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.015625 + 0.75.
    EXPECT_NEAR(EaseValue(Ease::OutBounce, 0.5f), 0.765625f, 1e-5f);
}

TEST(Tween, DefaultsTimingAndCallbacks) {
    Engine engine;
    Node& node = engine.Root().Add<Node>("n");
    node.position = {10, 0};
    int updates = 0, completes = 0, aborts = 0;
    // No duration or curve is given, so the checks below also fix the defaults: 1 s and out-expo,
    // running from 0.5 s to 1.5 s after the delay.
    TweenHandle h = Tween::MoveLocal(node, {110, 50})
                        .Delay(0.5)
                        .OnUpdate([&] { ++updates; })
                        .OnComplete([&] { ++completes; })
                        .OnAbort([&] { ++aborts; });
    node.position = {0, 0};  // the start is read when the tween begins, after its delay
    engine.Step(Us(0.5));
    EXPECT_EQ(node.position, (Vec2{0, 0}));
    // The step that uses up the delay also begins the tween and writes its start value, which
    // counts as an update.
    EXPECT_EQ(updates, 1);
    engine.Step(Us(0.5));  // half way through the default 1 s, out-expo
    // The start is x = 0, so half way is 110 * 0.96875 = 106.5625. Had the start been read at
    // creation, it would be 10 + 100 * 0.96875 = 106.875.
    EXPECT_NEAR(node.position.x, 110 * 0.96875f, 1e-3f);
    engine.Step(Us(0.4));
    EXPECT_TRUE(h.IsRunning());
    engine.Step(Us(0.1));
    EXPECT_EQ(node.position, (Vec2{110, 50}));  // exactly the target
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(completes, 1);
    // One update for each step, at 0.5, 1.0, 1.4 and 1.5 s.
    EXPECT_EQ(updates, 4);
    engine.Step(Us(1));
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(aborts, 0);
}

TEST(Tween, PunchReturnsToTheStart) {
    Engine engine;
    Node& node = engine.Root().Add<Node>("n");
    node.SetScale(1);
    float peak = 1;
    // Punch passes 0.8 of the way out, so the scale goes beyond 1 + 0.3 * 0.8 = 1.24. It ends at
    // exactly 0 of the way, which puts the scale back to 1. The peak is seen only because RunFor
    // takes many small frames.
    Tween::Scale(node, 1.3f, 0.5).Ease(Ease::Punch).OnUpdate([&] { peak = std::max(peak, node.scale.x); });
    engine.RunFor(0.6);
    EXPECT_GT(peak, 1.2f);
    EXPECT_EQ(node.scale, (Vec2{1, 1}));
}

TEST(Tween, NewTweenOnTheSamePropertyReplacesTheRunningOne) {
    Engine engine;
    Node& node = engine.Root().Add<Node>("n");
    std::vector<std::string> log;
    // Moving shares the position with MoveLocalY below, while scaling is a separate property, so
    // only this tween gets replaced.
    Tween::MoveLocal(node, {100, 0}, 1).OnComplete([&] { log.push_back("first complete"); }).OnAbort([&] {
        log.push_back("first abort");
    });
    Tween::Scale(node, 2.0f, 1).OnComplete([&] { log.push_back("scale complete"); });
    // Delayed: the first keeps running until this one begins.
    Tween::MoveLocalY(node, 40, 0.2).Delay(0.5).OnComplete([&] { log.push_back("second complete"); });
    engine.Step(Us(0.4));
    EXPECT_TRUE(log.empty());
    // Reaches 0.5 s, where the delayed tween begins. Replacement happens at that moment and not
    // when the tween is created.
    engine.Step(Us(0.1));
    // It writes only y, but x and y were one tween: the whole first tween aborts.
    EXPECT_EQ(log, (std::vector<std::string>{"first abort"}));
    const float xWhenAborted = node.position.x;
    engine.Step(Us(0.2));
    EXPECT_EQ(log, (std::vector<std::string>{"first abort", "second complete"}));
    engine.Step(Us(2));
    EXPECT_EQ(log, (std::vector<std::string>{"first abort", "second complete", "scale complete"}));
    // The aborted tween leaves x where it was, and the y tween never writes it.
    EXPECT_EQ(node.position.x, xWhenAborted);
    EXPECT_EQ(node.position.y, 40);
    EXPECT_EQ(node.scale, (Vec2{2, 2}));
}

TEST(Tween, ValueTweensReplaceOnlyBySharedKey) {
    Engine engine;
    Node& node = engine.Root().Add<Node>("n");
    float a = 0, b = 0, c = 0;
    // Value tweens have no property to compare, so the key on the same node decides: this one and
    // the later "cardY" tween clash, while the tween without a key runs on beside them.
    TweenHandle ha = Tween::Value(node, 0, 10, 1, [&](float v) { a = v; }).Key("cardY");
    TweenHandle hb = Tween::Value(node, 0, 20, 1, [&](float v) { b = v; });
    engine.Step(Us(0.1));
    TweenHandle hc = Tween::Value(node, 5, 0, 0.1, [&](float v) { c = v; }).Key("cardY").Ease(Ease::InExpo);
    // The new tween lasts 0.1 s, so this one step finishes it; the unkeyed tween is then only 0.2
    // s into its 1 s.
    engine.Step(Us(0.1));
    EXPECT_TRUE(ha.IsCancelled());
    EXPECT_TRUE(hb.IsRunning());
    EXPECT_TRUE(hc.IsDone());
    EXPECT_EQ(c, 0);
    engine.Step(Us(1));
    EXPECT_EQ(b, 20);
}

TEST(Tween, LoopsPingPongAndRealtime) {
    Engine engine;
    Node& node = engine.Root().Add<Node>("n");
    Image& glow = node.Add<Image>("glow");
    int done = 0;
    // Two plays of 0.25 s, out to 0 and back to 1. With a linear curve half the time is half the
    // way, which gives the exact values below.
    Tween::Fade(glow, 0, 0.25).Loop(2).PingPong().Ease(Ease::Linear).OnComplete([&] { ++done; });
    Tween::Rotate(node, 90, 0.5).Realtime().Ease(Ease::Linear);
    // A loop count of -1 never completes; only a cancel ends it.
    TweenHandle forever = Tween::Tint(glow, Color{1, 0, 0, 1}, 0.1).Loop(-1);
    engine.SetTimeScale(0);
    engine.Step(Us(0.25));
    // 0.25 s of a 0.5 s turn through 90 degrees is 45.
    EXPECT_FLOAT_EQ(node.rotation, 45);  // real time runs on
    EXPECT_FLOAT_EQ(glow.opacity, 1);    // game time stands
    engine.SetTimeScale(1);
    engine.Step(Us(0.25));
    EXPECT_FLOAT_EQ(glow.opacity, 0);  // end of the first play
    engine.Step(Us(0.125));
    EXPECT_FLOAT_EQ(glow.opacity, 0.5f);  // on the way back
    // Brings the game time to 0.25 + 0.125 + 0.2 = 0.575 s, past the 0.5 s that both plays take.
    engine.Step(Us(0.2));
    EXPECT_FLOAT_EQ(glow.opacity, 1);  // two plays end where they began
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(forever.IsRunning());
    Tween::CancelAll(glow);
    EXPECT_TRUE(forever.IsCancelled());
    EXPECT_FALSE(Tween::IsTweening(glow));
}

TEST(Tween, CancelRunsAbortNotComplete) {
    Engine engine;
    Node& node = engine.Root().Add<Node>("n");
    int completes = 0, aborts = 0;
    TweenHandle h = Tween::Fade(node, 0, 1).OnComplete([&] { ++completes; }).OnAbort([&] { ++aborts; });
    engine.Step(Us(0.5));
    h.Cancel();
    // Cancelling again must not run OnAbort a second time, hence the count of 1 below.
    h.Cancel();
    engine.Step(Us(1));
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(aborts, 1);
    EXPECT_GT(node.opacity, 0.0f);  // left where it was
}

TEST(Tween, MoveToATargetElsewhereInTheTree) {
    Engine engine;
    Node& a = engine.Root().Add<Node>("a");
    a.position = {-300, 100};
    a.SetScale(0.5f);
    Node& coin = a.Add<Node>("coin");
    Node& b = engine.Root().Add<Node>("b");
    b.position = {200, -50};
    Node& spot = b.Add<Node>("spot");
    spot.position = {10, 10};
    // The target is in another branch, so its place must be converted through both parents. The
    // spot is at (200 + 10, -50 + 10) = (210, -40) in the world; for the coin, under a parent at
    // (-300, 100) with scale 0.5, that is the local position (1020, -280). Copying the spot's
    // local {10, 10} would put the coin at (-295, 105).
    Tween::MoveTo(coin, spot, 0.3);
    engine.Step(Us(0.3));
    EXPECT_NEAR(coin.WorldPosition().x, 210, 1e-3);
    EXPECT_NEAR(coin.WorldPosition().y, -40, 1e-3);
}

}  // namespace
}  // namespace spades
