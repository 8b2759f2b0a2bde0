#pragma once
// Scene objects found through the scene that owns them, for code that holds the scenes but
// not the object: a manager kept for the whole run, or a controller of the scene up now.
#include "app/engine/Scene.h"

namespace spades {

// On the persistent scene; nullptr before it is made.
template <class T>
T* FindPersistent(SceneManager& scenes) {
    return scenes.Persistent().Find<T>();
}

// In the scene loaded now; nullptr when that scene has none.
template <class T>
T* FindInCurrent(SceneManager& scenes) {
    Scene* scene = scenes.Current();
    return scene ? scene->Find<T>() : nullptr;
}

}  // namespace spades
