#pragma once
// NavBuildInput: world-space triangles and off-mesh links a navigation mesh is baked from.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/math/Geometry.h"
#include "platform/math/Vector3.h"

/// One off-mesh link (a jump, a ladder) between two points near the walkable surface.
struct NavOffMeshLinkDef {
    Vector3 start;
    Vector3 end;
    /// Travel both ways; otherwise only from start to end.
    bool bidirectional = true;
    /// Area id (1..16); 1 is walkable.
    int area = 1;
    /// Game-side id handed back with the link (0 when unused).
    uint32_t userId = 0;
};

struct NavBuildInput {
    /// World-space vertices in metres.
    std::vector<Vector3> vertices;
    /// Three vertex indices per triangle; triangles count from both sides.
    std::vector<int> indices;
    std::vector<NavOffMeshLinkDef> links;
    /// Part of the world to bake; a zero-size box means "everything in the geometry".
    Bounds bounds;

    /// Appends triangles, offsetting their indices past the vertices already present.
    void AppendTriangles(const std::vector<Vector3>& moreVertices, const std::vector<int>& moreIndices) {
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), moreVertices.begin(), moreVertices.end());
        // Grow geometrically: an exact reserve on every call copies the whole list each time.
        if (indices.capacity() < indices.size() + moreIndices.size())
            indices.reserve(std::max(indices.size() + moreIndices.size(), indices.capacity() * 2));
        for (int i : moreIndices) indices.push_back(i + base);
    }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};
