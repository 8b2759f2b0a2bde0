#pragma once
// A vertical scroll area for the quest rows. Content() holds the rows, laid out from its
// top edge down; set its size.y to the rows' total height. At offset 0 the content's top
// is at the view's top. Dragging scrolls (clamped); a release while moving glides on.
// A tap on a button inside still clicks: the drag begins past the pointer's threshold.
#include <deque>
#include <string>
#include <utility>

#include "app/engine/Node.h"

namespace spades {

class QuestScrollList : public Node {
public:
    explicit QuestScrollList(std::string nodeName = {});
    ~QuestScrollList() override;

    float decelerationRate = 0.135f;  // velocity kept after one second of gliding

    Node& Content() { return *content_; }
    float Offset() const;
    float ScrollRange() const;
    void SetOffset(float offset);
    void ScrollToTop();
    void StopMovement();
    // Keeps the content's top edge at the view's top after a size change.
    void Relayout();

    bool HandlesPointer(PointerKind kind) const override;
    void DeliverPointer(const PointerEvent& event) override;

private:
    void Glide(float dt);

    Node* content_;
    float offset_ = 0;
    float velocity_ = 0;
    float dragStartOffset_ = 0;
    float dragStartY_ = 0;
    std::deque<std::pair<double, float>> samples_;
    TaskHandle glide_;
};

}  // namespace spades
