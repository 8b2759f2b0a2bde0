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
constexpr float kPanelWidth = 720, kPanelHeight = 620;
constexpr float kSoundY = 186, kVibrateY = 110, kRobotsY = 34, kButtonsY = -54, kButtonGap = 80;
constexpr float kRowLeft = -290, kSwitchX = 210;
constexpr Vec2 kSwitchSize{150, 58};
constexpr Color kSwitchOff = Rgb(120, 128, 140);
constexpr Color kRowTint{0.20f, 0.30f, 0.42f, 0.92f};

// A switch: the pill sends `action`; its child "on" is the lit half, shown while on.
Node& Switch(Node& parent, const std::string& name, const std::string& action, Vec2 at, const ActionHandler& act) {
    Button& b = parent.Add<Button>(name, "button/grey", action);
    b.sliced = true;
    b.sliceBorder = kSwitchSize.y * 0.5f;
    b.size = kSwitchSize;
    b.position = at;
    b.color = kSwitchOff;
    b.onAction = act;
    Outlined(Label(b, "offLabel", "OFF", {22, 1}, 22, kWhite, {.bold = true, .shadow = false}), kButtonOutline, 2);
    Picture(b, "offKnob", "button/round", {-kSwitchSize.x * 0.5f + 30, 0}, {48, 48});
    Image& on = Panel(b, "on", "button/green", {}, kSwitchSize, kSwitchSize.y * 0.5f);
    Outlined(Label(on, "onLabel", "ON", {-22, 1}, 22, kWhite, {.bold = true, .shadow = false}), kButtonOutline, 2);
    Picture(on, "knob", "button/round", {kSwitchSize.x * 0.5f - 30, 0}, {48, 48});
    return on;
}
}  // namespace

SettingUI::SettingUI(GS& gs) : Node("SettingUI"), gs_(gs) {
    Inst = this;
    fillParent = true;
    Build();
}

SettingUI::~SettingUI() {
    CancelOwnWork();
    if (Inst == this) Inst = nullptr;
}

SettingUI& SettingUI::Open(GS& gs, Node& parent) {
    SettingUI& screen = parent.Add<SettingUI>(gs);
    screen.Start();
    return screen;
}

void SettingUI::Build() {
    Node& bg = Add<Node>("_blurBG");
    bg.fillParent = true;
    _blurBG = &bg;
    Image& shade = Picture(bg, "shade", "solid", {}, {}, kShade);
    shade.fillParent = true;
    shade.raycastTarget = true;  // nothing behind takes a touch

    Node& panel = bg.Add<Node>("popup");
    panel.size = {kPanelWidth, kPanelHeight};
    popup = &panel;
    Image& back = Panel(panel, "panel", "panel/light", {}, panel.size);
    back.raycastTarget = true;
    Image& ribbon = Panel(panel, "ribbon", "panel/ribbon", {0, kPanelHeight * 0.5f - 4}, {440, 84}, 96);
    Outlined(Label(ribbon, "title", "SETTINGS", {0, 4}, 38, kCream, {.bold = true, .shadow = false}), kOutline, 3);
    const ActionHandler act = [this](const std::string& a) { OnSettingBtnClick(a); };
    closeButton = &IconButton(panel, "close", "icon/close", "close", {kPanelWidth * 0.5f - 30, kPanelHeight * 0.5f - 30}, 68, act);

    struct Row {
        const char* name;
        const char* icon;
        const char* label;
        float y;
    };
    for (const Row row : {Row{"soundRow", "icon/sound", "Sound", kSoundY}, Row{"vibrateRow", "icon/user", "Vibration", kVibrateY}}) {
        Image& r = Panel(panel, row.name, "panel/dark", {0, row.y}, {kPanelWidth - 100, 70}, 30, kRowTint);
        Picture(r, "icon", row.icon, {kRowLeft + 10, 0}, {44, 44});
        Label(r, "label", row.label, {kRowLeft + 50 + 120, 1}, 28, kCream,
              {.bold = true, .align = TextAlign::Left, .box = {240, 36}, .shadow = false});
    }
    {
        Image& r = Panel(panel, "robotsRow", "panel/dark", {0, kRobotsY}, {kPanelWidth - 100, 70}, 30, kRowTint);
        Picture(r, "icon", "icon/game", {kRowLeft + 10, 0}, {44, 44});
        Label(r, "label", "Robots", {kRowLeft + 50 + 120, 1}, 28, kCream,
              {.bold = true, .align = TextAlign::Left, .box = {240, 36}, .shadow = false});
        robotChoice[0] = &TextButton(panel, "standard", "button/grey", "standard", "STANDARD", {118, kRobotsY}, {122, 50}, 17, act);
        robotChoice[1] = &TextButton(panel, "expert", "button/grey", "expert", "EXPERT", {244, kRobotsY}, {122, 50}, 17, act);
    }
    SoundOnOff = &Switch(panel, "sound", "sound", {kSwitchX, kSoundY}, act);
    VibrateOnOff = &Switch(panel, "vibrate", "vibrate", {kSwitchX, kVibrateY}, act);

    constexpr Vec2 kButton{260, 70};
    TextButton(panel, "feedback", "button/blue", "feedback", "FEEDBACK", {-140, kButtonsY}, kButton, 24, act);
    TextButton(panel, "rate", "button/green", "rate", "RATE US", {140, kButtonsY}, kButton, 24, act);
    TextButton(panel, "privacy", "button/grey", "privacy", "PRIVACY POLICY", {-140, kButtonsY - kButtonGap}, kButton, 24, act);
    TextButton(panel, "rules", "button/gold", "rules", "GAME RULES", {140, kButtonsY - kButtonGap}, kButton, 24, act);

    versionNumber = &Label(panel, "versionNumber", "Version " + gs_.VersionText(), {0, -kPanelHeight * 0.5f + 44}, 22,
                           kInk, {.bold = true, .shadow = false});
    Label(panel, "vibrateHint", "On a computer, vibration shakes your seat at the table and rumbles a game controller.",
          {0, kButtonsY - kButtonGap - 62}, 18, WithAlpha(kInk, 0.75f), {.shadow = false, .shrinkToFit = true})
        .size = {kPanelWidth - 80, 26};

    // Ticks of the back key while the screen is up.
    gs_.engine.Modals().Push(*this, [this] {
        if (!closing_) OnSettingBtnClick("close");
        return true;
    });
}

void SettingUI::Start() {
    _blurBG->opacity = 0;
    popup->SetScale(0);
    Tween::Fade(*_blurBG, 1, SettingTiming::kFadeIn).From(0.0f).Ease(Ease::OutExpo);
    Tween::Scale(*popup, 1.0f, SettingTiming::kGrow).From(0.0f).Ease(Ease::OutBack);
    ShowSwitches();
}

void SettingUI::ShowSwitches() {
    SoundOnOff->SetActive(gs_.isSoundOn);
    VibrateOnOff->SetActive(gs_.isVibrateOn);
    ShowRobotChoice(robotChoice, gs_.RobotsSetting());
}

void SettingUI::OnSettingBtnClick(const std::string& str) {
    if (closing_) return;
    gs_.PlaySFX(SoundClip::kClick);
    if (str == "sound") {
        // Stored by the next save (going to the background or quitting), like every switch.
        gs_.isSoundOn = !gs_.isSoundOn;
        ShowSwitches();
    } else if (str == "vibrate") {
        gs_.isVibrateOn = !gs_.isVibrateOn;
        ShowSwitches();
    } else if (str == "standard" || str == "expert") {
        ChooseRobots(str == "expert" ? RobotKind::Expert : RobotKind::Standard);
    } else if (str == "feedback") {
        SendEmail();
    } else if (str == "privacy" || str == "rules" || str == "rate") {
        // The next screen takes this one's place over the lobby or the table.
        Node* over = Parent();
        if (!over) return;
        if (str == "rules")
            WebViewUI::OpenRules(gs_, *over);
        else if (str == "privacy")
            WebViewUI::OpenPrivacy(gs_, *over);
        else if (gs_.openRateUs)
            gs_.openRateUs(*over);
        else
            return;
        closing_ = true;
        Destroy();
    } else if (str == "close") {
        Close();
    }
}

void ShowRobotChoice(const std::array<Button*, 2>& choice, RobotKind kind) {
    for (size_t i = 0; i < choice.size(); ++i) {
        Button* b = choice[i];
        const bool on = (i == 1) == (kind == RobotKind::Expert);
        b->sprite = on ? "button/gold" : "button/grey";
        b->interactable = !on;
        b->disabledTint = kWhite;  // the chosen one is not pressable but must not look disabled
    }
}

void SettingUI::ChooseRobots(RobotKind kind) {
    if (!gs_.platform.settings) return;
    // Kept in the player's own settings file, so the next run plays the same robots.
    if (gs_.platform.folders)
        gs_.platform.settings->SetAndKeep(gs_.platform.folders->DataFile("settings.json"), SettingKey::kRobots,
                                          std::string(RobotKindName(kind)));
    else
        gs_.platform.settings->Set(SettingKey::kRobots, std::string(RobotKindName(kind)));
    ShowSwitches();
}

void SettingUI::Close() {
    closing_ = true;
    Tween::Fade(*_blurBG, 0, SettingTiming::kFadeOut).Ease(Ease::OutExpo).OnComplete([this] { Destroy(); });
    Tween::Scale(*popup, 0.0f, SettingTiming::kShrink).Ease(Ease::InBack);
}

std::string SettingUI::MyEscapeURL(const std::string& url) {
    std::string escaped = EscapeUrlForm(url);
    std::string out;
    out.reserve(escaped.size() + 8);
    for (const char c : escaped) {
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
    if (link.empty()) {
        Log::Warning("Feedback: the supportMail setting \"" + mail + "\" is not one mail address");
        gs_.ShowToastMsg(kNoFeedbackAddress, ToastDuration::kShort);
        return;
    }
    if (!gs_.platform.opener || !gs_.platform.opener->Open(link)) gs_.ShowToastMsg(kNoMailProgram, ToastDuration::kShort);
}

}  // namespace spades
