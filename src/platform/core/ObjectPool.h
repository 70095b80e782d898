#pragma once
// ObjectPool: per-scene reuse of short-lived objects (projectiles, effects, bullet holes) made from
// templates. Spawn hands out a resting copy of the template when one exists, else a fresh one;
// Despawn puts an object to rest for the next Spawn of its template.
#include <map>
#include <vector>

#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/math/Quaternion.h"

class GameObject;
class Transform;

class ObjectPool : public SceneSystem {
public:
    explicit ObjectPool(Scene& scene) : scene_(&scene) {}

    /// The pool of the active scene (made on first use).
    static ObjectPool& Active();

    /// An active copy of `prefab` at the world pose, attached to `parent` when given. A resting copy is
    /// reused (re-enabled, so its OnEnable runs again); a null prefab logs a warning and gives null.
    GameObject* Spawn(const PrefabRef& prefab, const Vector3& position, const Quaternion& rotation,
                      Transform* parent = nullptr);
    /// Deactivates the object and keeps it for its template. Any object made from a template may
    /// come here, whoever made it; an object without a template is destroyed instead.
    void Despawn(GameObject* object);

    /// Resting copies of the template.
    int resting(const PrefabRef& prefab) const;
    /// Copies made by Spawn because none was resting.
    int created() const { return created_; }

    void OnUnload() override { resting_.clear(); }

private:
    Scene* scene_;
    std::map<const Prefab*, std::vector<Ref<GameObject>>> resting_;
    int created_ = 0;
};
