#pragma once
// Base of everything the engine owns and that Ref<T> can point at: game objects and components.
// Also carries the engine's object-level static calls (Destroy, Instantiate, Find...).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"

class GameObject;
class Transform;
struct Prefab;

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// Destroys the object (a GameObject with its children, or one component) at the end of the
    /// frame, or after `delay` seconds of game time. Calling it again does nothing.
    static void Destroy(Object* object, float delay = 0.0f);
    template <class T>
    static void Destroy(const Ref<T>& ref, float delay = 0.0f) {
        Destroy(static_cast<Object*>(ref.get()), delay);
    }
    /// Keeps a root object (and its children) alive across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    /// A fresh copy of the template, awake and enabled as the template root's active flag says.
    static GameObject* Instantiate(const std::shared_ptr<const Prefab>& prefab, const Vector3& position,
                                   const Quaternion& rotation, Transform* parent = nullptr);
    static GameObject* Instantiate(const std::shared_ptr<const Prefab>& prefab, Transform* parent = nullptr);
    /// Copy of an object made from a prefab (a template object kept in the scene): rebuilt by the
    /// prefab, then given the template root's name + "(Clone)", tag, layer, active flag, scale and pose
    /// (local pose under `parent`, else world pose). Null, with a log line, when the object was not
    /// made from a prefab.
    static GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent = nullptr);
    static GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
    /// Instantiates the component's object and returns the matching component of the copy.
    template <class T>
    static T* Instantiate(T* original, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);

    /// First component of type T on an object in the loaded scenes, in creation order.
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    /// True between Destroy and the moment destruction takes effect.
    bool destroyRequested() const { return destroyRequested_; }

    detail::Anchor* AcquireAnchor() {
        if (!anchor_) anchor_ = new detail::Anchor();
        detail::Retain(anchor_);
        return anchor_;
    }

private:
    friend class Engine;
    detail::Anchor* anchor_ = nullptr;
    bool destroyRequested_ = false;
};

template <class T>
void Ref<T>::Reset(T* target) {
    detail::Anchor* a = target ? static_cast<Object*>(target)->AcquireAnchor() : nullptr;
    detail::Release(anchor_);
    anchor_ = a;
    ptr_ = target;
}
