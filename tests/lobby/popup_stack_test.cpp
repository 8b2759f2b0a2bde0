// A popup opened over another: the back key, Enter and the pointer reach the topmost alone,
// whichever was opened first (the consent form stays on top of a wheel opened after it).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "app/engine/Image.h"
#include "app/engine/Popup.h"
#include "lobby/AvatarUI.h"
#include "lobby/DailyBonusUI.h"
#include "lobby/FreeChips.h"
#include "lobby/ProfileUI.h"
#include "services/AdsManager.h"
#include "services/VideoAdScreen.h"

namespace spades::test {
namespace {

// Opens two popups at a time over the lobby and checks that the back key, Enter and the pointer
// act on the one drawn on top, whichever was opened first. Each entry in a table of cases says how
// to open a pair and how to tell what became of either popup, and one loop runs every entry
// against four kinds of press. The lower popup's buttons are found by walking its nodes and
// wrapped to count presses, so a press that leaks through shows as a count above zero. Between
// rounds the popups are destroyed and the counters cleared.
void ButtonsUnder(Node& node, std::vector<Button*>& out) {
    if (auto* b = dynamic_cast<Button*>(&node)) out.push_back(b);
    for (const auto& child : node.Children()) ButtonsUnder(*child, out);
}

class PopupStackTest : public LobbyTest {
protected:
    // Every button of `popup` counts its presses into `presses` (and still does its work).
    void CountPresses(Node& popup) {
        std::vector<Button*> buttons;
        ButtonsUnder(popup, buttons);
        for (Button* b : buttons) {
            // A button with no action stays that way: the wrapper would make it look as if it had
            // one, and would then call an empty function.
            if (!b->onAction) continue;
            // The old action is copied into act before the assignment, so the wrapper calls that
            // one and not itself.
            b->onAction = [this, act = b->onAction](const std::string& a) {
                ++presses;
                act(a);
            };
        }
    }
    void Settle() { RunFor(1.0); }
    DailyBonusUI& OpenWheel() {
        timer->isAbleToCollect();
        return DailyBonusUI::Open(*gs, DashboardUI::Inst->Root());
    }
    // The dialog is a child of the persistent layer and not of the lobby's root, where the wheel
    // goes, and it stays on top of a wheel opened later.
    ConsentDialog& OpenConsent() {
        return engine.PersistentLayer().Add<ConsentDialog>(*gs, [this](bool) { ++consentAnswers; });
    }
    VideoAdScreen& OpenVideo() {
        return engine.PersistentLayer().Add<VideoAdScreen>(
            *gs, "Test network", 30.0, [] {}, [this](bool) { ++videoClosed; });
    }
    // The counters are cleared last, so that answers given while the popups go away do not count
    // in the next round.
    void CloseAll() {
        for (Node* n : engine.Modals().Up()) n->Destroy();
        RunFor(0.5);
        presses = consentAnswers = videoClosed = 0;
    }

    int presses = 0, consentAnswers = 0, videoClosed = 0;
};

// The failure trace prints these as numbers from 0, so "press 2" is ClickBeneath.
enum class Press { Escape, Enter, ClickBeneath, ClickTop };

// One pair of popups and how to judge it. The buttons are given as functions because the popups do
// not exist until open has run, and each round opens new ones.
struct Case {
    const char* name;
    // Opens both; returns {beneath, top} as drawn.
    std::function<std::pair<Node*, Node*>(PopupStackTest&)> open;
    std::function<Button*()> beneathButton, topButton;
    // The top popup acted on the back key (closing, or closed).
    std::function<bool(PopupStackTest&)> topTookBack;
    // The popup beneath was closed or moved on by anything.
    std::function<bool()> beneathMoved;
};

TEST_F(PopupStackTest, OnlyTheTopmostTakesTheBackKeyEnterAndThePointer) {
    Chips() = 50000;
    OpenLobby();
    const std::vector<Case> cases = {
        {"avatars over profile",
         [this](PopupStackTest&) -> std::pair<Node*, Node*> {
             DashboardUI::Inst->OnDashboardBtnClick("profile");
             Settle();
             pointer.Tap(*ProfileUI::Inst->avatarButton);
             Settle();
             return {ProfileUI::Inst, AvatarUI::Inst};
         },
         [] { return ProfileUI::Inst->closeButton; }, [] { return AvatarUI::Inst->closeButton; },
         [](PopupStackTest&) { return !AvatarUI::Inst || AvatarUI::Inst->closing(); },
         [] { return !ProfileUI::Inst || ProfileUI::Inst->closing(); }},
        {"video over wheel",
         [this](PopupStackTest&) -> std::pair<Node*, Node*> {
             DailyBonusUI& wheel = OpenWheel();
             Settle();
             return {&wheel, &OpenVideo()};
         },
         [] { return DailyBonusUI::Inst->Spinner->spinBTN; }, [] { return VideoAdScreen::Inst->closeButton; },
         [this](PopupStackTest&) { return videoClosed > 0; },
         [] { return !DailyBonusUI::Inst || DailyBonusUI::Inst->Spinner->Spun(); }},
        {"consent over a wheel opened after it",
         [this](PopupStackTest&) -> std::pair<Node*, Node*> {
             ConsentDialog& consent = OpenConsent();
             DailyBonusUI& wheel = OpenWheel();
             Settle();
             return {&wheel, &consent};
         },
         [] { return DailyBonusUI::Inst->Spinner->spinBTN; }, [] { return ConsentDialog::Inst->consentButton; },
         [](PopupStackTest&) { return false; },  // it waits for an answer
         [] { return !DailyBonusUI::Inst || DailyBonusUI::Inst->Spinner->Spun(); }},
        {"consent over free chips opened after it",
         [this](PopupStackTest&) -> std::pair<Node*, Node*> {
             ConsentDialog& consent = OpenConsent();
             FreeChips& chips = FreeChips::Open(*gs, DashboardUI::Inst->Root());
             Settle();
             return {&chips, &consent};
         },
         [] { return FreeChips::Inst->close; }, [] { return ConsentDialog::Inst->consentButton; },
         [](PopupStackTest&) { return false; }, [] { return !FreeChips::Inst || FreeChips::Inst->closing(); }},
    };
    for (const Case& c : cases) {
        for (Press press : {Press::Escape, Press::Enter, Press::ClickBeneath, Press::ClickTop}) {
            SCOPED_TRACE(std::string(c.name) + ", press " + std::to_string(int(press)));
            auto [beneath, top] = c.open(*this);
            ASSERT_TRUE(beneath && top);
            ASSERT_EQ(engine.Modals().Top(), top);
            CountPresses(*beneath);
            // For the consent dialog topTookBack is always false, so a click on its button is
            // recognised only by this sum going up, as from 0 to 1.
            const int topAnswersBefore = consentAnswers + videoClosed;
            switch (press) {
                case Press::Escape: engine.Input().Back(); break;
                case Press::Enter: engine.Input().KeyDown(KeyPress{Key::Enter}); break;
                case Press::ClickBeneath: pointer.Tap(*c.beneathButton()); break;
                case Press::ClickTop: pointer.Tap(*c.topButton()); break;
            }
            Step();
            Step();
            EXPECT_EQ(presses, 0) << "a button beneath the top popup was pressed";
            EXPECT_FALSE(c.beneathMoved());
            // The consent dialog is left out because it does not close on the back key. The choice
            // goes by the case's name, so a new case with "consent" in its name skips this check
            // too.
            if (press == Press::Escape && std::string(c.name).find("consent") == std::string::npos) {
                EXPECT_TRUE(c.topTookBack(*this));
            }
            if (press == Press::ClickTop) {
                const bool topActed = c.topTookBack(*this) || consentAnswers + videoClosed > topAnswersBefore;
                EXPECT_TRUE(topActed);
            }
            CloseAll();
        }
    }
}

// Profile, then AVATARS, then the back key twice: the store closes first, then the profile.
TEST_F(PopupStackTest, TheBackKeyClosesTheAvatarStoreBeforeTheProfile) {
    OpenLobby();
    DashboardUI::Inst->OnDashboardBtnClick("profile");
    Settle();
    pointer.Tap(*ProfileUI::Inst->avatarButton);
    Settle();
    ASSERT_NE(AvatarUI::Inst, nullptr);
    engine.Input().Back();
    Settle();
    EXPECT_EQ(AvatarUI::Inst, nullptr);
    ASSERT_NE(ProfileUI::Inst, nullptr);
    // The first back key must leave the profile wholly alone, not merely still present while it
    // closes.
    EXPECT_FALSE(ProfileUI::Inst->closing());
    engine.Input().Back();
    Settle();
    EXPECT_TRUE(!ProfileUI::Inst || ProfileUI::Inst->closing());
}

// A popup built by a plain builder joins as it is made and leaves when destroyed.
TEST_F(PopupStackTest, APopupIsOnTheStackExactlyWhileItLives) {
    OpenLobby();
    EXPECT_FALSE(engine.Modals().AnyUp());
    int backs = 0;
    // The handler takes the key without closing the popup, so first is still up after the back key
    // below and goes only when destroyed.
    Popup& first = DashboardUI::Inst->Root().Add<Popup>("first", engine.Modals(), [&] {
        ++backs;
        return true;
    });
    EXPECT_EQ(engine.Modals().Top(), &first);
    // Drawn beneath the first (an earlier sibling), though made after it.
    Popup& under = DashboardUI::Inst->Root().Add<Popup>("under", engine.Modals());
    under.SetAsFirstSibling();
    // The stack follows the drawing order and not the order of making, so the newer popup must not
    // take the top from first.
    EXPECT_EQ(engine.Modals().Top(), &first);
    engine.Input().Back();
    Step();
    EXPECT_EQ(backs, 1);
    first.Destroy();
    Step();
    // The popup beneath takes over once first is gone, without being opened again.
    EXPECT_EQ(engine.Modals().Top(), &under);
    under.Destroy();
    Step();
    EXPECT_FALSE(engine.Modals().AnyUp());
}

}  // namespace
}  // namespace spades::test
