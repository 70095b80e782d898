/*
 * Turns link components into plain bake records: CollectLinks filters the objects and components,
 * and GetLinkDef reads one link's ends and settings.
 */
#include "platform/nav/OffMeshLink.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

bool OffMeshLink::GetLinkDef(NavOffMeshLinkDef& out) const {
    const Transform* a = startTransform.get();
    const Transform* b = endTransform.get();
    // Checked before the first write, so a false return leaves out untouched.
    if (!a || !b) return false;
    out.start = a->position();
    out.end = b->position();
    out.bidirectional = biDirectional;
    out.area = area;
    out.userId = userId;
    return true;
}

void OffMeshLink::CollectLinks(const Scene& scene, std::vector<NavOffMeshLinkDef>& out) {
    for (const auto& go : scene.objects()) {
        // An object marked for destruction can still be listed in the scene.
        if (go->destroyRequested() || !go->activeInHierarchy()) continue;
        for (OffMeshLink* link : go->GetComponents<OffMeshLink>()) {
            if (!link->enabled()) continue;
            NavOffMeshLinkDef def;
            if (link->GetLinkDef(def)) out.push_back(def);
            else Debug::LogWarning("OffMeshLink on '", go->name(), "' has no start or end transform; it is not baked");
        }
    }
}
