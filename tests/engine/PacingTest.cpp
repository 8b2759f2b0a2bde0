// The real-time loop's rest: the pacing decision from the clock alone, and the engine's
// idle detector (what moves, what is due).
#include <gtest/gtest.h>

#include <optional>

#include "app/engine/Engine.h"
#include "app/engine/FramePacing.h"
#include "app/engine/Image.h"
#include "app/engine/Tween.h"

namespace spades {
namespace {

// Checks when the frame loop may rest and for how long. PaceFrame is fed hand-written clock
// readings, so that part needs neither an engine nor real waiting. The idle tests drive an Engine
// that tracks its look and ask Next(): busy calls for another frame, and at, when set, is the
// real-clock time of the next due work. Because a frame counts as quiet only if it changed
// nothing, these tests often take an extra Step before asking.
TEST(FramePacing, SleepsToTheDeadlineWhateverTheRendererClaims) {
    struct Case {
        const char* what;
        PaceInput in;
        bool rest;
        Micros wait;
    };
    // Due times are on the same clock as the second number: work due at 503'000 seen at 3'000
    // leaves a rest of 500'000. Work due at 10'000 falls inside the current frame, so the usual
    // wait applies. A frame already past its deadline waits 0, not a negative time, and a long
    // rest is cut to kLongestRest.
    const Case cases[] = {
        {"busy, no vsync", {0, 4'000, kFrameMicros, false, true, std::nullopt}, false, kFrameMicros - 4'000},
        {"busy, vsync claimed but present returned at once",
         {0, 4'000, kFrameMicros, true, true, std::nullopt},
         false,
         kFrameMicros - 4'000},
        {"busy, a present that waited for the display", {0, 16'900, kFrameMicros, true, true, std::nullopt}, false, 0},
        {"busy, a slow frame", {100, 40'000, kFrameMicros, false, true, std::nullopt}, false, 0},
        {"settled, work due in half a second", {0, 3'000, kFrameMicros, true, false, 503'000}, true, 500'000},
        {"settled, nothing scheduled", {0, 3'000, kFrameMicros, false, false, std::nullopt}, true, kLongestRest},
        {"settled, work due far ahead", {0, 3'000, kFrameMicros, false, false, 90'000'000}, true, kLongestRest},
        {"settled, work due before the deadline",
         {0, 3'000, kFrameMicros, false, false, 10'000},
         false,
         kFrameMicros - 3'000},
        {"settled, work overdue", {0, 3'000, kFrameMicros, false, false, -5'000}, false, kFrameMicros - 3'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PaceDecision d = PaceFrame(c.in);
        EXPECT_EQ(d.rest, c.rest);
        EXPECT_EQ(d.wait, c.wait);
    }
}

class IdleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.TrackLook(true);
        engine.Step();
    }
    // Must stay above image, whose initializer uses it; members are built in the order they are
    // declared.
    Engine engine;
    Image& image = engine.SceneLayer().Add<Image>("dot", "solid");
};

TEST_F(IdleTest, RestsOnceAFrameChangedNothing) {
    EXPECT_TRUE(engine.Next().busy);  // the first frame drew something new
    engine.Step();
    const NextWork next = engine.Next();
    EXPECT_FALSE(next.busy);
    EXPECT_FALSE(next.at.has_value());
}

TEST_F(IdleTest, ATweenRunningKeepsDrawing) {
    Tween::MoveLocal(image, {0, 40}, 0.5);
    engine.Step();
    engine.Step();
    EXPECT_TRUE(engine.Next().busy);
    // 0.6 seconds outlasts the 0.5 second tween, and the Step after it gives a frame in which
    // nothing moved.
    engine.RunFor(0.6);
    engine.Step();
    EXPECT_FALSE(engine.Next().busy);
}

TEST_F(IdleTest, RestsUntilTheNextDelayedCallOrTimedWait) {
    const Micros start = engine.RealClock().Now();
    image.Invoke("later", 2.0, [] {});
    image.Invoke(
        "sooner", 0.75, [] {}, true);
    engine.Step();
    engine.Step();
    NextWork next = engine.Next();
    ASSERT_FALSE(next.busy);
    ASSERT_TRUE(next.at.has_value());
    // Of the two pending calls the earlier one counts, 0.75 seconds against 2.
    EXPECT_EQ(*next.at, start + SecondsToMicros(0.75));
    // Game time runs at half speed: two game seconds are four real ones away.
    image.CancelInvoke("sooner");
    engine.SetTimeScale(0.5);
    next = engine.Next();
    ASSERT_TRUE(next.at.has_value());
    // Two frames have used up part of the two game seconds, and at half speed the remainder takes
    // twice as long in real time. The tolerance of 4 microseconds covers rounding.
    EXPECT_NEAR(double(*next.at - engine.RealClock().Now()), 2 * double(SecondsToMicros(2.0) - 2 * kFrameMicros), 4);
}

// Has one timed wait and one wait for the next frame, the two kinds the test below tells apart.
Routine WaitThenMove(Image& image) {
    co_await WaitSeconds(1.5);
    image.position.x += 10;
    co_await NextFrame();
    image.position.x += 10;
}

TEST_F(IdleTest, ARoutineWaitingForTheNextFrameIsBusyAndATimedOneIsDue) {
    const Micros start = engine.RealClock().Now();
    image.StartRoutine(WaitThenMove(image));
    engine.Step();
    engine.Step();
    NextWork next = engine.Next();
    ASSERT_FALSE(next.busy);
    EXPECT_EQ(next.at, start + SecondsToMicros(1.5));
    engine.Step(SecondsToMicros(1.5));  // the rest, then the frame it wakes
    // The long step woke the routine, which moved the image and now waits for the very next frame.
    EXPECT_TRUE(engine.Next().busy);
}

Routine CheckAtEveryFrameEnd(int& checks) {
    for (;;) {
        co_await EndOfFrame();
        ++checks;
    }
}

TEST_F(IdleTest, AnEndOfFrameCheckAsksForNoFrameButRunsAtTheNextOne) {
    int checks = 0;
    image.StartRoutine(CheckAtEveryFrameEnd(checks));
    engine.Step();
    engine.Step();
    EXPECT_FALSE(engine.Next().busy);
    const int before = checks;
    // However long the step, it is a single frame, so the count rises by exactly one.
    engine.Step(SecondsToMicros(3));  // after a rest
    EXPECT_EQ(checks, before + 1);
}

TEST_F(IdleTest, APerFrameCallIsBusyOnlyWhileItChangesThePicture) {
    int calls = 0;
    image.EveryFrame([&](float) {
        // Only the first three calls turn the image; the fourth still runs but leaves the picture
        // alone, which is what ends the busy state.
        if (++calls <= 3) image.rotation += 5;
    });
    for (int i = 0; i < 3; ++i) {
        engine.Step();
        EXPECT_TRUE(engine.Next().busy) << i;
    }
    engine.Step();
    EXPECT_FALSE(engine.Next().busy);
}

TEST_F(IdleTest, AHeldPointerKeepsDrawing) {
    engine.Step();
    ASSERT_FALSE(engine.Next().busy);
    // The image needs to be a target with a size to be hit. Both changes are given two frames to
    // settle before the press.
    image.raycastTarget = true;
    image.size = {40, 40};
    engine.Step();
    engine.Step();
    engine.Input().Press({0, 0});
    engine.Step();
    engine.Step();
    EXPECT_TRUE(engine.Next().busy);
    engine.Input().Release({0, 0});
    engine.Step();
    engine.Step();
    EXPECT_FALSE(engine.Next().busy);
}

// TrackLook is not called here, and the engine then reports busy even though nothing changes.
TEST(Idle, WithoutTrackingEveryFrameIsBusy) {
    Engine engine;
    engine.Step();
    engine.Step();
    EXPECT_TRUE(engine.Next().busy);
}

}  // namespace
}  // namespace spades
