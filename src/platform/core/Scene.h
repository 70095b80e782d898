#pragma once
// Scene: owns its GameObjects and per-scene engine systems (physics world, navigation mesh...).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/FrameStats.h"
#include "platform/core/GameObject.h"

/// Per-scene engine system, created on first use and destroyed with the scene. The engine calls
/// its hooks for every loaded scene in the frame order.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// One fixed step of `dt` seconds, after FixedUpdate hooks and fixed-step routines.
    virtual void FixedStep(float /*dt*/) {}
    /// After Update hooks and routines (animation runs here).
    virtual void AfterUpdate(float /*dt*/) {}
    /// After LateUpdate (drawing).
    virtual void Render() {}
    /// Every object of the scene is gone; called before the system is destroyed.
    virtual void OnUnload() {}
    /// Lower runs first among a scene's systems.
    virtual int order() const { return 0; }
    /// Where --stats counts this system's time.
    virtual FrameStats::Part statsPart() const { return FrameStats::Other; }
};

class Scene {
public:
    Scene(int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    /// True while the engine takes the scene down (systems skip their teardown callbacks).
    bool isUnloading() const { return unloading_; }

    /// Creates an object in this scene. While the scene is being built, no lifecycle calls happen
    /// until it is activated.
    GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    /// Root objects in creation order.
    std::vector<GameObject*> GetRootGameObjects() const;
    /// Every object of the scene in creation order (children included).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    int objectCount() const { return static_cast<int>(objects_.size()); }

    /// The scene's system of type T, created on first use.
    template <class T>
    T& GetSystem() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto sys = std::make_unique<T>(*this);
        T& ref = *sys;
        AddSystem(std::type_index(typeid(T)), std::move(sys));
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    const std::vector<SceneSystem*>& systems() const { return orderedSystems_; }

    /// A step of loading run after the builder: all at once by LoadScene, one per frame by
    /// LoadSceneAsync (which reports progress from them).
    void AddLoadStep(std::function<void()> step) { loadSteps_.push_back(std::move(step)); }

private:
    friend class Engine;
    friend class GameObject;
    void AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system);

    int buildIndex_;
    std::string name_;
    bool loaded_ = false;
    bool unloading_ = false;
    bool building_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    uint64_t lastListStamp_ = 0;  // objects_ is in the order of their stamps
    std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> orderedSystems_;
    std::vector<std::function<void()>> loadSteps_;
    size_t nextLoadStep_ = 0;
};
