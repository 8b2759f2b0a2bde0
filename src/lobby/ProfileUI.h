#pragma once
// The profile screen over the lobby: name, chips, picture, level and progress, the game
// statistics, renaming, the avatar store and uploading an own picture (locked until a
// rewarded video is watched, once per run).
#include <string>

#include "app/engine/Node.h"
#include "app/engine/Popup.h"
#include "app/platform/PictureSources.h"

namespace spades {

struct LobbyScene;

class Button;
class GS;
class Image;
class Text;

namespace ProfileTiming {
inline constexpr double kFade = 0.5;
inline constexpr double kCloseDelay = 0.3;
}  // namespace ProfileTiming

class ProfileUI : public Popup {
public:
    bool OnBack() override;
    static ProfileUI* Inst;

    explicit ProfileUI(GS& gs);
    ~ProfileUI() override;

    // Creates the screen over `parent` and fades it in.
    static ProfileUI& Open(GS& gs, Node& parent);

    void OpenProfileScreen(bool isEnable);
    void SetProfileData();
    void setStatisticsData(bool isPartner);
    // "editprofile", "avatar", "history", "statistics", "close".
    void onProfileUIClick(const std::string& str);
    // Text typed into the name field; filtered at once.
    void TypeIntoName(const std::string& typed);
    void EraseNameChar();
    // A frame's keyboard text: typing, "\b" backspace, "\n" confirms the name.
    void TakeKeys(const std::string& typed);
    void onUsernameValueChanged();
    void onUpdateUserName();
    // "watchAd", "camera", "gallery", "close".
    void onProfileSelectionUIClick(const std::string& str);
    void TakePicture();
    void PickImage();
    void UnlockUploadProfile();
    void updateLockData();
    // Makes a picture file the user's own picture (copied to profileSavePath as PNG).
    // False (with a toast and a log line) when it is not a usable picture.
    bool TextureSetProfile(const std::string& croppedSprite);
    // A picture file chosen or dropped: opens the cropper over this screen.
    void OpenPictureFile(const std::string& path);
    // What the gallery or the camera answers with: the picture goes to the cropper.
    GalleryPicker::Picked PictureChosen();
    void CloseScreen();
    bool closing() const { return closing_; }
    // The lobby scene is going before this screen's nodes.
    void LeaveLobby() { lobby_ = nullptr; }

    Node* group = nullptr;  // the fading screen group
    Image* picture = nullptr;
    Text* userName = nullptr;
    Text* chips = nullptr;
    Text* levelText = nullptr;
    Image* progressFill = nullptr;
    Text* progressText = nullptr;
    Text* partnerPlayed = nullptr;
    Text* partnerWon = nullptr;
    Text* partnerRate = nullptr;
    Text* soloPlayed = nullptr;
    Text* soloWon = nullptr;
    Text* soloRate = nullptr;
    Node* nameField = nullptr;
    Text* nameFieldText = nullptr;
    Button* editNameButton = nullptr;
    Button* avatarButton = nullptr;
    Button* uploadButton = nullptr;
    Button* historyButton = nullptr;     // the games kept, each opening its hands in review
    Button* statisticsButton = nullptr;  // per variant, with the balance and win-rate charts
    Button* closeButton = nullptr;
    Node* uploadPanel = nullptr;
    Text* uploadText = nullptr;
    Button* watchAdButton = nullptr;
    Button* cameraButton = nullptr;
    Button* galleryButton = nullptr;
    Button* uploadCloseButton = nullptr;

private:
    void Build();
    void BuildStatistics(Node& panel);
    void BuildUploadPanel(Node& panel);
    GS& gs_;
    bool closing_ = false;
    LobbyScene* lobby_ = nullptr;  // none over the table
};

}  // namespace spades
