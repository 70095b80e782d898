#pragma once
// GameObject: a named, tagged, layered node of a scene that owns its Transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"

class Scene;

class GameObject final : public Object {
public:
    /// Creates an object in the active scene (or in the scene being built).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    /// First active object with this name in the loaded scenes; "a/b" looks up child b of root a.
    static GameObject* Find(std::string_view name);
    /// First active object with this tag.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    /// Sets the layer (0..31); components are told so that physics filters follow.
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates; Awake/OnEnable or OnDisable run at once for the affected subtree.
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    /// The template this object was instantiated from, if any.
    const std::shared_ptr<const Prefab>& prefab() const { return prefab_; }

    /// Adds a component. On an active object outside scene building it is awoken and enabled at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// Depth-first from this object; inactive objects are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// This object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;
    /// Typed message: calls fn(T&) on every component of class T on this object and its
    /// (active, unless includeInactive) descendants.
    template <class T, class Fn>
    void Broadcast(Fn&& fn, bool includeInactive = false);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// The hook bits (HookBits) of all its behaviours together, enabled or not: one read tells
    /// whether any of them takes, say, trigger calls. Kept right as components come and go.
    uint32_t componentHooks() const { return componentHooks_; }

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class Object;
    friend class ObjectListings;
    GameObject() = default;
    Component* AttachComponent(std::unique_ptr<Component> component, uint32_t hooks);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool constructing_ = false;  // made while a scene or prefab is being built: no callbacks yet
    Scene* scene_ = nullptr;
    uint64_t listStamp_ = 0;  // rises along its scene's object list (the engine's lookup lists sort by it)
    uint64_t listedIn_ = 0;   // a bit per lookup list (of the first 64) that may hold an entry of it
    uint64_t doomMark_ = 0;   // the engine's tree-destroy pass that takes it (membership without a set)
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    uint32_t componentHooks_ = 0;  // OR of its behaviours' hooks_
    std::shared_ptr<const Prefab> prefab_;
};

// ---- templates ----

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_same_v<T, Transform>, "every GameObject already has its Transform");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    uint32_t hooks = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) hooks = detail::HooksOf<T>();
    AttachComponent(std::move(component), hooks);
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->destroyRequested()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->destroyRequested()) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    // Depth-first, pre-order.
    for (Transform* child : transform_->children()) {
        GameObject* go = child->gameObject();
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* t = go->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    struct Walker {
        static void Walk(const GameObject* g, bool inc, std::vector<T*>& out) {
            if (!inc && !g->activeInHierarchy()) return;
            for (const auto& c : g->components())
                if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->destroyRequested()) out.push_back(t);
            for (Transform* child : g->transform()->children()) Walk(child->gameObject(), inc, out);
        }
    };
    Walker::Walk(this, includeInactive, out);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <class T, class Fn>
void GameObject::Broadcast(Fn&& fn, bool includeInactive) {
    for (T* t : GetComponentsInChildren<T>(includeInactive)) fn(*t);
}

template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

template <class T>
T* Object::Instantiate(T* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    if (!original) return nullptr;
    GameObject* copy = Instantiate(original->gameObject(), position, rotation, parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}
