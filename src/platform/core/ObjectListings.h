#pragma once
// ObjectListings: the engine's lists of the loaded objects holding a component of one type or
// carrying one tag, kept so FindObjectsOfType/FindGameObjectsWithTag do not walk every object.
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

class Component;
class GameObject;
class Scene;

class ObjectListings {
public:
    /// The component as the listed type (a `T*` as void*), or null when it is not one.
    using Matcher = void* (*)(Component*);
    struct Entry {
        GameObject* object;
        Component* component;
        void* typed;  // `component` as the listed type
    };

    /// Components of the loaded objects that `matches` accepts, in the scenes' object order (active
    /// scene first) and each object's component order; destroyed or inactive ones are left in for
    /// the caller to skip.
    const std::vector<Entry>& Holding(std::type_index type, Matcher matches, const std::vector<Scene*>& scenes);
    /// Loaded objects whose tag is `tag`, in the same order and on the same terms.
    const std::vector<GameObject*>& Tagged(const std::string& tag, const std::vector<Scene*>& scenes);

    /// A component joined or left an object in a scene.
    void ComponentChanged(const Component* c);
    /// An object joined a scene's list (with its Transform and the default tag).
    void ObjectJoined(const GameObject* go);
    /// An object is about to leave its scene's list (its components and tag go with it).
    void ObjectLeaving(const GameObject* go);
    /// An object's tag changes from `from` to `to`.
    void TagChanged(const std::string& from, const std::string& to);
    /// Scenes were loaded, unloaded or reordered their objects: every list is made anew on use.
    void InvalidateAll();

private:
    struct TypeList {
        Matcher matches = nullptr;
        bool valid = false;
        std::vector<Entry> entries;
    };
    struct TagList {
        bool valid = false;
        std::vector<GameObject*> objects;
    };
    void Invalidate(TypeList& list);
    void InvalidateTag(const std::string& tag);

    std::unordered_map<std::type_index, std::unique_ptr<TypeList>> types_;
    std::vector<TypeList*> validTypes_;  // the lists ComponentChanged must look at
    std::unordered_map<std::string, std::unique_ptr<TagList>> tags_;
};
