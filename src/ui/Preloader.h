#pragma once
// The busy overlay, one per scene: dims the screen and turns a spinner in front of
// everything. Switched on, it goes off by itself after 15 s.
#include "app/engine/Node.h"
#include "app/engine/Scene.h"

namespace spades {

class Image;

class Preloader final : public SceneObject {
public:
    static Preloader* Inst;
    static constexpr double kAutoOffSeconds = 15;
    static constexpr float kSpinDegreesPerSecond = -360;  // clockwise

    // Builds the overlay, hidden, as the last child of the scene's root.
    explicit Preloader(Node& sceneRoot);
    ~Preloader() override;
    Preloader(const Preloader&) = delete;
    Preloader& operator=(const Preloader&) = delete;

    void PreloaderOnOff(bool isOn);
    void DisablePreloader();

    bool IsOn() const;
    Node* overlay() const { return overlay_.Get(); }

private:
    NodeRef<Node> overlay_;
    NodeRef<Image> spinner_;
};

}  // namespace spades
