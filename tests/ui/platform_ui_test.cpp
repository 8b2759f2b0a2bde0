/*
 * Checks the toast, the modal dialog and the preloader against an Engine whose clock moves only
 * when a test steps it, so fades and time-outs are reached by adding up RunFor calls. Toasts and
 * dialogs are built on the persistent layer, while the preloader belongs to a scene and is reached
 * through Preloader::Inst. Presses go through PointerScript, and a counter on a screen-sized
 * button underneath shows whether they got past what lies on top.
 */
#include <gtest/gtest.h>

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/PointerScript.h"
#include "app/engine/Text.h"
#include "ui/PlatformUI.h"
#include "ui/Preloader.h"

namespace spades {
namespace {

TEST(Toast, ShowsForTheDurationOfItsCodeAndANewOneReplacesIt) {
    Engine engine;
    NodeToast toast(engine.PersistentLayer());
    EXPECT_FALSE(toast.IsShowing());

    toast.ShowToast("Please check your internet connection!", 2);
    engine.RunFor(NodeToast::kFadeIn + 0.05);
    EXPECT_TRUE(toast.IsShowing());
    EXPECT_FLOAT_EQ(toast.root()->opacity, 1);
    EXPECT_EQ(toast.CurrentText(), "Please check your internet connection!");
    EXPECT_LT(toast.root()->WorldPosition().y, -200);  // near the bottom
    // The clock stood 0.05 s after the fade-in, so this ends 0.05 s before the fade-out starts;
    // the next run ends 0.05 s after it finishes.
    engine.RunFor(NodeToast::kStayShort - 0.1);
    EXPECT_FLOAT_EQ(toast.root()->opacity, 1);
    engine.RunFor(NodeToast::kFadeOut + 0.1);
    EXPECT_FALSE(toast.IsShowing());

    toast.ShowToast("long", 3);
    // Stops 0.1 s before the long toast would fade. If its timing outlived the replacement, the
    // new text would already be fading or gone at the opacity check below.
    engine.RunFor(NodeToast::kFadeIn + NodeToast::kStayLong - 0.1);
    EXPECT_EQ(toast.CurrentText(), "long");
    toast.ShowToast("replacement", 2);  // a new toast restarts the clock
    engine.RunFor(NodeToast::kFadeIn + NodeToast::kStayShort - 0.1);
    EXPECT_EQ(toast.CurrentText(), "replacement");
    EXPECT_FLOAT_EQ(toast.root()->opacity, 1);
    engine.RunFor(NodeToast::kFadeOut + 0.2);
    EXPECT_FALSE(toast.IsShowing());
}

TEST(Toast, TheButtonUnderItStillTakesThePress) {
    Engine engine;
    engine.Scenes().Register("A", [](Scene&) {});
    engine.Scenes().LoadImmediately("A");
    int pressed = 0;
    Button& under = engine.Scenes().Current()->Root().Add<Button>("under", "button/blue", "x");
    under.size = {1280, 720};
    under.onAction = [&](const std::string&) { ++pressed; };
    NodeToast toast(engine.PersistentLayer());
    toast.ShowToast("over a button", 2);
    engine.RunFor(NodeToast::kFadeIn + 0.05);
    PointerScript(engine).Tap(toast.root()->WorldPosition());
    EXPECT_EQ(pressed, 1);
}

TEST(Toast, SurvivesSceneSwitches) {
    Engine engine;
    engine.Scenes().Register("A", [](Scene&) {});
    engine.Scenes().Register("B", [](Scene&) {});
    engine.Scenes().LoadImmediately("A");
    // The toast hangs on the persistent layer, not on scene A's root, so replacing A does not take
    // it away.
    NodeToast toast(engine.PersistentLayer());
    toast.ShowToast("hello", 2);
    engine.RunFor(0.5);
    engine.Scenes().Load("B");
    engine.RunFor(0.5);
    EXPECT_EQ(toast.CurrentText(), "hello");
}

TEST(InfoDialog, ModalWithOneButtonThatRunsItsActionOnce) {
    Engine engine;
    engine.Scenes().Register("A", [](Scene&) {});
    engine.Scenes().LoadImmediately("A");
    int below = 0;
    Button& under = engine.Scenes().Current()->Root().Add<Button>("under", "button/blue", "x");
    under.size = {1280, 720};
    under.onAction = [&](const std::string&) { ++below; };

    NodeInfoDialog dialogs(engine.PersistentLayer());
    NodeToast toast(engine.PersistentLayer());
    toast.ShowToast("shown over dialogs", 2);
    int pressed = 0;
    dialogs.ShowInfo("Sign in", "Could not sign in.", "OK", [&] { ++pressed; });
    // Lets the opening animation finish before the dialog is inspected and tapped.
    engine.RunFor(NodeInfoDialog::kOpenTime + 0.05);
    ASSERT_EQ(dialogs.Open().size(), 1u);
    Node& dialog = *dialogs.Open()[0];
    EXPECT_EQ(dialog.FindAs<Text>("panel/title")->text, "Sign in");
    EXPECT_EQ(dialog.FindAs<Text>("panel/message")->text, "Could not sign in.");
    EXPECT_EQ(dialog.FindAs<Text>("panel/button/label")->text, "OK");
    // The toast is compared with the dialog's parent because sibling indexes only mean something
    // under a common parent; the higher index is in front.
    EXPECT_GT(toast.root()->SiblingIndex(), dialog.Parent()->SiblingIndex());

    PointerScript pointer(engine);
    // The button below reaches 640 by 360 from the centre, so this point lies on it and would
    // raise the counter if the dialog let the press through.
    pointer.Tap(Vec2{-500, 300});  // on the dimmed part: swallowed
    EXPECT_EQ(below, 0);
    EXPECT_EQ(pressed, 0);
    Button* button = NodeInfoDialog::ButtonOf(dialog);
    ASSERT_NE(button, nullptr);
    pointer.Tap(*button);
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(dialogs.Open().empty());
    pointer.Tap(Vec2{0, -112});  // the dialog is gone: the screen gets presses again
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(below, 1);
}

class PreloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.Scenes().Register("A", [](Scene& s) { s.Add<Preloader>(s.Root()); });
        engine.Scenes().Register("B", [](Scene& s) { s.Root().Add<Node>("plain"); });
        engine.Scenes().LoadImmediately("A");
        engine.Step();
    }
    Engine engine;
};

TEST_F(PreloaderTest, GoesOffByItselfFifteenSecondsAfterItWasLastSwitchedOn) {
    Preloader& p = *Preloader::Inst;
    // Added after the preloader's overlay, so it starts in front of it; switching on must move the
    // overlay to the last place.
    Node& late = engine.Scenes().Current()->Root().Add<Node>("addedLater");
    p.PreloaderOnOff(true);
    EXPECT_TRUE(p.IsOn());
    EXPECT_EQ(late.SiblingIndex() + 1, p.overlay()->SiblingIndex());  // brought to the front
    engine.RunFor(10);
    p.PreloaderOnOff(true);  // switching on again restarts the 15 s
    // 24.9 s after the first switch-on but 14.9 s after the second: a timer left from the first
    // would have ended it.
    engine.RunFor(14.9);
    EXPECT_TRUE(p.IsOn());
    engine.RunFor(0.2);
    EXPECT_FALSE(p.IsOn());
    EXPECT_EQ(p.overlay()->scale.x, 0);

    p.PreloaderOnOff(true);
    p.PreloaderOnOff(false);  // off cancels the pending switch-off
    p.PreloaderOnOff(true);
    engine.RunFor(14.9);
    EXPECT_TRUE(p.IsOn());
}

TEST_F(PreloaderTest, OnePerSceneAndGoneWithIt) {
    EXPECT_NE(Preloader::Inst, nullptr);
    engine.Scenes().Load("B");
    // B adds no preloader, so a null Inst here means that A's cleared it when its scene went.
    engine.Step();
    EXPECT_EQ(Preloader::Inst, nullptr);
}

}  // namespace
}  // namespace spades
