#include "player/LevelQuestGS.h"

#include "app/engine/Engine.h"
#include "player/GS.h"
#include "player/LevelQuestHost.h"

namespace spades {

LevelQuestManagers::LevelQuestManagers(GS& gs)
    : levels(gs.currentLevel, gs.CurrentLevelChips), quests(gs.prefs, gs.VersionText()) {
    Node& owner = gs.engine.PersistentLayer().Add<Node>("LevelManager");
    owner_ = &owner;
    LevelQuestHost& host = Progression();
    host.user = &gs.myProfile.myInfo;
    host.playSfx = [&gs](int clip) { gs.PlaySFX(clip); };
    ConnectLevelsAndQuests(levels, quests, owner);
}

LevelQuestManagers::~LevelQuestManagers() {
    LevelQuestHost& host = Progression();
    host.user = nullptr;
    host.playSfx = nullptr;
    // The delayed level-up screen must not outlive the manager it calls.
    if (Node* owner = owner_.Get()) owner->CancelInvoke();
}

void LevelQuestManagers::Start() {
    quests.Start();
    levels.Start();
}

}  // namespace spades
