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
    host.wallet = &gs.wallet;
    host.playSfx = [&gs](int clip) { gs.PlaySFX(clip); };
    // Chips, level and quests travel in one flush, so a kill never splits a claim from its pay.
    quests.flush = [&gs] { gs.SaveData(); };
    gs.stageWithProfile = [this] {
        if (quests.started()) quests.StageData();
    };
    gs_ = &gs;
    gs.progression = this;
    gs.wallet.ConnectLevels(&levels);
    ConnectLevelsAndQuests(levels, quests, owner);
}

LevelQuestManagers::~LevelQuestManagers() {
    LevelQuestHost& host = Progression();
    host.wallet = nullptr;
    host.playSfx = nullptr;
    if (gs_) {
        if (gs_->progression == this) gs_->progression = nullptr;
        gs_->stageWithProfile = nullptr;
        gs_->wallet.ConnectLevels(nullptr);
    }
    // The delayed level-up screen must not outlive the manager it calls.
    if (Node* owner = owner_.Get()) owner->CancelInvoke();
}

void LevelQuestManagers::Start() {
    quests.Start();
    levels.Start();
}

LevelManager* RunLevels(GS& gs) { return gs.progression ? &gs.progression->levels : nullptr; }

QuestManager* RunQuests(GS& gs) { return gs.progression ? &gs.progression->quests : nullptr; }

}  // namespace spades
