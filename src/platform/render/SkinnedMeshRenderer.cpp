#include "platform/render/SkinnedMeshRenderer.h"

#include <cstdint>

Matrix4x4 SkinnedMeshRenderer::DrawMatrix() const {
    if (Transform* bone = rootBone.get()) return bone->localToWorldMatrix();
    return MeshRenderer::DrawMatrix();
}

uint32_t SkinnedMeshRenderer::DrawMatrixVersion() const {
    Transform* bone = rootBone.get();
    if (!bone) return MeshRenderer::DrawMatrixVersion();
    // Mixed with the bone's address so that switching bones never looks like "unchanged".
    const auto address = reinterpret_cast<uintptr_t>(bone);
    return bone->changeVersion() * 2654435761u ^ static_cast<uint32_t>(address >> 4) ^ 0x9e3779b9u;
}
