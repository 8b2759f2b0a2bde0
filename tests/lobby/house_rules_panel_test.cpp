// The private table's HOUSE RULES: the panel's choices and RESET, kept in the store between
// runs, handed to the table that starts, and `--house` for one run only.
#include <string>

#include "LobbyFixture.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "app/platform/SqlitePrefsStore.h"
#include "lobby/HouseRulesUI.h"
#include "lobby/PrivateChoice.h"
#include "lobby/PrivateUI.h"
#include "platform/TempDir.h"
#include "table/screens/TableSetup.h"

namespace spades::test {
namespace {

// Opens the private table screen from the lobby, makes choices in its house rules panel and
// follows them to the screen's own rule set, its summary text, the stored JSON and the rules of
// the table that starts. A choice is addressed by row and by position in the row, both from 0, and
// position 0 is the standard rule. The fixture's helpers run in order, since the panel opens from
// a button on the private screen. The tests without the fixture check the rows by themselves, and
// storage through a real database file.
class HouseRulesTest : public LobbyTest {
protected:
    PrivateUI& OpenPrivate() {
        Chips() = 50000;
        DashboardUI& lobby = OpenLobby();
        pointer.Tap(*lobby.privateBtn);
        EXPECT_NE(PrivateUI::Inst, nullptr);
        RunFor(0.6);  // the entrance
        return *PrivateUI::Inst;
    }
    HouseRulesUI& OpenPanel(PrivateUI& screen) {
        pointer.Tap(*screen.houseRulesButton);
        EXPECT_NE(HouseRulesUI::Inst, nullptr);
        RunFor(0.6);
        return *HouseRulesUI::Inst;
    }
};

TEST_F(HouseRulesTest, ChoicesReachTheTableAndResetGoesBack) {
    PrivateUI& screen = OpenPrivate();
    EXPECT_EQ(screen.houseRulesText->text, "Standard rules");
    HouseRulesUI& panel = OpenPanel(screen);
    EXPECT_FALSE(panel.resetButton->interactable);  // nothing to reset yet
    pointer.Tap(*panel.ChoiceButton(0, 1));         // 5 bags
    RunFor(0.05);
    pointer.Tap(*panel.ChoiceButton(1, 1));  // cost 50
    RunFor(0.05);
    pointer.Tap(*panel.ChoiceButton(4, 1));  // no blind nil
    RunFor(0.05);
    EXPECT_FALSE(panel.ChoiceButton(5, 1)->interactable);  // its value means nothing now
    EXPECT_EQ(screen.houseRules.bagLimit, 5);
    EXPECT_EQ(screen.houseRules.bagPenalty, 50);
    EXPECT_FALSE(screen.houseRules.blindNil);
    EXPECT_EQ(screen.houseRulesText->text, "House rules: bags 5 cost 50, no blind nil");
    // Only the fields that differ from the standard rules are written, so three choices give three
    // keys and the reset below leaves an empty object.
    EXPECT_EQ(fakes.prefs.GetString(PrefKey::kHouseRules), R"({"bagLimit":5,"bagPenalty":50,"blindNil":false})");

    pointer.Tap(*panel.resetButton);
    RunFor(0.05);
    EXPECT_TRUE(screen.houseRules.IsStandard());
    EXPECT_EQ(fakes.prefs.GetString(PrefKey::kHouseRules), "{}");
    // Chosen after the reset so that the table started below has one rule to carry: a minimum side
    // bid of 4.
    pointer.Tap(*panel.ChoiceButton(7, 1));  // the board
    RunFor(0.05);

    // The back key closes the panel, not the private table under it.
    pointer.Back();
    RunFor(1.0);
    EXPECT_EQ(HouseRulesUI::Inst, nullptr);
    ASSERT_NE(PrivateUI::Inst, nullptr);
    pointer.Tap(*screen.VariantButton(Varient::Classic));
    // Checked before waiting for the table, so the rules must be in the game state by the time the
    // tap returns.
    EXPECT_EQ(gs->tableRules.minimumSideBid, 4);
    ASSERT_TRUE(RunUntil([&] { return tablesOpened == 1; }, 2.0));
    // A lobby table afterwards plays the standard rules.
    LoadGameWithTableInfo(*gs, 0, 0, 0);
    EXPECT_TRUE(gs->tableRules.IsStandard());
}

// Rules that come in with the choice, not picked in the panel, show on the private screen but must
// not create the preference key, or the next run would read them back.
TEST_F(HouseRulesTest, ARunsHouseRulesAreNotStored) {
    OpenLobby();
    Chips() = 50000;
    RuleSet rules;
    rules.spadesLeadAnyTime = true;
    PrivateChoice choice{Varient::Classic, 0, 0, 7};
    choice.house = rules;
    ASSERT_TRUE(OpenPrivateTableWith(*gs, choice));
    EXPECT_EQ(PrivateUI::Inst->houseRules, rules);
    EXPECT_FALSE(fakes.prefs.HasKey(PrefKey::kHouseRules));
}

TEST_F(HouseRulesTest, AStoredValueThatIsNoRuleSetReadsAsTheStandardRules) {
    // Four ways to be refused: text that is not JSON, a known field with a value it does not
    // accept, an unknown field, and JSON that is not an object. Each gives the standard rules as a
    // whole.
    for (const char* stored : {"garbled", R"({"bagLimit": 6})", R"({"houseRule": true})", "[]"}) {
        fakes.prefs.SetString(PrefKey::kHouseRules, stored);
        EXPECT_TRUE(ReadHouseRules(fakes.prefs).IsStandard()) << stored;
    }
    fakes.prefs.SetString(PrefKey::kHouseRules, R"({"nilValue": 50})");
    EXPECT_EQ(ReadHouseRules(fakes.prefs).nilValue, 50);
}

// Every row's choices round-trip through the rule set.
TEST(HouseRuleRows, EachChoiceIsReadBackAsChosen) {
    const auto& rows = HouseRuleRows();
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < int(rows[size_t(r)].choices.size()); ++c) {
            const RuleSet rules = WithHouseRuleChoice(RuleSet{}, r, c);
            EXPECT_EQ(HouseRuleChoice(rules, r), c)
                << rows[size_t(r)].caption << " " << rows[size_t(r)].choices[size_t(c)];
            std::string why;
            EXPECT_EQ(RuleSetFromText(RuleSetToJson(rules).dump(), why), rules) << why;
        }
        EXPECT_EQ(HouseRuleChoice(RuleSet{}, r), 0) << "the first choice is the game's own";
    }
    // A row or a position past the end changes nothing: the set passed in comes back.
    EXPECT_EQ(WithHouseRuleChoice(RuleSet{}, 99, 0), RuleSet{});
    EXPECT_EQ(WithHouseRuleChoice(RuleSet{}, 0, 9), RuleSet{});
}

TEST(HouseRulesStore, RememberedAcrossRuns) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    // One run of the program in small, with its own store, engine and game state. The two calls
    // share nothing but the file, so what the second sees must have come from it. The store is
    // declared first because the platform points to it and locals are destroyed in reverse order.
    const auto run = [&](auto act) {
        SqlitePrefsStore store(path);
        Engine e;
        TestPlatform p(e);
        p.platform().prefs = &store;
        GS& g = e.Scenes().Persistent().Add<GS>(e, p.platform());
        e.Step();
        g.myProfile.myInfo.chip = 50000;
        act(e, PrivateUI::Open(g, e.Scenes().Persistent().Root()));
        e.Scenes().Shutdown();
    };
    run([](Engine& e, PrivateUI& screen) {
        e.RunFor(0.6);
        screen.OnHouseRulesBtnClick();
        ASSERT_NE(HouseRulesUI::Inst, nullptr);
        HouseRulesUI::Inst->OnButtonClick("r6:1");  // ten for two hundred
        HouseRulesUI::Inst->OnButtonClick("r9:1");  // the upper limit only
        // A position that is not a number must leave the earlier r9:1 standing, which the second
        // run checks through upperLimitOnly.
        HouseRulesUI::Inst->OnButtonClick("r9:x");  // nothing
    });
    run([](Engine&, PrivateUI& screen) {
        EXPECT_TRUE(screen.houseRules.tenForTwoHundred);
        EXPECT_TRUE(screen.houseRules.upperLimitOnly);
        EXPECT_EQ(RuleSetToJson(screen.houseRules).size(), 2u);
    });
}

}  // namespace
}  // namespace spades::test
