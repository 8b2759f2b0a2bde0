// The lobby's everyday commands: the private table, settings, rules, rating, share and
// help, and the buttons that send them. Kept apart from the header and the play row so
// each group of lobby buttons can be placed on its own.
#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "app/platform/Media.h"
#include "app/platform/Settings.h"
#include "core/Config.h"
#include "core/Log.h"
#include "lobby/DashboardUI.h"
#include "lobby/PrivateUI.h"
#include "lobby/RateUs.h"
#include "player/GS.h"
#include "player/HelpUI.h"
#include "player/LevelQuestGS.h"
#include "player/QuestManager.h"
#include "player/SettingUI.h"
#include "player/WebViewUI.h"
#include "table/screens/SpadesAlertUI.h"
#include "ui/Kit.h"

namespace spades {

using namespace kit;
using namespace kit::Palette;

namespace {
// Under the header's right end: help and settings. Under the play row: the private table
// right of the leaderboard; rules and share left of the store buttons, in their style.
constexpr Vec2 kSettingButton{594, 206}, kHelpButton{516, 206};
constexpr float kCornerButtonSize = 66;
constexpr Vec2 kPrivateButton{-348, -306}, kPrivateSize{300, 72};
constexpr Vec2 kRulesButton{270, -296}, kShareButton{370, -296};
constexpr float kRoundButtonSize = 72, kRoundLabelDrop = 46;
constexpr const char* kShareCopied = "Share text copied to the clipboard: paste it to a friend!";
}  // namespace

void DashboardUI::BuildEverydayButtons(Node& parent) {
    Node& group = parent.Add<Node>("everyday");
    group.fillParent = true;
    const ActionHandler command = [this](const std::string& a) { OnDashboardBtnClick(a); };

    settingBtn =
        &IconButton(group, "settingBtn", "icon/settings", "setting", kSettingButton, kCornerButtonSize, command);
    helpBtn = &IconButton(group, "helpBtn", "", "help", kHelpButton, kCornerButtonSize, command);
    Label(*helpBtn, "glyph", "?", {0, 2}, 40, kWhite, {.bold = true});

    privateBtn = &TextButton(group, "privateBtn", "button/blue", std::to_string(kPrivateTableId), "PRIVATE TABLE",
                             kPrivateButton, kPrivateSize, 25,
                             [this](const std::string&) { onPlayingOptionsClick(kPrivateTableId); });
    if (Node* label = privateBtn->FindChild("label")) label->position.x += 22;
    Picture(*privateBtn, "icon", "icon/lock", {-kPrivateSize.x * 0.5f + 36, 2}, {38, 38});

    struct Round {
        Button** field;
        const char* name;
        const char* command;
        const char* icon;
        const char* label;
        Vec2 at;
    };
    for (const Round& r : {Round{&rulesBtn, "rulesBtn", "rules", "icon/info", "RULES", kRulesButton},
                           Round{&shareBtn, "shareBtn", "share", "icon/share", "SHARE", kShareButton}}) {
        *r.field = &IconButton(group, r.name, r.icon, r.command, r.at, kRoundButtonSize, command);
        Label(group, std::string(r.name) + "Label", r.label, {r.at.x, r.at.y - kRoundLabelDrop}, 14, kMuted,
              {.bold = true, .shadow = false});
    }
}

bool DashboardUI::EverydayCommand(const std::string& command) {
    if (command == "setting") {
        OpenSettings();
    } else if (command == "rules") {
        OpenRules();
    } else if (command == "share") {
        ShareGame();
    } else if (command == "help") {
        OpenHelp();
    } else {
        return false;
    }
    return true;
}

void DashboardUI::OpenPrivateTable() {
    if (gs_.engine.Modals().Find<PrivateUI>()) return;
    if (gs_.myProfile.myInfo.chip < Config::_BetValues[0]) {
        ShowChipAlert("Alert", kNotEnoughForPrivate);
        return;
    }
    PrivateUI::Open(gs_, *root_);
}

void DashboardUI::OpenSettings() {
    if (!gs_.engine.Modals().Find<SettingUI>()) SettingUI::Open(gs_, *root_);
}

void DashboardUI::OpenRules() {
    if (!gs_.engine.Modals().Find<WebViewUI>()) WebViewUI::OpenRules(gs_, *root_);
}

void DashboardUI::OpenRateUs() {
    if (!gs_.engine.Modals().Find<RateUs>()) RateUs::Open(gs_, *root_);
}

void DashboardUI::OpenHelp() {
    if (gs_.engine.Modals().Find<HelpUI>()) return;
    HelpUI::Open(gs_, *root_, [this] {
        // The play buttons' half-second lock: a second press does not load a second table.
        if (gs_.touchEnable) return;
        gs_.TouchDisable();
        PlayGAME(Varient::Quick);
    });
}

std::string DashboardUI::ShareText() const {
    const std::string text =
        gs_.platform.settings ? gs_.platform.settings->GetString(SettingKey::kShareText) : std::string();
    return text + gs_.StorePageUrl();
}

void DashboardUI::ShareGame() {
    // The desktop's share sheet is the clipboard: the text is there to paste, which counts as shared.
    if (!gs_.platform.clipboard) {
        Log::Warning("Share: no clipboard on this platform");
        return;
    }
    gs_.platform.clipboard->SetText(ShareText());
    gs_.ShowToastMsg(kShareCopied, ToastDuration::kShort);
    if (QuestManager* quests = RunQuests(gs_)) quests->UpdateQuest(QuestType::ShareGame, 1, Varient::Classic);
}

}  // namespace spades
