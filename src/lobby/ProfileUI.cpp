/*
 * Shows the player data held by GS and turns presses, typed keys and dropped files into changes to
 * it. Build wires the main buttons to onProfileUIClick and the upload panel's to
 * onProfileSelectionUIClick, while a per-frame hook hands keyboard text to TakeKeys. A picture
 * from the camera, the gallery or a drop goes through OpenPictureFile to the cropper and comes
 * back to TextureSetProfile. Closing starts once: closing_ is set, the group fades, and a delayed
 * CloseScreen destroys the node, with the click handlers ignoring presses in between. Callbacks
 * kept by the window, the ads or the picker hold a NodeRef, since they may run after the screen
 * has gone.
 */
#include "lobby/ProfileUI.h"

#include <utility>

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "app/engine/Tween.h"
#include "app/platform/Media.h"
#include "app/platform/PictureSources.h"
#include "core/Log.h"
#include "lobby/AvatarUI.h"
#include "lobby/CropperUI.h"
#include "lobby/DashboardUI.h"
#include "lobby/HistoryUI.h"
#include "lobby/LobbyContext.h"
#include "player/GS.h"
#include "player/LevelManager.h"
#include "player/LevelQuestGS.h"
#include "player/Profile.h"
#include "services/AdsManager.h"
#include "table/screens/SpadesAlertUI.h"
#include "ui/Kit.h"

namespace spades {

ProfileUI* ProfileUI::Inst = nullptr;

namespace {
using namespace kit;
using namespace kit::Palette;

constexpr float kPanelW = 980, kPanelH = 600;
constexpr Vec2 kPictureAt{-330, 110};
constexpr float kPictureSize = 200;
// The x of GALLERY when CAMERA stands at -140, so that the pair lies evenly about the middle of
// the box; updateLockData moves GALLERY to 0 when it stands alone.
constexpr float kGalleryBesideCameraX = 140;

// Called after a change to the profile so that the lobby's header follows. With no current lobby,
// as over the table, or a lobby without a dashboard, it does nothing.
void RefreshLobby(GS& gs) {
    LobbyScene* lobby = CurrentLobby(gs);
    if (DashboardUI* d = lobby ? lobby->dashboard : nullptr) d->SetuserDetail();
}

}  // namespace

// Registers the screen in Inst and in the current lobby before building it. lobby_ stays null when
// there is no lobby, so code that uses it has to test it first.
ProfileUI::ProfileUI(GS& gs) : Popup("ProfileUI", gs.engine.Modals()), gs_(gs) {
    Inst = this;
    if ((lobby_ = CurrentLobby(gs))) lobby_->profile = this;
    fillParent = true;
    Build();
}

// The window's drop handler is replaced by an empty one because it was set for this screen. The
// two pointers are cleared only while they still name this instance, so a screen that registered
// later stays registered. A lobby that is destroyed first calls LeaveLobby, which keeps this from
// reaching into it.
ProfileUI::~ProfileUI() {
    if (gs_.platform.window) gs_.platform.window->SetDropHandler({});
    if (lobby_ && lobby_->profile == this) lobby_->profile = nullptr;
    if (Inst == this) Inst = nullptr;
}

ProfileUI& ProfileUI::Open(GS& gs, Node& parent) {
    ProfileUI& ui = parent.Add<ProfileUI>(gs);
    // On start: the name field hidden, the screen in, the statistics filled.
    ui.nameField->SetActive(false);
    ui.OpenProfileScreen(true);
    // SetProfileData, run by the opening above, does not cover the statistics, so they are filled
    // here. The flag makes no difference: both the partner and the solo row are written.
    ui.setStatisticsData(false);
    return ui;
}

// Positions are offsets from the centre of the parent, with y upwards: the close button at half
// the panel's size less 14 lands at (476, 286), on the upper right corner. The pointers kept here
// refer to nodes owned by the tree, so they are good for as long as the screen is.
void ProfileUI::Build() {
    Node& g = Add<Node>("group");
    g.fillParent = true;
    group = &g;
    Image& dim = Picture(g, "dim", "solid", {}, {}, kShade);
    dim.fillParent = true;
    // The shade takes the pointer, so a press beside the panel does not fall through to what lies
    // under the screen.
    dim.raycastTarget = true;

    Node& panel = g.Add<Node>("panel");
    panel.size = {kPanelW, kPanelH};
    Panel(panel, "back", "panel/dark", {}, {kPanelW, kPanelH}).raycastTarget = true;
    Image& ribbon = Picture(panel, "ribbon", "panel/ribbon", {0, kPanelH * 0.5f - 6}, {420, 84});
    ribbon.sliced = true;
    ribbon.sliceBorder = 40;
    Outlined(Label(ribbon, "title", "PROFILE", {0, 6}, 34, kCream, {.bold = true, .shadow = false}));

    // Picture with its ring; the two picture buttons under it.
    Picture(panel, "ring", "glow/ring", kPictureAt, {kPictureSize + 50, kPictureSize + 50}, kGoldGlow);
    picture = &Picture(panel, "picture", gs_.userProfileSprite, kPictureAt, {kPictureSize, kPictureSize});
    avatarButton = &TextButton(panel, "avatarButton", "button/blue", "avatar", "AVATARS", {-405, -60}, {150, 64}, 22,
                               [this](const std::string& a) { onProfileUIClick(a); });
    uploadButton = &TextButton(panel, "uploadButton", "button/green", "editprofile", "UPLOAD", {-255, -60}, {150, 64},
                               22, [this](const std::string& a) { onProfileUIClick(a); });

    historyButton = &TextButton(panel, "historyButton", "button/gold", "history", "HISTORY", {-405, -140}, {150, 64},
                                22, [this](const std::string& a) { onProfileUIClick(a); });
    statisticsButton = &TextButton(panel, "statisticsButton", "button/gold", "statistics", "STATISTICS", {-255, -140},
                                   {150, 64}, 20, [this](const std::string& a) { onProfileUIClick(a); });

    // Name (with its edit button), chips, level.
    userName = &Label(panel, "userName", "", {90, 190}, 36, kCream,
                      {.bold = true, .align = TextAlign::Left, .box = {400, 48}, .shrinkToFit = true});
    // Lies on the same spot as the userName label; onUpdateUserName shows one and hides the other,
    // so the two must not be active together.
    Node& field = panel.Add<Node>("nameField");
    field.position = {90, 190};
    field.size = {420, 58};
    nameField = &field;
    Image& fieldBack = Panel(field, "back", "panel/light", {}, {420, 58}, 22);
    fieldBack.raycastTarget = true;
    nameFieldText =
        &Label(field, "text", "", {0, 0}, 30, kInk,
               {.bold = true, .align = TextAlign::Left, .box = {390, 44}, .shadow = false, .shrinkToFit = true});
    // One button serves both ends of a renaming: the first press opens the field, the next
    // confirms what was typed.
    editNameButton = &IconButton(panel, "editName", "icon/pencil", "rename", {340, 190}, 64,
                                 [this](const std::string&) { onUpdateUserName(); });
    Label(panel, "editNameLabel", "RENAME", {340, 146}, 14, kMuted, {.bold = true, .shadow = false});

    Image& pill = Panel(panel, "chipPill", "panel/pill", {10, 120}, {260, 56}, kPillSlice);
    Picture(pill, "coin", "coin", {-118, 0}, {56, 56});
    chips = &Label(pill, "chips", "0", {14, 1}, 30, kGold, {.bold = true, .shadow = false});
    chips->size = {200, 40};

    Image& star = Picture(panel, "levelStar", "star", {200, 120}, {64, 64});
    levelText = &Label(star, "levelText", "1", {0, -2}, 24, kInk, {.bold = true, .shadow = false});
    Image& track = Panel(panel, "progressBack", "bar/back", {330, 120}, {200, 30}, kBarSlice);
    progressFill = &Panel(track, "progressFill", "bar/fill", {}, {200, 30}, kBarSlice);
    // The fill is cut off horizontally by fillAmount, which runs from 0 to 1, and not resized;
    // SetProfileData sets it from the percentage.
    progressFill->fillMethod = FillMethod::Horizontal;
    progressFill->fillAmount = 0;
    progressText = &Label(track, "progressText", "0%", {}, 17, kWhite, {.bold = true, .shadow = false});
    Outlined(*progressText, WithAlpha(kBlack, 0.6f), 2);

    BuildStatistics(panel);

    closeButton = &TextButton(panel, "close", "button/round", "close", "", {kPanelW * 0.5f - 14, kPanelH * 0.5f - 14},
                              {76, 76}, kButtonFont, [this](const std::string& a) { onProfileUIClick(a); });
    closeButton->sliced = false;
    Picture(*closeButton, "icon", "icon/close", {}, {40, 40});

    BuildUploadPanel(g);

    // Keyboard text is taken just while the name field is shown, so keys typed at other times
    // never reach the name.
    EveryFrame([this](float) {
        if (closing_) return;
        if (nameField->IsActive() && !gs_.engine.Input().TypedThisFrame().empty())
            TakeKeys(gs_.engine.Input().TypedThisFrame());
    });
    // The window keeps this handler, so the screen is looked up anew at each drop, and a drop
    // during the fade-out is ignored.
    if (gs_.platform.window)
        gs_.platform.window->SetDropHandler([self = NodeRef<ProfileUI>(this)](const std::string& path) {
            if (ProfileUI* p = self.Get(); p && !p->closing()) p->OpenPictureFile(path);
        });
}

void ProfileUI::BuildStatistics(Node& panel) {
    Image& box = Panel(panel, "statistics", "panel/light", {170, -120}, {560, 250});
    Label(box, "title", "STATISTICS", {0, 96}, 26, kInk, {.bold = true, .shadow = false});
    const char* columns[] = {"PLAYED", "WON", "SUCCESS"};
    // The heads stand at x = -30, 95 and 220, which are the places the row lambda below gives to
    // its three values. Move both together.
    for (int c = 0; c < 3; ++c)
        Label(box, std::string("head") + columns[c], columns[c], {-30 + 125.0f * c, 50}, 18, WithAlpha(kInk, 0.6f),
              {.bold = true, .shadow = false});
    // Builds one line of the table and stores its three value labels through the pointer
    // references, so a call fills the members that setStatisticsData later writes to.
    auto row = [&](const char* name, const char* label, float y, Text*& played, Text*& won, Text*& rate) {
        Label(box, std::string(name) + "Label", label, {-170, y}, 22, kInk,
              {.bold = true, .align = TextAlign::Left, .box = {180, 30}, .shadow = false});
        played = &Label(box, std::string(name) + "Played", "0", {-30, y}, 26, kInk, {.bold = true, .shadow = false});
        won = &Label(box, std::string(name) + "Won", "0", {95, y}, 26, kInk, {.bold = true, .shadow = false});
        rate = &Label(box, std::string(name) + "Rate", "0%", {220, y}, 26, kRateGreen, {.bold = true, .shadow = false});
    };
    row("partner", "PARTNERS", 0, partnerPlayed, partnerWon, partnerRate);
    row("solo", "SOLO", -60, soloPlayed, soloWon, soloRate);
}

// The panel is a child of the group, so it fades with the rest of the screen. WATCH VIDEO covers x
// from -150 to 150 and overlaps CAMERA and GALLERY; that works because updateLockData shows either
// the first or the other two.
void ProfileUI::BuildUploadPanel(Node& parent) {
    Node& up = parent.Add<Node>("uploadPanel");
    up.fillParent = true;
    uploadPanel = &up;
    Image& dim = Picture(up, "dim", "solid", {}, {}, kShade);
    dim.fillParent = true;
    dim.raycastTarget = true;
    Image& box = Panel(up, "box", "panel/light", {}, {640, 360});
    box.raycastTarget = true;
    Label(box, "title", "PROFILE PICTURE", {0, 130}, 30, kInk, {.bold = true, .shadow = false});
    uploadText = &Label(box, "text", "", {0, 50}, 24, kInk, {.bold = true, .shadow = false});
    uploadText->wrapWidth = 560;
    const auto click = [this](const std::string& a) { onProfileSelectionUIClick(a); };
    watchAdButton =
        &TextButton(box, "watchAd", "button/green", "watchAd", "   WATCH VIDEO", {0, -90}, {300, 80}, 26, click);
    Picture(*watchAdButton, "icon", "icon/video", {-112, 2}, {40, 40});
    cameraButton = &TextButton(box, "camera", "button/blue", "camera", "CAMERA", {-140, -90}, {240, 80}, 26, click);
    galleryButton = &TextButton(box, "gallery", "button/green", "gallery", "GALLERY", {kGalleryBesideCameraX, -90},
                                {240, 80}, 26, click);
    uploadCloseButton =
        &TextButton(box, "close", "button/round", "close", "", {306, 166}, {70, 70}, kButtonFont, click);
    uploadCloseButton->sliced = false;
    Picture(*uploadCloseButton, "icon", "icon/close", {}, {36, 36});
    // Hidden until "editprofile", which runs updateLockData before showing it so that the text and
    // buttons match the lock.
    up.SetActive(false);
}

// True fills in the data and fades in; false begins the closing. A second false returns early, so
// the removal is scheduled once however often the close button or back key is pressed.
void ProfileUI::OpenProfileScreen(bool isEnable) {
    gs_.PlaySFX(SoundClip::kClick);
    if (isEnable) {
        SetProfileData();
        group->opacity = 0;
        Tween::Fade(*group, 1, ProfileTiming::kFade).Ease(Ease::OutExpo);
        return;
    }
    if (closing_) return;
    closing_ = true;
    Tween::Fade(*group, 0, ProfileTiming::kFade).Ease(Ease::OutExpo);
    // The removal comes at 0.3 s, before the 0.5 s fade is over. With the exponential ease the
    // opacity is then about 2^-6, under 2 percent, so the cut is hardly seen. A slower ease or a
    // shorter delay would make it visible.
    Invoke("CloseScreen", ProfileTiming::kCloseDelay, [this] { CloseScreen(); });
}

void ProfileUI::SetProfileData() {
    const PlayerInfo& me = gs_.myProfile.myInfo;
    userName->text = me.username;
    chips->text = GS::FormatNumber(me.chip);
    picture->sprite = gs_.userProfileSprite;
    LevelManager* levels = RunLevels(gs_);
    // Without a level manager the level comes from GS and the progress reads as 0.
    levelText->text = std::to_string(levels ? levels->CurrentLevelData.Level : gs_.currentLevel);
    const float p = levels ? levels->GetLevelPer() : 0.0f;
    // GetLevelPer gives a percentage and the bar wants a fraction: 45 becomes 0.45, and 120 would
    // stop at 1. The text beside it gets the unclamped value.
    progressFill->fillAmount = std::clamp(p / 100.0f, 0.0f, 1.0f);
    progressText->text = FormatLevelPercent(p);
    RefreshLobby(gs_);
}

void ProfileUI::setStatisticsData(bool /*isPartner*/) {
    const Statistics& s = gs_.myProfile.statistics;
    partnerPlayed->text = std::to_string(s.partnerGamePlay);
    partnerWon->text = std::to_string(s.partnerGameWon);
    soloPlayed->text = std::to_string(s.soloGamePlay);
    soloWon->text = std::to_string(s.soloGameWon);
    // The rates are worked out from the label texts, so the four counts above must be written
    // first. The won text goes before the played text.
    partnerRate->text = Calculaterate(partnerWon->text, partnerPlayed->text);
    soloRate->text = Calculaterate(soloWon->text, soloPlayed->text);
}

// The click sounds even during the fade-out, but the action is dropped. History and statistics
// open under this screen's parent, not under the screen itself, and are skipped if there is none.
void ProfileUI::onProfileUIClick(const std::string& str) {
    gs_.PlaySFX(SoundClip::kClick);
    if (closing_) return;
    if (str == "editprofile") {
        updateLockData();
        uploadPanel->SetActive(true);
    } else if (str == "avatar") {
        OpenAvatarStore(gs_);
    } else if (str == "history") {
        if (Parent()) HistoryUI::Open(gs_, *Parent());
    } else if (str == "statistics") {
        if (Parent()) StatisticsUI::Open(gs_, *Parent());
    } else if (str == "close") {
        OpenProfileScreen(false);
    }
}

// --- renaming

void ProfileUI::TypeIntoName(const std::string& typed) {
    // Typing into a hidden field is ignored. Otherwise the text is appended and the whole field
    // filtered again, so the length limit applies to old and new text together.
    if (!nameField->IsActive()) return;
    nameFieldText->text += typed;
    onUsernameValueChanged();
}

void ProfileUI::EraseNameChar() {
    std::string& t = nameFieldText->text;
    if (!nameField->IsActive() || t.empty()) return;
    t.pop_back();  // the field holds ASCII only after the filter
}

// Keeps the order of keys that arrive in one frame. For "ab\bc\n" it types "ab", erases the "b",
// types "c" and confirms "ac".
void ProfileUI::TakeKeys(const std::string& typed) {
    // "\b" erases, "\n" confirms, the rest is typed into the field.
    std::string run;
    for (const char c : typed) {
        if (c != '\b' && c != '\n') {
            run += c;
            continue;
        }
        // Letters gathered so far must go in before the control character acts, or a backspace
        // would erase an older letter. The exchange also empties the run for what follows.
        if (!run.empty()) TypeIntoName(std::exchange(run, {}));
        if (c == '\b') EraseNameChar();
        if (c == '\n') {
            onUpdateUserName();
            // Confirming hides the field, so whatever follows the newline in the same frame is
            // dropped.
            return;
        }
    }
    if (!run.empty()) TypeIntoName(run);
}

// Filters before cutting, so characters that the filter removes do not use up the length limit.
void ProfileUI::onUsernameValueChanged() {
    nameFieldText->text = CutUtf8(FilterUserName(nameFieldText->text), kUserNameMaxChars);
}

// Works as a toggle on the field's visibility: hidden, it opens with the current name cut to the
// limit; shown, it confirms and closes.
void ProfileUI::onUpdateUserName() {
    gs_.PlaySFX(SoundClip::kClick);
    if (closing_) return;
    if (!nameField->IsActive()) {
        nameFieldText->text = CutUtf8(gs_.myProfile.myInfo.username, kUserNameMaxChars);
        nameField->SetActive(true);
        userName->SetActive(false);
        return;
    }
    // An empty result means the text was not accepted: the old name stays, and the field closes
    // all the same.
    if (std::optional<std::string> name = ConfirmUserName(nameFieldText->text)) {
        gs_.myProfile.myInfo.username = *name;
        userName->text = *name;
        RefreshLobby(gs_);
    }
    nameField->SetActive(false);
    nameFieldText->text.clear();
    userName->SetActive(true);
}

// --- uploading

void ProfileUI::updateLockData() {
    const bool locked = gs_.UploadProfilePicLock;
    uploadText->text = locked ? kUploadLockedText : kUploadUnlockedText;
    // CAMERA only where the platform has a camera; GALLERY alone takes the middle.
    const bool camera = gs_.platform.gallery && gs_.platform.gallery->CameraAvailable();
    cameraButton->SetActive(!locked && camera);
    galleryButton->SetActive(!locked);
    // Set in both cases, because an earlier call may have left the button at the other place.
    galleryButton->position.x = camera ? kGalleryBesideCameraX : 0;
    watchAdButton->SetActive(locked);
}

void ProfileUI::onProfileSelectionUIClick(const std::string& str) {
    gs_.PlaySFX(SoundClip::kClick);
    if (closing_) return;
    if (str == "watchAd") {
        AdsManager* ads = gs_.ads;
        if (!ads || !ads->isRewardAdAvailable()) {
            // With a lobby the alert goes over the dashboard; over the table there is none, so the
            // screen's parent takes it.
            Node& over = lobby_ && lobby_->dashboard ? lobby_->dashboard->Root() : *Parent();
            SpadesAlertUI& alert = SpadesAlertUI::Open(gs_, over);
            alert.Init("Alert", kVideoNotAvailable);
            alert.ShowSlot(kAlertSlotOk);
            return;
        }
        // Set before the video starts, so it is in place whenever the reward comes. The screen may
        // be gone or queued for removal by then, and in that case nothing is called.
        ads->onRewardCompletCallback = [self = NodeRef<ProfileUI>(this)] {
            if (ProfileUI* p = self.Get(); p && !p->IsDestroyQueued()) p->UnlockUploadProfile();
        };
        ads->showRewardAd();
    } else if (str == "camera") {
        TakePicture();
    } else if (str == "gallery") {
        PickImage();
    } else if (str == "close") {
        uploadPanel->SetActive(false);
    }
}

// The lock lives in GS and not in the screen, so a profile opened later in the run finds it
// already open.
void ProfileUI::UnlockUploadProfile() {
    gs_.UploadProfilePicLock = false;
    updateLockData();
}

// Makes the answer handler shared by the camera and the gallery. The choice may arrive late: if
// the screen is gone or closing, the picture is dropped with a log line.
GalleryPicker::Picked ProfileUI::PictureChosen() {
    return [self = NodeRef<ProfileUI>(this)](std::optional<std::string> path) {
        ProfileUI* p = self.Get();
        if (!path) return;  // cancelled: nothing changes
        if (!p || p->closing()) {
            Log::Warning("Couldn't load texture from " + *path);
            return;
        }
        p->OpenPictureFile(*path);
    };
}

// The toast covers three cases: no picker, no camera, and a camera that could not be started.
void ProfileUI::TakePicture() {
    GalleryPicker* gallery = gs_.platform.gallery;
    if (gallery && gallery->CameraAvailable() && gallery->TakePicture(PictureChosen())) return;
    gs_.ShowToastMsg(kNoCamera, ToastDuration::kShort);
}

void ProfileUI::PickImage() {
    GalleryPicker* gallery = gs_.platform.gallery;
    const bool started = gallery && gallery->PickImage(kGalleryTitle, PictureChosen());
    if (!started)
        gs_.ShowToastMsg("No file chooser is installed: drop a picture onto the window.", ToastDuration::kLong);
}

// The common entry for chosen, photographed and dropped pictures. While a cropper is open a
// further picture is ignored, so there is one crop at a time.
void ProfileUI::OpenPictureFile(const std::string& path) {
    if (gs_.engine.Modals().Find<CropperUI>()) return;
    const std::optional<std::string> sprite = gs_.platform.images->LoadImage(path);
    // The size is asked for only after a successful load. The cropper needs both, so lacking
    // either counts as an unusable picture.
    const auto size = sprite ? gs_.platform.images->PictureSize(*sprite) : std::nullopt;
    if (!sprite || !size) {
        Log::Warning("Couldn't load texture from " + path);
        gs_.ShowToastMsg(kPictureUnusable, ToastDuration::kShort);
        return;
    }
    // Hidden only now that the picture has proved usable; after a failure the panel stays as it
    // was, ready for another choice.
    uploadPanel->SetActive(false);
    CropperUI::Open(gs_, *this, *sprite, size->first, size->second,
                    [self = NodeRef<ProfileUI>(this)](const std::string& cropped) {
                        if (ProfileUI* p = self.Get(); p && !p->closing()) p->TextureSetProfile(cropped);
                    });
}

bool ProfileUI::TextureSetProfile(const std::string& croppedPath) {
    // The cropper wrote the picture at croppedPath; it is made the profile picture only
    // once it reads back, so a failed write leaves the old picture in place.
    std::optional<std::string> sprite = gs_.platform.images->LoadImage(croppedPath);
    if (!sprite) {
        Log::Warning("Couldn't load texture from " + croppedPath);
        gs_.ShowToastMsg(kPictureUnusable, ToastDuration::kShort);
        return false;
    }
    uploadPanel->SetActive(false);
    // GS keeps the sprite for screens opened later, while the picture node has its own copy and
    // must be set as well. The lobby is refreshed last, once sprite and path are both new.
    gs_.userProfileSprite = *sprite;
    picture->sprite = *sprite;
    gs_.myProfile.myInfo.profileUrl = gs_.profileSavePath;
    RefreshLobby(gs_);
    return true;
}

// Reached through the delayed call in OpenProfileScreen; the lobby is brought up to date once more
// before the node goes.
void ProfileUI::CloseScreen() {
    RefreshLobby(gs_);
    Destroy();
}

bool ProfileUI::OnBack() {
    // The device's back key closes the screen like its close button.
    if (!closing_) OpenProfileScreen(false);
    return true;
}

}  // namespace spades
