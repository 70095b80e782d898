#pragma once
// Component: a piece of a GameObject. Transform is the one plain Component; everything with a
// lifecycle derives from Behaviour.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Object.h"

class Behaviour;

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const { return transform_; }
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// Engine hook: the owning object's layer changed (colliders refresh their filters).
    virtual void OnLayerChanged() {}
    /// Engine hook: the owning object moved to another scene (DontDestroyOnLoad).
    virtual void OnSceneChanged() {}

    /// The Behaviour view of this component, or null (avoids dynamic_cast in the scheduler). A
    /// plain read: the physics and the engine ask it for every part in every contact and pass.
    Behaviour* AsBehaviour() const { return behaviour_; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;
    friend class Behaviour;
    Behaviour* behaviour_ = nullptr;  // this, when it is a Behaviour (set by Behaviour's constructor)
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // the object's transform, kept here for the hot paths
};

namespace detail {
/// `c` as a T, or null: what dynamic_cast says, remembered per concrete class. For one concrete
/// class the T part always sits at the same distance from the Component part, so after the first
/// cast of a class the answer costs a read of the object's type and a compare (component look-ups
/// run thousands of times a frame).
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_base_of_v<std::remove_cv_t<T>, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        struct Seen {
            const std::type_info* type = nullptr;
            std::ptrdiff_t offset = 0;
            bool is = false;
        };
        // A few concrete classes per T, direct-mapped by the address of their type record; one per
        // thread, since loader threads may look components up too.
        thread_local Seen seen[8];
        const std::type_info* type = &typeid(*c);
        Seen& s = seen[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 7u];
        if (s.type != type) {
            T* t = dynamic_cast<T*>(c);
            s.type = type;
            s.is = t != nullptr;
            s.offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0;
        }
        return s.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + s.offset) : nullptr;
    }
}
}  // namespace detail
