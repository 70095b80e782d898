#include "platform/core/ObjectListings.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

const std::vector<ObjectListings::Entry>& ObjectListings::Holding(std::type_index type, Matcher matches,
                                                        const std::vector<Scene*>& scenes) {
    std::unique_ptr<TypeList>& slot = types_[type];
    if (!slot) {
        slot = std::make_unique<TypeList>();
        slot->matches = matches;
    }
    TypeList& list = *slot;
    if (!list.valid) {
        list.entries.clear();
        for (Scene* s : scenes)
            for (const auto& go : s->objects())
                for (const auto& c : go->components())
                    if (void* typed = matches(c.get())) list.entries.push_back({go.get(), c.get(), typed});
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

void ObjectListings::Invalidate(TypeList& list) {
    if (!list.valid) return;
    list.valid = false;
    std::erase(validTypes_, &list);
}

void ObjectListings::InvalidateTag(const std::string& tag) {
    if (tags_.empty()) return;
    if (auto it = tags_.find(tag); it != tags_.end()) it->second->valid = false;
}

void ObjectListings::ComponentChanged(const Component* c) {
    for (size_t i = 0; i < validTypes_.size();) {
        TypeList* list = validTypes_[i];
        if (list->matches(const_cast<Component*>(c))) {
            list->valid = false;
            validTypes_.erase(validTypes_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void ObjectListings::ObjectJoined(const GameObject* go) { ObjectLeaving(go); }

void ObjectListings::ObjectLeaving(const GameObject* go) {
    for (const auto& c : go->components()) ComponentChanged(c.get());
    InvalidateTag(go->tag());
}

void ObjectListings::TagChanged(const std::string& from, const std::string& to) {
    InvalidateTag(from);
    InvalidateTag(to);
}

void ObjectListings::InvalidateAll() {
    for (TypeList* list : validTypes_) list->valid = false;
    validTypes_.clear();
    for (auto& [tag, list] : tags_) list->valid = false;
}
