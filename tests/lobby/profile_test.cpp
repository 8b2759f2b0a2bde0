// The profile screen and the avatar store over the lobby, driven with pointer taps on the
// real buttons, keys typed through the pointer input, drops through the fake window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>

#include "LobbyFixture.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "app/render/RenderContext.h"
#include "app/render/SdlMedia.h"
#include "app/render/Sprites.h"
#include "lobby/AvatarUI.h"
#include "lobby/CropperUI.h"
#include "lobby/ProfileUI.h"
#include "player/Profile.h"
#include "services/AdsManager.h"
#include "table/screens/SpadesAlertUI.h"

namespace spades::test {
namespace {

// Checks how the profile screen, the avatar store and the cropper change the player's data, by
// tapping through them as a player would. Tests set chips, prices and fake files first and then
// open the screens on top of that state. Changes are checked where they are kept, in
// gs->myProfile, and where they are seen, on the profile screen and often in the lobby header.
// Pictures come from the gallery, the camera or a window drop, and all three ways lead to the same
// cropper.
class ProfileTest : public LobbyTest {
protected:
    void TapWhenShown(Node& n) {
        // Waits for the fade-in to end, since a node can be shown while still nearly transparent.
        // A failed ASSERT leaves only this helper: the calling test goes on, without the tap.
        ASSERT_TRUE(RunUntil([&] { return n.IsShown() && n.WorldOpacity() > 0.99f; }, 10)) << n.name;
        pointer.Tap(n);
        Step();
    }
    // Goes through the lobby's header button, so the lobby stays loaded beneath. The checks are
    // EXPECT because ASSERT can't be used in a function that returns a value.
    ProfileUI& OpenProfile() {
        DashboardUI& lobby = OpenLobby();
        Node* btn = lobby.Root().Find("header/profileBtn");
        EXPECT_NE(btn, nullptr);
        if (btn) TapWhenShown(*btn);
        EXPECT_NE(ProfileUI::Inst, nullptr);
        return *ProfileUI::Inst;
    }
    std::string Toast() const { return fakes.toast->CurrentText(); }
    void Type(const std::string& keys) {
        engine.Input().Type(keys);
        Step();
    }
};

TEST_F(ProfileTest, HeaderOpensTheProfileWithItsDataAndTheBackKeyClosesIt) {
    gs->myProfile.statistics.partnerGamePlay = 7;
    gs->myProfile.statistics.partnerGameWon = 3;
    gs->myProfile.myInfo.chip = 12345;
    ProfileUI& ui = OpenProfile();
    EXPECT_EQ(ui.userName->text, gs->myProfile.myInfo.username);
    EXPECT_EQ(ui.chips->text, "12,345");
    // 3 wins in 7 games make 42.86 %; the fraction is cut off rather than rounded up to 43.
    EXPECT_EQ(ui.partnerRate->text, "42%");
    EXPECT_EQ(ui.soloRate->text, "0%");
    EXPECT_EQ(ui.picture->sprite, gs->userProfileSprite);
    EXPECT_FALSE(ui.nameField->IsActive());

    engine.Input().Back();
    ASSERT_TRUE(RunUntil([] { return ProfileUI::Inst == nullptr; }, 2));
}

TEST_F(ProfileTest, RenamingFiltersTrimsAndKeepsTheNameForOnlySpaces) {
    ProfileUI& ui = OpenProfile();
    const std::string before = gs->myProfile.myInfo.username;
    TapWhenShown(*ui.editNameButton);
    ASSERT_TRUE(ui.nameField->IsShown());
    EXPECT_EQ(ui.nameFieldText->text, before);
    // One backspace for each character of the old name empties the field first. Of the new keys,
    // the underscore and the exclamation mark are refused.
    Type(std::string(before.size(), '\b') + "Ann_Lee!");
    EXPECT_EQ(ui.nameFieldText->text, "AnnLee");
    // Six characters are already there, so only the first ten of these fit, and the spaces among
    // them are kept.
    Type(" the longest name ever typed");
    EXPECT_EQ(ui.nameFieldText->text, "AnnLee the longe");  // sixteen characters
    Type("\n");
    EXPECT_EQ(gs->myProfile.myInfo.username, "AnnLee the longe");
    EXPECT_EQ(DashboardUI::Inst->userName->text, "AnnLee the longe");
    EXPECT_FALSE(ui.nameField->IsActive());

    TapWhenShown(*ui.editNameButton);
    // Twenty backspaces are four more than the name has, and the extra ones do nothing. That
    // leaves three spaces, which trim to nothing, so the old name must stay.
    Type(std::string(20, '\b') + "   ");
    TapWhenShown(*ui.editNameButton);
    EXPECT_EQ(gs->myProfile.myInfo.username, "AnnLee the longe");
}

TEST_F(ProfileTest, BuyingAnAvatarWithChipsThroughTheStore) {
    gs->_avatarStoreList[7].state = Avatar_Consume_State::Buy;
    gs->_avatarStoreList[7].price = 600;
    gs->myProfile.myInfo.chip = 1000;
    const int64_t levelChips = gs->CurrentLevelChips;
    ProfileUI& ui = OpenProfile();
    TapWhenShown(*ui.avatarButton);
    ASSERT_NE(AvatarUI::Inst, nullptr);
    AvatarUI& store = *AvatarUI::Inst;
    // Cells and store entries share their indexes; equal sizes make cells[7] below a valid access.
    ASSERT_EQ(store.cells.size(), gs->_avatarStoreList.size());
    AvatarCell& cell = *store.cells[7];
    EXPECT_EQ(cell.priceText->text, "600");
    EXPECT_TRUE(cell.coinObj->IsActive());
    EXPECT_FALSE(cell.BuyText->IsActive());
    EXPECT_EQ(store.cells[0]->BuyText->text, "FREE");

    TapWhenShown(*cell.button);
    EXPECT_EQ(gs->myProfile.myInfo.chip, 400);
    // Spending raises the level count too, by 5 % of the price: 600 * 0.05 = 30.
    EXPECT_EQ(gs->CurrentLevelChips, levelChips + 30);
    // For a store avatar profileUrl holds just the index as text, while the sprite name puts
    // "avatar/" before it.
    EXPECT_EQ(gs->myProfile.myInfo.profileUrl, "7");
    EXPECT_EQ(Toast(), kAvatarChanged);
    EXPECT_EQ(cell.BuyText->text, "USED");
    EXPECT_TRUE(cell._currentindicator->IsActive());
    EXPECT_EQ(ui.picture->sprite, "avatar/7");
    EXPECT_EQ(DashboardUI::Inst->profilePic->sprite, "avatar/7");
    // The store closes by itself after a purchase, so the checks on cell come before this wait;
    // the reference must not be used after it.
    ASSERT_TRUE(RunUntil([] { return AvatarUI::Inst == nullptr; }, 2));
}

TEST_F(ProfileTest, NotEnoughChipsShowsTheAlertAndChangesNothing) {
    gs->_avatarStoreList[9].state = Avatar_Consume_State::Buy;
    gs->_avatarStoreList[9].price = 1000;
    // One chip short of the price, the closest case that must be refused.
    gs->myProfile.myInfo.chip = 999;
    const std::string url = gs->myProfile.myInfo.profileUrl;
    OpenLobby();
    OpenAvatarStore(*gs);
    Step();
    ASSERT_NE(AvatarUI::Inst, nullptr);
    TapWhenShown(*AvatarUI::Inst->cells[9]->button);
    ASSERT_TRUE(RunUntil([] { return SpadesAlertUI::Newest() != nullptr; }, 2));
    EXPECT_EQ(SpadesAlertUI::Newest()->alertMsg->text, kNotEnoughForAvatar);
    EXPECT_EQ(gs->myProfile.myInfo.chip, 999);
    EXPECT_EQ(gs->myProfile.myInfo.profileUrl, url);
    EXPECT_EQ(gs->_avatarStoreList[9].state, Avatar_Consume_State::Buy);
    EXPECT_NE(AvatarUI::Inst, nullptr);  // the store stays open
}

// Where the platform has a camera, CAMERA shows beside GALLERY and its picture goes to the
// cropper like a chosen file.
TEST_F(ProfileTest, ACameraPictureIsCroppedLikeAChosenFile) {
    fakes.gallery.camera = true;
    ProfileUI& ui = OpenProfile();
    TapWhenShown(*ui.uploadButton);
    ui.UnlockUploadProfile();
    EXPECT_TRUE(ui.cameraButton->IsShown());
    // With two buttons GALLERY moves to the right of CAMERA; alone it stands at x 0.
    EXPECT_GT(ui.galleryButton->position.x, ui.cameraButton->position.x);
    const std::string shot = fakes.tempFolder() + "/shot.png";
    // No real file is needed: the fake image service knows this path as a picture, and the fake
    // gallery hands it out on the next request.
    fakes.images.files[shot] = "avatar/4";
    fakes.gallery.next = shot;
    TapWhenShown(*ui.cameraButton);
    Step();
    // The count proves that the camera was asked, since the gallery button would have handed out
    // the same path.
    EXPECT_EQ(fakes.gallery.shots, 1);
    EXPECT_NE(CropperUI::Inst, nullptr);
}

TEST_F(ProfileTest, UploadIsLockedUntilAVideoThenAPictureIsCroppedAndUsed) {
    ProfileUI& ui = OpenProfile();
    TapWhenShown(*ui.uploadButton);
    EXPECT_EQ(ui.uploadText->text, kUploadLockedText);
    EXPECT_TRUE(ui.watchAdButton->IsShown());
    EXPECT_FALSE(ui.galleryButton->IsShown());
    TapWhenShown(*ui.watchAdButton);  // no ads service here: no video
    ASSERT_TRUE(RunUntil([] { return SpadesAlertUI::Newest() != nullptr; }, 2));
    EXPECT_EQ(SpadesAlertUI::Newest()->alertMsg->text, kVideoNotAvailable);
    SpadesAlertUI::Newest()->CloseScreen();
    Step();

    ui.UnlockUploadProfile();  // the video's reward
    EXPECT_EQ(ui.uploadText->text, kUploadUnlockedText);
    EXPECT_TRUE(ui.galleryButton->IsShown());
    // No camera layer on this desktop: no CAMERA, and GALLERY alone in the middle.
    EXPECT_FALSE(ui.cameraButton->IsShown());
    EXPECT_FLOAT_EQ(ui.galleryButton->position.x, 0);

    const std::string pick = fakes.tempFolder() + "/me.png";
    fakes.images.files[pick] = "avatar/2";
    fakes.gallery.next = pick;
    TapWhenShown(*ui.galleryButton);
    Step();
    EXPECT_EQ(fakes.gallery.titles.back(), kGalleryTitle);
    ASSERT_NE(CropperUI::Inst, nullptr);
    CropperUI& crop = *CropperUI::Inst;
    // A 400 x 300 picture: the largest middle square to begin with.
    EXPECT_FLOAT_EQ(crop.selection().side, 300);
    // (400 - 300) / 2 = 50 leaves equal margins left and right.
    EXPECT_FLOAT_EQ(crop.selection().x, 50);
    pointer.Drag(*crop.frame, {-400, 0});  // far left: stops at the edge
    Step();
    EXPECT_FLOAT_EQ(crop.selection().x, 0);
    pointer.Drag(*crop.handle, {-100, 0});  // smaller
    Step();
    EXPECT_LT(crop.selection().side, 300);
    // Read before the confirm, while the cropper is still open. The drag only had to make the
    // square smaller; its exact side is compared with the written crop.
    const float side = crop.selection().side;
    TapWhenShown(*crop.confirmButton);
    ASSERT_FALSE(fakes.images.crops.empty());
    const auto& out = fakes.images.crops.back();
    EXPECT_EQ(out.path, gs->profileSavePath);
    // The selection is in floats and the crop in whole pixels, rounded to the nearest. Whatever
    // side is chosen, the output has the fixed size kOutputSide.
    EXPECT_EQ(out.side, int(std::lround(side)));
    EXPECT_EQ(out.outSide, CropperUI::kOutputSide);
    // An uploaded picture keeps its file path where a store avatar keeps its index, and its sprite
    // name takes the prefix "file:".
    EXPECT_EQ(gs->myProfile.myInfo.profileUrl, gs->profileSavePath);
    EXPECT_EQ(gs->userProfileSprite, "file:" + gs->profileSavePath);
    EXPECT_EQ(DashboardUI::Inst->profilePic->sprite, gs->userProfileSprite);
    EXPECT_FALSE(ui.uploadPanel->IsActive());
}

TEST_F(ProfileTest, ADroppedFileThatIsNoPictureChangesNothing) {
    ProfileUI& ui = OpenProfile();
    const std::string url = gs->myProfile.myInfo.profileUrl, sprite = gs->userProfileSprite;
    const std::string bad = fakes.tempFolder() + "/notes.png";
    // The name ends in .png, so it is the failed read and not the extension that gets the file
    // refused.
    fakes.images.unreadable.insert(bad);
    Log::StartCapture();
    fakes.window.Drop(bad);
    Step();
    EXPECT_NE(Log::StopCapture().find("Couldn't load texture from " + bad), std::string::npos);
    EXPECT_EQ(Toast(), kPictureUnusable);
    EXPECT_EQ(CropperUI::Inst, nullptr);
    EXPECT_EQ(gs->myProfile.myInfo.profileUrl, url);
    EXPECT_EQ(gs->userProfileSprite, sprite);
    EXPECT_EQ(ui.picture->sprite, sprite);

    // Cancelling the cropper leaves everything too.
    const std::string good = fakes.tempFolder() + "/ok.png";
    fakes.images.files[good] = "avatar/1";
    fakes.window.Drop(good);
    ASSERT_NE(CropperUI::Inst, nullptr);
    TapWhenShown(*CropperUI::Inst->cancelButton);
    Step();
    EXPECT_EQ(CropperUI::Inst, nullptr);
    EXPECT_EQ(gs->myProfile.myInfo.profileUrl, url);
}

// Real picture files through the renderer's decoder: a dropped PNG is cropped in our own
// screen and written as the profile picture, which the next launch shows; a file that only
// claims to be a PNG is refused. Pictures of the cropper go to SPADES_LOBBY_SHOTS when set.
TEST_F(ProfileTest, RealPicturesCropToTheProfileFileAndHostileOnesAreRefused) {
    OffscreenRenderer out;
    SdlImageFiles files(out.Sprites());
    // Replaces the fake image service before the first drop, so the files below are really
    // decoded, cropped and written.
    fakes.platform().images = &files;
    const std::string picture = fakes.tempFolder() + "/holiday.png";
    ASSERT_TRUE(files.WritePng("felt/2", picture));  // 1280 x 720
    ProfileUI& ui = OpenProfile();
    const std::string before = gs->userProfileSprite;

    const std::string fake = fakes.tempFolder() + "/fake.png";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the drop. They start like a GIF although the name says .png.
    std::ofstream(fake) << "GIF89a not really";
    fakes.window.Drop(fake);
    Step();
    EXPECT_EQ(CropperUI::Inst, nullptr);
    EXPECT_EQ(Toast(), kPictureUnusable);
    EXPECT_EQ(gs->userProfileSprite, before);

    fakes.window.Drop(picture);
    ASSERT_NE(CropperUI::Inst, nullptr);
    // The shorter side of 1280 x 720 limits the square, so it starts at 720.
    EXPECT_FLOAT_EQ(CropperUI::Inst->selection().side, 720);
    RunFor(0.5);
    if (const char* dir = std::getenv("SPADES_LOBBY_SHOTS")) {
        EXPECT_TRUE(out.SavePng(engine.Root(), std::string(dir) + "/profile-cropper.png"));
    }
    ASSERT_TRUE(RunUntil([&] { return !fakes.toast->IsShowing(); }, 10));
    TapWhenShown(*CropperUI::Inst->confirmButton);
    // Reads the written file back from disk by its absolute path. The surface belongs to the
    // caller, hence the SDL_FreeSurface below.
    SDL_Surface* written = out.Sprites().Pixels("file:" + SpriteStore::AbsolutePath(gs->profileSavePath));
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->w, CropperUI::kOutputSide);
    EXPECT_EQ(written->h, CropperUI::kOutputSide);
    SDL_FreeSurface(written);
    EXPECT_EQ(gs->myProfile.myInfo.profileUrl, gs->profileSavePath);
    EXPECT_EQ(ui.picture->sprite, gs->userProfileSprite);
    if (const char* dir = std::getenv("SPADES_LOBBY_SHOTS")) {
        RunFor(0.5);
        EXPECT_TRUE(out.SavePng(engine.Root(), std::string(dir) + "/profile-uploaded.png"));
    }
    // The next launch reads the same file back as the user's picture.
    gs->updateLocalProfile();
    // profileUrl keeps the save path as it is, while this sprite name is built from the absolute
    // form.
    EXPECT_EQ(gs->userProfileSprite, "file:" + SpriteStore::AbsolutePath(gs->profileSavePath));
}

}  // namespace
}  // namespace spades::test
