#pragma once
// Our own image cropper: the picture with a square selection that is moved by dragging it
// and resized by dragging its corner, a round preview, confirm and cancel. Confirm writes
// the selection, masked round, as PNG to the profile picture file.
#include <functional>
#include <string>

#include "app/engine/Node.h"
#include "app/engine/Popup.h"

namespace spades {

class Button;
class GS;
class Image;

class CropperUI : public Popup {
public:
    bool OnBack() override;
    static CropperUI* Inst;
    using Done = std::function<void(const std::string& writtenPath)>;

    CropperUI(GS& gs, std::string sprite, int width, int height, Done done);
    ~CropperUI() override;
    static CropperUI& Open(GS& gs, Node& parent, std::string sprite, int width, int height, Done done);

    // The selection in picture pixels (top-left corner and side).
    struct Selection {
        float x = 0, y = 0, side = 0;
    };
    const Selection& selection() const { return sel_; }
    // Moves or resizes the selection by a drag in layout units; kept inside the picture.
    void MoveBy(Vec2 delta);
    void ResizeBy(Vec2 delta);
    void Confirm();
    void Cancel();

    static constexpr int kOutputSide = 256;
    static constexpr float kMinSidePixels = 16;

    Image* picture = nullptr;
    Image* frame = nullptr;   // the selection; dragged to move
    Image* handle = nullptr;  // its corner; dragged to resize
    Image* preview = nullptr;
    Button* confirmButton = nullptr;
    Button* cancelButton = nullptr;

private:
    void Build();
    void Layout();
    void UpdatePreview();
    GS& gs_;
    std::string sprite_;
    int width_, height_;
    Done done_;
    Selection sel_;
    float scale_ = 1;  // layout units per picture pixel
    Vec2 pictureAt_{-170, 10};
    bool finished_ = false;
};

}  // namespace spades
