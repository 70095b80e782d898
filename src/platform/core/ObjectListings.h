#pragma once
// ObjectListings: the engine's lists of the loaded objects holding a component of one type or
// carrying one tag, kept so FindObjectsOfType/FindGameObjectsWithTag do not walk every object.
#include <cstdint>
#include <memory>
#include <string>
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
    /// `slot` stands for the type: one number per listed type for the whole run (NewTypeSlot).
    const std::vector<Entry>& Holding(int slot, Matcher matches, const std::vector<Scene*>& scenes);
    /// The list of the slot's type when it is up to date, else null (then Holding makes it).
    const std::vector<Entry>* Kept(int slot) const {
        const size_t i = static_cast<size_t>(slot);
        return i < types_.size() && types_[i] && types_[i]->valid ? &types_[i]->entries : nullptr;
    }
    /// A new slot number, for one more listed type.
    static int NewTypeSlot();
    /// Loaded objects whose tag is `tag`, in the same order and on the same terms.
    const std::vector<GameObject*>& Tagged(const std::string& tag, const std::vector<Scene*>& scenes);

    /// A component was just added to an object (as its last component).
    void ComponentAdded(const Component* c);
    /// A component is about to leave its object.
    void ComponentRemoved(const Component* c);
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
        uint64_t bit = 0;  // the list's bit in `GameObject::listedIn_`; 0 for slots past 64
        bool valid = false;
        std::vector<Entry> entries;
        std::vector<Scene*> scenes;  // the loaded scenes the entries come from, in order
    };
    struct TagList {
        bool valid = false;
        std::vector<GameObject*> objects;
    };
    void Invalidate(TypeList& list);
    /// Notes on the object that the list holds an entry of it.
    static void NoteListed(const TypeList& list, GameObject* go);
    /// Adds a new component at its place; false when that place is not simply found.
    static bool Insert(TypeList& list, const Component* c, void* typed);
    void InvalidateTag(const std::string& tag);

    std::vector<std::unique_ptr<TypeList>> types_;  // by slot
    std::vector<TypeList*> validTypes_;  // the lists a change must look at
    std::unordered_map<std::string, std::unique_ptr<TagList>> tags_;
};
