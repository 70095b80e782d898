#pragma once
// SmallMeshBatch: small meshes that share a material but not a mesh (a character's body parts,
// weapons lying about), moved into world space on the CPU and joined into one mesh drawn with the
// identity matrix, so that they cost one draw call instead of one each.
#include <cstddef>
#include <vector>

#include "platform/render/DrawList.h"

class Mesh;

class SmallMeshBatch {
public:
    /// Meshes with more triangles than this keep their own draw (instanced where they repeat).
    static constexpr int kMaxTriangles = 256;
    /// Whether an item may join a batch: a small standard-shaded mesh with normals, not dissolving
    /// (the dissolve pattern follows object-space positions).
    static bool Mergeable(const DrawItem& item);
    /// Replaces `into`'s geometry with items [first, end) moved by their matrices (normals as the
    /// surface program turns them, so the lighting is the same).
    static void Build(const std::vector<const DrawItem*>& items, size_t first, size_t end, Mesh& into);
};
