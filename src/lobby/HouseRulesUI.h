#pragma once
// The HOUSE RULES panel of the private table: one row per rule with its choices, the
// chosen one lit; RESET goes back to the game's own rules. Every change is handed to the
// owner at once (the private table keeps and stores it).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/engine/Node.h"
#include "app/engine/Popup.h"
#include "rules/RuleSet.h"

namespace spades {

class Button;
class GS;
class PrefsStore;

namespace PrefKey {
inline constexpr const char* kHouseRules = "houseRules";
}

// The private table's house rules as stored ({} when none is, or when the stored text is
// not a rule set, which is logged).
RuleSet ReadHouseRules(const PrefsStore& prefs);
void StoreHouseRules(PrefsStore& prefs, const RuleSet& rules);

// One row of the panel: its caption and the labels of its choices.
struct HouseRuleRow {
    std::string caption;
    std::vector<std::string> choices;
};
// The rows in panel order.
const std::vector<HouseRuleRow>& HouseRuleRows();
// Which choice of `row` the rules hold, and the rules with `choice` of `row` made.
int HouseRuleChoice(const RuleSet& rules, int row);
RuleSet WithHouseRuleChoice(RuleSet rules, int row, int choice);

class HouseRulesUI : public Popup {
public:
    bool OnBack() override;
    static HouseRulesUI* Inst;
    using ChangeHandler = std::function<void(const RuleSet&)>;

    HouseRulesUI(GS& gs, RuleSet rules, ChangeHandler onChange);
    ~HouseRulesUI() override;
    static HouseRulesUI& Open(GS& gs, Node& parent, const RuleSet& rules, ChangeHandler onChange);

    // "r<row>:<choice>", "reset", "close"; anything else does nothing.
    void OnButtonClick(const std::string& action);
    const RuleSet& Rules() const { return rules_; }
    Button* ChoiceButton(int row, int choice) const;
    Button* resetButton = nullptr;
    Button* closeButton = nullptr;
    Node* BlurBG = nullptr;
    Node* popup = nullptr;
    bool closing() const { return closing_; }

private:
    void Build();
    void Show();
    GS& gs_;
    RuleSet rules_;
    ChangeHandler onChange_;
    std::vector<std::vector<Button*>> buttons_;
    bool closing_ = false;
};

}  // namespace spades
