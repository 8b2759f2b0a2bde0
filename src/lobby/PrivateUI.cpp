/*
 * Runs the screen where a private table is set up: the boot on a slider, two point limits on
 * steppers, the kind of robots, the house rules, and a button per variant that starts the game.
 * The stakes are kept as indexes into Config's value tables, and the texts are redrawn from those
 * indexes after a change. The constructor reads the remembered choices and builds the nodes;
 * Start, called by Open, then fills them from the profile and settings. Starting a table and
 * closing both set closing_, so one shuts out the other.
 */
#include "lobby/PrivateUI.h"

#include <algorithm>

#include "app/engine/Engine.h"
#include "app/engine/Slider.h"
#include "app/engine/Tween.h"
#include "app/platform/PrefsStore.h"
#include "core/Config.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "lobby/HouseRulesUI.h"
#include "player/GS.h"
#include "player/SettingUI.h"
#include "table/screens/TableSetup.h"
#include "ui/Kit.h"

namespace spades {

using namespace kit;
using namespace kit::Palette;

PrivateUI* PrivateUI::Inst = nullptr;

namespace {
constexpr float kPanelWidth = 940, kPanelHeight = 590, kPanelY = -20;
constexpr float kBootY = 162, kSliderY = 92, kSliderWidth = 640;
constexpr float kLimitsY = -58, kStepperX = 220;
constexpr double kSamePulse = 0.3;
constexpr float kSamePulseScale = 1.2f;
constexpr float kVariantsY = -200;
constexpr Vec2 kVariantSize{138, 72};
constexpr Vec2 kHouseButtonAt{318, kVariantsY + 60}, kHouseButtonSize{210, 38};
constexpr float kHouseTextY = kVariantsY - 60;
// The boot, lower and upper limit indexes all run from 0 to this, and are clamped to it before
// they are used on Config's tables.
constexpr int kLastIndex = Config::kTableCount - 1;
}  // namespace

// Sets up state and nodes only. The texts, the slider's range and the entrance wait for Start, so
// a screen made without Open stays unfilled.
PrivateUI::PrivateUI(GS& gs) : Popup("PrivateUI", gs.engine.Modals()), gs_(gs), prefs_(gs.prefs) {
    Inst = this;
    fillParent = true;
    // Creation: the remembered limits.
    minIndex = ReadIndex(prefs_, PrefKey::kMinIndex);
    maxIndex = ReadIndex(prefs_, PrefKey::kMaxIndex);
    houseRules = ReadHouseRules(prefs_);
    Build();
}

PrivateUI::~PrivateUI() {
    CancelOwnWork();
    // Catches limits changed after the last save, and an end that came through neither the close
    // button nor a variant. prefs_ is a reference, so the store must outlive the screen.
    SaveLimits();
    if (Inst == this) Inst = nullptr;
}

PrivateUI& PrivateUI::Open(GS& gs, Node& parent) {
    PrivateUI& screen = parent.Add<PrivateUI>(gs);
    screen.Start();
    return screen;
}

// A missing key counts as 0. A stored value outside the range is logged and pulled to the nearest
// end, for example -3 to 0; the corrected index reaches the store at the next SaveLimits.
int PrivateUI::ReadIndex(const PrefsStore& prefs, const char* key) {
    const int32_t stored = prefs.GetInt(key, 0);
    const int32_t index = std::clamp(stored, 0, kLastIndex);
    if (index != stored)
        Log::Warning(std::string("Stored ") + key + " " + std::to_string(stored) + " is out of range; using " +
                     std::to_string(index));
    return index;
}

// The index of the last boot the balance covers. If the boots were 100, 200 and 500, a balance of
// 300 would give 1. A balance below all of them also gives 0, so the result alone does not prove
// that a table is affordable.
int PrivateUI::SliderMaxFor(int64_t balance) {
    int last = 0;
    for (int i = 0; i < Config::kTableCount; ++i)
        if (balance >= Config::_BetValues[size_t(i)]) last = i;
    return last;
}

// The first boot that is at least the given one: with boots of 100, 200 and 500, 150 would give 1.
// A boot above them all gives the last index.
int PrivateUI::SliderStartFor(int64_t boot) {
    for (int i = 0; i < Config::kTableCount; ++i)
        if (Config::_BetValues[size_t(i)] >= boot) return i;
    return kLastIndex;
}

void PrivateUI::Build() {
    Node& bg = PopupShade(*this, "BlurBG");
    BlurBG = &bg;

    Node& panel = PopupPanel(bg, {kPanelWidth, kPanelHeight}, {0, kPanelY});
    popup = &panel;
    RibbonTitle(panel, "PRIVATE TABLE", {0, kPanelHeight * 0.5f - 4}, 480);
    closeButton =
        &IconButton(panel, "close", "icon/close", "close", {kPanelWidth * 0.5f - 30, kPanelHeight * 0.5f - 30}, 68,
                    [this](const std::string& a) { OnPrivateUIBtnClick(a); });

    // Boot: the amount and the slider under it.
    Image& well = Panel(panel, "bootWell", "panel/dark", {0, (kBootY + kSliderY) * 0.5f - 12}, {kPanelWidth - 80, 186},
                        30, kWell);
    Label(well, "caption", "BOOT AMOUNT", {-300, 62}, 20, kMuted, {.bold = true, .shadow = false});
    Label(well, "robotsCaption", "ROBOTS", {322, 62}, 20, kMuted, {.bold = true, .shadow = false});
    const ActionHandler robotsAct = [this](const std::string& a) { OnRobotsBtnClick(a); };
    robotChoice[0] = &TextButton(panel, "standard", "button/grey", "standard", "STANDARD", {268, kBootY - 10},
                                 {104, 38}, 14, robotsAct);
    robotChoice[1] =
        &TextButton(panel, "expert", "button/grey", "expert", "EXPERT", {376, kBootY - 10}, {104, 38}, 14, robotsAct);
    Image& pill = Panel(panel, "bootPill", "panel/pill", {0, kBootY}, {280, 60}, kPillSlice);
    Picture(pill, "coin", "coin", {-118, 0}, {56, 56});
    betValueTxt = &Label(pill, "betValueTxt", "", {16, 1}, 32, kGold, {.bold = true, .shadow = false});
    Outlined(*betValueTxt, kChipOutline, 2);

    Slider& slider = panel.Add<Slider>("betSlider");
    slider.size = {kSliderWidth, 26};
    slider.position = {0, kSliderY};
    // The slider's value is an index into _BetValues, not an amount, so it moves in whole steps.
    slider.wholeNumbers = true;
    slider.Background().sprite = "bar/back";
    slider.Background().sliced = true;
    slider.Background().sliceBorder = kBarSlice;
    slider.Background().color = kWhite;
    slider.Fill().sprite = "bar/fill";
    slider.Fill().sliced = true;
    slider.Fill().sliceBorder = kBarSlice;
    slider.Fill().color = kWhite;
    slider.Handle().sprite = "coin";
    slider.Handle().size = {52, 52};
    slider.Handle().SetActive(true);
    slider.onValueChanged = [this](float) { OnSliderValueChange(); };
    betSlider = &slider;
    for (int i = 0; i < Config::kTableCount; ++i) {
        ticks_[size_t(i)] = &Label(panel, "tick" + std::to_string(i), GS::FormatNumber(Config::_BetValues[size_t(i)]),
                                   {0, kSliderY - 38}, 17, kCream, {.bold = true, .shadow = false});
        // Hidden until Start knows the balance, shows the affordable ticks and spreads them along
        // the slider.
        ticks_[size_t(i)]->SetActive(false);
    }

    BuildStepper(panel, true, -kStepperX);
    BuildStepper(panel, false, kStepperX);

    Label(panel, "variantsCaption", "CHOOSE A GAME TO START", {0, kVariantsY + 62}, 20, kInk,
          {.bold = true, .shadow = false});
    houseRulesButton = &TextButton(panel, "houseRules", "button/blue", "houseRules", "HOUSE RULES", kHouseButtonAt,
                                   kHouseButtonSize, 18, [this](const std::string&) { OnHouseRulesBtnClick(); });
    houseRulesText = &Label(panel, "houseRulesText", "", {0, kHouseTextY}, 17, kInk,
                            {.box = {kPanelWidth - 80, 24}, .shadow = false, .shrinkToFit = true});
    // The variant's number is at once its action, tint, slot in variantButtons and place in the
    // row. With a step of 146, id 0 stands at -365 and id 5 at 365, so the six are centred.
    for (Varient v : kAllVariants) {
        const int id = int(v);
        const float x = (float(id) - 2.5f) * (kVariantSize.x + 8);
        Button& b =
            TextButton(panel, "play" + std::string(VariantName(v)), "button/grey", std::to_string(id), VariantLabel(v),
                       {x, kVariantsY}, kVariantSize, 21, [this, id](const std::string&) { OnPlayOptionsClick(id); });
        b.color = kVariantTints[id];
        if (Text* label = b.FindAs<Text>("label")) Outlined(*label, kButtonOutline, 2);
        variantButtons[size_t(id)] = &b;
    }
}

// Builds one limit's well, value and two buttons. The actions are the side plus "minus" or "plus",
// such as "minplus", and the two click handlers compare against exactly these strings.
void PrivateUI::BuildStepper(Node& panel, bool lower, float x) {
    const std::string side = lower ? "min" : "max";
    Image& well = Panel(panel, side + "Well", "panel/dark", {x, kLimitsY}, {400, 120}, 30, kWell);
    Label(well, "caption", lower ? "LOWER POINT LIMIT" : "UPPER POINT LIMIT", {0, 36}, 20, kMuted,
          {.bold = true, .shadow = false});
    Text& value = Label(well, side + "Point", "", {0, -14}, 36, lower ? kLoss : kGain, {.bold = true, .shadow = false});
    (lower ? minPoint : maxPoint) = &value;
    const ActionHandler act = [this, lower](const std::string& a) {
        if (lower)
            OnMinPointBtnClick(a);
        else
            OnMaxPointBtnClick(a);
    };
    Button& minus = IconButton(well, side + "minus", "", side + "minus", {-140, -14}, 64, act);
    Label(minus, "glyph", "\u2212", {0, 3}, 40, kWhite, {.bold = true});
    Button& plus = IconButton(well, side + "plus", "icon/plus", side + "plus", {140, -14}, 64, act);
    // The order is lower minus, lower plus, upper minus, upper plus. ShowLimits and the click
    // handlers pick the buttons by these numbers.
    limitButtons[lower ? 0 : 2] = &minus;
    limitButtons[lower ? 1 : 3] = &plus;
}

void PrivateUI::Start() {
    GS::PopupEntrance(*BlurBG, *popup);
    ShowLimits();
    ShowHouseRules();
    robots = gs_.RobotsSetting();
    ShowRobotChoice(robotChoice, robots);
    // The slider ends at the last affordable boot, so dearer tables cannot be chosen.
    const int top = SliderMaxFor(gs_.myProfile.myInfo.chip);
    betSlider->SetRange(0, float(top));
    for (int i = 0; i < Config::kTableCount; ++i) {
        Text* tick = ticks_[size_t(i)];
        tick->SetActive(i <= top);
        // With top = 4, tick 1 gets t = 0.25 and x = -160 on the 640 wide slider. When only the
        // first table is open, top is 0 and the test avoids dividing by it.
        const float t = top > 0 ? float(i) / float(top) : 0.0f;
        tick->position.x = (t - 0.5f) * kSliderWidth;
    }
    betSlider->SetValueWithoutNotify(-1);  // so the value below reports even when it is 0
    betSlider->SetValue(float(SliderStartFor(gs_._tableInfo.boot_amount)));
    // Called directly as well, so that betIndex and the amount agree with the slider even if
    // SetValue reported no change.
    OnSliderValueChange();
}

void PrivateUI::OnSliderValueChange() {
    betIndex = std::clamp(int(betSlider->Value()), 0, kLastIndex);
    ShowBoot();
}

void PrivateUI::ShowBoot() { betValueTxt->text = GS::FormatNumber(Config::_BetValues[size_t(betIndex)]); }

void PrivateUI::ShowLimits() {
    minPoint->text = std::to_string(Config::_MinValues[size_t(minIndex)]);
    maxPoint->text = std::to_string(Config::_MaxValues[size_t(maxIndex)]);
    // A button that would step past either end of its table is switched off.
    limitButtons[0]->interactable = minIndex > 0;
    limitButtons[1]->interactable = minIndex < kLastIndex;
    limitButtons[2]->interactable = maxIndex > 0;
    limitButtons[3]->interactable = maxIndex < kLastIndex;
}

void PrivateUI::OnMinPointBtnClick(const std::string& str) {
    if (str != "minminus" && str != "minplus") return;
    gs_.PlaySFX(SoundClip::kClick);
    const std::string before = minPoint->text;
    const int was = minIndex;
    if (str == "minminus" && minIndex > 0) --minIndex;
    if (str == "minplus" && minIndex < kLastIndex) ++minIndex;
    ShowLimits();
    // Pulses only when the index moved and the text did not. A press at the end of the table moves
    // nothing and gets no pulse.
    if (minIndex != was && minPoint->text == before) PulseSameValue(*limitButtons[str == "minplus" ? 1 : 0], *minPoint);
}

void PrivateUI::OnMaxPointBtnClick(const std::string& str) {
    if (str != "maxminus" && str != "maxplus") return;
    gs_.PlaySFX(SoundClip::kClick);
    const std::string before = maxPoint->text;
    const int was = maxIndex;
    if (str == "maxminus" && maxIndex > 0) --maxIndex;
    if (str == "maxplus" && maxIndex < kLastIndex) ++maxIndex;
    ShowLimits();
    // Same rule as for the lower limit, with buttons 3 (plus) and 2 (minus).
    if (maxIndex != was && maxPoint->text == before) PulseSameValue(*limitButtons[str == "maxplus" ? 3 : 2], *maxPoint);
}

// Neighbouring steps can hold the same limit: the press moved the index, and the button and
// the value say so with a pulse, so it never looks lost.
void PrivateUI::PulseSameValue(Button& button, Text& value) {
    // Both jump to 1.2 times their size and settle back to 1 within 0.3 s.
    Tween::Scale(button, 1.0f, kSamePulse).From(kSamePulseScale).Ease(Ease::OutBack).Key("same");
    Tween::Scale(value, 1.0f, kSamePulse).From(kSamePulseScale).Ease(Ease::OutBack).Key("same");
}

void PrivateUI::OnPlayOptionsClick(int v) {
    // A number that is no variant is ignored before any state changes.
    const std::optional<Varient> variant = VariantFromInt(v);
    if (!variant || closing_) return;
    // One press starts one table: the screen stays up until the table scene replaces it.
    if (gs_.touchEnable) return;
    gs_.TouchDisable();
    gs_.PlaySFX(SoundClip::kClick);
    // From here the close button, the back key, the robot choice and the house rules do nothing,
    // so the choices logged below are the ones the table gets.
    closing_ = true;
    // The variant travels in _tableInfo, not as an argument of LoadGameWithTableInfo, so it must
    // be set before that call.
    gs_._tableInfo._varient = *variant;
    SaveLimits();
    Log::Message("Private table: " + VariantLabel(*variant) + ", boot " +
                 GS::FormatNumber(Config::_BetValues[size_t(betIndex)]) + ", points " +
                 std::to_string(Config::_MinValues[size_t(minIndex)]) + " / " +
                 std::to_string(Config::_MaxValues[size_t(maxIndex)]) + ", " + std::string(RobotKindName(robots)) +
                 " robots");
    if (!houseRules.IsStandard())
        Log::Message("Private table: " + RulesInForceText(houseRules, *variant) + " " +
                     RuleSetToJson(houseRules).dump());
    // The stakes are passed as table indexes, not as amounts.
    LoadGameWithTableInfo(gs_, betIndex, minIndex, maxIndex, robots, houseRules);
}

void PrivateUI::OnPrivateUIBtnClick(const std::string& str) {
    // OnBack sends the same "close", so the button and the back key share this path and its guard
    // against a second exit.
    if (str != "close" || closing_) return;
    gs_.PlaySFX(SoundClip::kClick);
    closing_ = true;
    SaveLimits();
    GS::PopupExit(*BlurBG, *popup, *this);
}

void PrivateUI::OnRobotsBtnClick(const std::string& str) {
    if ((str != "standard" && str != "expert") || closing_) return;
    gs_.PlaySFX(SoundClip::kClick);
    // Kept for the table started from this screen; this handler does not write it back to the
    // setting Start read.
    robots = str == "expert" ? RobotKind::Expert : RobotKind::Standard;
    ShowRobotChoice(robotChoice, robots);
}

void PrivateUI::OnHouseRulesBtnClick() {
    // Looks for an open editor first, so a second press does not put another on top.
    if (closing_ || gs_.engine.Modals().Find<HouseRulesUI>()) return;
    gs_.PlaySFX(SoundClip::kClick);
    // The callback keeps a pointer to this screen, which is also the editor's parent. Rules that
    // come back through it are remembered for later screens.
    HouseRulesUI::Open(gs_, *this, houseRules, [this](const RuleSet& rules) { SetHouseRules(rules, true); });
}

// Takes its own copy of the rules. Without remember they last as long as this screen, since the
// next one reads the stored rules again in its constructor.
void PrivateUI::SetHouseRules(const RuleSet& rules, bool remember) {
    houseRules = rules;
    if (remember) StoreHouseRules(prefs_, houseRules);
    ShowHouseRules();
}

void PrivateUI::ShowHouseRules() {
    // Named as Classic plays them; each table shows them as its own variant does.
    houseRulesText->text = houseRules.IsStandard() ? "Standard rules" : RulesInForceText(houseRules, Varient::Classic);
    // Bold marks rules that differ from the standard.
    houseRulesText->bold = !houseRules.IsStandard();
}

// Stores the two limits only. The boot is not among them: Start takes it from
// _tableInfo.boot_amount.
void PrivateUI::SaveLimits() {
    prefs_.SetInt(PrefKey::kMinIndex, minIndex);
    prefs_.SetInt(PrefKey::kMaxIndex, maxIndex);
    prefs_.Save();
}

// Needs Start to have run, because the slider's range carries the balance's limit. The boot goes
// through the slider and is read back, so an index the balance does not cover shows up as a
// difference and is logged. The limits do not depend on the balance and are just clamped.
void PrivateUI::Choose(int bet, int min, int max) {
    betSlider->SetValue(float(bet));
    OnSliderValueChange();
    if (betIndex != bet)
        Log::Warning("Private table: boot index " + std::to_string(bet) + " is not open to this balance; using " +
                     std::to_string(betIndex));
    minIndex = std::clamp(min, 0, kLastIndex);
    maxIndex = std::clamp(max, 0, kLastIndex);
    ShowLimits();
}

// The scale alone is not enough: it can reach 1 while the popup is still being animated, so a
// running tween also counts as not ready.
bool PrivateUI::Ready() const { return !closing_ && popup->scale.x >= 1 && !Tween::IsTweening(*popup); }

// Returns true during the exit as well, when the key has nothing left to do.
bool PrivateUI::OnBack() {
    if (!closing_) OnPrivateUIBtnClick("close");
    return true;
}

}  // namespace spades
