#pragma once
// NavMeshHit: the answer of a sample or raycast against the navigation mesh.
#include "platform/math/Vector3.h"

struct NavMeshHit {
    /// The point found on the mesh (world space, metres).
    Vector3 position;
    /// Wall normal for raycasts that hit an edge; up for samples.
    Vector3 normal;
    /// Metres from the query's source point.
    float distance = 0.0f;
    /// Area bit of the polygon found (1 << (area - 1)), 0 when nothing was found.
    int mask = 0;
    /// Whether anything was found.
    bool hit = false;
};
