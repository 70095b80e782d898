#pragma once
// NavMeshPath: the corners of a planned path over the navigation mesh and how complete it is.
#include <vector>

#include "platform/math/Vector3.h"

enum class NavMeshPathStatus {
    /// The path reaches the destination.
    PathComplete,
    /// The destination cannot be reached; the path ends at the reachable point nearest to it.
    PathPartial,
    /// No path (start or destination off the mesh, bad input).
    PathInvalid,
};

class NavMeshPath {
public:
    /// Start point first, then every turn, then the end point (metres, world space).
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
    /// Sum of the segment lengths in metres.
    float Length() const {
        float total = 0.0f;
        for (size_t i = 1; i < corners.size(); ++i) total += Vector3::Distance(corners[i - 1], corners[i]);
        return total;
    }
};
