#pragma once
// SceneDrawer: draws one camera's draw list into the frame target: clear, opaque items in instanced
// batches near to far, the sky behind them, water, transparent items far to near, debug lines.
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/CameraView.h"
#include "platform/render/DrawList.h"
#include "platform/render/SmallMeshBatch.h"

class Camera;
class GpuDevice;
class Material;
class Mesh;
class ShaderProgram;

class SceneDrawer {
public:
    explicit SceneDrawer(GpuDevice& device);
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    /// Draws the camera; `time` drives the water's waves (seconds of game time). `toWindow`: into
    /// the window's framebuffer instead of the off-screen one (then nothing can read its depth).
    void Draw(const CameraView& view, const Camera& camera, const DrawList& list, float time, bool toWindow = false);

private:
    struct Lighting;
    void SetFrameUniforms(ShaderProgram& program, const CameraView& view, const Lighting& light);
    void SetMaterialState(const Material& material);
    /// `colourInVertices`: the mesh carries the material's colour (merged meshes), so white is set.
    void SetStandardMaterial(ShaderProgram& program, const Material& material, bool colourInVertices = false);
    void SetWaterMaterial(ShaderProgram& program, const Material& material, const CameraView& view, float time,
                          bool depthReadable);
    static int WaterQuality(const Material& material, bool depthReadable);
    /// The water program variant for the material's quality and fog.
    ShaderProgram* WaterFor(const Material& material, const CameraView& view, bool depthReadable);
    void DrawSky(const CameraView& view, const Lighting& light);
    void DrawLines(const CameraView& view);
    /// The program, with this frame's uniforms set the first time it is asked for.
    ShaderProgram* Program(ShaderProgram* program, const CameraView& view);
    /// The standard program variant with just the features the material uses this frame.
    ShaderProgram* StandardFor(const Material& material, const CameraView& view, bool flatAttributes = false);
    /// Outline hulls of the opaque items under an enabled Outline (drawn after the opaque pass).
    void DrawOutlines(const CameraView& view, float time, bool& depthCopied);
    /// Draws the items in runs of one mesh and material (instanced); item i has matrix firstMatrix + i.
    void DrawItems(std::span<const DrawItem* const> items, size_t firstMatrix, const CameraView& view, float time,
                   bool& depthCopied);
    /// Small meshes whose materials differ at most in colour, gathered into groups drawn as one
    /// merged mesh each (SmallMeshBatch); reorders opaque_ so that the other items come first.
    void GroupSmallMeshes();
    struct MergeGroup {
        const Material* look;  // the first material: draw state and program
        int queue;
        float nearest;
        int runs;  // meshes-and-material pairs in it
        std::vector<const DrawItem*> items;
    };
    struct MergedMesh {
        std::unique_ptr<Mesh> mesh;
        std::vector<SmallMeshBatch::Part> parts;  // what it was last built from
    };
    void DrawGroup(const MergeGroup& group, MergedMesh& slot, const CameraView& view);
    void DrawOpaque(const Camera& camera, const CameraView& view, float time, bool& depthCopied);

    GpuDevice& device_;
    struct Batch {
        size_t first, end;  // range of opaque_
        int queue;
        float nearest;          // distance of the batch's nearest item (the first after sorting)
        float materialNearest;  // the nearest of all batches with the same material
    };
    std::vector<const DrawItem*> opaque_;
    std::vector<const DrawItem*> sorted_;
    std::vector<Batch> batches_;
    std::vector<const DrawItem*> transparent_;
    std::vector<float> matrices_;
    std::vector<ShaderProgram*> prepared_;
    std::vector<MergeGroup> groups_;
    std::vector<int> groupOf_;
    size_t ownDraws_ = 0;  // opaque_[0, ownDraws_) draw on their own
    // Each camera's merged meshes, by group position: rebuilt and uploaded only when they change.
    std::unordered_map<const Camera*, std::vector<MergedMesh>> merged_;
    size_t identityMatrix_ = 0;
    const Lighting* lighting_ = nullptr;
    bool depthCopyable_ = true;  // the frame's depth is in the off-screen target
    std::vector<std::pair<size_t, const class Outline*>> outlined_;
    std::vector<size_t> redraw_;
    std::vector<const DrawItem*> one_;
    unsigned lineVao_ = 0;
    unsigned lineBuffer_ = 0;
    std::vector<float> lineScratch_;
};
