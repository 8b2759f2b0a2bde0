#pragma once
// Touch-screen pointer model; the mouse acts as one finger.
// Raw events are in canvas coordinates (layout units, y up, origin at the canvas centre);
// the renderer converts window pixels. They are queued and delivered at the start of the
// next frame. Per gesture:
//   press      hit = front-most shown raycast target; Enter to it and its ancestors
//              (outermost first); Down to the nearest that handles Down or Click
//   move       a held pointer sliding onto other nodes: Exit / Enter as the path changes;
//              past dragThreshold from the press point, BeginDrag then Drag go to the
//              nearest node from the pressed one up that handles drags; if that is not the
//              pressed node, the pressed node gets Up at once and no click follows
//   release    Up to the pressed node; Click (with press time and hold time) when it is
//              still under the pointer and no drag began; EndDrag; Exit for the whole path
// Moves with no pointer down are ignored (there is no hover on a touch screen).
#include <string>
#include <string_view>
#include <vector>

#include "app/engine/Geometry.h"
#include "app/engine/Node.h"
#include "app/engine/Time.h"

namespace spades {

// Front-most shown node with raycastTarget containing the point, or null.
Node* HitTest(Node& root, Vec2 canvasPoint);

// A key pressed, as the game reads it: the keys it plays with, and the digits and letters
// (lower case in `ch`) for the panels' shortcuts.
enum class Key { Left, Right, Up, Down, Enter, Space, Char };
struct KeyPress {
    Key key = Key::Char;
    char ch = 0;
    bool control = false;
};

class PointerInput {
public:
    PointerInput(Node& root, const Clock& realClock);

    float dragThreshold = 10;

    void Press(Vec2 canvasPoint);
    void Move(Vec2 canvasPoint);
    void Release(Vec2 canvasPoint);
    // The touch was taken away (window lost focus): Up, EndDrag and Exit, no click.
    void CancelGesture();
    // The device's back key (Escape on the desktop).
    void Back();
    // A mouse wheel turned over a point (notches, away from the user positive): Scroll to
    // the nearest node there that scrolls, and counted for WheelThisFrame.
    void Wheel(Vec2 canvasPoint, float notches);
    // Typed text (UTF-8) from the keyboard; "\b" is a backspace and "\n" the enter key.
    void Type(std::string_view text) { typedQueue_ += text; }

    // A key pressed (not the back key, which has Back()).
    void KeyDown(KeyPress press) { keyQueue_.push_back(press); }

    // Delivers the queued events (the engine calls this first thing in a frame).
    void Deliver();

    // Polling, as of the last Deliver.
    bool IsDown() const { return down_; }
    bool PressedThisFrame() const { return pressedThisFrame_; }
    bool ReleasedThisFrame() const { return releasedThisFrame_; }
    bool BackPressedThisFrame() const { return backThisFrame_; }
    float WheelThisFrame() const { return wheelThisFrame_; }
    const std::string& TypedThisFrame() const { return typed_; }
    const std::vector<KeyPress>& KeysThisFrame() const { return keys_; }
    // Takes this frame's presses of `key` away once something has acted on them.
    void ConsumeKey(Key key);
    Vec2 Position() const { return position_; }
    // Which nodes may take the pointer now (the popup stack's topmost and what is inside it);
    // a hit elsewhere reaches nothing. Unset: every node.
    void SetReach(std::function<bool(const Node&)> reaches) { reaches_ = std::move(reaches); }
    Vec2 PressPosition() const { return pressPosition_; }
    bool Dragging() const { return dragging_; }

private:
    enum class RawKind { Press, Move, Release, Cancel, Back, Wheel };
    struct Raw {
        RawKind kind;
        Vec2 point;
        float amount = 0;
    };
    void DoWheel(Vec2 p, float notches);
    void DoPress(Vec2 p);
    void DoMove(Vec2 p);
    void DoRelease(Vec2 p, bool cancelled);
    void UpdateHover(Node* hit);
    Node* Hit(Vec2 p) const;
    void Send(Node* node, PointerKind kind);
    PointerEvent MakeEvent(PointerKind kind) const;

    Node& root_;
    const Clock& real_;
    std::function<bool(const Node&)> reaches_;
    std::vector<Raw> queue_;
    std::string typedQueue_, typed_;
    std::vector<KeyPress> keyQueue_, keys_;
    bool down_ = false;
    bool dragging_ = false;
    bool pressedThisFrame_ = false, releasedThisFrame_ = false, backThisFrame_ = false;
    float wheelThisFrame_ = 0;
    Vec2 position_, pressPosition_, delta_;
    double pressTime_ = 0;
    std::vector<NodeRef<>> hoverPath_;  // outermost first
    NodeRef<> pressTarget_, dragTarget_;
};

}  // namespace spades
