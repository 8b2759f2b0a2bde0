/*
 * Keeps one current scene beside a persistent one and switches between registered factories. A
 * normal load only records a name; ApplyPending later tears the old scene down and builds the new
 * one through Switch. Controllers are owned by the Scene, while nodes belong to the tree, so
 * teardown has to coordinate two lifetimes. Start() calls are held back until StartPending runs.
 */
#include "app/engine/Scene.h"

#include <exception>

#include "app/engine/Engine.h"
#include "app/engine/Node.h"
#include "core/Log.h"

namespace spades {

Scene::Scene(std::string name, Node& root) : name_(std::move(name)), root_(&root), rootAlive_(root.AliveCell()) {}

Scene::~Scene() { DeleteObjects(); }

Node* Scene::LiveRoot() const { return *rootAlive_; }

// started_ advances before Start() is entered, so an object is started once. The second size test
// ends the loop if a Start() deletes the scene's objects.
void Scene::StartPending() {
    // Objects added by a Start() wait for the next frame, like any new object.
    const size_t count = objects_.size();
    while (started_ < count && started_ < objects_.size()) objects_[started_++]->Start();
}

void Scene::DeleteObjects() {
    // The object leaves the vector before its destructor runs, so a destructor that calls Find()
    // cannot get the object being destroyed.
    while (!objects_.empty()) {
        std::unique_ptr<SceneObject> last = std::move(objects_.back());
        objects_.pop_back();
        last.reset();
    }
    started_ = 0;
}

SceneManager::SceneManager(Node& sceneLayer, Node& persistentLayer)
    : sceneLayer_(sceneLayer), persistent_("Persistent", persistentLayer) {}

SceneManager::~SceneManager() { Shutdown(); }

void SceneManager::Register(std::string name, SceneFactory factory) {
    factories_[std::move(name)] = std::move(factory);
}

bool SceneManager::Has(std::string_view name) const { return factories_.find(name) != factories_.end(); }

void SceneManager::Load(std::string name) {
    if (!Has(name)) {
        Log::Error("Scene '" + name + "' is not registered");
        return;
    }
    pending_ = std::move(name);
}

void SceneManager::LoadImmediately(std::string name) {
    if (inFrame_ || building_) {
        Log::Warning("Scene '" + name + "' asked for at once during a frame; loading after the frame");
        Load(std::move(name));
        return;
    }
    if (!Has(name)) {
        Log::Error("Scene '" + name + "' is not registered");
        return;
    }
    // Drops any queued switch, which would otherwise replace this scene at the next ApplyPending.
    pending_.clear();
    Switch(name);
}

const std::string& SceneManager::CurrentName() const {
    static const std::string kNone;
    return current_ ? current_->Name() : kNone;
}

const std::string& SceneManager::PendingName() const { return pending_; }

void SceneManager::StartPending() {
    persistent_.StartPending();
    if (current_) current_->StartPending();
}

void SceneManager::ApplyPending() {
    if (pending_.empty()) return;
    // The name is taken out before switching, so a Load() made by the new scene's factory stays
    // queued for the next ApplyPending.
    const std::string name = std::move(pending_);
    pending_.clear();
    Switch(name);
}

void SceneManager::TearDown(Scene& scene, bool deleteRoot) {
    Node* live = scene.LiveRoot();
    // With the root already deleted there are no nodes to detach, only controllers to delete.
    if (!live) {
        scene.DeleteObjects();
        return;
    }
    Node& root = *live;
    // Order matters: nothing scheduled may run against what is closing, and the
    // onDisable handlers and the controllers' destructors may still touch the nodes.
    std::vector<std::unique_ptr<Node>> nodes;
    if (deleteRoot) {
        root.destroyQueued_ = true;
        root.CancelSubtreeWork();
        nodes.push_back(root.Detach());
    } else {
        // The persistent root stays in place here; only its children are closed. Detached nodes
        // are held in the local vector so they outlive the controllers.
        for (const auto& child : root.Children()) {
            child->destroyQueued_ = true;
            child->CancelSubtreeWork();
        }
        while (root.ChildCount() > 0) nodes.push_back(root.Child(root.ChildCount() - 1).Detach());
    }
    scene.DeleteObjects();
    nodes.clear();
}

void SceneManager::Switch(const std::string& name) {
    auto it = factories_.find(name);
    if (it == factories_.end()) return;
    // A copy, because the factory may register its own name again and replace the map entry while
    // it runs.
    const SceneFactory factory = it->second;
    if (current_) {
        TearDown(*current_, true);
        current_.reset();
    }
    Node& root = sceneLayer_.Add<Node>(name);
    root.fillParent = true;
    current_ = std::make_unique<Scene>(name, root);
    // While this is set, LoadImmediately from inside the factory is queued instead of switching
    // recursively.
    building_ = true;
    try {
        factory(*current_);
    } catch (const std::exception& e) {
        // A scene whose build failed stays current with whatever it had added so far.
        Log::Error("Scene '" + name + "' failed to build: " + e.what());
    }
    building_ = false;
}

void SceneManager::Shutdown() {
    pending_.clear();
    if (current_) {
        TearDown(*current_, true);
        current_.reset();
    }
    TearDown(persistent_, false);
}

namespace Scenes {

void Load(std::string name) {
    if (Engine* e = Engine::Current()) {
        e->Scenes().Load(std::move(name));
    } else {
        Log::Error("Scene '" + name + "' asked for with no engine running");
    }
}

const std::string& CurrentName() {
    static const std::string kNone;
    Engine* e = Engine::Current();
    return e ? e->Scenes().CurrentName() : kNone;
}

}  // namespace Scenes

}  // namespace spades
