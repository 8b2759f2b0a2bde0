#pragma once
// The retained node tree every screen is built from; the renderer only reads it.
//
// Coordinates: a node's position is its pivot's place relative to the centre of its
// parent's rectangle (or another anchor point of it), x right, y up, in layout units of
// the 1280x720 canvas. The engine's root is the canvas, its centre the screen centre. A node's own space has its pivot
// at the origin; its rectangle spans size, placed by pivot (0..1, default the centre). Hidden: an inactive node or one
// with a zero scale axis is neither drawn nor hit, nor is anything under it. Opacity multiplies down the subtree.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine/Geometry.h"
#include "app/engine/Routine.h"
#include "app/engine/Task.h"

namespace spades {

class Node;
class Scheduler;

inline constexpr Vec2 kCanvasSize{1280, 720};

enum class PointerKind { Enter, Exit, Down, Up, Click, BeginDrag, Drag, EndDrag, Scroll };

struct PointerEvent {
    PointerKind kind = PointerKind::Down;
    Vec2 position;           // canvas units, y up, origin at the canvas centre
    Vec2 pressPosition;      // where the gesture came down
    Vec2 delta;              // movement since the previous event of the gesture
    double time = 0;         // real-clock seconds when delivered
    double pressTime = 0;    // real-clock seconds of the press: a click's "time of the press"
    double heldSeconds = 0;  // time - pressTime: how long the pointer has been held
    bool dragging = false;   // the gesture went past the drag threshold
    float scroll = 0;        // Scroll: wheel notches, positive away from the user
};
using PointerHandler = std::function<void(const PointerEvent&)>;

// A weak reference: reads null once the node is destroyed. For nodes a screen keeps
// but does not own (e.g. a badge that removes itself).
template <class T = Node>
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(T* node);  // NOLINT: implicit on purpose, like a pointer
    T* Get() const { return cell_ && *cell_ ? static_cast<T*>(*cell_) : nullptr; }
    bool operator==(const NodeRef& other) const { return Get() == other.Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { cell_.reset(); }

private:
    std::shared_ptr<Node*> cell_;
};

class Node {
public:
    explicit Node(std::string name = {});
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string name;
    Vec2 position;
    Vec2 size;
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchor{0.5f, 0.5f};  // the point of the parent's rectangle position counts from
    Vec2 scale{1, 1};
    float rotation = 0;  // degrees, counter-clockwise
    float opacity = 1;
    bool raycastTarget = false;  // can be hit by the pointer (images and buttons turn it on)
    bool clipChildren = false;   // children are drawn and hit only inside this rectangle
    bool fillParent = false;     // the rectangle takes the parent's size (size is ignored)
    // A looping ornament (Decoration.h): when it alone changed, the software renderer
    // redraws only the rectangle it covers.
    bool decoration = false;
    // Its children are made anew often (a review's table at each step): the software
    // renderer keeps its picture of the frame only up to here, so the next change finds it.
    bool childrenChangeOften = false;

    // Pointer handlers; an event goes to the nearest node, from the hit one up, that handles it.
    PointerHandler onPointerEnter, onPointerExit, onPointerDown, onPointerUp, onClick;
    PointerHandler onBeginDrag, onDrag, onEndDrag;
    PointerHandler onScroll;  // the mouse wheel over this node
    // Called when the node becomes active / inactive in the hierarchy (SetActive on it or an
    // ancestor, attaching, detaching, Destroy). A plain destructor does not call onDisable.
    std::function<void()> onEnable, onDisable;

    // --- tree
    template <class T = Node, class... Args>
    T& Add(Args&&... args) {
        return AddChild(std::make_unique<T>(std::forward<Args>(args)...));
    }
    template <class T>
    T& AddChild(std::unique_ptr<T> child) {
        T& ref = *child;
        Adopt(std::unique_ptr<Node>(std::move(child)));
        return ref;
    }
    // Removes the node from its parent and hands it over; null when it has no parent.
    std::unique_ptr<Node> Detach();
    // Moves under another parent (as its last child). keepWorld keeps the on-screen place.
    void SetParent(Node& newParent, bool keepWorld = false);
    // Deletes every child now (cancelling their work, onDisable first).
    void DestroyChildren();
    // Cancels this subtree's work now, hides it from the pointer, deletes it after the frame.
    void Destroy();
    bool IsDestroyQueued() const;  // this node or an ancestor

    Node* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    Node& Child(size_t index) const { return *children_.at(index); }
    Node* FindChild(std::string_view childName) const;
    // Slash-separated path of child names: "popup/title".
    Node* Find(std::string_view path) const;
    template <class T>
    T* FindAs(std::string_view path) const {
        return dynamic_cast<T*>(Find(path));
    }
    template <class T>
    T* As() {
        return dynamic_cast<T*>(this);
    }
    template <class T>
    const T* As() const {
        return dynamic_cast<const T*>(this);
    }

    // Sibling order: later siblings are drawn on top and hit first.
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // --- state
    void SetActive(bool active);
    bool IsActive() const { return active_; }
    bool ActiveInHierarchy() const;
    // Drawn and hittable: active, no zero scale, not destroyed - here and up the tree.
    bool IsShown() const;
    void SetScale(float uniform) { scale = {uniform, uniform}; }

    // --- geometry
    Vec2 LayoutSize() const;
    Rect LocalRect() const;      // in own space (pivot at the origin)
    Affine LocalMatrix() const;  // own space -> parent's own space
    Affine WorldMatrix() const;  // own space -> canvas
    // As WorldMatrix, with the pressed look of buttons on the way; the renderer draws with it.
    Affine DrawMatrix() const;
    Vec2 LocalToWorld(Vec2 local) const;
    Vec2 WorldToLocal(Vec2 world) const;
    Vec2 WorldPosition() const;  // the pivot on the canvas
    void SetWorldPosition(Vec2 world);
    // The position value that would put this node's pivot at a canvas point.
    Vec2 PositionForWorld(Vec2 world) const;
    Vec2 WorldCentre() const;  // centre of the rectangle on the canvas
    bool ContainsWorldPoint(Vec2 world) const;
    float WorldOpacity() const;

    // --- scheduled work: it runs whether the node is active or hidden, and all of it
    // ends (without callbacks) when the node is destroyed
    TaskHandle StartRoutine(Routine routine);
    void StopAllRoutines();
    // Named delayed call; a new one with the same name on this node replaces the old one.
    // An empty name makes an unnamed call that nothing replaces.
    TaskHandle Invoke(std::string callName, double seconds, std::function<void()> fn, bool realtime = false);
    // First call after delay, then every interval. catchUp runs the calls missed after a
    // long frame all in that update; otherwise one call and the next one stays on the grid.
    TaskHandle InvokeRepeating(std::string callName, double delay, double interval, std::function<void()> fn,
                               bool realtime = false, bool catchUp = false);
    void CancelInvoke(std::string_view callName);
    void CancelInvoke();  // every delayed call of this node
    bool IsInvoking(std::string_view callName) const;
    bool IsInvoking() const;
    // Called every update after the rest, with the seconds since the previous call.
    TaskHandle EveryFrame(std::function<void(float dtSeconds)> fn, bool realtime = false);
    // Routines, delayed calls, tweens and per-frame calls of this node (not its children).
    void StopScheduled();

    // --- pointer (parts override these; the defaults use the handler fields)
    virtual bool HandlesPointer(PointerKind kind) const;
    virtual void DeliverPointer(const PointerEvent& event);

    NodeRef<Node> Ref() { return NodeRef<Node>(this); }
    const std::shared_ptr<Node*>& AliveCell() const;

protected:
    // Draw-only extra scale (a pressed button shrinks without changing what it hits).
    virtual float LookScale() const { return 1; }
    // Parts call this in their destructors so their tasks never outlive their members.
    void CancelOwnWork();

private:
    void Adopt(std::unique_ptr<Node> child);
    std::unique_ptr<Node> TakeFromParent();
    bool Enabled() const;  // active all the way up to the engine's canvas
    void NotifyActive(bool nowActive);
    void CancelSubtreeWork();
    void FinishDestroy();
    Scheduler* SchedulerFor() const;
    Vec2 AnchorPoint() const;

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    bool active_ = true;
    bool destroyQueued_ = false;
    bool canvasRoot_ = false;
    Scheduler* scheduler_ = nullptr;  // set once the node owns scheduled work
    mutable std::shared_ptr<Node*> alive_;

    friend class Scheduler;
    friend class Engine;
    friend class SceneManager;
};

template <class T>
NodeRef<T>::NodeRef(T* node) {
    if (node) cell_ = node->AliveCell();
}

}  // namespace spades
