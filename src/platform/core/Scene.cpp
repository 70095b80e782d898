/*
 * Creates the scene's objects and keeps its systems in run order. A new object gets its Transform,
 * its stamp and its place in the engine's listings before it is parented or activated, so those
 * later steps find it complete.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"

Scene::Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() {
    // Objects are normally destroyed by the engine before the scene goes; this is the fallback.
    objects_.clear();
    // These are raw pointers into systems_, so they go before their owners.
    orderedSystems_.clear();
    systems_.clear();
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = go.get();
    raw->name_ = std::move(name);
    raw->scene_ = this;
    Engine& engine = Engine::Current();
    raw->constructing_ = building_ || engine.constructing();
    engine.NoteConstructed(raw);
    auto transform = std::unique_ptr<Transform>(new Transform());
    raw->transform_ = transform.get();
    transform->gameObject_ = raw;
    transform->transform_ = transform.get();
    raw->components_.push_back(std::move(transform));
    // Stamps only grow and are given just before the append, which keeps objects_ sorted by them.
    raw->listStamp_ = ++lastListStamp_;
    objects_.push_back(std::move(go));
    engine.listings().ObjectJoined(raw);
    if (parent) {
        raw->transform_->SetParent(parent, false);
    } else if (!raw->constructing_) {
        // Only a root needs this call; for a child, SetParent reports to the engine itself.
        engine.RefreshActivation(raw);
    }
    return raw;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& go : objects_)
        if (!go->transform()->parent() && !go->destroyRequested()) roots.push_back(go.get());
    return roots;
}

void Scene::AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system) {
    SceneSystem* raw = system.get();
    // The type must be new, which GetSystem checks first: emplace keeps an existing entry, and raw
    // would then dangle.
    systems_.emplace(type, std::move(system));
    orderedSystems_.push_back(raw);
    std::stable_sort(orderedSystems_.begin(), orderedSystems_.end(),
                     [](SceneSystem* a, SceneSystem* b) { return a->order() < b->order(); });
}
