/*
 * Ends an object's life towards its Refs and passes the static object calls on to the current
 * Engine. The Instantiate forms all meet in InstantiatePrefab, where a null source means a plain
 * copy of the prefab and null pose pointers mean that the caller gave no pose.
 */
#include "platform/core/Object.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

Object::~Object() {
    if (anchor_) {
        // Refs can share the anchor and outlast the object, so it is marked dead first; after the
        // release it may no longer exist.
        anchor_->alive = false;
        detail::Release(anchor_);
        anchor_ = nullptr;
    }
}

void Object::Destroy(Object* object, float delay) {
    if (!object) return;
    Engine::Current().RequestDestroy(object, delay);
}

void Object::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Engine::Current().MoveToPersistent(object);
}

GameObject* Object::Instantiate(const PrefabRef& prefab, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    return Engine::Current().InstantiatePrefab(prefab, nullptr, &position, &rotation, parent);
}

GameObject* Object::Instantiate(const PrefabRef& prefab, Transform* parent) {
    return Engine::Current().InstantiatePrefab(prefab, nullptr, nullptr, nullptr, parent);
}

GameObject* Object::Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    if (!original) return nullptr;
    // The copy is rebuilt from the prefab, with `original` passed along only as the source of its
    // root's settings.
    if (!original->prefab()) {
        Debug::LogError("Instantiate: '", original->name(), "' was not made from a prefab");
        return nullptr;
    }
    return Engine::Current().InstantiatePrefab(original->prefab(), original, &position, &rotation, parent);
}

GameObject* Object::Instantiate(GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    if (!original->prefab()) {
        Debug::LogError("Instantiate: '", original->name(), "' was not made from a prefab");
        return nullptr;
    }
    return Engine::Current().InstantiatePrefab(original->prefab(), original, nullptr, nullptr, parent);
}
