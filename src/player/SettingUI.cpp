/*
 * Builds the settings popup and carries out its buttons. The constructor creates all nodes, then
 * Start plays the entrance and fills in the current values, so it must follow Build. Presses reach
 * OnSettingBtnClick as action names; a setting is changed first and ShowSwitches then redraws the
 * controls from what is stored, so the controls hold no state of their own. Sound and vibration
 * live in GS, while the other choices go through Keep to the platform settings. Once closing_ is
 * set, further presses are ignored.
 */
#include "player/SettingUI.h"

#include "app/engine/Engine.h"
#include "app/engine/Tween.h"
#include "app/platform/Folders.h"
#include "app/platform/OpenAddress.h"
#include "app/platform/Settings.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "player/GS.h"
#include "player/WebViewUI.h"
#include "ui/Kit.h"

namespace spades {

using namespace kit;
using namespace kit::Palette;

SettingUI* SettingUI::Inst = nullptr;

namespace {
// Two columns: the player's own switches on the left, the table's look on the right.
constexpr float kPanelWidth = 1140, kPanelHeight = 600;
// With centres at -282 and 282 and a width of 530, the columns span -547 to -17 and 17 to 547,
// inside the panel's half width of 570.
constexpr float kColumnX = 282, kRowWidth = 530, kRowHeight = 66;
// The four rows sit at 180, 102, 24 and -54. The last one's lower edge is at -87, which leaves 26
// above the buttons, whose top is at -113.
constexpr float kRow0Y = 180, kRowGap = 78;
constexpr float kButtonsY = -146, kHintY = -208;
// Both are measured from the row's centre: the icon is at -231, and a 150-wide switch at 170 spans
// 95 to 245, within the row's edge at 265.
constexpr float kRowLeft = -kRowWidth * 0.5f + 34, kControlX = 170;
constexpr Vec2 kSwitchSize{150, 58};
constexpr Vec2 kChoiceSize{122, 50};
// The pair spans 13 to 135 and 139 to 261 from the row's centre, so a wider kChoiceSize would make
// the two touch.
constexpr float kChoiceLeftX = 74, kChoiceRightX = 200;
constexpr Vec2 kPreviewCard{42, 59};

constexpr const char* kPreviewCards[4] = {"K-14", "L-13", "S-12", "F-11"};
std::string PreviewSprite(const char* card) { return CardSprite(card); }

float RowY(int i) { return kRow0Y - kRowGap * float(i); }

// A switch: the pill sends `action`; its child "on" is the lit half, shown while on.
Node& Switch(Node& parent, const std::string& name, const std::string& action, Vec2 at, const ActionHandler& act) {
    Button& b = parent.Add<Button>(name, "button/grey", action);
    b.sliced = true;
    // Half the height as the border gives the pill its fully round ends.
    b.sliceBorder = kSwitchSize.y * 0.5f;
    b.size = kSwitchSize;
    b.position = at;
    b.color = kSwitchOff;
    b.onAction = act;
    Outlined(Label(b, "offLabel", "OFF", {22, 1}, 22, kWhite, {.bold = true, .shadow = false}), kButtonOutline, 2);
    Picture(b, "offKnob", "button/round", {-kSwitchSize.x * 0.5f + 30, 0}, {48, 48});
    // As large as the button and drawn over it, so it hides the OFF label and knob; the knob is at
    // -45 when off and 45 when on.
    Image& on = Panel(b, "on", "button/green", {}, kSwitchSize, kSwitchSize.y * 0.5f);
    Outlined(Label(on, "onLabel", "ON", {-22, 1}, 22, kWhite, {.bold = true, .shadow = false}), kButtonOutline, 2);
    Picture(on, "knob", "button/round", {kSwitchSize.x * 0.5f - 30, 0}, {48, 48});
    // The lit half is returned, not the button: hiding it with SetActive(false) leaves the button
    // itself visible and pressable.
    return on;
}

// One row's band, icon and label; its control is added by the caller at ControlAt().
Image& Row(Node& panel, const char* name, const char* icon, const char* label, Vec2 at) {
    Image& r = Panel(panel, name, "panel/dark", at, {kRowWidth, kRowHeight}, 30, kRowBand);
    Picture(r, "icon", icon, {kRowLeft, 0}, {42, 42});
    // The box is placed by its centre, hence half its width of 230 is added: it starts at -191, 40
    // to the right of the icon's centre.
    Label(r, "label", label, {kRowLeft + 40 + 115, 1}, 26, kCream,
          {.bold = true, .align = TextAlign::Left, .box = {230, 36}, .shadow = false, .shrinkToFit = true});
    return r;
}

// Marks the chosen one of a pair of choice buttons.
void ShowChoice(const std::array<Button*, 2>& choice, bool second) {
    for (size_t i = 0; i < choice.size(); ++i) {
        Button* b = choice[i];
        // True for the first button when second is false, and for the second when it is true, so
        // exactly one of the two is marked.
        const bool on = (i == 1) == second;
        b->sprite = on ? "button/gold" : "button/grey";
        b->interactable = !on;
        b->disabledTint = kWhite;  // the chosen one is not pressable but must not look disabled
    }
}
}  // namespace

SettingUI::SettingUI(GS& gs) : Popup("SettingUI", gs.engine.Modals()), gs_(gs) {
    Inst = this;
    fillParent = true;
    Build();
}

SettingUI::~SettingUI() {
    CancelOwnWork();
    // A newer screen may already have taken Inst; only the one it still points to may clear it.
    if (Inst == this) Inst = nullptr;
}

SettingUI& SettingUI::Open(GS& gs, Node& parent) {
    // The parent holds the screen, so the reference returned is good only until Destroy.
    SettingUI& screen = parent.Add<SettingUI>(gs);
    screen.Start();
    return screen;
}

void SettingUI::Build() {
    Node& bg = PopupShade(*this, "_blurBG");
    _blurBG = &bg;

    Node& panel = PopupPanel(bg, {kPanelWidth, kPanelHeight});
    popup = &panel;
    RibbonTitle(panel, "SETTINGS", {0, kPanelHeight * 0.5f - 4}, 440);
    const ActionHandler act = [this](const std::string& a) { OnSettingBtnClick(a); };
    closeButton = &IconButton(panel, "close", "icon/close", "close",
                              {kPanelWidth * 0.5f - 30, kPanelHeight * 0.5f - 30}, 68, act);

    const auto left = [](int i) { return Vec2{-kColumnX, RowY(i)}; };
    const auto right = [](int i) { return Vec2{kColumnX, RowY(i)}; };
    // Controls are children of the panel, not of their row, so the row's own place must be added:
    // the first robot button is at -282 + 74 = -208.
    const auto control = [](Vec2 row, float dx) { return Vec2{row.x + dx, row.y}; };
    const auto choicePair = [&](Vec2 row, const char* a, const char* aLabel, const char* b, const char* bLabel) {
        // Each button's name is also its action, so these strings must match the ones tested in
        // OnSettingBtnClick.
        return std::array<Button*, 2>{
            &TextButton(panel, a, "button/grey", a, aLabel, control(row, kChoiceLeftX), kChoiceSize, 17, act),
            &TextButton(panel, b, "button/grey", b, bLabel, control(row, kChoiceRightX), kChoiceSize, 17, act)};
    };

    Row(panel, "soundRow", "icon/sound", "Sound", left(0));
    SoundOnOff = &Switch(panel, "sound", "sound", control(left(0), kControlX), act);
    Row(panel, "vibrateRow", "icon/vibrate", "Vibration", left(1));
    VibrateOnOff = &Switch(panel, "vibrate", "vibrate", control(left(1), kControlX), act);
    Row(panel, "robotsRow", "icon/game", "Robots", left(2));
    // The order matters: ShowRobotChoice takes the second button for expert, as ShowSwitches takes
    // deckChoice's second for the four-colour deck.
    robotChoice = choicePair(left(2), "standard", "STANDARD", "expert", "EXPERT");
    Row(panel, "speedRow", "icon/timer", "Animation speed", left(3));
    speedButton = &TextButton(panel, "speed", "button/blue", "speed", SpeedLabel(SpeedSetting()),
                              control(left(3), kControlX), kSwitchSize, 22, act);

    Row(panel, "deckRow", "suit/L", "Deck", right(0));
    deckChoice = choicePair(right(0), "standardDeck", "STANDARD", "fourColour", "4-COLOUR");
    Row(panel, "indexRow", "icon/info", "Large index", right(1));
    LargeIndexOnOff = &Switch(panel, "largeIndex", "largeIndex", control(right(1), kControlX), act);
    Row(panel, "bagsRow", "icon/score", "Bags on table", right(2));
    ShowBagsOnOff = &Switch(panel, "showBags", "showBags", control(right(2), kControlX), act);
    // The four suits' aces as the chosen deck shows them.
    Image& preview = Panel(panel, "previewRow", "panel/dark", right(3), {kRowWidth, kRowHeight}, 30, kRowBand);
    Label(preview, "label", "Preview", {kRowLeft - 8 + 115, 1}, 22, kMuted,
          {.align = TextAlign::Left, .box = {230, 30}, .shadow = false});
    // Cards 42 wide at a step of 58 stand at 20, 78, 136 and 194, with gaps of 16.
    for (int i = 0; i < 4; ++i)
        previewCards[size_t(i)] = &Picture(preview, "card" + std::to_string(i), PreviewSprite(kPreviewCards[i]),
                                           {20 + 58 * float(i), 0}, kPreviewCard);

    constexpr Vec2 kButton{250, 66};
    // Four buttons of 250 at a step of 270 leave gaps of 20 and reach 530 on either side.
    TextButton(panel, "feedback", "button/blue", "feedback", "FEEDBACK", {-405, kButtonsY}, kButton, 24, act);
    TextButton(panel, "rate", "button/green", "rate", "RATE US", {-135, kButtonsY}, kButton, 24, act);
    TextButton(panel, "privacy", "button/grey", "privacy", "PRIVACY POLICY", {135, kButtonsY}, kButton, 22, act);
    TextButton(panel, "rules", "button/gold", "rules", "GAME RULES", {405, kButtonsY}, kButton, 24, act);

    versionNumber = &Label(panel, "versionNumber", "Version " + gs_.VersionText(), {0, -kPanelHeight * 0.5f + 40}, 22,
                           kInk, {.bold = true, .shadow = false});
    Label(panel, "vibrateHint", "On a computer, vibration shakes your seat at the table and rumbles a game controller.",
          {0, kHintY}, 18, WithAlpha(kInk, 0.75f), {.shadow = false, .shrinkToFit = true})
        .size = {kPanelWidth - 80, 26};
}

void SettingUI::Start() {
    // Both start values are set before the tweens, so the screen cannot show at full size before
    // they first run. The panel is a child of the shade and fades with it.
    _blurBG->opacity = 0;
    popup->SetScale(0);
    Tween::Fade(*_blurBG, 1, SettingTiming::kFadeIn).From(0.0f).Ease(Ease::OutExpo);
    Tween::Scale(*popup, 1.0f, SettingTiming::kGrow).From(0.0f).Ease(Ease::OutBack);
    ShowSwitches();
}

// Only reads and shows, so it can be called after each change; a new value must be stored before
// the call or the old one is drawn again.
void SettingUI::ShowSwitches() {
    SoundOnOff->SetActive(gs_.isSoundOn);
    VibrateOnOff->SetActive(gs_.isVibrateOn);
    ShowRobotChoice(robotChoice, gs_.RobotsSetting());
    if (Text* label = speedButton ? speedButton->FindAs<Text>("label") : nullptr)
        label->text = SpeedLabel(SpeedSetting());
    // Without a settings store the defaults are shown: the standard deck, with large index and
    // bags off.
    const Settings* settings = gs_.platform.settings;
    ShowChoice(deckChoice, settings && settings->GetString(SettingKey::kDeckStyle, "standard") == "fourColour");
    LargeIndexOnOff->SetActive(settings && settings->GetBool(SettingKey::kLargeIndex, false));
    ShowBagsOnOff->SetActive(settings && settings->GetBool(SettingKey::kShowBags, false));
    // The sprite names are asked for anew each time, so a deck change must be applied before this
    // runs for the preview to follow it.
    for (size_t i = 0; i < previewCards.size(); ++i) previewCards[i]->sprite = PreviewSprite(kPreviewCards[i]);
}

void SettingUI::Keep(const char* key, nlohmann::json value) {
    // With no settings store the choice is dropped and the controls go on showing the defaults.
    if (!gs_.platform.settings) return;
    // Kept in the player's own settings file, so the next run starts with it.
    if (gs_.platform.folders)
        gs_.platform.settings->SetAndKeep(gs_.platform.folders->DataFile("settings.json"), key, std::move(value));
    else
        gs_.platform.settings->Set(key, std::move(value));
}

void SettingUI::ComfortChanged() {
    // The callback is optional; when set, it is told after the value is stored.
    if (gs_.onTableComfortsChanged) gs_.onTableComfortsChanged();
    ShowSwitches();
}

std::string SettingUI::SpeedSetting() const {
    const std::string name =
        gs_.platform.settings ? gs_.platform.settings->GetString(SettingKey::kAnimationSpeed, "normal") : "normal";
    // Any unknown name counts as normal, so the button then shows NORMAL and the next press goes
    // to fast.
    return name == "fast" || name == "fastest" ? name : "normal";
}

std::string SettingUI::SpeedLabel(const std::string& name) {
    if (name == "fast") return "FAST";
    if (name == "fastest") return "FASTEST";
    return "NORMAL";
}

void SettingUI::OnSettingBtnClick(const std::string& str) {
    // The buttons are still there while the closing fade runs; without this a second press could
    // start another close or open a screen over it.
    if (closing_) return;
    gs_.PlaySFX(SoundClip::kClick);
    if (str == "sound") {
        // Stored by the next save (going to the background or quitting), like every switch.
        gs_.isSoundOn = !gs_.isSoundOn;
        ShowSwitches();
    } else if (str == "vibrate") {
        gs_.isVibrateOn = !gs_.isVibrateOn;
        ShowSwitches();
    } else if (str == "speed") {
        // Normal, Fast, Fastest and round again; kept in the user's settings at once.
        const std::string now = SpeedSetting();
        // One step round the ring: normal gives fast, fast gives fastest, and fastest gives
        // normal.
        const std::string next = now == "normal" ? "fast" : now == "fast" ? "fastest" : "normal";
        Keep(SettingKey::kAnimationSpeed, next);
        ComfortChanged();
    } else if (str == "standardDeck" || str == "fourColour") {
        Keep(SettingKey::kDeckStyle, str == "fourColour" ? "fourColour" : "standard");
        // Every card face on screen, the table's and the lobby's, takes the new look now.
        ApplyDeckLook(gs_.platform.settings, gs_.engine.Root());
        ComfortChanged();
    } else if (str == "largeIndex" || str == "showBags") {
        const char* key = str == "largeIndex" ? SettingKey::kLargeIndex : SettingKey::kShowBags;
        // Stores the opposite of the present value; an absent one counts as off, so the first
        // press turns it on.
        Keep(key, !(gs_.platform.settings && gs_.platform.settings->GetBool(key, false)));
        // Only the large index alters the card faces, so the bags switch needs no new deck look.
        if (str == "largeIndex") ApplyDeckLook(gs_.platform.settings, gs_.engine.Root());
        ComfortChanged();
    } else if (str == "standard" || str == "expert") {
        ChooseRobots(str == "expert" ? RobotKind::Expert : RobotKind::Standard);
    } else if (str == "feedback") {
        SendEmail();
    } else if (str == "privacy" || str == "rules" || str == "rate") {
        // The next screen takes this one's place over the lobby or the table.
        Node* over = Parent();
        // With no parent there is nothing to open the next screen on, so this one stays.
        if (!over) return;
        // Each opener runs before this screen goes. When rating has no handler the return leaves
        // the settings open, instead of closing them with nothing in their place.
        if (str == "rules")
            WebViewUI::OpenRules(gs_, *over);
        else if (str == "privacy")
            WebViewUI::OpenPrivacy(gs_, *over);
        else if (gs_.openRateUs)
            gs_.openRateUs(*over);
        else
            return;
        closing_ = true;
        // Goes at once, without the fade and shrink that Close plays.
        Destroy();
    } else if (str == "close") {
        Close();
    }
}

void ShowRobotChoice(const std::array<Button*, 2>& choice, RobotKind kind) {
    ShowChoice(choice, kind == RobotKind::Expert);
}

void SettingUI::ChooseRobots(RobotKind kind) {
    // Stored by name, and before ShowSwitches, which reads the choice back through RobotsSetting.
    // The table's comfort callback is not called for this one.
    Keep(SettingKey::kRobots, std::string(RobotKindName(kind)));
    ShowSwitches();
}

void SettingUI::Close() {
    closing_ = true;
    // The end of the fade destroys the screen. The shrink has no callback of its own, so it is cut
    // short if it lasts longer than the fade.
    Tween::Fade(*_blurBG, 0, SettingTiming::kFadeOut).Ease(Ease::OutExpo).OnComplete([this] { Destroy(); });
    Tween::Scale(*popup, 0.0f, SettingTiming::kShrink).Ease(Ease::InBack);
}

std::string SettingUI::MyEscapeURL(const std::string& url) {
    std::string escaped = EscapeUrlForm(url);
    std::string out;
    // Each space grows by two characters when "+" becomes "%20", so the extra 8 covers four spaces
    // before the string has to grow.
    out.reserve(escaped.size() + 8);
    for (const char c : escaped) {
        // Form escaping writes a space as "+" and a real plus as "%2B", so each "+" left here is a
        // space: "a b" comes as "a+b" and leaves as "a%20b". In a mail link a bare "+" would be
        // shown as a plus.
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

std::string SettingUI::FeedbackLink(const std::string& supportMail) {
    // One address with a mailbox and a domain; anything that could change the link is escaped.
    const size_t at = supportMail.find('@');
    // Refuses an empty text, one with no "@", one with nothing before or after it, and one with a
    // second "@". The empty result means that there is no link.
    if (supportMail.empty() || at == 0 || at == std::string::npos || at + 1 == supportMail.size() ||
        supportMail.find('@', at + 1) != std::string::npos)
        return {};
    return "mailto:" + EscapeMailAddress(supportMail) + "?subject=" + MyEscapeURL(kFeedbackSubject) +
           "&body=" + MyEscapeURL(kFeedbackBody);
}

void SettingUI::SendEmail() {
    const std::string mail =
        gs_.platform.settings ? gs_.platform.settings->GetString(SettingKey::kSupportMail) : std::string();
    const std::string link = FeedbackLink(mail);
    // A setting that is not an address is logged with its text and the player gets a short
    // message; no program is started.
    if (link.empty()) {
        Log::Warning("Feedback: the supportMail setting \"" + mail + "\" is not one mail address");
        gs_.ShowToastMsg(kNoFeedbackAddress, ToastDuration::kShort);
        return;
    }
    // A missing opener and a failed open are told to the player in the same way.
    if (!gs_.platform.opener || !gs_.platform.opener->Open(link))
        gs_.ShowToastMsg(kNoMailProgram, ToastDuration::kShort);
}

bool SettingUI::OnBack() {
    // Goes through the same path as the close button, click sound included. The key counts as
    // handled even during the fade, so it does not reach what lies beneath.
    if (!closing_) OnSettingBtnClick("close");
    return true;
}

}  // namespace spades
