#pragma once
// SkinnedMeshRenderer: a mesh that follows a bone of a rig (rigid: the whole mesh moves with the
// bone, which is how the low-poly characters' body parts are built).
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

class SkinnedMeshRenderer : public MeshRenderer {
public:
    /// The bone the mesh is drawn with; null draws it with its own object's transform.
    Ref<Transform> rootBone;

protected:
    Matrix4x4 DrawMatrix() const override;
    uint32_t DrawMatrixVersion() const override;
};
