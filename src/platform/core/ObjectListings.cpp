/*
 * Keeps lists of loaded objects by component type and by tag, filled by a walk over the scenes on
 * first use. Type lists are then edited in place as components and objects come and go, while tag
 * lists are only marked stale and refilled by the next Tagged call. A type list is in validTypes_
 * exactly while its valid flag is set, so changes touch only lists in use. Additions must be
 * reported after the component is attached, removals while it is still there.
 */
#include "platform/core/ObjectListings.h"

#include <algorithm>
#include <atomic>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

int ObjectListings::NewTypeSlot() {
    static std::atomic<int> next{0};
    return next++;
}

const std::vector<ObjectListings::Entry>& ObjectListings::Holding(int slot, Matcher matches,
                                                                  const std::vector<Scene*>& scenes) {
    const size_t at = static_cast<size_t>(slot);
    if (at >= types_.size()) types_.resize(at + 1);
    // Held by pointer because validTypes_ stores TypeList addresses, which must survive a resize
    // of types_.
    std::unique_ptr<TypeList>& kept = types_[at];
    if (!kept) {
        kept = std::make_unique<TypeList>();
        kept->matches = matches;
        // Slot 3 gets bit 8; from slot 64 on there is no bit left, and 0 tells ObjectLeaving to
        // ask the matcher instead.
        kept->bit = at < 64 ? uint64_t{1} << at : 0;
    }
    TypeList& list = *kept;
    // `scenes` is read only when the list is rebuilt, so a change in the loaded scenes takes
    // effect here only after InvalidateAll.
    if (!list.valid) {
        list.entries.clear();
        for (Scene* s : scenes)
            for (const auto& go : s->objects())
                for (const auto& c : go->components())
                    if (void* typed = matches(c.get())) {
                        list.entries.push_back({go.get(), c.get(), typed});
                        NoteListed(list, go.get());
                    }
        list.scenes = scenes;
        list.valid = true;
        validTypes_.push_back(&list);
    }
    return list.entries;
}

const std::vector<GameObject*>& ObjectListings::Tagged(const std::string& tag, const std::vector<Scene*>& scenes) {
    std::unique_ptr<TagList>& slot = tags_[tag];
    if (!slot) slot = std::make_unique<TagList>();
    TagList& list = *slot;
    if (!list.valid) {
        list.objects.clear();
        for (Scene* s : scenes)
            for (const auto& go : s->objects())
                if (go->tag() == tag) list.objects.push_back(go.get());
        list.valid = true;
    }
    return list.objects;
}

void ObjectListings::NoteListed(const TypeList& list, GameObject* go) { go->listedIn_ |= list.bit; }

void ObjectListings::Invalidate(TypeList& list) {
    if (!list.valid) return;
    list.valid = false;
    std::erase(validTypes_, &list);
}

void ObjectListings::InvalidateTag(const std::string& tag) {
    if (tags_.empty()) return;
    // A tag nobody has asked for has no list, and none is created here.
    if (auto it = tags_.find(tag); it != tags_.end()) it->second->valid = false;
}

bool ObjectListings::Insert(TypeList& list, const Component* c, void* typed) {
    GameObject* go = c->gameObject();
    auto rankOf = [&list](const Scene* s) {
        return static_cast<size_t>(std::find(list.scenes.begin(), list.scenes.end(), s) - list.scenes.begin());
    };
    const size_t rank = rankOf(go->scene());
    if (rank == list.scenes.size()) return true;  // a scene being built: listed once it is loaded
    // The entries are in the order of (scene rank, the object's stamp), an object's components in
    // their order; a new component is its object's last, so it goes after everything up to and
    // including its object's other entries.
    if (go->components().empty() || go->components().back().get() != c) return false;
    const std::pair<size_t, uint64_t> key(rank, go->listStamp_);
    // With entries at (0,3), (0,7) and (1,5), a new component of object (0,7) goes in at index 2,
    // behind its object's earlier entry and before the next scene.
    const auto at = std::upper_bound(list.entries.begin(), list.entries.end(), key,
                                     [&rankOf](const std::pair<size_t, uint64_t>& k, const Entry& e) {
                                         return k < std::pair<size_t, uint64_t>(rankOf(e.object->scene()),
                                                                                e.object->listStamp_);
                                     });
    list.entries.insert(at, Entry{go, const_cast<Component*>(c), typed});
    NoteListed(list, go);
    return true;
}

void ObjectListings::ComponentAdded(const Component* c) {
    // The index moves on only when nothing was erased, since erasing shifts the next list into
    // position i.
    for (size_t i = 0; i < validTypes_.size();) {
        TypeList* list = validTypes_[i];
        void* typed = list->matches(const_cast<Component*>(c));
        if (typed && !Insert(*list, c, typed)) {
            list->valid = false;
            validTypes_.erase(validTypes_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// The matcher runs on the component, so it must still be intact. The object's listedIn_ bit stays
// set, which later costs at most a needless scan.
void ObjectListings::ComponentRemoved(const Component* c) {
    for (TypeList* list : validTypes_)
        if (list->matches(const_cast<Component*>(c)))
            std::erase_if(list->entries, [c](const Entry& e) { return e.component == c; });
}

void ObjectListings::ObjectJoined(const GameObject* go) {
    for (const auto& c : go->components()) ComponentAdded(c.get());
    InvalidateTag(go->tag());
}

void ObjectListings::ObjectLeaving(const GameObject* go) {
    // An object's bits say which lists may hold it (a bit may outlive its entry, never the other
    // way round), so a leaving object is matched against its components only for lists past 64.
    for (TypeList* list : validTypes_) {
        const bool holds =
            list->bit ? (go->listedIn_ & list->bit) != 0
                      : std::any_of(go->components().begin(), go->components().end(),
                                    [list](const auto& c) { return list->matches(c.get()) != nullptr; });
        if (holds) std::erase_if(list->entries, [go](const Entry& e) { return e.object == go; });
    }
    InvalidateTag(go->tag());
}

void ObjectListings::TagChanged(const std::string& from, const std::string& to) {
    InvalidateTag(from);
    InvalidateTag(to);
}

void ObjectListings::InvalidateAll() {
    for (TypeList* list : validTypes_) list->valid = false;
    // Holding adds each list again when it rebuilds it; an entry left here would then appear twice
    // and receive every new component twice.
    validTypes_.clear();
    for (auto& [tag, list] : tags_) list->valid = false;
}
