#pragma once
// Component: a piece of a GameObject. Transform is the one plain Component; everything with a
// lifecycle derives from Behaviour.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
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
            int32_t offset = 0;
            bool is = false;
        };
        // The concrete classes met per T, in sets of two picked by a hash of the address of their
        // type record (an object's dozen or so classes, looked up by one T in turn along a
        // hierarchy, keep their answers); the one met last leads its set. One table per thread,
        // since loader threads may look components up too.
        constexpr unsigned kSetBits = 5;
        thread_local Seen seen[(1u << kSetBits) * 2];
        const std::type_info* type = &typeid(*c);
        const auto h = static_cast<unsigned>((reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >>
                                             (64 - kSetBits));
        Seen* set = &seen[h * 2];
        if (set[0].type != type) {
            if (set[1].type == type) {
                std::swap(set[0], set[1]);
            } else {
                T* t = dynamic_cast<T*>(c);
                set[1] = set[0];
                set[0].type = type;
                set[0].is = t != nullptr;
                set[0].offset = t ? static_cast<int32_t>(reinterpret_cast<const char*>(t) -
                                                         reinterpret_cast<const char*>(c))
                                  : 0;
            }
        }
        return set[0].is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + set[0].offset) : nullptr;
    }
}
}  // namespace detail
