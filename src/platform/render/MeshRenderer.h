#pragma once
// MeshRenderer: draws a (shared) mesh with its object's transform.
#include <cstdint>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material);

    /// The geometry; may be shared by many renderers (they are then drawn in one instanced batch
    /// per material).
    MeshPtr mesh;

    Bounds bounds() const override;
    bool HasContent() const override;
    void Submit(const CameraView& view, DrawList& out) override;

    /// A world box around a local box moved by `m`.
    static Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

protected:
    /// The matrix the mesh is drawn with (the object's, unless a subclass follows something else).
    virtual Matrix4x4 DrawMatrix() const;
    virtual uint32_t DrawMatrixVersion() const;

private:
    mutable const Mesh* cachedMesh_ = nullptr;
    mutable uint32_t cachedMeshVersion_ = 0;
    mutable uint32_t cachedTransformVersion_ = 0;
    mutable Bounds cachedBounds_;
};
