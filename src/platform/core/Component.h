#pragma once
// Component: a piece of a GameObject. Transform is the one plain Component; everything with a
// lifecycle derives from Behaviour.
#include <string>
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

    /// The Behaviour view of this component, or null (avoids dynamic_cast in the scheduler).
    virtual Behaviour* AsBehaviour() { return nullptr; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // the object's transform, kept here for the hot paths
};
