/*
 * Reuses deactivated copies of a prefab instead of building new ones. Despawn files an object
 * under its prefab's address, and Spawn takes the one filed last, building a copy only when no
 * usable one is left.
 */
#include "platform/core/ObjectPool.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

ObjectPool& ObjectPool::Active() {
    Engine& engine = Engine::Current();
    Scene* scene = engine.activeScene() ? engine.activeScene() : engine.persistentScene();
    return scene->GetSystem<ObjectPool>();
}

GameObject* ObjectPool::Spawn(const PrefabRef& prefab, const Vector3& position, const Quaternion& rotation,
                              Transform* parent) {
    if (!prefab) {
        Debug::LogWarning("ObjectPool: spawn of a null template");
        return nullptr;
    }
    auto it = resting_.find(prefab.get());
    if (it != resting_.end()) {
        auto& list = it->second;
        while (!list.empty()) {
            GameObject* go = list.back().get();
            list.pop_back();
            // Resting objects can still be destroyed by others; such entries are discarded here.
            if (!go || go->destroyRequested()) continue;
            // The pose and parent are set before activation, so OnEnable already sees them.
            go->transform()->SetPositionAndRotation(position, rotation);
            if (parent) go->transform()->SetParent(parent, true);
            go->SetActive(true);
            return go;
        }
    }
    ++created_;
    GameObject* go = Object::Instantiate(prefab, position, rotation);
    if (go && parent) go->transform()->SetParent(parent, true);
    return go;
}

void ObjectPool::Despawn(GameObject* object) {
    if (!object || object->destroyRequested()) return;
    const PrefabRef& prefab = object->prefab();
    if (!prefab) {
        Object::Destroy(object);
        return;
    }
    auto& list = resting_[prefab.get()];
    // A second entry for the same object would let two Spawn calls hand it out at once.
    for (const auto& r : list)
        if (r.get() == object) return;  // already resting
    object->SetActive(false);
    // Detached so that destroying the former parent does not take the resting copy with it.
    object->transform()->SetParent(nullptr, true);
    list.emplace_back(object);
}

int ObjectPool::resting(const PrefabRef& prefab) const {
    auto it = resting_.find(prefab.get());
    if (it == resting_.end()) return 0;
    // Entries of destroyed objects stay listed until Spawn pops them, so they are skipped in the
    // count.
    int n = 0;
    for (const auto& r : it->second)
        if (r) ++n;
    return n;
}
