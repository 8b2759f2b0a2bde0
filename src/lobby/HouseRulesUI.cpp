/*
 * Edits a RuleSet through rows of choice buttons and keeps it as JSON text in the prefs.
 * HouseRuleChoice() and WithHouseRuleChoice() translate between a rule's value and the index of a
 * choice, and the panel works only with those indices. A press arrives in OnButtonClick() as a
 * string, yields a new RuleSet, relights the buttons in Show() and then goes to onChange_; the
 * panel itself never writes the prefs. The Row enum, the list in HouseRuleRows() and both switches
 * must agree on the order of rows and choices.
 */
#include "lobby/HouseRulesUI.h"

#include <charconv>
#include <initializer_list>
#include <optional>

#include "app/engine/Engine.h"
#include "app/engine/Tween.h"
#include "app/platform/PrefsStore.h"
#include "core/Log.h"
#include "player/GS.h"
#include "ui/Kit.h"

namespace spades {

using namespace kit;
using namespace kit::Palette;

// The panel made last, or null. The constructor sets it and the destructor clears it.
HouseRulesUI* HouseRulesUI::Inst = nullptr;

namespace {
constexpr float kPanelWidth = 960, kPanelHeight = 640, kPanelY = -24;
// The ten rows run from 190 down to 190 - 9 * 43 = -197, and the footer buttons reach up to -266 +
// 28 = -238. An eleventh row would be centred at -240 and run into them.
constexpr float kFirstRowY = 190, kRowStep = 43, kRowHeight = 38;
constexpr Vec2 kChoiceSize{112, 34};
constexpr float kChoiceGap = 8;
constexpr float kRowsRight = 440;  // the last choice's right edge
constexpr float kFooterY = -266;

// The rows, each choice by its index; "STANDARD" leaves the variant's own value.
enum Row {
    // The number is the index into HouseRuleRows() and the row in a button's action string, so a
    // new rule goes in the same place in both, before kRowCount.
    kBagLimitRow,
    kBagPenaltyRow,
    kBagPointsRow,
    kNilRow,
    kBlindNilRow,
    kBlindNilValueRow,
    kTenForTwoHundredRow,
    kBoardRow,
    kSpadesLeadRow,
    kUpperOnlyRow,
    kRowCount
};
}  // namespace

RuleSet ReadHouseRules(const PrefsStore& prefs) {
    const std::string text = prefs.GetString(PrefKey::kHouseRules, "");
    // Nothing stored is the normal first state, so it returns before the parser and logs no
    // warning.
    if (text.empty()) return {};
    std::string why;
    if (std::optional<RuleSet> rules = RuleSetFromText(text, why)) return *rules;
    Log::Warning("Stored house rules are not a rule set (" + why + "); using the standard rules");
    return {};
}

// Save() follows at once, so the change does not wait for some later save. ReadHouseRules() parses
// the same text back.
void StoreHouseRules(PrefsStore& prefs, const RuleSet& rules) {
    prefs.SetString(PrefKey::kHouseRules, RuleSetToJson(rules).dump());
    prefs.Save();
}

const std::vector<HouseRuleRow>& HouseRuleRows() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<HouseRuleRow> rows = {
        {"BAGS THAT COST A PENALTY", {"STANDARD", "5", "10"}},
        {"BAG PENALTY", {"STANDARD", "50", "100", "OFF"}},
        {"EACH BAG SCORES A POINT", {"ON", "OFF"}},
        {"NIL VALUE", {"STANDARD", "50", "100"}},
        {"BLIND NIL", {"ON", "OFF"}},
        {"BLIND NIL VALUE", {"200", "100"}},
        {"TEN FOR TWO HUNDRED", {"OFF", "ON"}},
        {"MINIMUM SIDE BID (BOARD)", {"OFF", "4"}},
        {"SPADES LED AT ANY TIME", {"OFF", "ON"}},
        {"WIN BY THE UPPER LIMIT ONLY", {"OFF", "ON"}},
    };
    return rows;
}

// Reads a rule back as the index of its label. An unset optional is choice 0, "STANDARD", and an
// unknown row gives -1, which matches no button.
int HouseRuleChoice(const RuleSet& r, int row) {
    switch (row) {
        // A limit other than 5 lights the last choice, so 10 gives index 2.
        case kBagLimitRow: return !r.bagLimit ? 0 : *r.bagLimit == 5 ? 1 : 2;
        // Zero is the stored form of "OFF": it is neither 50 nor 100 and so falls through to index
        // 3.
        case kBagPenaltyRow: return !r.bagPenalty ? 0 : *r.bagPenalty == 50 ? 1 : *r.bagPenalty == 100 ? 2 : 3;
        // Here, as for blind nil, choice 0 is "ON"; in the switches further down choice 0 is
        // "OFF". The order of the labels decides which way the test goes.
        case kBagPointsRow: return r.bagPoints ? 0 : 1;
        case kNilRow: return !r.nilValue ? 0 : *r.nilValue == 50 ? 1 : 2;
        case kBlindNilRow: return r.blindNil ? 0 : 1;
        case kBlindNilValueRow: return r.blindNilValue == 200 ? 0 : 1;
        case kTenForTwoHundredRow: return r.tenForTwoHundred ? 1 : 0;
        case kBoardRow: return r.minimumSideBid > 0 ? 1 : 0;
        case kSpadesLeadRow: return r.spadesLeadAnyTime ? 1 : 0;
        case kUpperOnlyRow: return r.upperLimitOnly ? 1 : 0;
        default: return -1;
    }
}

// Works on its own copy, so the caller's rules stay as they were. A row or choice out of range
// returns that copy unchanged, which OnButtonClick() then sees as no change.
RuleSet WithHouseRuleChoice(RuleSet r, int row, int c) {
    if (row < 0 || row >= kRowCount || c < 0 || c >= int(HouseRuleRows()[size_t(row)].choices.size())) return r;
    // Choice 0 clears the optional, leaving the variant's own value; choice c takes entry c - 1.
    // For the bag penalty, choice 2 gives 100 and choice 3 gives 0. Each list must be one shorter
    // than its row's labels, since the range check above is what keeps the index inside it.
    const auto pick = [c](std::initializer_list<int32_t> values) -> std::optional<int32_t> {
        return c == 0 ? std::nullopt : std::optional<int32_t>(*(values.begin() + (c - 1)));
    };
    switch (row) {
        case kBagLimitRow: r.bagLimit = pick({5, 10}); break;
        case kBagPenaltyRow: r.bagPenalty = pick({50, 100, 0}); break;
        case kBagPointsRow: r.bagPoints = c == 0; break;
        case kNilRow: r.nilValue = pick({50, 100}); break;
        case kBlindNilRow: r.blindNil = c == 0; break;
        case kBlindNilValueRow: r.blindNilValue = c == 0 ? 200 : 100; break;
        case kTenForTwoHundredRow: r.tenForTwoHundred = c == 1; break;
        case kBoardRow: r.minimumSideBid = c == 1 ? kHouseMinimumSideBid : 0; break;
        case kSpadesLeadRow: r.spadesLeadAnyTime = c == 1; break;
        case kUpperOnlyRow: r.upperLimitOnly = c == 1; break;
        default: break;
    }
    return r;
}

HouseRulesUI::HouseRulesUI(GS& gs, RuleSet rules, ChangeHandler onChange)
    : Popup("HouseRulesUI", gs.engine.Modals()), gs_(gs), rules_(rules), onChange_(std::move(onChange)) {
    Inst = this;
    fillParent = true;
    Build();
}

HouseRulesUI::~HouseRulesUI() {
    CancelOwnWork();
    // A newer panel may already have taken the slot, and its pointer must survive this one's end.
    if (Inst == this) Inst = nullptr;
}

HouseRulesUI& HouseRulesUI::Open(GS& gs, Node& parent, const RuleSet& rules, ChangeHandler onChange) {
    HouseRulesUI& screen = parent.Add<HouseRulesUI>(gs, rules, std::move(onChange));
    // The constructor has already run Build(), so both nodes exist by the time the entrance uses
    // them.
    GS::PopupEntrance(*screen.BlurBG, *screen.popup);
    return screen;
}

void HouseRulesUI::Build() {
    Node& bg = PopupShade(*this, "BlurBG");
    BlurBG = &bg;

    Node& panel = PopupPanel(bg, {kPanelWidth, kPanelHeight}, {0, kPanelY});
    popup = &panel;
    RibbonTitle(panel, "HOUSE RULES", {0, kPanelHeight * 0.5f - 4}, 480);
    const ActionHandler act = [this](const std::string& a) { OnButtonClick(a); };
    closeButton = &IconButton(panel, "close", "icon/close", "close",
                              {kPanelWidth * 0.5f - 30, kPanelHeight * 0.5f - 30}, 68, act);
    Label(panel, "hint", "STANDARD keeps each game's own rule (Solo: 5 bags cost 50, nil 50; the others: 10 cost 100)",
          {0, kFirstRowY + 38}, 16, kInk, {.shadow = false});

    const auto& rows = HouseRuleRows();
    // One empty list per row first, so that buttons_[r] can be filled by index in the loop.
    buttons_.assign(rows.size(), {});
    for (size_t r = 0; r < rows.size(); ++r) {
        const float y = kFirstRowY - float(r) * kRowStep;
        Image& well =
            Panel(panel, "row" + std::to_string(r), "panel/dark", {0, y}, {kPanelWidth - 60, kRowHeight}, 18, kWell);
        Label(well, "caption", rows[r].caption, {-200, 0}, 18, kCream,
              {.bold = true, .align = TextAlign::Left, .box = {400 - 20, kRowHeight}, .shadow = false});
        const size_t n = rows[r].choices.size();
        for (size_t c = 0; c < n; ++c) {
            // Choices are laid out against the right edge, counted back from the last. With three,
            // the centres are 440 - 56 - 240 = 144, then 264 and 384, so the last choices of all
            // rows line up however many there are.
            const float x = kRowsRight - kChoiceSize.x * 0.5f - float(n - 1 - c) * (kChoiceSize.x + kChoiceGap);
            // Row 2, choice 1 sends "r2:1", the form OnButtonClick() takes apart.
            const std::string action = "r" + std::to_string(r) + ":" + std::to_string(c);
            buttons_[r].push_back(&TextButton(panel, "choice" + std::to_string(r) + "_" + std::to_string(c),
                                              "button/grey", action, rows[r].choices[c], {x, y}, kChoiceSize, 15, act));
        }
    }
    resetButton =
        &TextButton(panel, "reset", "button/red", "reset", "RESET", {-120, kFooterY}, {200, 56}, kButtonFont, act);
    TextButton(panel, "done", "button/green", "close", "DONE", {120, kFooterY}, {200, 56}, kButtonFont, act);
    // Last, because it lights the buttons just made and also uses resetButton.
    Show();
}

// Brings every button in line with rules_, and is run again after each change. The blind nil value
// row is handled after the main loop, which would otherwise make its unchosen button pressable
// again.
void HouseRulesUI::Show() {
    for (size_t r = 0; r < buttons_.size(); ++r) {
        const int chosen = HouseRuleChoice(rules_, int(r));
        for (size_t c = 0; c < buttons_[r].size(); ++c) {
            Button* b = buttons_[r][c];
            const bool on = int(c) == chosen;
            b->sprite = on ? "button/gold" : "button/grey";
            b->interactable = !on;
            b->disabledTint = kWhite;  // the chosen one is not pressable but must not look disabled
        }
    }
    // The blind nil value means nothing while blind nil is off.
    for (Button* b : buttons_[kBlindNilValueRow])
        if (!rules_.blindNil) b->interactable = false;
    // With nothing changed from the standard rules there is nothing to reset.
    resetButton->interactable = !rules_.IsStandard();
}

Button* HouseRulesUI::ChoiceButton(int row, int choice) const {
    if (row < 0 || size_t(row) >= buttons_.size() || choice < 0 || size_t(choice) >= buttons_[size_t(row)].size())
        return nullptr;
    return buttons_[size_t(row)][size_t(choice)];
}

void HouseRulesUI::OnButtonClick(const std::string& action) {
    if (closing_) return;
    if (action == "close") {
        gs_.PlaySFX(SoundClip::kClick);
        // Set before the exit begins, so presses and the back action arriving after it are
        // ignored.
        closing_ = true;
        GS::PopupExit(*BlurBG, *popup, *this);
        return;
    }
    RuleSet next = rules_;
    // Must be tested before the row form: "reset" also starts with 'r' and is longer than four
    // characters.
    if (action == "reset") {
        next = RuleSet{};
    } else if (action.size() >= 4 && action[0] == 'r') {
        const size_t colon = action.find(':');
        int row = -1, choice = -1;
        if (colon == std::string::npos) return;
        const char* b = action.data();
        // The row is read between the 'r' and the colon, the choice after it. Text without a
        // number in either place, such as "r:12", is dropped here.
        if (std::from_chars(b + 1, b + colon, row).ec != std::errc() ||
            std::from_chars(b + colon + 1, b + action.size(), choice).ec != std::errc())
            return;
        if (row < 0 || row >= kRowCount) return;
        next = WithHouseRuleChoice(rules_, row, choice);
    } else {
        return;
    }
    gs_.PlaySFX(SoundClip::kClick);
    // An unchanged rule set stops here, so the owner hears only of real changes.
    if (next == rules_) return;
    rules_ = next;
    Show();
    // The panel already shows the new rules when the owner is called. The handler may be empty,
    // hence the check.
    if (onChange_) onChange_(rules_);
}

bool HouseRulesUI::OnBack() {
    if (!closing_) OnButtonClick("close");
    return true;
}

}  // namespace spades
