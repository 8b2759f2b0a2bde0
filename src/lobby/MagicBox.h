#pragma once
// The animated box on the lobby's timer-bonus button: while the bonus is ready it plays
// its frames in a loop; otherwise it shows the first frame.
#include <string>
#include <vector>

#include "app/engine/Node.h"

namespace spades {

class Image;

// One frame of the box: its picture and how it sits (the box wobbles and swells).
struct MagicBoxFrame {
    std::string sprite;
    float rotation = 0;  // degrees
    float scale = 1;
};

class MagicBox {
public:
    static MagicBox* Inst;

    static constexpr double kStartDelay = 0.3;
    // A looping decoration: it moves on at the decorations' low rate (Decoration.h), this
    // many frames of its sequence at a time.
    static constexpr int kFramesPerStep = 2;
    static constexpr const char* kChangeCall = "ChangeImage";

    // img shows the frames; it also runs the frame calls. At least one frame.
    MagicBox(Image& img, std::vector<MagicBoxFrame> sequences);
    ~MagicBox();
    MagicBox(const MagicBox&) = delete;
    MagicBox& operator=(const MagicBox&) = delete;

    void showAnim();
    void ChangeImage();
    void hideAnim();

    bool Playing() const;
    int frameIndex() const { return index; }

    // The build's frames: the gift box rocking and swelling, one loop in 0.72 s.
    static std::vector<MagicBoxFrame> DefaultSequences(const std::string& sprite);

    NodeRef<Image> img;
    std::vector<MagicBoxFrame> sequences;

private:
    void ShowFrame();
    int index = 0;
};

}  // namespace spades
