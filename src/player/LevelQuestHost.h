#pragma once
// What the level-up and quest screens need from the rest of the game, behind one door:
// GS fills it in at start and the lobby and table add their parts while they exist;
// tests fill it themselves. Anything left unset is skipped.
#include <cstdint>
#include <functional>

namespace spades {

class Node;
class Wallet;

struct LevelQuestHost {
    // GS's wallet: bonuses are credited through it, each committed with what its event changed.
    Wallet* wallet = nullptr;
    // GS.PlaySFX.
    std::function<void(int clip)> playSfx;
    // Where popups go: the lobby screen while it exists, else the table's popup layer.
    // Unset or null: the current scene's root.
    std::function<Node*()> popupParent;
    // The lobby's refreshes, set while the lobby exists: the whole header (SetuserDetail),
    // level and progress (UpdateProgress), the quest badge (UpdateQuestNotification).
    std::function<void()> refreshLobbyUser;
    std::function<void()> updateProgress;
    std::function<void()> updateQuestNotification;
    // The lobby's coin flight for a claimed quest's chips (already credited with the claim),
    // on its quest path, set while the lobby exists. Without it the quest screen refreshes
    // the header.
    std::function<void(int64_t chips)> showQuestBonus;

    void PlaySfx(int clip) const {
        if (playSfx) playSfx(clip);
    }
    // The parent for a new popup; null only when no scene is loaded.
    Node* PopupParent() const;
};

// The one host of the run.
LevelQuestHost& Progression();

class LevelManager;
class QuestManager;

// Routes the managers' refreshes to the host and their level-up screen to the engine:
// the 1 s delay runs on `owner`, a node that lives for the run.
void ConnectLevelsAndQuests(LevelManager& levels, QuestManager& quests, Node& owner);

}  // namespace spades
