#pragma once
// The splash scene: the title panel, then on to the lobby (or the daily wheel when due).
#include <string>
#include <vector>

#include "app/engine/Node.h"
#include "app/engine/Routine.h"
#include "app/engine/Scene.h"

namespace spades {

class GS;
class Text;

class SplashUI final : public SceneObject {
public:
    static SplashUI* Inst;

    static constexpr double kStartWait = 1.0;
    static constexpr double kDashboardDelayMin = 0.5;
    static constexpr double kDashboardDelayMax = 1.0;
    static constexpr double kPanelFadeIn = 0.45;

    SplashUI(GS& gs, Node& sceneRoot);
    ~SplashUI() override;
    SplashUI(const SplashUI&) = delete;
    SplashUI& operator=(const SplashUI&) = delete;

    void Start() override;
    // Busy overlay on, wait `time` seconds, then load "Dashboard". The daily wheel calls it too.
    void LoadDashboard(float time);

    Node* LoginUI = nullptr;              // the splash panel
    std::vector<std::string> characters;  // pictures the daily wheel shows

private:
    Routine SplashRoutine();
    Routine LoadDashboardRoutine(float time);
    void BuildLoginUI(Node& sceneRoot);

    GS& gs_;
    Node& root_;
};

}  // namespace spades
