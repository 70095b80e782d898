#pragma once
// OffMeshLinkData: the off-mesh link an agent stands at, as its planner sees it.
#include "platform/math/Vector3.h"

struct OffMeshLinkData {
    /// Where the link leaves the mesh and where it lands (world space, metres).
    Vector3 startPos;
    Vector3 endPos;
    /// True when the agent is at a link of its path; the other fields mean nothing otherwise.
    bool valid = false;
    /// Links cannot be switched off yet: true whenever valid.
    bool activated = false;
    /// The id the link was baked with.
    unsigned int userId = 0;
};
