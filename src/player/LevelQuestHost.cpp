/*
 * Holds the one host shared by the level and quest code, picks the parent node for a popup, and
 * forwards the managers' refreshes to whatever hooks are set at that moment.
 */
#include "player/LevelQuestHost.h"

#include "app/engine/Engine.h"
#include "player/LevelManager.h"
#include "player/LevelUpPopup.h"
#include "player/QuestManager.h"

namespace spades {

Node* LevelQuestHost::PopupParent() const {
    if (popupParent) {
        if (Node* parent = popupParent()) return parent;
    }
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    if (Scene* scene = engine->Scenes().Current()) return &scene->Root();
    return &engine->SceneLayer();
}

LevelQuestHost& Progression() {
    static LevelQuestHost host;
    return host;
}

void ConnectLevelsAndQuests(LevelManager& levels, QuestManager& quests, Node& owner) {
    levels.updateProgress = [] {
        // Calling a copy keeps the function alive even if the hook is cleared while it runs.
        if (auto fn = Progression().updateProgress) fn();
    };
    quests.onQuestsSaved = [] {
        if (auto fn = Progression().updateQuestNotification) fn();
    };
    LevelUpPopup::Connect(levels, owner);
}

}  // namespace spades
