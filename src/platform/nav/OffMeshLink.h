#pragma once
// OffMeshLink: a scene component marking a jump or ladder between two transforms; the navigation
// bake of its scene turns every enabled one into an off-mesh link.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavBuildInput.h"

class Scene;

class OffMeshLink : public Behaviour {
public:
    /// The two ends; each should sit on (within a step of) the walkable surface.
    Ref<Transform> startTransform;
    Ref<Transform> endTransform;
    /// Travel both ways; otherwise only from start to end.
    bool biDirectional = true;
    /// Area id (1..16); 1 is walkable ground.
    int area = 1;
    /// Handed back by agents in OffMeshLinkData::userId.
    unsigned int userId = 0;

    /// The link as bake input (world positions of the ends now); false when an end is missing.
    bool GetLinkDef(NavOffMeshLinkDef& out) const;
    /// Appends every enabled link on the scene's active objects; links with a missing end are
    /// skipped with a warning.
    static void CollectLinks(const Scene& scene, std::vector<NavOffMeshLinkDef>& out);
};
