#pragma once
// What the level-up and quest screens need from the rest of the game, behind one door:
// GS fills it in at start and the lobby and table add their parts while they exist;
// tests fill it themselves. Anything left unset is skipped.
#include <cstdint>
#include <functional>

namespace spades {

class Node;
struct PlayerInfo;

struct LevelQuestHost {
    // The user's record (GS.myProfile.myInfo): bonuses are credited to its chip.
    PlayerInfo* user = nullptr;
    // GS.PlaySFX.
    std::function<void(int clip)> playSfx;
    // Where popups go: the lobby screen while it exists, else the table's popup layer.
    // Unset or null: the current scene's root.
    std::function<Node*()> popupParent;
    // The lobby's header refresh (SetuserDetail), set while the lobby exists.
    std::function<void()> refreshLobbyUser;
    // The lobby's coin flight for a claimed quest (PathAnimation on its quest path), set
    // while the lobby exists. Without it the quest screen credits the chips and their
    // level chips itself.
    std::function<void(int64_t chips)> payQuestBonus;

    void PlaySfx(int clip) const {
        if (playSfx) playSfx(clip);
    }
    // The parent for a new popup; null only when no scene is loaded.
    Node* PopupParent() const;
};

// The one host of the run.
LevelQuestHost& Progression();

}  // namespace spades
