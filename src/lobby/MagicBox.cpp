/*
 * Plays a looping picture animation on an image it does not own. showAnim books a delayed call on
 * the image's node, and ChangeImage shows a frame and books the next call, until hideAnim or the
 * destructor cancels the chain. The constructor makes sure there is at least one frame, which the
 * modulo in ChangeImage and the lookup in ShowFrame rely on.
 */
#include "lobby/MagicBox.h"

#include "app/engine/Decoration.h"

#include <cmath>
#include <numbers>

#include "app/engine/Image.h"

namespace spades {

MagicBox* MagicBox::Inst = nullptr;

namespace {
constexpr int kDefaultFrames = 24;
constexpr float kRockDegrees = 9;
constexpr float kSwell = 0.08f;
}  // namespace

MagicBox::MagicBox(Image& image, std::vector<MagicBoxFrame> frames) : img(&image), sequences(std::move(frames)) {
    Inst = this;
    if (sequences.empty()) sequences.push_back({image.sprite, 0, 1});
    ShowFrame();
}

MagicBox::~MagicBox() {
    // The pending call holds this box's pointer, so it must be cancelled before the box goes.
    if (Image* i = img.Get()) i->CancelInvoke(kChangeCall);
    if (Inst == this) Inst = nullptr;
}

std::vector<MagicBoxFrame> MagicBox::DefaultSequences(const std::string& sprite) {
    std::vector<MagicBoxFrame> frames;
    for (int k = 0; k < kDefaultFrames; ++k) {
        const float phase = 2 * std::numbers::pi_v<float> * float(k) / kDefaultFrames;
        // Example: k = 2 gives phase pi/6, so the rotation is 9 * 0.5 = 4.5 degrees and the scale
        // 1 + 0.08 * 0.75 = 1.06.
        frames.push_back(
            {sprite, kRockDegrees * std::sin(phase), 1 + kSwell * std::sin(phase * 2) * std::sin(phase * 2)});
    }
    return frames;
}

void MagicBox::ShowFrame() {
    Image* i = img.Get();
    if (!i) return;
    const MagicBoxFrame& f = sequences[size_t(index)];
    i->sprite = f.sprite;
    i->rotation = f.rotation;
    i->SetScale(f.scale);
}

void MagicBox::showAnim() {
    Image* i = img.Get();
    if (!i) return;
    index = 0;
    i->decoration = true;
    i->Invoke(kChangeCall, kStartDelay, [this] { ChangeImage(); });
}

void MagicBox::ChangeImage() {
    Image* i = img.Get();
    if (!i) return;
    // With 24 frames index runs 0, 2 ... 22 and back to 0; a single frame stays at 0.
    index = (index + kFramesPerStep) % int(sequences.size());
    ShowFrame();
    i->Invoke(kChangeCall, ToNextDecorationStep(), [this] { ChangeImage(); });
}

void MagicBox::hideAnim() {
    Image* i = img.Get();
    if (!i) return;
    i->CancelInvoke(kChangeCall);
    index = 0;
    ShowFrame();
}

bool MagicBox::Playing() const {
    const Image* i = img.Get();
    return i && i->IsInvoking(kChangeCall);
}

}  // namespace spades
