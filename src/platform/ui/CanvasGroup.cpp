/*
 * Climbs from an object to its root looking for an enabled group that forbids interaction.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable) return false;
            // Only noted here, so that the object's remaining groups are still checked.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return true;
}
