#pragma once
// NavCorridor: the chain of mesh polygons an agent follows to its destination. Polygon ids are
// opaque numbers owned by the NavMeshData that planned them.
#include <cstdint>
#include <vector>

#include "platform/nav/NavMeshPath.h"

struct NavCorridor {
    /// The agent's polygon first, the end polygon last.
    std::vector<uint32_t> polys;
    /// Where the corridor ends: the destination, or the reachable point nearest to it.
    Vector3 end;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    void Clear() {
        polys.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
    bool empty() const { return polys.empty(); }
};
