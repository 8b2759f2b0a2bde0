#pragma once
// What a phone's gallery and camera supply, on a desktop: the desktop's file chooser
// (zenity or kdialog, started without a shell), and files dropped onto the window (the
// renderer delivers them).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spades {

class GalleryPicker {
public:
    using Picked = std::function<void(std::optional<std::string> path)>;
    virtual ~GalleryPicker() = default;
    // Starts the chooser; `done` runs from a later Poll with the path, or nullopt when
    // cancelled. False (and `done` never runs) when no chooser is installed.
    virtual bool PickImage(std::string_view title, Picked done) = 0;
    virtual void Poll() = 0;
    // A desktop has no camera layer here; a platform with one says so and takes the picture
    // (`done` as for PickImage; false when no camera could be opened).
    virtual bool CameraAvailable() const { return false; }
    virtual bool TakePicture(Picked done) {
        (void)done;
        return false;
    }
};

// Files dropped onto the window.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    // A file dropped onto the window; one handler, the newest wins; empty to stop.
    virtual void SetDropHandler(std::function<void(const std::string& path)> onDrop) = 0;
};

// Runs the first installed chooser of `programs` (looked up on PATH) with an argument
// list, reads the chosen path from its output without blocking.
class DesktopGallery final : public GalleryPicker {
public:
    DesktopGallery();
    ~DesktopGallery() override;
    DesktopGallery(const DesktopGallery&) = delete;
    DesktopGallery& operator=(const DesktopGallery&) = delete;

    bool PickImage(std::string_view title, Picked done) override;
    void Poll() override;
    // The argument list for a chooser program ("zenity", "kdialog"); empty for others.
    static std::vector<std::string> ChooserArguments(std::string_view program, std::string_view title);

private:
    std::string chooser_;
    int pid_ = -1;
    int fd_ = -1;
    std::string output_;
    Picked done_;
};

}  // namespace spades
