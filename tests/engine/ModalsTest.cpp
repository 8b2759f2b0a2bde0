// Popups up and waiting: arrival order, the back key to the topmost, the base below them all,
// and the mouse wheel over a scroll view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Modals.h"
#include "app/engine/PointerScript.h"
#include "app/engine/Popup.h"
#include "app/engine/ScrollView.h"

namespace spades {
namespace {

struct ModalsTest : ::testing::Test {
    Engine engine;
    PointerScript pointer{engine};
    std::vector<std::string> log;

    // A popup that logs its back key and closes itself on it.
    Node& OpenPopup(const std::string& name) {
        Node& p = engine.Root().Add<Node>(name);
        engine.Modals().Push(p, [this, &p, name] {
            log.push_back("back " + name);
            p.Destroy();
            return true;
        });
        log.push_back("open " + name);
        return p;
    }
};

TEST_F(ModalsTest, ArrivalsWaitAndOpenInOrder) {
    Node& owner = engine.Root().Add<Node>("owner");
    Node& first = OpenPopup("reward");
    engine.Modals().WhenFree(owner, [this] { OpenPopup("levelup"); });
    engine.Modals().WhenFree(owner, [this] { OpenPopup("alert"); });
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"open reward"}));
    first.Destroy();
    engine.Step();  // the destroy lands at the end of this frame
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"open reward", "open levelup"}));
    EXPECT_EQ(engine.Modals().WaitingCount(), 1u);
    pointer.Back();  // closes the level-up; the alert follows
    engine.Step();
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"open reward", "open levelup", "back levelup", "open alert"}));
}

TEST_F(ModalsTest, BackGoesToTheTopmostThenTheBase) {
    int baseBacks = 0;
    Node& table = engine.Root().Add<Node>("table");
    engine.Modals().SetBase(table, [&] {
        ++baseBacks;
        return true;
    });
    OpenPopup("menu");
    OpenPopup("alert");
    pointer.Back();
    engine.Step();
    EXPECT_EQ(log.back(), "back alert");
    pointer.Back();
    engine.Step();
    EXPECT_EQ(log.back(), "back menu");
    EXPECT_EQ(baseBacks, 0);
    pointer.Back();
    engine.Step();
    EXPECT_EQ(baseBacks, 1);
    // A popup without a back action takes the key and keeps it from the base.
    Node& modal = engine.Root().Add<Node>("modal");
    engine.Modals().Push(modal);
    pointer.Back();
    engine.Step();
    EXPECT_EQ(baseBacks, 1);
    // Inactive, it is no longer up.
    modal.SetActive(false);
    pointer.Back();
    engine.Step();
    EXPECT_EQ(baseBacks, 2);
}

TEST_F(ModalsTest, AWaitingPopupWhoseOwnerWentIsDroppedAndTold) {
    Node& up = OpenPopup("reward");
    Node& owner = engine.Root().Add<Node>("scene");
    int dropped = 0;
    engine.Modals().WhenFree(
        owner, [this] { OpenPopup("levelup"); }, [&] { ++dropped; });
    owner.Destroy();
    up.Destroy();
    engine.Step();
    engine.Step();
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"open reward"}));
}

// A popup is found by its type while it is on the stack, also hidden (a menu kept for the
// scene), and no longer once it is closing; one of another type is not taken for it.
TEST_F(ModalsTest, FindByTypeSeesHiddenPopupsAndNotClosingOnes) {
    struct Menu : Popup {
        explicit Menu(ModalStack& s) : Popup("menu", s) {}
    };
    struct Reward : Popup {
        explicit Reward(ModalStack& s) : Popup("reward", s) {}
    };
    ModalStack& modals = engine.Modals();
    EXPECT_EQ(modals.Find<Menu>(), nullptr);
    Menu& menu = engine.Root().Add<Menu>(modals);
    EXPECT_EQ(modals.Find<Menu>(), &menu);
    EXPECT_EQ(modals.Find<Reward>(), nullptr);
    menu.SetActive(false);
    EXPECT_EQ(modals.Find<Menu>(), &menu);
    EXPECT_FALSE(modals.AnyUp());
    Reward& reward = engine.Root().Add<Reward>(modals);
    EXPECT_EQ(modals.Find<Reward>(), &reward);
    EXPECT_EQ(modals.Find<Popup>(), &menu);  // the first to join
    reward.Destroy();
    EXPECT_EQ(modals.Find<Reward>(), nullptr);
    engine.Step();
    EXPECT_EQ(modals.Find<Reward>(), nullptr);
    EXPECT_EQ(modals.Find<Menu>(), &menu);
}

TEST_F(ModalsTest, WheelScrollsTheListUnderThePointer) {
    ScrollView& strip = engine.Root().Add<ScrollView>("strip");
    strip.size = {400, 100};
    Node& content = strip.Content();
    content.size = {1200, 100};
    for (int i = 0; i < 6; ++i) {
        Image& cell = content.Add<Image>("cell" + std::to_string(i), "solid");
        cell.size = {180, 90};
        cell.position = {-500.0f + 200.0f * float(i), 0};
    }
    engine.Step();
    strip.SetNormalizedPosition(0.5f);
    const float before = strip.NormalizedPosition();
    engine.Input().Wheel({0, 0}, -2);  // towards the end
    engine.Step();
    EXPECT_GT(strip.NormalizedPosition(), before);
    engine.Input().Wheel({0, 300}, 5);  // away from the strip: nothing moves
    const float after = strip.NormalizedPosition();
    engine.Step();
    EXPECT_EQ(strip.NormalizedPosition(), after);
}

}  // namespace
}  // namespace spades
