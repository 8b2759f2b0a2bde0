/*
 * Lets the player choose a square of a picture and writes it, masked round, to the profile picture
 * file. The selection sel_ is kept in picture pixels; drags arrive in layout units, are divided by
 * scale_, change sel_ and end in Layout, which places the frame, its edges and the handle from it.
 * The preview follows when a drag ends. Confirm and Cancel share finished_, so the first of them
 * decides the outcome and destroys the popup.
 */
#include "lobby/CropperUI.h"

#include <algorithm>
#include <cmath>

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "app/platform/Folders.h"
#include "app/platform/Media.h"
#include "core/Log.h"
#include "player/GS.h"
#include "player/Profile.h"
#include "ui/Kit.h"

namespace spades {

CropperUI* CropperUI::Inst = nullptr;

namespace {
using namespace kit;
using namespace kit::Palette;
constexpr Vec2 kViewBox{620, 520};
constexpr float kHandleSize = 44, kPreviewSize = 200;
constexpr const char* kPreviewFile = "crop-preview.png";
}  // namespace

// Width and height are raised to at least 1 because scale_ divides by them and the drags later
// divide by scale_.
CropperUI::CropperUI(GS& gs, std::string sprite, int width, int height, Done done)
    : Popup("CropperUI", gs.engine.Modals()),
      gs_(gs),
      sprite_(std::move(sprite)),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      done_(std::move(done)) {
    Inst = this;
    fillParent = true;
    // The largest square in the middle to begin with.
    sel_.side = float(std::min(width_, height_));
    // A picture of 1000 by 600 starts with side 600 at x 200, y 0.
    sel_.x = (float(width_) - sel_.side) * 0.5f;
    sel_.y = (float(height_) - sel_.side) * 0.5f;
    // The smaller ratio fits the whole picture into the view box: 1000 by 600 gives min(0.62,
    // 0.87) = 0.62.
    scale_ = std::min(kViewBox.x / float(width_), kViewBox.y / float(height_));
    // Build creates the nodes that Layout places and UpdatePreview fills, and it already needs
    // scale_ for the picture's size.
    Build();
    Layout();
    UpdatePreview();
}

CropperUI::~CropperUI() {
    if (Inst == this) Inst = nullptr;
}

CropperUI& CropperUI::Open(GS& gs, Node& parent, std::string sprite, int width, int height, Done done) {
    return parent.Add<CropperUI>(gs, std::move(sprite), width, height, std::move(done));
}

void CropperUI::Build() {
    Image& dim = Picture(*this, "dim", "solid", {}, {}, kCropperDim);
    dim.fillParent = true;
    dim.raycastTarget = true;
    Label(*this, "title", "MOVE AND SIZE YOUR PICTURE", {0, 320}, 30, kCream, {.bold = true});
    picture = &Picture(*this, "picture", sprite_, pictureAt_, {float(width_) * scale_, float(height_) * scale_});

    frame = &Picture(*this, "frame", "solid", {}, {}, WithAlpha(kWhite, 0.18f));
    frame->raycastTarget = true;
    frame->onDrag = [this](const PointerEvent& e) { MoveBy(e.delta); };
    frame->onEndDrag = [this](const PointerEvent&) { UpdatePreview(); };
    // Layout matches these edges by child index, so the order must stay top, bottom, left, right
    // and the frame must have no other children.
    for (const char* edge : {"top", "bottom", "left", "right"}) Picture(*frame, edge, "solid", {}, {}, kGold);
    handle = &Picture(*this, "handle", "button/round", {}, {kHandleSize, kHandleSize});
    handle->raycastTarget = true;
    handle->onDrag = [this](const PointerEvent& e) { ResizeBy(e.delta); };
    // The preview is written to a file and loaded again, so it is refreshed at the end of a drag
    // rather than at each movement.
    handle->onEndDrag = [this](const PointerEvent&) { UpdatePreview(); };

    Label(*this, "previewLabel", "PREVIEW", {400, 170}, 22, kMuted, {.bold = true});
    Picture(*this, "previewRing", "glow/ring", {400, 40}, {kPreviewSize + 50, kPreviewSize + 50}, kGoldGlow);
    preview = &Picture(*this, "preview", gs_.userProfileSprite, {400, 40}, {kPreviewSize, kPreviewSize});

    confirmButton = &TextButton(*this, "confirm", "button/green", "confirm", "USE PICTURE", {400, -150}, {260, 76}, 24,
                                [this](const std::string&) { Confirm(); });
    cancelButton = &TextButton(*this, "cancel", "button/red", "cancel", "CANCEL", {400, -245}, {260, 76}, 24,
                               [this](const std::string&) { Cancel(); });
}

// Places the frame, edges and handle from sel_. With the 1000 by 600 picture the top left is at
// (-480, 196), and the starting selection gives a centre of (-170, 10) and a side of 372.
void CropperUI::Layout() {
    // Picture pixels (y down from the top left) to layout units (y up from the centre).
    const Vec2 topLeft{pictureAt_.x - float(width_) * scale_ * 0.5f, pictureAt_.y + float(height_) * scale_ * 0.5f};
    const float side = sel_.side * scale_;
    const Vec2 centre{topLeft.x + (sel_.x + sel_.side * 0.5f) * scale_,
                      topLeft.y - (sel_.y + sel_.side * 0.5f) * scale_};
    frame->position = centre;
    frame->size = {side, side};
    constexpr float kLine = 4;
    const std::pair<Vec2, Vec2> edges[] = {{{0, side * 0.5f}, {side, kLine}},
                                           {{0, -side * 0.5f}, {side, kLine}},
                                           {{-side * 0.5f, 0}, {kLine, side}},
                                           {{side * 0.5f, 0}, {kLine, side}}};
    for (size_t i = 0; i < frame->ChildCount(); ++i) {
        Node& edge = frame->Child(i);
        edge.position = edges[i].first;
        edge.size = edges[i].second;
    }
    handle->position = {centre.x + side * 0.5f, centre.y - side * 0.5f};
}

// The y movement is subtracted because layout y grows upwards and picture y downwards. At scale
// 0.62 a drag of 31 units moves the selection 50 pixels.
void CropperUI::MoveBy(Vec2 delta) {
    sel_.x = std::clamp(sel_.x + delta.x / scale_, 0.0f, float(width_) - sel_.side);
    sel_.y = std::clamp(sel_.y - delta.y / scale_, 0.0f, float(height_) - sel_.side);
    Layout();
}

// Dragging right or down enlarges the square: a delta of (10, -30) follows y and grows it by 30 /
// scale_ pixels.
void CropperUI::ResizeBy(Vec2 delta) {
    // The corner follows the larger of the two movements; the top left stays.
    const float grow = (std::abs(delta.x) > std::abs(delta.y) ? delta.x : -delta.y) / scale_;
    const float most = std::min(float(width_) - sel_.x, float(height_) - sel_.y);
    // The lower bound gives way in small pictures: with only 10 pixels of room it is 10 instead of
    // 16, as std::clamp needs a lower bound no greater than the upper.
    sel_.side = std::clamp(sel_.side + grow, std::min(kMinSidePixels, most), most);
    Layout();
}

// If the crop cannot be written or loaded, the sprite shown before stays.
void CropperUI::UpdatePreview() {
    const std::string path = gs_.platform.folders->CacheFile(kPreviewFile);
    if (!gs_.platform.images->WriteRoundCrop(sprite_, int(std::lround(sel_.x)), int(std::lround(sel_.y)),
                                             int(std::lround(sel_.side)), int(kPreviewSize), path))
        return;
    if (std::optional<std::string> s = gs_.platform.images->LoadImage(path)) preview->sprite = *s;
}

void CropperUI::Confirm() {
    gs_.PlaySFX(SoundClip::kClick);
    if (finished_) return;
    finished_ = true;
    const std::string& path = gs_.profileSavePath;
    if (!gs_.platform.images->WriteRoundCrop(sprite_, int(std::lround(sel_.x)), int(std::lround(sel_.y)),
                                             int(std::lround(sel_.side)), kOutputSide, path)) {
        // A failed write also closes the cropper; done_ is not called, so the caller gets no path.
        Log::Warning("The cropped picture could not be written to " + path);
        gs_.ShowToastMsg(kPictureUnusable, ToastDuration::kShort);
    } else if (done_) {
        done_(path);
    }
    Destroy();
}

void CropperUI::Cancel() {
    gs_.PlaySFX(SoundClip::kClick);
    if (finished_) return;
    finished_ = true;
    Destroy();
}

bool CropperUI::OnBack() {
    // The back key cancels the crop: the picture in use stays.
    Cancel();
    return true;
}

}  // namespace spades
