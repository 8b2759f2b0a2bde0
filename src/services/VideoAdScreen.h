#pragma once
// The rewarded video as the desktop shows it: a full-screen sponsor card over everything,
// a countdown, a progress bar and a close button. Closed after the countdown it reports
// a watched video; closed before, an unwatched one. It takes every touch while it is up.
#include <functional>
#include <string>

#include "app/engine/Node.h"
#include "app/engine/Popup.h"

namespace spades {

class Button;
class GS;
class Image;
class Text;

inline constexpr const char* kVideoRewardIn = "Reward in ";
inline constexpr const char* kVideoRewardEarned = "Reward earned! You may close the video.";

class VideoAdScreen : public Popup {
public:
    bool OnBack() override;
    static VideoAdScreen* Inst;

    VideoAdScreen(GS& gs, std::string network, double seconds, std::function<void()> earned,
                  std::function<void(bool watched)> closed);
    ~VideoAdScreen() override;

    // "close"; anything else does nothing.
    void OnBtnClick(const std::string& action);
    bool Finished() const { return finished_; }
    double Remaining() const { return remaining_; }

    Button* closeButton = nullptr;
    Text* countdown = nullptr;
    Image* progress = nullptr;

private:
    GS& gs_;
    void Build(const std::string& network);
    void Advance(float dt);

    double length_;
    double remaining_;
    bool finished_ = false;
    bool closed_ = false;
    std::function<void()> earned_;
    std::function<void(bool)> closedFn_;
};

}  // namespace spades
