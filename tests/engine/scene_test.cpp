// Scenes: switching between frames, teardown order, Start on the next frame, persistence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/ParticleBurst.h"
#include "app/engine/PointerScript.h"
#include "core/Log.h"
#include "core/Random.h"

namespace spades {
namespace {

using Log_ = std::vector<std::string>;

// Reports each stage of its life to the log. The panel belongs to the root node and not to this
// object, yet its callbacks capture this, so the object must still exist when the panel is
// disabled.
class ScreenUI : public SceneObject {
public:
    static ScreenUI* Inst;
    ScreenUI(Node& root, Log_& log, std::string name) : log_(log), name_(std::move(name)) {
        Inst = this;
        panel_ = &root.Add<Node>("panel");
        panel_->onDisable = [this] { log_.push_back(name_ + " panel disabled"); };
        panel_->Invoke("tick", 0.1, [this] { log_.push_back(name_ + " tick"); });
        log_.push_back(name_ + " built");
    }
    ~ScreenUI() override {
        // Its nodes are still there while it goes.
        log_.push_back(name_ + " deleted, panel " + panel_->name);
        // A ScreenUI built later has already taken Inst over, and deleting the older one must not
        // clear it.
        if (Inst == this) Inst = nullptr;
    }
    void Start() override { log_.push_back(name_ + " start"); }

private:
    Log_& log_;
    std::string name_;
    Node* panel_;
};
ScreenUI* ScreenUI::Inst = nullptr;

class LogSink : public FrameSink {
public:
    LogSink(Log_& log, Engine& engine) : log_(log), engine_(engine) {}
    // The name is read at draw time, so the log shows which scene was current for that frame.
    void Draw(const Node&) override { log_.push_back("draw " + engine_.Scenes().CurrentName()); }

private:
    Log_& log_;
    Engine& engine_;
};

TEST(Scenes, SwitchIsAppliedBetweenFrames) {
    Log_ log;  // outlives the engine, whose shutdown still reports
    Engine engine;
    engine.Scenes().Register("Dashboard", [&](Scene& s) { s.Add<ScreenUI>(s.Root(), log, "lobby"); });
    engine.Scenes().Register("Play", [&](Scene& s) {
        Button& back = s.Root().Add<Button>("back", "", "back");
        back.size = {100, 100};
        back.onAction = [](const std::string&) { Scenes::Load("Dashboard"); };
        s.Add<ScreenUI>(s.Root(), log, "table");
    });
    // Builds the scene inside the call, without waiting for a Step, as the next check relies on.
    engine.Scenes().LoadImmediately("Play");
    EXPECT_EQ(Scenes::CurrentName(), "Play");
    LogSink sink(log, engine);
    engine.SetFrameSink(&sink);
    engine.Step();
    // A NodeRef turns empty when its node is deleted, which later shows that the old scene's whole
    // tree is gone.
    NodeRef<> oldRoot(engine.Scenes().Current() ? &engine.Scenes().Current()->Root() : nullptr);
    log.clear();

    PointerScript pointer(engine);
    pointer.Press({0, 0});
    log.clear();
    // The release over the 100 by 100 button completes the click. Its action only asks for the
    // scene, and the Step that follows draws the old one, disables its panel, deletes its object
    // and then builds the new one.
    engine.Input().Release({0, 0});
    engine.Step();  // the click queues the switch; this frame still draws the table
    EXPECT_EQ(log, (Log_{"draw Play", "table panel disabled", "table deleted, panel panel", "lobby built"}));
    EXPECT_EQ(Scenes::CurrentName(), "Dashboard");
    EXPECT_FALSE(oldRoot);
    ASSERT_NE(ScreenUI::Inst, nullptr);
    log.clear();
    // 0.2 s covers the panel's 0.1 s tick. Start still comes first, although the object was built
    // at the end of the previous step.
    engine.Step(SecondsToMicros(0.2));
    EXPECT_EQ(log, (Log_{"lobby start", "lobby tick", "draw Dashboard"}));
}

TEST(Scenes, PersistentObjectsSurviveAndUnknownNamesAreRefused) {
    Log_ log;  // outlives the engine, whose shutdown still reports
    Engine engine;
    engine.Scenes().Register("Splash", [](Scene&) {});
    // Both the object and its panel live outside any scene: the object in Persistent(), the panel
    // under PersistentLayer().
    ScreenUI& gs = engine.Scenes().Persistent().Add<ScreenUI>(engine.PersistentLayer(), log, "GS");
    engine.Scenes().LoadImmediately("Splash");
    Log::SetQuiet(true);
    Log::StartCapture();
    Scenes::Load("Nowhere");
    const std::string lines = Log::StopCapture();
    Log::SetQuiet(false);
    EXPECT_NE(lines.find("Nowhere"), std::string::npos);
    // A refused name leaves nothing pending, so the current scene stays.
    EXPECT_TRUE(engine.Scenes().PendingName().empty());
    engine.Scenes().Load("Splash");  // reloading builds a fresh copy
    engine.Step(SecondsToMicros(0.2));
    // Two loads of "Splash" leave a single "GS built" and no line about the panel being disabled.
    EXPECT_EQ(log, (Log_{"GS built", "GS start", "GS tick"}));
    EXPECT_EQ(engine.Scenes().Persistent().Find<ScreenUI>(), &gs);
}

TEST(ParticleBurst, EmitsFallsFadesAndRemovesItself) {
    Engine engine;
    // A fixed seed makes every run emit the same particles.
    Random rng(7);
    ParticleBurst& burst = engine.Root().Add<ParticleBurst>("blast", "spark");
    burst.random = &rng;
    burst.destroyWhenDone = true;
    burst.lifetime = 0.5f;
    // With both angles equal each particle starts straight up at no more than speedMax, so a lower
    // vertical speed after 0.1 s shows the fall.
    burst.angleMin = burst.angleMax = 90;  // straight up
    burst.Emit(20);
    EXPECT_EQ(burst.Particles().size(), 20u);
    NodeRef<> ref(&burst);
    engine.Step(SecondsToMicros(0.1));
    for (const Particle& p : burst.Particles()) {
        EXPECT_GT(p.position.y, 0);
        EXPECT_LT(p.velocity.y, burst.speedMax);
        EXPECT_LT(p.Alpha(true), 1);
    }
    // 0.1 + 0.5 = 0.6 s is past the 0.5 s lifetime. The node has removed itself by then, so burst
    // dangles and only ref may be used.
    engine.RunFor(0.5);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace spades
