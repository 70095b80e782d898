#pragma once
// SmallMeshBatch: small meshes whose materials differ at most in colour (a character's body parts,
// weapons lying about, a few repeated props), moved into world space on the CPU with the material's
// colour baked into their vertex colours, and joined into one mesh drawn with the identity matrix,
// so that they cost one draw call instead of one each.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/DrawList.h"

class Material;
class Mesh;

class SmallMeshBatch {
public:
    /// Meshes with more triangles than this keep their own draw (instanced where they repeat).
    static constexpr int kMaxTriangles = 256;
    /// A mesh drawn more often than this in one material stays instanced (trees, rocks).
    static constexpr int kMaxRepeats = 8;
    /// Whether an item may join a batch: a small standard-shaded mesh with normals, not dissolving
    /// (the dissolve pattern follows object-space positions), whose material colour fits a vertex
    /// colour (0..1).
    static bool Mergeable(const DrawItem& item);
    /// Whether surfaces of the two materials look the same when each one's colour is in its vertex
    /// colours: same program features, texture, texture placement, emission and draw state.
    static bool SameLook(const Material& a, const Material& b);
    /// Replaces `into`'s geometry with `items` moved by their matrices (normals as the surface
    /// program turns them, so the lighting is the same) and their vertex colours multiplied by
    /// their material's colour; the batch draws with a white material colour.
    static void Build(const std::vector<const DrawItem*>& items, Mesh& into);
    /// What one item of a built batch came from, and where its vertices went.
    struct Part {
        uint64_t meshId = 0;
        uint32_t meshVersion = 0;
        uint32_t firstVertex = 0;
        Matrix4x4 model;
        Color color;
    };
    /// Build, noting each item's part.
    static void Build(const std::vector<const DrawItem*>& items, Mesh& into, std::vector<Part>& parts);
    /// When `items` are the same meshes (and versions) in the same order as `parts` were built
    /// from, moves and recolours in place only the items whose matrix or colour changed (each
    /// exactly as Build would) and returns true; `into` is marked changed only if one did. Returns
    /// false, touching nothing, when the meshes differ: the batch must be built again.
    static bool Refresh(const std::vector<const DrawItem*>& items, Mesh& into, std::vector<Part>& parts);
    /// Changes when anything Build reads changes (meshes, their versions, matrices, colours):
    /// a batch whose signature is the one it was built with need not be built or uploaded again.
    static uint64_t Signature(const std::vector<const DrawItem*>& items);
};
