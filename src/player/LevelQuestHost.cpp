#include "player/LevelQuestHost.h"

#include "app/engine/Engine.h"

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

}  // namespace spades
