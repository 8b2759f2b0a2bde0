#pragma once
// Tweens animate a node property (or any float / Vec2 through a setter) over time.
//
//   Tween::MoveLocal(card, {0, 40}, 0.3).Ease(Ease::InExpo).Delay(0.1).OnComplete([&] { ... });
//   Tween::Value(screen, boot, 4 * boot, 1.0, [&](float v) { ValueUpdate(v); }).Delay(0.5);
//
// Defaults: 1 s, no delay, Ease::OutExpo, one play, game time. Configure a tween in the
// code that creates it; it begins in a later update, once its delay has passed. The start
// value is read when it begins unless From() gave one. When a property tween begins, a
// running tween on the same property of the same node is aborted (its OnAbort runs).
// Value tweens replace one another only when they share a Key() on the same owner.
// OnUpdate runs after every step's write; OnComplete once at the end; OnAbort when the
// tween is cancelled or replaced. None of them runs once the node is destroyed.
#include <functional>
#include <string>

#include "app/engine/Ease.h"
#include "app/engine/Geometry.h"
#include "app/engine/Task.h"
#include "core/Color.h"

namespace spades {

class Node;
class Image;

class TweenHandle : public TaskHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<detail::Task> task) : TaskHandle(std::move(task)) {}

    TweenHandle& Ease(spades::Ease ease);
    TweenHandle& Delay(double seconds);
    TweenHandle& Duration(double seconds);
    TweenHandle& From(float value);
    TweenHandle& From(Vec2 value);
    TweenHandle& From(Color value);
    // Number of plays; -1 plays for ever (no OnComplete then).
    TweenHandle& Loop(int plays = -1);
    // Every second play runs backwards.
    TweenHandle& PingPong(bool on = true);
    TweenHandle& Realtime(bool on = true);
    TweenHandle& Key(std::string key);
    TweenHandle& OnUpdate(std::function<void()> fn);
    TweenHandle& OnComplete(std::function<void()> fn);
    TweenHandle& OnAbort(std::function<void()> fn);
};

namespace Tween {

inline constexpr double kDefaultTime = 1.0;

TweenHandle MoveLocal(Node& node, Vec2 to, double time = kDefaultTime);
TweenHandle MoveLocalX(Node& node, float x, double time = kDefaultTime);
TweenHandle MoveLocalY(Node& node, float y, double time = kDefaultTime);
// To where target's pivot is on the canvas when the tween begins.
TweenHandle MoveTo(Node& node, const Node& target, double time = kDefaultTime);
TweenHandle Scale(Node& node, float to, double time = kDefaultTime);
TweenHandle Scale(Node& node, Vec2 to, double time = kDefaultTime);
TweenHandle Rotate(Node& node, float degrees, double time = kDefaultTime);
TweenHandle Fade(Node& node, float opacity, double time = kDefaultTime);
TweenHandle Size(Node& node, Vec2 to, double time = kDefaultTime);
TweenHandle Tint(Image& image, Color to, double time = kDefaultTime);
TweenHandle Value(Node& owner, float from, float to, double time, std::function<void(float)> setter);
TweenHandle Value(Node& owner, Vec2 from, Vec2 to, double time, std::function<void(Vec2)> setter);

// Aborts every tween of the node (OnAbort runs for each).
void CancelAll(Node& node);
bool IsTweening(const Node& node);

}  // namespace Tween

}  // namespace spades
