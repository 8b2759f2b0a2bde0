/*
 * Runs the daily bonus from the entrance through spin, result panel and credit to the farewell
 * panel. Open builds the screen and ShowWheel(true) brings it in; the wheel draws, turns, stores
 * its sector and calls back to slide in the result. Collect credits the chips, moves the streak on
 * and calls ShowWheel(false), whose closing panel leads to skip. A sector kept from an earlier run
 * goes straight to the result. gs_.dailyBonusDay sets both the day's amount and the highlighted
 * tile, so its change at the collect affects everything computed afterwards.
 */
#include "lobby/DailyBonusUI.h"

#include <algorithm>
#include <cmath>

#include "app/engine/Decoration.h"
#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/ParticleBurst.h"
#include "app/engine/SceneFind.h"
#include "app/engine/Text.h"
#include "app/engine/Tween.h"
#include "app/platform/PrefsStore.h"
#include "core/Helpers.h"
#include "core/LocalTime.h"
#include "core/Log.h"
#include "lobby/DailyBonus.h"
#include "lobby/TimerController.h"
#include "player/GS.h"
#include "player/LevelQuestGS.h"
#include "player/QuestManager.h"
#include "player/SplashUI.h"
#include "services/AdsManager.h"
#include "ui/Kit.h"

namespace spades {

SpinWheel* SpinWheel::Inst = nullptr;
DailyBonusUI* DailyBonusUI::Inst = nullptr;

namespace {
using namespace kit;
using namespace kit::Palette;

constexpr float kWheelSize = 500, kLabelRadius = 188;
constexpr Vec2 kWheelAt{-290, -25};
constexpr float kRightX = 300;
constexpr int kAvatarPictures = 12;
// The spin counts the start angle twice and sweeps whole sectors, so from 0 every stop would
// sit on a boundary and pay sector 0 whatever was drawn; from a quarter sector it stops in
// the middle of the drawn sector.
constexpr float kLaidOutRotation = 7.5f;
constexpr Ease kSpinCurve = Ease::OutQuart;  // the spin's progress: fast start, long slow stop
constexpr double kHintPulse = 0.6;           // seconds from rest to the largest SPIN, and as long back
constexpr float kHintScale = 1.15f;
constexpr Color kLabelInk = kWhite;
constexpr Color kGreen = kWheelGreen;

// The day counter, kept for the whole run.
TimerController* Timer(GS& gs) { return FindPersistent<TimerController>(gs.engine.Scenes()); }
}  // namespace

// --- the wheel

SpinWheel::SpinWheel(GS& gs) : Node("Spinner"), gs_(gs) {
    Inst = this;
    // Spin and totals read these copies, while SectorAt takes its sector count from kPrizes, so
    // prize has to keep the same length and order.
    std::copy(DailyBonus::kPrizes.begin(), DailyBonus::kPrizes.end(), prize.begin());
    std::copy(DailyBonus::kDaysBonus.begin(), DailyBonus::kDaysBonus.end(), daysBonus.begin());
    anglePerItem = float(DailyBonus::kAnglePerItem);
    size = {kWheelSize, kWheelSize};

    Picture(*this, "shadow", "glow", {0, -8}, {kWheelSize * 1.25f, kWheelSize * 1.25f}, WithAlpha(kBlack, 0.55f));
    // Face and labels hang on this node, so one rotation turns them together; the pointer and the
    // SPIN button belong to the wheel itself and stay still.
    Node& turning = Add<Node>("prizeImg");
    turning.size = size;
    turning.rotation = kLaidOutRotation;
    prizeImg = &turning;
    // The picture has sector 0 centred at the top; turned half a sector clockwise, sector k
    // spans 30k..30(k+1) degrees clockwise from the top, so the label under the pointer is
    // the prize the stop angle pays.
    Image& face = Picture(turning, "face", "wheel", {}, size);
    face.rotation = -float(DailyBonus::kSectorDegrees) * 0.5f;
    for (size_t k = 0; k < prize.size(); ++k) {
        // The angle runs clockwise from the top, so sine gives x and cosine gives y: label 2 is at
        // 75 degrees, about x 182, y 49.
        const float deg = float(DailyBonus::kSectorDegrees) * (float(k) + 0.5f);
        const float rad = deg * 3.14159265f / 180;
        Text& t = Label(turning, "prize" + std::to_string(k), GS::FormatNumber(prize[k]),
                        {kLabelRadius * std::sin(rad), kLabelRadius * std::cos(rad)}, 25, kLabelInk,
                        {.bold = true, .shadow = false});
        t.rotation = -deg;  // upright under the pointer
        t.size = {94, 32};
        t.shrinkToFit = true;
        Outlined(t, WithAlpha(kBlack, 0.6f), 2);
        prizes_Text[k] = &t;
    }
    Image& pointer = Picture(*this, "pointer", "wheel/pointer", {0, kWheelSize * 0.5f + 10}, {64, 80});
    (void)pointer;

    spinBTN = &TextButton(*this, "spinBTN", "button/round", "spin", "", {}, {128, 128});
    spinBTN->keyDefault = true;
    spinBTN->sliced = false;
    spinBTN->color = kSpinTint;
    spinBTN->onAction = [this](const std::string&) { OnSpinBtnClick(); };
    spinCenterTxt = &Label(*spinBTN, "spinCenterTxt", "SPIN", {0, 1}, 34, kCream, {.bold = true, .shadow = false});
    Outlined(*spinCenterTxt);
    // The step holds a NodeRef rather than a plain pointer, so a step after the label is gone does
    // nothing.
    spinPulse_ = StepDecoration(*spinCenterTxt, [ref = NodeRef<Text>(spinCenterTxt)](int64_t k) {
        if (Text* t = ref.Get()) t->SetScale(1 + (kHintScale - 1) * PulseAt(k, 2 * kHintPulse));
    });
}

SpinWheel::~SpinWheel() {
    if (Inst == this) Inst = nullptr;
}

// Puts the wheel where a kept spin left it, without turning it or calling onPrizeShown; the caller
// brings in the panel. Sector 4 gives 135 degrees, which SectorAt reads back as 4, so prizeValue
// becomes 10000. With spun_ set, the collect is let through and a new spin is refused.
void SpinWheel::ShowStopped(int32_t sector) {
    Tween::CancelAll(*spinCenterTxt);
    spinCenterTxt->SetScale(1);
    spinBTN->interactable = false;
    spun_ = true;
    prizeImg->rotation = DailyBonus::SectorMiddle(sector);
    index = DailyBonus::SectorAt(prizeImg->rotation);
    prizeValue = prize[size_t(index)];
}

// Folds the rotation into one turn: 7305 gives 105, and -45 gives 315.
float SpinWheel::Angle() const {
    float a = std::fmod(prizeImg->rotation, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

void SpinWheel::OnSpinBtnClick() {
    if (spun_ || !spinBTN->interactable) return;
    spinPulse_.Cancel();
    spinCenterTxt->SetScale(1);
    gs_.PlaySFX(SoundClip::kWheelSpin);
    spinBTN->interactable = false;
    spun_ = true;
    // The number of full turns also sets the duration: 20 gives 7200 degrees and T = 100 on the
    // routine's timer. The drawn sector b adds 30 degrees each, so b = 3 makes S = 7290.
    randomTime = RandomRange(20, 24, *gs_.platform.random);
    const int32_t b = RandomRange(0, int32_t(prize.size()) - 1, *gs_.platform.random);
    StartRoutine(SpinRoutine(double(randomTime) * 5, double(anglePerItem) * b + double(randomTime) * 360));
}

// Turns the wheel and settles the prize. From 7.5 with S = 7290, S becomes 7297.5 and the curve
// runs towards 7297.5 + 7.5 = 7305, which is 105 after whole turns: the middle of sector 3, worth
// 2500. The timer advances by game time multiplied by speed, so speed changes how long the spin
// lasts, not the angle it heads for.
Routine SpinWheel::SpinRoutine(double T, double S) {
    spinning_ = true;
    double timer = 0;
    const double a = Angle();
    S = a + S;
    while (timer < T) {
        prizeImg->rotation = float(double(EaseValue(kSpinCurve, float(timer / T))) * S + a);
        timer += double(gs_.engine.GameDelta()) / double(kMicrosPerSecond) * speed;
        co_await NextFrame();
    }
    // The prize is read from the angle the wheel really stopped at, not from the draw, so the
    // amount follows the label under the pointer. prizeValue is set before spinning_ falls because
    // the collect waits for that flag.
    prizeImg->rotation = Angle();
    index = DailyBonus::SectorAt(prizeImg->rotation);
    prizeValue = prize[size_t(index)];
    spinning_ = false;
    // The drawn prize is kept at once: quitting before the collect cannot buy another spin.
    gs_.wallet.Commit([sector = index](PrefsStore& prefs) { prefs.SetInt(DailyBonus::kDrawnSectorKey, sector); });
    co_await WaitSeconds(DailyTiming::kResultDelay);
    gs_.PlaySFX(SoundClip::kCoins);
    if (onPrizeShown) onPrizeShown();
}

// --- the screen

DailyBonusUI::DailyBonusUI(GS& gs) : Popup("DailyBonusUI", gs.engine.Modals()), gs_(gs) {
    Inst = this;
    fillParent = true;
    Build();
}

DailyBonusUI::~DailyBonusUI() {
    if (Inst == this) Inst = nullptr;
}

DailyBonusUI& DailyBonusUI::Open(GS& gs, Node& parent) {
    DailyBonusUI& ui = parent.Add<DailyBonusUI>(gs);
    // Build leaves the title at its start height and the panels hidden; this call fills in the
    // day's values and starts the entrance.
    ui.ShowWheel(true);
    return ui;
}

void DailyBonusUI::Build() {
    Node& bg = Add<Node>("BgBlur");
    bg.fillParent = true;
    BgBlur = &bg;
    Image& dim = Picture(bg, "dim", "solid", {}, {}, kWheelDim);
    dim.fillParent = true;
    dim.raycastTarget = true;
    Image& rays = Picture(bg, "rays", "glow", kWheelAt, {900, 900}, WithAlpha(kRayGlow, 0.35f));
    (void)rays;

    Spinner = &bg.Add<SpinWheel>(gs_);
    Spinner->onPrizeShown = [this] { ShowCollectPopup(true); };
    Spinner->position = kWheelAt;

    Node& title = bg.Add<Node>("DailyTitle");
    title.position = {kRightX, DailyTiming::kTitleStartY};
    DailyTitle = &title;
    Image& ribbon = Picture(title, "ribbon", "panel/ribbon", {}, {480, 92});
    ribbon.sliced = true;
    ribbon.sliceBorder = 44;
    Text& titleText = Label(ribbon, "title", "DAILY BONUS", {0, 6}, 38, kCream, {.bold = true, .shadow = false});
    Outlined(titleText);

    Node& side = bg.Add<Node>("side");
    side.position = {kRightX, 0};
    Image& ring = Picture(side, "ring", "glow/ring", {0, 60}, {150, 150}, kGold);
    (void)ring;
    character = &Picture(side, "character", "avatar/0", {0, 60}, {118, 118});
    Text& hint = Label(side, "hint", "Spin the wheel once a day. Come back every day to grow your day bonus!", {0, -40},
                       22, kCream, {.shadow = false});
    hint.wrapWidth = 440;
    BuildStreak(side);

    // The result panel, over the wheel dimmed one level as a popup dims the lobby.
    collectDim = &Picture(bg, "collectDim", "solid", {}, {}, kShade);
    collectDim->fillParent = true;
    collectDim->raycastTarget = true;
    collectDim->SetActive(false);
    Node& panel = bg.Add<Node>("collectPopup");
    panel.position = {DailyTiming::kPanelStartX, DailyTiming::kPanelY};
    panel.size = {640, 440};
    panel.SetActive(false);
    collectPopup = &panel;
    Panel(panel, "panel", "panel/light", {}, {640, 440}).raycastTarget = true;
    Image& head = Picture(panel, "ribbon", "panel/ribbon", {0, 214}, {420, 84});
    head.sliced = true;
    head.sliceBorder = 40;
    Outlined(Label(head, "title", "YOUR BONUS", {0, 6}, 32, kCream, {.bold = true, .shadow = false}));
    // Returns the value label, whose parent is the row node. The video bonus row is hidden and
    // shown through that Parent(), so the label must remain a direct child of the row.
    const auto row = [&](const std::string& name, const std::string& label, float y) -> Text& {
        Node& r = panel.Add<Node>(name + "Row");
        r.position = {0, y};
        Label(r, "label", label, {-130, 0}, 26, kInk, {.bold = true, .shadow = false});
        Picture(r, "coin", "coin", {70, 0}, {34, 34});
        Text& v = Label(r, "value", "0", {170, 0}, 28, kInk, {.bold = true, .shadow = false});
        v.size = {160, 36};
        return v;
    };
    wheelBonus = &row("wheel", "Wheel bonus", 130);
    dayBonus = &row("day", "Day bonus", 82);
    adBonus = &row("ad", "Video bonus", 34);
    adBonus->Parent()->SetActive(false);
    Picture(panel, "line", "solid", {0, 2}, {520, 3}, kGoldLine);
    Node& totalRow = panel.Add<Node>("totalRow");
    totalRow.position = {0, -42};
    Label(totalRow, "label", "TOTAL", {-130, 0}, 32, kInk, {.bold = true, .shadow = false});
    Picture(totalRow, "coin", "coin", {60, 0}, {44, 44});
    totalBonus = &Label(totalRow, "value", "0", {175, 0}, 40, kGreen, {.bold = true, .shadow = false});
    totalBonus->size = {190, 48};
    totalBonus->shrinkToFit = true;
    // The spaces at the start of the caption push the words to the right and leave room for the
    // icon added below.
    adButton =
        &TextButton(panel, "adButton", "button/blue", "watchAd", "      VIDEO BONUS", {-150, -150}, {280, 76}, 24);
    Picture(*adButton, "icon", "icon/video", {-98, 2}, {36, 36});
    collectButton = &TextButton(panel, "collectButton", "button/green", "collect", "COLLECT", {150, -150}, {250, 76});
    collectButton->keyDefault = true;
    // Both buttons, and skipButton further down, share one handler that tells them apart by action
    // string, so the strings given here must match those it compares.
    for (Button* b : {adButton, collectButton}) b->onAction = [this](const std::string& a) { OnDailyOptionsClick(a); };

    systemBlast = &bg.Add<ParticleBurst>("systemBlast", "coin");
    systemBlast->position = {0, DailyTiming::kPanelY};
    systemBlast->particleSize = 30;
    systemBlast->lifetime = 1.6f;
    systemBlast->speedMin = 250;
    systemBlast->speedMax = 750;
    systemBlast->angleMin = 20;
    systemBlast->angleMax = 160;
    systemBlast->random = gs_.platform.random;

    // The closing panel.
    Node& closing = bg.Add<Node>("options");
    closing.position = {kWheelAt.x, DailyTiming::kOptionsStartY};
    closing.SetActive(false);
    options = &closing;
    Panel(closing, "panel", "panel/light", {}, {560, 320}).raycastTarget = true;
    Outlined(Label(closing, "title", "SEE YOU TOMORROW!", {0, 90}, 36, kGold, {.bold = true, .shadow = false}),
             kTitleOutline);
    // ShowWheel looks this label up by the name "message" and fills it when the panel opens; under
    // another name the text would stay empty.
    Text& next = Label(closing, "message", "", {0, 20}, 24, kInk, {.shadow = false});
    next.wrapWidth = 480;
    skipButton = &TextButton(closing, "skipButton", "button/green", "skip", "CONTINUE", {0, -90}, {260, 76});
    skipButton->keyDefault = true;
    skipButton->onAction = [this](const std::string& a) { OnDailyOptionsClick(a); };
}

void DailyBonusUI::BuildStreak(Node& parent) {
    Node& row = parent.Add<Node>("streak");
    row.position = {0, -170};
    constexpr float kTile = 78, kGap = 6;
    for (int d = 0; d < DailyBonus::kStreakDays; ++d) {
        // Tiles are 84 apart and centred on day index 3: index 0 is at -252, index 3 at 0 and
        // index 6 at 252.
        const float x = (float(d) - 3) * (kTile + kGap);
        Image& tile = Panel(row, "day" + std::to_string(d), "panel/dark", {x, 0}, {kTile, 96}, 16);
        Label(tile, "label", "DAY " + std::to_string(d + 1), {0, 30}, 16, kCream, {.bold = true, .shadow = false});
        Picture(tile, "coin", "coin", {0, 2}, {30, 30});
        Text& amount = Label(tile, "amount", GS::FormatNumber(DailyBonus::kDaysBonus[size_t(d)]), {0, -30}, 17, kCream,
                             {.bold = true, .shadow = false});
        amount.size = {kTile - 6, 22};
        amount.shrinkToFit = true;
        dayTiles_[size_t(d)] = &tile;
    }
}

// Colours the tiles by streak position. At position 2, tiles 0 and 1 are green, tile 2 is gold and
// a tenth larger, and tiles 3 to 6 are dark.
void DailyBonusUI::UpdateStreak() {
    const int32_t today = DailyBonus::ValidDay(gs_.dailyBonusDay);
    for (int d = 0; d < DailyBonus::kStreakDays; ++d) {
        Image* tile = dayTiles_[size_t(d)];
        tile->sprite = d < today ? "button/green" : d == today ? "button/gold" : "panel/dark";
        tile->SetScale(d == today ? 1.1f : 1.0f);
    }
}

// Shows the stored avatar. A stored 13 becomes 0 silently; 12, a larger number or a negative one
// becomes 0 with a warning. The index used is written back, so the next read finds a valid one.
void DailyBonusUI::ShowCharacter() {
    int32_t i = gs_.prefs.GetInt(DailyBonus::kCharacterKey, 0);
    if (i == DailyBonus::kCharacterWraps) i = 0;
    if (i < 0 || i >= kAvatarPictures) {
        Log::Warning("Stored character " + std::to_string(i) + " is out of range; showing the first");
        i = 0;
    }
    character->sprite = "avatar/" + std::to_string(i);
    gs_.prefs.SetInt(DailyBonus::kCharacterKey, i);
}

// Reads the current streak position at each call. Before the collect that is today's amount;
// afterwards the position has moved on and the same call gives tomorrow's, which the closing panel
// relies on. Going from position 2 to 3 changes it from 1500 to 2000.
int64_t DailyBonusUI::DayBonus() const { return Spinner->daysBonus[size_t(DailyBonus::ValidDay(gs_.dailyBonusDay))]; }

// At position 2, with sector 4 and a video bonus of 300, this is 1500 + 10000 + 300 = 11800.
int64_t DailyBonusUI::TotalBonus() const { return DayBonus() + Spinner->prizeValue + videoBonus_; }

void DailyBonusUI::UpdateTotal() { totalBonus->text = GS::FormatNumber(TotalBonus()); }

// Serves both ends of the screen: true sets up the day and starts the entrance, false takes the
// wheel away after the collect and brings in the closing panel. Without a TimerController the days
// count as 0, so the streak is not reset.
void DailyBonusUI::ShowWheel(bool isFromSplash) {
    ++show;
    ShowCharacter();
    TimerController* timer = Timer(gs_);
    int32_t days = timer ? timer->_Days : 0;
    if (gs_.dailyBonusDay != DailyBonus::ValidDay(gs_.dailyBonusDay)) {
        Log::Warning("dailyBonusDay " + std::to_string(gs_.dailyBonusDay) + " is out of 0..6; reading it as 0");
        gs_.dailyBonusDay = 0;
    }
    if (days > 1) gs_.dailyBonusDay = 0;  // a day was missed: the streak starts again
    // The cap leaves a missed day recognisable: 10 days become 7, still more than 1, so the
    // collect reads the same verdict from _Days.
    if (timer) timer->_Days = std::min(days, DailyBonus::kStreakDays);
    dayBonus->text = GS::FormatNumber(DayBonus());
    UpdateStreak();
    if (isFromSplash) {
        _isDailySpin = true;
        Spinner->SetScale(0);
        DailyTitle->position.y = DailyTiming::kTitleStartY;
        Tween::Fade(*BgBlur, 1, DailyTiming::kBackgroundIn).From(0.0f);
        Tween::MoveLocalY(*DailyTitle, DailyTiming::kTitleY, DailyTiming::kTitleIn)
            .Delay(DailyTiming::kTitleDelay)
            .Ease(Ease::OutBack);
        Tween::Scale(*Spinner, 1.0f, DailyTiming::kWheelIn).Delay(DailyTiming::kTitleDelay).Ease(Ease::OutBack);
        // With a kept spin there is no SpinRoutine to call onPrizeShown, so the panel is scheduled
        // here, after the title delay, the wheel's entrance and the usual pause on a result.
        if (ResumeDrawn())
            Invoke("resume", DailyTiming::kTitleDelay + DailyTiming::kWheelIn + DailyTiming::kResultDelay, [this] {
                if (!collected_) ShowCollectPopup(true);
            });
        return;
    }
    _isDailySpin = false;
    // From here on the call comes from the collect: the wheel shrinks away, and the closing panel
    // later drops in at the same x.
    Tween::Scale(*Spinner, 0.0f, DailyTiming::kWheelOut).Ease(Ease::InBack);
    if (show > 1) {
        Invoke("options", DailyTiming::kOptionsDelay, [this] {
            Text* msg = options->FindAs<Text>("message");
            // This runs after the collect has moved the streak on, so DayBonus() is already
            // tomorrow's amount.
            if (msg)
                msg->text = "Tomorrow's day bonus: " + GS::FormatNumber(DayBonus()) +
                            " chips. Spin again tomorrow to keep your streak!";
            options->SetActive(true);
            options->position = {kWheelAt.x, DailyTiming::kOptionsStartY};  // where the wheel stood
            options->opacity = 1;
            Tween::MoveLocalY(*options, 0, DailyTiming::kOptionsIn).Ease(Ease::OutBounce);
        });
    }
}

// Slides the result panel in or out. The texts are filled first, so the wheel must have its
// prizeValue before the panel comes in.
void DailyBonusUI::ShowCollectPopup(bool comingIn) {
    if (QuestManager* quests = RunQuests(gs_)) quests->ResetDailyQuest();
    wheelBonus->text = GS::FormatNumber(Spinner->prizeValue);
    UpdateTotal();
    if (comingIn) {
        collectDim->SetActive(true);
        Tween::Fade(*collectDim, 1, DailyTiming::kPanelSlide).From(0.0f);
        collectPopup->SetActive(true);
        collectPopup->position = {DailyTiming::kPanelStartX, DailyTiming::kPanelY};
        Tween::MoveLocalX(*collectPopup, 0, DailyTiming::kPanelSlide).Ease(Ease::OutBack);
    } else {
        // The dim layer is switched off only when its fade ends; until then it keeps catching
        // touches meant for the wheel. The NodeRef covers a screen destroyed during the fade.
        Tween::Fade(*collectDim, 0, DailyTiming::kPanelSlide).OnComplete([dim = NodeRef<Image>(collectDim)] {
            if (Image* d = dim.Get()) d->SetActive(false);
        });
        // The panel leaves on the side opposite to the one it came from, at minus kPanelStartX.
        Tween::MoveLocalX(*collectPopup, -DailyTiming::kPanelStartX, DailyTiming::kPanelSlide)
            .Ease(Ease::OutBack)
            .OnComplete([panel = NodeRef<Node>(collectPopup)] {
                if (Node* p = panel.Get()) p->SetActive(false);  // wider than the slide takes it
            });
    }
}

// Handles the three commands of the screen's buttons: "watchAd", "collect" and "skip". Each plays
// its click before its own checks, so a refused press still sounds; any other string does nothing.
void DailyBonusUI::OnDailyOptionsClick(const std::string& command) {
    if (command == "watchAd") {
        gs_.PlaySFX(SoundClip::kClick);
        AdsManager* ads = gs_.ads;
        // The ad button is hidden once a video bonus exists, so the IsShown test also refuses a
        // second ad.
        if (collected_ || !adButton->IsShown() || !ads) return;
        // The callback is stored in the ads manager and can be called after this screen has gone
        // or is about to go; the NodeRef and the destroy check turn such a late reward into
        // nothing.
        ads->onRewardCompletCallback = [self = NodeRef<DailyBonusUI>(this)] {
            if (DailyBonusUI* ui = self.Get(); ui && !ui->IsDestroyQueued()) ui->EarnRewardedOnClose();
        };
        ads->showRewardAd();
    } else if (command == "collect") {
        gs_.PlaySFX(SoundClip::kClick);
        // A collect needs a finished spin: Spun() is true as soon as the wheel starts, so
        // Spinning() has to be checked as well.
        if (collected_ || !Spinner->Spun() || Spinner->Spinning()) return;
        // Set before the credit, so a second press stops at the check above and a reward arriving
        // later is refused by EarnRewardedOnClose.
        collected_ = true;
        collectButton->interactable = false;
        adButton->interactable = false;
        // Taken before dailyBonusDay changes below; computed later, the toast would name
        // tomorrow's day bonus instead of the one credited.
        const int64_t total = TotalBonus();
        {
            // The credit, the streak as the next launch must see it (after a missed day, reset),
            // the collect's date and the end of the kept spin: one commit, so a crash cannot
            // lose the chips or pay them twice.
            Wallet::Change change = gs_.wallet.Begin();
            // Day bonus and wheel prize are credited together under one reason, the video bonus
            // under its own. DayBonus() must be read here, ahead of the new streak position.
            change.Credit(ChipReason::Wheel, DayBonus() + Spinner->prizeValue);
            change.Credit(ChipReason::VideoReward, videoBonus_);
            const int32_t days = Timer(gs_) ? Timer(gs_)->_Days : 0;
            // Position 3 becomes 4 when one day has passed, 6 wraps to 0, and after two or more
            // days the result is 0 whatever the position was.
            gs_.dailyBonusDay = DailyBonus::DayAfterCollect(gs_.dailyBonusDay, days);
            // Without a TimerController the platform's local time supplies the date, so a launch
            // date is still stored.
            const LocalDateTime now = Timer(gs_) ? Timer(gs_)->Today() : gs_.platform.localTime();
            change.Stage([date = FormatLocalDateTime(now)](PrefsStore& prefs) {
                prefs.SetString(DailyBonus::kLaunchDateKey, date);
                // If the drawn sector stayed in the prefs, ResumeDrawn would find it at the next
                // opening and offer the same prize again.
                prefs.DeleteKey(DailyBonus::kDrawnSectorKey);
                prefs.DeleteKey(DailyBonus::kDrawnVideoBonusKey);
            });
            change.Commit();
        }
        systemBlast->Emit(DailyTiming::kBlastParticles);
        gs_.PlaySFX(SoundClip::kCoins);
        ShowCollectPopup(false);
        gs_.ShowToastMsg(FormatN0(total) + kDailyAddedToast, ToastDuration::kLong);
        // Comes after the commit because the closing panel and the streak tiles show the new
        // position.
        ShowWheel(false);
    } else if (command == "skip") {
        gs_.PlaySFX(SoundClip::kClick);
        // The screen can be left only after the collect, and only once: leaving_ stops a second
        // press from starting another load or fade.
        if (leaving_ || !collected_) return;
        leaving_ = true;
        skipButton->interactable = false;
        const double delay = RandomReal(DailyTiming::kSkipDelayMin, DailyTiming::kSkipDelayMax, *gs_.platform.random);
        // A SplashUI in the current scene means the lobby is still to be loaded, and the splash
        // does that after the random delay. Otherwise the screen fades out and destroys itself.
        if (SplashUI* splash = FindInCurrent<SplashUI>(gs_.engine.Scenes())) {
            splash->LoadDashboard(float(delay));
        } else {
            // Opened over the lobby: the lobby is already there.
            Tween::Fade(*BgBlur, 0, 0.4).OnComplete([self = NodeRef<DailyBonusUI>(this)] {
                if (DailyBonusUI* ui = self.Get(); ui && !ui->IsDestroyQueued()) ui->Destroy();
            });
        }
    }
}

// Draws the video bonus when the ad's reward arrives. The table holds only positive amounts, so
// videoBonus_ > 0 marks one already earned, including one restored after a restart, and a second
// reward changes nothing.
void DailyBonusUI::EarnRewardedOnClose() {
    if (collected_ || videoBonus_ > 0) return;
    videoBonus_ =
        DailyBonus::kVideoBonus[size_t(RandomRange(0, DailyBonus::kVideoBonusDrawLast, *gs_.platform.random))];
    // Kept with the drawn prize until the collect.
    gs_.wallet.Commit(
        [bonus = videoBonus_](PrefsStore& prefs) { prefs.SetInt(DailyBonus::kDrawnVideoBonusKey, bonus); });
    ShowVideoBonus();
}

// Used for a fresh bonus and for a restored one. With the ad button gone, the collect button moves
// from x 150 to the middle.
void DailyBonusUI::ShowVideoBonus() {
    adButton->SetActive(false);
    collectButton->position.x = 0;
    adBonus->Parent()->SetActive(true);
    adBonus->text = GS::FormatNumber(videoBonus_);
    UpdateTotal();
}

// Returns true in each case, so the key is consumed even while the wheel or the result panel is
// up. After the first skip the button is no longer interactable and further presses have no
// effect.
bool DailyBonusUI::OnBack() {
    // The back key moves on only where "skip" would.
    if (skipButton->IsShown() && skipButton->interactable) OnDailyOptionsClick("skip");
    return true;
}

// Restores a spin that was drawn but not collected, and returns true if there was one. The stored
// values are checked before use, since they decide an array index and an amount to be credited.
bool DailyBonusUI::ResumeDrawn() {
    PrefsStore& prefs = gs_.prefs;
    // GetValue tells a missing key from a stored 0, which is a valid sector; a default of 0 would
    // look like a drawn spin.
    const std::optional<PrefValue> sector = prefs.GetValue(DailyBonus::kDrawnSectorKey);
    if (!sector) return false;
    const auto* k = std::get_if<int32_t>(&*sector);
    if (!k || *k < 0 || *k >= int32_t(Spinner->prize.size())) {
        Log::Warning("Stored " + std::string(DailyBonus::kDrawnSectorKey) +
                     " is not a sector of the wheel; the wheel is spun anew");
        prefs.DeleteKey(DailyBonus::kDrawnSectorKey);
        // The video bonus belongs to the drawn spin, so it is dropped together with an unusable
        // sector.
        prefs.DeleteKey(DailyBonus::kDrawnVideoBonusKey);
        return false;
    }
    // Has to come before ShowVideoBonus, whose total includes the prizeValue set here.
    Spinner->ShowStopped(*k);
    if (const std::optional<PrefValue> bonus = prefs.GetValue(DailyBonus::kDrawnVideoBonusKey)) {
        const auto* v = std::get_if<int32_t>(&*bonus);
        if (v && DailyBonus::IsVideoBonus(*v)) {
            videoBonus_ = *v;
            ShowVideoBonus();
        } else {
            Log::Warning("Stored " + std::string(DailyBonus::kDrawnVideoBonusKey) +
                         " is not a video bonus; it is dropped");
            // Only the bonus is discarded; the restored sector stands and can still be collected.
            prefs.DeleteKey(DailyBonus::kDrawnVideoBonusKey);
        }
    }
    Log::Message("The daily wheel's spin before the restart waits to be collected: " +
                 std::to_string(Spinner->prizeValue));
    return true;
}

}  // namespace spades
