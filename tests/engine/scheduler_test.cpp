// Scheduler behaviour: timing, cancellation, ordering and ownership of delayed calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/Tween.h"

namespace spades {
namespace {

// Whole microseconds let a test stop exactly one unit short of a deadline: 0.5 s is 500000, and
// one less is 499999.
Micros Us(double seconds) { return SecondsToMicros(seconds); }

TEST(Scheduler, WaitsAreNeverEarly) {
    // Each kind of wait of 0.5 s must fire exactly when 0.5 s has elapsed, not a step before.
    struct Case {
        const char* name;
        std::function<void(Node&, bool&)> start;
    };
    const std::vector<Case> cases = {
        {"invoke", [](Node& n, bool& hit) { n.Invoke("x", 0.5, [&hit] { hit = true; }); }},
        {"invoke realtime",
         [](Node& n, bool& hit) {
             n.Invoke(
                 "x", 0.5, [&hit] { hit = true; }, true);
         }},
        {"routine",
         [](Node& n, bool& hit) {
             // The flag is passed as a parameter and not captured. A lambda's captures live in the
             // closure object, a temporary that dies with this statement, while parameters are
             // copied into the coroutine frame and last across the wait.
             n.StartRoutine([](bool* h) -> Routine {
                 co_await WaitSeconds(0.5);
                 *h = true;
             }(&hit));
         }},
        {"routine realtime",
         [](Node& n, bool& hit) {
             n.StartRoutine([](bool* h) -> Routine {
                 co_await WaitSecondsRealtime(0.5);
                 *h = true;
             }(&hit));
         }},
        {"tween", [](Node& n, bool& hit) { Tween::Fade(n, 0, 0.5).OnComplete([&hit] { hit = true; }); }},
        {"repeating", [](Node& n, bool& hit) { n.InvokeRepeating("", 0.5, 1, [&hit] { hit = true; }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case starts the clock at zero and leaves no work from the case
        // before.
        Engine engine;
        Node& node = engine.Root().Add<Node>("n");
        bool hit = false;
        c.start(node, hit);
        // Steps to 499999 microseconds, where nothing may have fired; the single microsecond after
        // it reaches the deadline.
        engine.Step(Us(0.5) - 1);
        EXPECT_FALSE(hit);
        engine.Step(1);
        EXPECT_TRUE(hit);
    }
}

TEST(Scheduler, CancelBeforeAndDuringTheRun) {
    Engine engine;
    Node& node = engine.Root().Add<Node>("n");
    int a = 0, b = 0, r = 0;
    TaskHandle ha = node.Invoke("a", 0.1, [&] { ++a; });
    node.Invoke("b", 0.1, [&] { ++b; });
    ha.Cancel();
    ha.Cancel();  // harmless
    node.CancelInvoke("b");
    EXPECT_FALSE(node.IsInvoking("b"));
    EXPECT_EQ(ha.State(), TaskState::Cancelled);

    // A repeating call that cancels itself, and a call that cancels a later one due in the same update.
    TaskHandle hr;
    // The callback captures hr by reference because the handle is assigned only when
    // InvokeRepeating returns. It first runs during Step, when hr is set.
    hr = node.InvokeRepeating("r", 0.1, 0.1, [&] {
        ++r;
        hr.Cancel();
    });
    int later = 0;
    Node& other = engine.Root().Add<Node>("o");
    // Added before "late" and due at the same moment, so it runs first. The cancelled call must
    // then be skipped although it was already due when the update began.
    node.Invoke("c", 0.1, [&] { other.CancelInvoke("late"); });
    other.Invoke("late", 0.1, [&] { ++later; });

    engine.Step(Us(1));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(hr.State(), TaskState::Cancelled);
}

TEST(Scheduler, WorkAddedInsideACallbackWaitsForTheNextUpdate) {
    Engine engine;
    Node& node = engine.Root().Add<Node>("n");
    std::vector<std::string> log;
    // Even a delay or duration of 0 waits for the next update when it is added from a callback, so
    // a callback that adds work again and again cannot hold one update for ever. The four kinds
    // are added in a different order from the one they later run in, so the second log shows the
    // phase order and not the order of adding.
    node.Invoke("first", 0, [&] {
        log.push_back("first");
        node.Invoke("nested", 0, [&] { log.push_back("nested"); });
        node.EveryFrame([&](float) { log.push_back("frame"); });
        Tween::Value(node, 0, 1, 0, [&](float) { log.push_back("tween"); });
        node.StartRoutine([](std::vector<std::string>* l) -> Routine {
            l->push_back("routine start");  // runs at once, like a call
            co_await NextFrame();
            l->push_back("routine next");
        }(&log));
    });
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "routine start"}));
    log.clear();
    engine.Step();
    // Phase order: routines, delayed calls, tweens, per-frame calls.
    EXPECT_EQ(log, (std::vector<std::string>{"routine next", "nested", "tween", "frame"}));
}

TEST(Scheduler, SameNameReplacesPerOwner) {
    Engine engine;
    Node& a = engine.Root().Add<Node>("a");
    Node& b = engine.Root().Add<Node>("b");
    std::vector<std::string> log;
    // Names are matched per node: the second "ReEnable" on a cancels this one at once, while the
    // one on b is left alone.
    TaskHandle old = a.Invoke("ReEnable", 0.2, [&] { log.push_back("old"); });
    a.Invoke("ReEnable", 0.5, [&] { log.push_back("new"); });
    b.Invoke("ReEnable", 0.2, [&] { log.push_back("other owner"); });
    EXPECT_EQ(old.State(), TaskState::Cancelled);
    EXPECT_TRUE(a.IsInvoking("ReEnable"));
    engine.Step(Us(1));
    // Both calls fall due within the single 1 s step and run in the order they were added, not by
    // due time: "new" is due at 0.5 s and "other owner" at 0.2 s.
    EXPECT_EQ(log, (std::vector<std::string>{"new", "other owner"}));
    EXPECT_FALSE(a.IsInvoking());
}

TEST(Scheduler, RescheduleFromOwnCallback) {
    Engine engine;
    Node& node = engine.Root().Add<Node>("n");
    int calls = 0;
    // The call adds a new one under its own name while it is still running, so replacing by name
    // must not disturb the running callback. The first two runs reschedule and the third stops;
    // ten steps leave room for extra calls to show.
    std::function<void()> again = [&] {
        if (++calls < 3) node.Invoke("tick", 0.1, again);
    };
    node.Invoke("tick", 0.1, again);
    for (int i = 0; i < 10; ++i) engine.Step(Us(0.1));
    EXPECT_EQ(calls, 3);
}

TEST(Scheduler, OwnerTeardownStopsEverything) {
    Engine engine;
    bool destroyedLocal = false;
    struct Guard {
        bool* flag;
        ~Guard() { *flag = true; }
    };
    int ran = 0;
    auto owned = std::make_unique<Node>("owner");
    // The tree takes ownership and hands back a reference, which is valid only until the node is
    // detached and deleted below.
    Node& owner = engine.Root().AddChild(std::move(owned));
    Node& child = owner.Add<Node>("child");
    TaskHandle routine = owner.StartRoutine([](bool* flag, int* count) -> Routine {
        Guard g{flag};
        co_await WaitSeconds(1);
        ++*count;
    }(&destroyedLocal, &ran));
    TaskHandle call = owner.Invoke("x", 1, [&] { ++ran; });
    // Completing and aborting both count, so ran staying 0 shows that deleting the node ends the
    // tween without either callback, unlike an explicit Cancel, which runs OnAbort.
    TaskHandle tween = Tween::Fade(child, 0, 1).OnComplete([&] { ++ran; }).OnAbort([&] { ++ran; });
    child.EveryFrame([&](float) { ++ran; });
    // One routine, one delayed call, one tween and one per-frame call, spread over the owner and
    // its child.
    EXPECT_EQ(engine.Sched().RunningCount(), 4u);

    // Deletes the subtree at once. The routine's frame goes with it, and its Guard sets the flag
    // before any further Step.
    owner.Detach().reset();
    EXPECT_TRUE(destroyedLocal);
    EXPECT_EQ(routine.State(), TaskState::Cancelled);
    EXPECT_EQ(call.State(), TaskState::Cancelled);
    EXPECT_EQ(tween.State(), TaskState::Cancelled);
    // Goes past the 1 s deadlines, so anything still scheduled would run now.
    engine.Step(Us(2));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(engine.Sched().RunningCount(), 0u);
}

TEST(Scheduler, DestroyedNodesCallbacksNeverRun) {
    Engine engine;
    Node& closer = engine.Root().Add<Node>("closer");
    Node& popup = engine.Root().Add<Node>("popup");
    Node& label = popup.Add<Node>("label");
    NodeRef<> popupRef(&popup);
    int ran = 0;
    // Both due in the same update; the first destroys the second's owner (queued).
    closer.Invoke("close", 0.1, [&] { popup.Destroy(); });
    // The label is never destroyed by name; an ancestor queued for destruction is enough to
    // silence its calls. The popup's per-frame call, a later phase of the same update, is silenced
    // too.
    label.Invoke("late", 0.1, [&] { ++ran; });
    popup.EveryFrame([&](float) { ++ran; });
    engine.Step(Us(0.2));
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(popupRef);  // removed after the frame
    EXPECT_EQ(engine.Root().FindChild("popup"), nullptr);
}

TEST(Scheduler, DestroyQueuedNodeRefusesNewWork) {
    Engine engine;
    Node& popup = engine.Root().Add<Node>("popup");
    Node& label = popup.Add<Node>("label");
    popup.Destroy();
    int ran = 0;
    // The refusal shows at once in the handle, which comes back already cancelled. The label
    // counts as queued because its parent is.
    TaskHandle h = label.Invoke("x", 0, [&] { ++ran; });
    EXPECT_TRUE(h.IsCancelled());
    EXPECT_TRUE(label.IsDestroyQueued());
    engine.Step();
    EXPECT_EQ(ran, 0);
}

TEST(Scheduler, RealTimeRunsWhileGameTimeStands) {
    Engine engine;
    Node& node = engine.Root().Add<Node>("n");
    int game = 0, real = 0;
    node.Invoke("game", 0.5, [&] { ++game; });
    // The trailing true puts this call on the real clock, which ignores the time scale.
    node.Invoke(
        "real", 0.5, [&] { ++real; }, true);
    engine.SetTimeScale(0);
    engine.Step(Us(1));
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(engine.GameClock().Now(), 0);
    EXPECT_EQ(engine.RealClock().Now(), Us(1));
    // A fractional scale keeps the remainder, so game time does not drift.
    engine.SetTimeScale(1.0 / 3.0);
    // Each step adds a third of a microsecond of game time. Cut to whole units every time, the
    // clock would stay at 0; with the remainder kept, the third step brings it to 1.
    for (int i = 0; i < 3; ++i) engine.Step(1);
    EXPECT_EQ(engine.GameClock().Now(), 1);
}

TEST(Scheduler, RepeatCatchUp) {
    Engine engine;
    Node& node = engine.Root().Add<Node>("n");
    int caught = 0, plain = 0;
    // The two calls differ only in the trailing flags. This one makes up every missed repeat, so
    // 0.35 s gives three calls.
    node.InvokeRepeating(
        "caught", 0.1, 0.1, [&] { ++caught; }, false, true);
    node.InvokeRepeating("plain", 0.1, 0.1, [&] { ++plain; });
    engine.Step(Us(0.35));  // calls due at 0.1, 0.2, 0.3
    EXPECT_EQ(caught, 3);
    // Without catch-up the missed repeats collapse into one call. The next is due at 0.40 s, on
    // the original grid, and not 0.1 s after the late call, which would be 0.45 s.
    EXPECT_EQ(plain, 1);
    engine.Step(Us(0.04));  // 0.39: nothing due
    EXPECT_EQ(caught, 3);
    EXPECT_EQ(plain, 1);
    engine.Step(Us(0.01));  // 0.40 on the grid for both
    EXPECT_EQ(caught, 4);
    EXPECT_EQ(plain, 2);
}

}  // namespace
}  // namespace spades
