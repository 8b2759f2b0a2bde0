#pragma once
// Scenes by name. A factory builds a scene's nodes under its root and adds its controller
// objects; Start() runs on each object on the first frame after it was added. Load()
// queues a switch that is applied after the frame's render: the old scene's work is
// cancelled, its objects deleted (newest first), then its nodes; the new scene is built.
// The persistent scene (managers, toasts) lives for the whole run and is drawn on top.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spades {

class Node;

class SceneObject {
public:
    virtual ~SceneObject() = default;
    virtual void Start() {}
};

class Scene {
public:
    Scene(std::string name, Node& root);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    Node& Root() const { return *root_; }

    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *object;
        objects_.push_back(std::move(object));
        return ref;
    }
    template <class T>
    T* Find() const {
        for (const auto& o : objects_)
            if (auto* t = dynamic_cast<T*>(o.get())) return t;
        return nullptr;
    }

    // Engine side.
    void StartPending();
    void DeleteObjects();
    Node* LiveRoot() const;  // null if someone deleted the root

private:
    std::string name_;
    Node* root_;
    std::shared_ptr<Node*> rootAlive_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    size_t started_ = 0;
};

using SceneFactory = std::function<void(Scene&)>;

class SceneManager {
public:
    SceneManager(Node& sceneLayer, Node& persistentLayer);
    ~SceneManager();

    void Register(std::string name, SceneFactory factory);
    bool Has(std::string_view name) const;
    // Queued; the last request of a frame wins. An unknown name logs an error and is dropped.
    void Load(std::string name);
    // Applies at once; only outside a frame (start-up, tests).
    void LoadImmediately(std::string name);

    const std::string& CurrentName() const;  // "" before the first load
    const std::string& PendingName() const;  // "" when no switch is queued
    Scene* Current() { return current_.get(); }
    Scene& Persistent() { return persistent_; }

    // Engine side.
    void StartPending();
    void ApplyPending();
    void SetInFrame(bool inFrame) { inFrame_ = inFrame; }
    void Shutdown();

private:
    void Switch(const std::string& name);
    void TearDown(Scene& scene, bool deleteRoot);

    Node& sceneLayer_;
    std::map<std::string, SceneFactory, std::less<>> factories_;
    std::unique_ptr<Scene> current_;
    Scene persistent_;
    std::string pending_;
    bool inFrame_ = false;
    bool building_ = false;
};

// Shorthands on the current engine's scene manager.
namespace Scenes {
void Load(std::string name);
const std::string& CurrentName();
}  // namespace Scenes

}  // namespace spades
