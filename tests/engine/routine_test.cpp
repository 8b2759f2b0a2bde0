// Routines: waits, frame phases, awaiting other routines, cancellation and frame teardown.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/Tween.h"
#include "core/Log.h"

namespace spades {
namespace {

using Log_ = std::vector<std::string>;

// Destruction is what gets logged, so a Guard held as a local in a coroutine shows when that frame
// is destroyed, whether the body ran to its end or was cancelled. Copying one would log the line
// twice.
struct Guard {
    Log_* log;
    std::string name;
    ~Guard() { log->push_back("~" + name); }
};

class RecordingSink : public FrameSink {
public:
    explicit RecordingSink(Log_& log) : log_(log) {}
    void Draw(const Node&) override { log_.push_back("draw"); }

private:
    Log_& log_;
};

// StartRoutine runs the body up to its first co_await, the first Step gives "next frame", "draw"
// and "end of frame", and the second gives "draw" and "end of next frame".
Routine Phases(Log_* log) {
    log->push_back("start");
    co_await NextFrame();
    log->push_back("next frame");
    co_await EndOfFrame();
    log->push_back("end of frame");
    co_await EndOfFrame();  // awaited at the end of a frame: the next frame's end
    log->push_back("end of next frame");
}

TEST(Routine, FramePhases) {
    Engine engine;
    Log_ log;
    RecordingSink sink(log);
    engine.SetFrameSink(&sink);
    Node& node = engine.Root().Add<Node>("n");
    TaskHandle h = node.StartRoutine(Phases(&log));
    // Checked before any Step: the first part of a routine runs inside StartRoutine itself.
    EXPECT_EQ(log, (Log_{"start"}));
    engine.Step();
    engine.Step();
    EXPECT_EQ(log, (Log_{"start", "next frame", "draw", "end of frame", "draw", "end of next frame"}));
    EXPECT_TRUE(h.IsDone());
}

// The name is taken by value because coroutine parameters are copied into the frame. A reference
// to the temporary made from "handle" would dangle once the StartRoutine statement ended, while
// the child still waits.
Routine Child(Log_* log, std::string name, double wait) {
    Guard g{log, name};
    co_await WaitSeconds(wait);
    log->push_back(name + " done");
}

// Awaiting a Routine directly runs it as part of this one. Awaiting a TaskHandle waits for a
// separately started routine and yields true if it finished, false if it was cancelled.
Routine Parent(Log_* log, Node* node) {
    co_await Child(log, "inline", 0.5);
    log->push_back("after inline");
    TaskHandle other = node->StartRoutine(Child(log, "handle", 0.5));
    const bool finished = co_await other;
    log->push_back(finished ? "handle finished" : "handle cancelled");
    TaskHandle doomed = node->StartRoutine(Child(log, "doomed", 5));
    // Due at 0.1 s, well inside the child's 5 s wait, so the await below must return false. The
    // lambda copies the handle and so does not depend on this frame.
    node->Invoke("kill", 0.1, [doomed] { doomed.Cancel(); });
    const bool doomedFinished = co_await doomed;
    log->push_back(doomedFinished ? "doomed finished" : "doomed cancelled");
    co_await Tween::Fade(*node, 0, 0.25);
    log->push_back("tween awaited");
}

TEST(Routine, AwaitsRoutinesHandlesAndTweens) {
    Engine engine;
    Log_ log;
    Node& node = engine.Root().Add<Node>("n");
    TaskHandle h = node.StartRoutine(Parent(&log, &node));
    // The waits that really pass are 0.5 + 0.5 + 0.1 + 0.25 = 1.35 s; the doomed child's 5 s are
    // cut short.
    engine.RunUntil(
        200, [&] { return !h.IsRunning(); }, SecondsToMicros(0.05));
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(log, (Log_{"inline done", "~inline", "after inline", "handle done", "~handle", "handle finished",
                         "~doomed", "doomed cancelled", "tween awaited"}));
    EXPECT_FLOAT_EQ(node.opacity, 0);
}

// While the inner wait lasts two frames are alive, each with its own Guard, so the log shows the
// order in which a cancel destroys them.
Routine Nested(Log_* log) {
    Guard g{log, "outer"};
    co_await Child(log, "inner", 10);
}

TEST(Routine, CancelDestroysFramesAtOnceAndIsRepeatable) {
    Engine engine;
    Log_ log;
    Node& node = engine.Root().Add<Node>("n");
    TaskHandle h = node.StartRoutine(Nested(&log));
    engine.Step();
    h.Cancel();
    // Innermost frame first, then its parent.
    EXPECT_EQ(log, (Log_{"~inner", "~outer"}));
    EXPECT_TRUE(h.IsCancelled());
    h.Cancel();
    node.StopAllRoutines();
    // 20 s is past the inner 10 s wait. A frame that had survived would resume here and add "inner
    // done", so a log of two lines shows that nothing is left.
    engine.Step(SecondsToMicros(20));
    EXPECT_EQ(log.size(), 2u);
}

// Takes a pointer because the handle exists only after StartRoutine returns. It must not be read
// before the first co_await, by which time the caller has assigned it.
Routine SelfCancelling(Log_* log, TaskHandle* self) {
    Guard g{log, "frame"};
    co_await NextFrame();
    log->push_back("before");
    self->Cancel();  // takes effect at the next co_await
    log->push_back("still running");
    co_await NextFrame();
    log->push_back("never");
}

TEST(Routine, CancelFromInsideTakesEffectAtTheNextAwait) {
    Engine engine;
    Log_ log;
    Node& node = engine.Root().Add<Node>("n");
    TaskHandle self;
    self = node.StartRoutine(SelfCancelling(&log, &self));
    engine.Step();
    // Without the cancel this step would resume the routine and log "never".
    engine.Step();
    EXPECT_EQ(log, (Log_{"before", "still running", "~frame"}));
    EXPECT_TRUE(self.IsCancelled());
}

// Once the owner is gone the body may use only the log and its own frame. The Guard shows that the
// frame outlives the node and goes at the next co_await.
Routine DestroysOwner(Node* owner, Log_* log) {
    Guard g{log, "frame"};
    co_await NextFrame();
    owner->Detach().reset();  // deleted while its own routine runs
    log->push_back("after delete");
    co_await NextFrame();
    log->push_back("never");
}

TEST(Routine, OwnerDeletedByItsOwnRoutine) {
    Engine engine;
    Log_ log;
    // This reference dangles after the first Step, so only the log and the handle are read from
    // then on.
    Node& node = engine.Root().Add<Node>("n");
    TaskHandle h = node.StartRoutine(DestroysOwner(&node, &log));
    engine.Step();
    engine.Step();
    EXPECT_EQ(log, (Log_{"after delete", "~frame"}));
    EXPECT_TRUE(h.IsCancelled());
}

// Suspends first, so the exception is thrown during Step and not inside StartRoutine.
Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("boom");
}

Routine CatchesChild(Log_* log) {
    try {
        // An exception that leaves the child is thrown again here, in the frame that awaits it.
        co_await Throws();
    } catch (const std::runtime_error& e) {
        log->push_back(e.what());
    }
}

TEST(Routine, ExceptionsReachTheParentOrTheLog) {
    Engine engine;
    Log_ log;
    Node& node = engine.Root().Add<Node>("n");
    Log::SetQuiet(true);
    Log::StartCapture();
    TaskHandle caught = node.StartRoutine(CatchesChild(&log));
    TaskHandle uncaught = node.StartRoutine(Throws());
    engine.Step();
    const std::string lines = Log::StopCapture();
    Log::SetQuiet(false);
    EXPECT_EQ(log, (Log_{"boom"}));
    EXPECT_TRUE(caught.IsDone());
    // A routine ended by an exception nobody catches counts as done, not cancelled.
    EXPECT_TRUE(uncaught.IsDone());
    EXPECT_NE(lines.find("boom"), std::string::npos);
}

// The co_return is what makes this a coroutine; it finishes without ever suspending.
Routine Instant(int* count) {
    ++*count;
    co_return;
}

Routine ManyInstantChildren(int* count, int n) {
    for (int i = 0; i < n; ++i) co_await Instant(count);
}

TEST(Routine, ChildrenThatNeverSuspendDoNotGrowTheStack) {
    Engine engine;
    Node& node = engine.Root().Add<Node>("n");
    int count = 0;
    // Nothing suspends, so all 200000 children run inside this call and no Step is needed. If each
    // finished child resumed its parent through a nested call, the stack would overflow long
    // before the end.
    TaskHandle h = node.StartRoutine(ManyInstantChildren(&count, 200000));
    EXPECT_EQ(count, 200000);
    EXPECT_TRUE(h.IsDone());
}

}  // namespace
}  // namespace spades
