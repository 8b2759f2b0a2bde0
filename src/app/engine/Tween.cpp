/*
 * Animates node properties, or values handed to a setter, as scheduler tasks. The functions in
 * Tween build a TweenTask with read and write callbacks, and Start stamps it with both clocks and
 * registers it. The returned handle adjusts the live task through chained setters. Once its delay
 * has passed, Tick reads the start value, cancels begun tweens it conflicts with, then writes an
 * eased value each update until the last play ends.
 */
#include "app/engine/Tween.h"

#include <algorithm>

#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/engine/Scheduler.h"
#include "app/engine/TaskDetail.h"
#include "core/Log.h"

namespace spades {

namespace {

// Properties a tween writes; tweens whose sets overlap replace one another.
enum : uint32_t {
    // Each axis has its own bit, so an X move and a Y move can run together while a move of both
    // replaces either.
    kPosX = 1u << 0,
    kPosY = 1u << 1,
    kScaleX = 1u << 2,
    kScaleY = 1u << 3,
    kRotation = 1u << 4,
    kOpacity = 1u << 5,
    kSizeX = 1u << 6,
    kSizeY = 1u << 7,
    kTint = 1u << 8,
};

// Up to four float components interpolated together; dims says how many are in use. Callbacks hold
// references to the node, so the task must be owned by the node it writes.
class TweenTask final : public detail::Task {
public:
    TweenTask() : Task(Scheduler::Phase::Tween) {}

    int dims = 1;
    float from[4]{}, to[4]{};
    bool hasFrom = false;
    std::function<void(float*)> read;
    std::function<void(const float*)> write;
    std::function<bool(float*)> resolveTo;  // fills `to` when the tween begins
    uint32_t mask = 0;
    std::string key;

    spades::Ease ease = Ease::OutExpo;
    Micros delay = 0;
    Micros duration = kMicrosPerSecond;
    int plays = 1;
    bool pingPong = false;
    bool realtime = false;
    Micros createdGame = 0, createdReal = 0;
    bool begun = false;
    Micros beginAt = 0;
    std::function<void()> onUpdate, onComplete, onAbort;

    void Tick() override {
        const Micros now = scheduler->Now(realtime);
        const Micros start = (realtime ? createdReal : createdGame) + delay;
        if (now < start) return;
        // A callback may cancel this very tween; the guard keeps the functions alive until Tick
        // returns.
        detail::ExecGuard guard(*this);
        if (!begun) {
            begun = true;
            // Counts from the scheduled start, not from this update: a 100 ms delay first seen at
            // 116 ms begins 16 ms in.
            beginAt = start;
            Begin();
            // Begin can run other tweens' OnAbort, which may cancel this one before it writes
            // anything.
            if (state != TaskState::Running) return;
        }
        const Micros elapsed = now - beginAt;
        // A zero duration ends on its first tick whatever the play count, and never reaches the
        // division below.
        bool finished = duration <= 0;
        float curve = 1;
        if (!finished) {
            // With a duration of 1 s and 3 plays, 2.5 s elapsed is leg 2 at t 0.5, and 3 s is
            // finished.
            const int64_t leg = elapsed / duration;
            if (plays > 0 && leg >= plays) {
                finished = true;
            } else {
                float t = static_cast<float>(elapsed % duration) / static_cast<float>(duration);
                // Odd legs run backwards by mirroring time before easing, so the way back retraces
                // the same curve: 0.25 into the leg reads the curve at 0.75.
                if (pingPong && leg % 2 == 1) t = 1 - t;
                curve = EaseValue(ease, t);
            }
        }
        if (finished) {
            // The end value depends on the last leg: with ping-pong, 2 plays end at the start
            // value and 3 at the target. Endless tweens get here only with a zero duration and
            // count as one leg.
            const int lastLeg = plays > 0 ? plays - 1 : 0;
            curve = EaseValue(ease, pingPong && lastLeg % 2 == 1 ? 0.0f : 1.0f);
        }
        Apply(curve);
        if (onUpdate) onUpdate();
        // The setter or onUpdate may have cancelled the tween, and then onComplete must not run.
        if (!finished || state != TaskState::Running) return;
        // Set before the callback, so the handle already reads Done inside onComplete. The payload
        // is dropped when the guard ends, after onComplete has returned.
        state = TaskState::Done;
        dropPending = true;
        if (onComplete) onComplete();
    }

    void Begin() {
        // Read when the tween begins, not when it is created, so a delayed tween starts from where
        // the property is by then. It also precedes the cancelling below, so an OnAbort that
        // changes the property does not affect the start.
        if (!hasFrom && read) read(from);
        // If the target can't be resolved the tween stays at its start value, but still runs its
        // time and completes.
        if (resolveTo && !resolveTo(to)) std::copy(from, from + dims, to);
        for (auto& other : scheduler->TasksOf(*owner)) {
            if (other.get() == this || other->phase != Scheduler::Phase::Tween) continue;
            auto& o = static_cast<TweenTask&>(*other);
            // A tween still in its delay is left alone; it will replace this one if they conflict
            // when it begins.
            if (!o.begun) continue;
            if ((mask & o.mask) != 0 || (!key.empty() && key == o.key)) scheduler->CancelTask(o, true);
        }
    }

    void Apply(float curve) {
        float v[4];
        for (int i = 0; i < dims; ++i) {
            // Exact ends: from + (to - from) * 1 can miss `to` by a rounding step.
            v[i] = curve == 1.0f ? to[i] : curve == 0.0f ? from[i] : from[i] + (to[i] - from[i]) * curve;
        }
        if (write) write(v);
    }

    void Aborted() override {
        // Calls a copy, since dropping the payload during the call would clear onAbort.
        if (auto fn = onAbort) fn();
    }
    void DropPayload() override {
        read = nullptr;
        write = nullptr;
        resolveTo = nullptr;
        onUpdate = nullptr;
        onComplete = nullptr;
        onAbort = nullptr;
    }
};

// The task as a tween that can still be changed, or null for an empty handle, an ended task or
// another kind. The phase is checked before the cast.
TweenTask* Live(const std::shared_ptr<detail::Task>& task) {
    if (!task || task->state != TaskState::Running || task->phase != Scheduler::Phase::Tween) return nullptr;
    return static_cast<TweenTask*>(task.get());
}

// Without a scheduler this logs an error and returns an empty handle, on which the setters do
// nothing.
TweenHandle Start(Node& owner, std::shared_ptr<TweenTask> task, double time) {
    Scheduler* s = Scheduler::Current();
    if (!s) {
        Log::Error("Tween on '" + owner.name + "': no engine is running");
        return TweenHandle();
    }
    task->duration = std::max<Micros>(0, SecondsToMicros(time));
    // Both clocks are stamped because Realtime() is chosen on the handle only after this returns.
    task->createdGame = s->Now(false);
    task->createdReal = s->Now(true);
    return TweenHandle(s->Register(owner, std::move(task), Scheduler::Phase::Tween).Get());
}

TweenHandle Vec2Tween(Node& node, Vec2 target, double time, uint32_t mask, Vec2 Node::*field) {
    auto t = std::make_shared<TweenTask>();
    t->dims = 2;
    t->mask = mask;
    t->to[0] = target.x;
    t->to[1] = target.y;
    t->read = [&node, field](float* v) {
        v[0] = (node.*field).x;
        v[1] = (node.*field).y;
    };
    t->write = [&node, field](const float* v) { node.*field = {v[0], v[1]}; };
    return Start(node, std::move(t), time);
}

// The accessor returns a reference so that one component, such as position.x, can be animated; a
// pointer to a Node member can't name it.
TweenHandle FloatTween(Node& node, float target, double time, uint32_t mask, std::function<float&(Node&)> field) {
    auto t = std::make_shared<TweenTask>();
    t->mask = mask;
    t->to[0] = target;
    t->read = [&node, field](float* v) { v[0] = field(node); };
    t->write = [&node, field](const float* v) { field(node) = v[0]; };
    return Start(node, std::move(t), time);
}

}  // namespace

// --- handle setters (no effect once the tween has ended)

TweenHandle& TweenHandle::Ease(spades::Ease ease) {
    if (auto* t = Live(task_)) t->ease = ease;
    return *this;
}
TweenHandle& TweenHandle::Delay(double seconds) {
    // Counted from the tween's creation, not from this call.
    if (auto* t = Live(task_)) t->delay = std::max<Micros>(0, SecondsToMicros(seconds));
    return *this;
}
TweenHandle& TweenHandle::Duration(double seconds) {
    // On a begun tween this rescales progress: half a second into 1 s, changing to 2 s moves t
    // from 0.5 to 0.25.
    if (auto* t = Live(task_)) t->duration = std::max<Micros>(0, SecondsToMicros(seconds));
    return *this;
}
// The overload must match the tween's component count: a given start skips the read for all
// components, and those not set here stay 0. Nothing is written until the delay has passed.
TweenHandle& TweenHandle::From(float value) {
    if (auto* t = Live(task_)) {
        t->from[0] = value;
        t->hasFrom = true;
    }
    return *this;
}
TweenHandle& TweenHandle::From(Vec2 value) {
    if (auto* t = Live(task_)) {
        t->from[0] = value.x;
        t->from[1] = value.y;
        t->hasFrom = true;
    }
    return *this;
}
TweenHandle& TweenHandle::From(Color value) {
    if (auto* t = Live(task_)) {
        t->from[0] = value.r;
        t->from[1] = value.g;
        t->from[2] = value.b;
        t->from[3] = value.a;
        t->hasFrom = true;
    }
    return *this;
}
TweenHandle& TweenHandle::Loop(int plays) {
    // Negative counts repeat until cancelled; 0 is taken as 1.
    if (auto* t = Live(task_)) t->plays = plays == 0 ? 1 : plays;
    return *this;
}
// Each direction counts as one play, so there and back needs Loop(2).
TweenHandle& TweenHandle::PingPong(bool on) {
    if (auto* t = Live(task_)) t->pingPong = on;
    return *this;
}
TweenHandle& TweenHandle::Realtime(bool on) {
    if (auto* t = Live(task_)) t->realtime = on;
    return *this;
}
TweenHandle& TweenHandle::Key(std::string key) {
    if (auto* t = Live(task_)) t->key = std::move(key);
    return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
    if (auto* t = Live(task_)) t->onUpdate = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (auto* t = Live(task_)) t->onComplete = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::OnAbort(std::function<void()> fn) {
    if (auto* t = Live(task_)) t->onAbort = std::move(fn);
    return *this;
}

namespace Tween {

TweenHandle MoveLocal(Node& node, Vec2 to, double time) {
    return Vec2Tween(node, to, time, kPosX | kPosY, &Node::position);
}

TweenHandle MoveLocalX(Node& node, float x, double time) {
    return FloatTween(node, x, time, kPosX, [](Node& n) -> float& { return n.position.x; });
}

TweenHandle MoveLocalY(Node& node, float y, double time) {
    return FloatTween(node, y, time, kPosY, [](Node& n) -> float& { return n.position.y; });
}

TweenHandle MoveTo(Node& node, const Node& target, double time) {
    // The current position is only a placeholder target; resolveTo overwrites it when the tween
    // begins.
    TweenHandle h = Vec2Tween(node, node.position, time, kPosX | kPosY, &Node::position);
    if (auto* t = Live(h.Get())) {
        // The target may be destroyed during the delay, so it is held by a NodeRef and checked on
        // use.
        NodeRef<const Node> ref(&target);
        t->resolveTo = [&node, ref](float* to) {
            const Node* goal = ref.Get();
            if (!goal) return false;
            // Worked out once, at the start; later movement of the target is not followed.
            const Vec2 p = node.PositionForWorld(goal->WorldPosition());
            to[0] = p.x;
            to[1] = p.y;
            return true;
        };
    }
    return h;
}

TweenHandle Scale(Node& node, float to, double time) { return Scale(node, Vec2{to, to}, time); }

TweenHandle Scale(Node& node, Vec2 to, double time) {
    return Vec2Tween(node, to, time, kScaleX | kScaleY, &Node::scale);
}

TweenHandle Rotate(Node& node, float degrees, double time) {
    return FloatTween(node, degrees, time, kRotation, [](Node& n) -> float& { return n.rotation; });
}

TweenHandle Fade(Node& node, float opacity, double time) {
    return FloatTween(node, opacity, time, kOpacity, [](Node& n) -> float& { return n.opacity; });
}

TweenHandle Size(Node& node, Vec2 to, double time) { return Vec2Tween(node, to, time, kSizeX | kSizeY, &Node::size); }

TweenHandle Tint(Image& image, Color to, double time) {
    auto t = std::make_shared<TweenTask>();
    t->dims = 4;
    t->mask = kTint;
    t->to[0] = to.r;
    t->to[1] = to.g;
    t->to[2] = to.b;
    t->to[3] = to.a;
    t->read = [&image](float* v) {
        v[0] = image.color.r;
        v[1] = image.color.g;
        v[2] = image.color.b;
        v[3] = image.color.a;
    };
    t->write = [&image](const float* v) { image.color = {v[0], v[1], v[2], v[3]}; };
    return Start(image, std::move(t), time);
}

// Has no property mask, so it replaces another tween, or is replaced, only through an equal key.
// The first setter call comes from an update, not from here.
TweenHandle Value(Node& owner, float from, float to, double time, std::function<void(float)> setter) {
    auto t = std::make_shared<TweenTask>();
    t->from[0] = from;
    t->to[0] = to;
    t->hasFrom = true;
    t->write = [setter = std::move(setter)](const float* v) {
        if (setter) setter(v[0]);
    };
    return Start(owner, std::move(t), time);
}

TweenHandle Value(Node& owner, Vec2 from, Vec2 to, double time, std::function<void(Vec2)> setter) {
    auto t = std::make_shared<TweenTask>();
    t->dims = 2;
    t->from[0] = from.x;
    t->from[1] = from.y;
    t->to[0] = to.x;
    t->to[1] = to.y;
    t->hasFrom = true;
    t->write = [setter = std::move(setter)](const float* v) {
        if (setter) setter({v[0], v[1]});
    };
    return Start(owner, std::move(t), time);
}

// Includes tweens still waiting in their delay, and runs each one's OnAbort.
void CancelAll(Node& node) {
    Scheduler* s = Scheduler::Current();
    if (!s) return;
    for (auto& t : s->TasksOf(node))
        if (t->phase == Scheduler::Phase::Tween) s->CancelTask(*t, true);
}

// A tween still in its delay counts as well.
bool IsTweening(const Node& node) {
    Scheduler* s = Scheduler::Current();
    if (!s) return false;
    for (auto& t : s->TasksOf(node))
        if (t->phase == Scheduler::Phase::Tween) return true;
    return false;
}

}  // namespace Tween

}  // namespace spades
