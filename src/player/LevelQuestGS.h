#pragma once
// The run's LevelManager and QuestManager, built over GS's level fields and store. Added
// to the persistent scene right after GS, so their start steps run after GS's.
#include <memory>

#include "app/engine/Node.h"
#include "app/engine/Scene.h"
#include "player/LevelManager.h"
#include "player/QuestManager.h"

namespace spades {

class GS;
class Node;

class LevelQuestManagers final : public SceneObject {
public:
    // Also points the level-up and quest screens' host at GS (user, sounds, saving), and
    // makes GS's flush carry the quests.
    explicit LevelQuestManagers(GS& gs);
    ~LevelQuestManagers() override;

    // QuestManager's start step, then LevelManager's.
    void Start() override;

    LevelManager levels;
    QuestManager quests;

private:
    NodeRef<Node> owner_;  // runs the level-up screen's delay
    GS* gs_ = nullptr;
};

// The run's managers, through GS's slot; nullptr before they are made (and in a test that
// makes none).
LevelManager* RunLevels(GS& gs);
QuestManager* RunQuests(GS& gs);

}  // namespace spades
