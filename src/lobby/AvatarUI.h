#pragma once
// The avatar store: one cell per entry of GS._avatarStoreList (picture, price or video
// mark, FREE / USE / USED, the in-use mark). A cell's button buys with chips, unlocks by
// video or puts the avatar in use. Opened over the lobby, or over the table screen.
#include <string>
#include <vector>

#include "app/engine/Node.h"
#include "app/engine/Popup.h"
#include "player/AvatarData.h"

namespace spades {

class Button;
class GS;
class Image;
class ParticleBurst;
class ScrollView;
class Text;
class AvatarUI;
struct LobbyScene;

namespace AvatarTiming {
inline constexpr double kFade = 0.6;
}

class AvatarCell : public Node {
public:
    AvatarCell(GS& gs, AvatarUI& store, size_t index);
    void InitAvatar(const Avatar_Detail& _avatarInfo);
    void onBuy();
    void setAvatarPicture();
    void updateAvatar();
    size_t index() const { return index_; }

    Button* button = nullptr;
    Image* avatar = nullptr;
    Text* BuyText = nullptr;
    Text* priceText = nullptr;
    Image* coinObj = nullptr;
    Image* watchAdObj = nullptr;
    Image* _currentindicator = nullptr;

private:
    GS& gs_;
    AvatarUI& store_;
    size_t index_;
};

class AvatarUI : public Popup {
public:
    bool OnBack() override;
    static AvatarUI* Inst;

    explicit AvatarUI(GS& gs);
    ~AvatarUI() override;
    // Over the lobby when it is there, else over `fallback` (the table screen).
    static AvatarUI& Open(GS& gs, Node& parent);

    void SetUI();
    // "close" only.
    void OnAvatarBtnClick(const std::string& str);
    void onCloseScreen();
    void CloseScreen();
    // The coin effect at a cell's chip icon.
    void EmitCoins(const AvatarCell& cell);
    bool closing() const { return closing_; }
    // The lobby it is open over; nullptr over the table.
    LobbyScene* Lobby() const { return lobby_; }
    void LeaveLobby() { lobby_ = nullptr; }

    Node* _blurBG = nullptr;
    ScrollView* avatarParent = nullptr;
    ParticleBurst* particleRend = nullptr;
    Button* closeButton = nullptr;
    std::vector<AvatarCell*> cells;

    static constexpr int kRows = 2;
    static constexpr float kCellW = 150, kCellH = 200;
    static constexpr int kCoinParticles = 10;

private:
    void Build();
    GS& gs_;
    bool closing_ = false;
    LobbyScene* lobby_ = nullptr;
};

// The store over the lobby when it is there, else over the current scene (the table);
// nothing when one is open already.
void OpenAvatarStore(GS& gs);

// The cell template.
AvatarCell& avatarPrefab(GS& gs, AvatarUI& store, Node& parent, size_t index);

}  // namespace spades
