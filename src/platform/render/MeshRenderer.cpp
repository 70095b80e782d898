/*
 * Computes the world box of a mesh and adds the mesh to a draw list with its material, matrix and
 * distance from the camera. The box is cached and rebuilt when the mesh, its version or the matrix
 * version changes.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Transform.h"
#include "platform/render/CameraView.h"
#include "platform/render/DrawList.h"

MeshRenderer::MeshRenderer(MeshPtr m, MaterialPtr material) : mesh(std::move(m)) {
    sharedMaterial = std::move(material);
}

Bounds MeshRenderer::TransformBounds(const Bounds& local, const Matrix4x4& m) {
    const Vector3 c = m.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    Vector3 ext;
    // Absolute values sum the reach of each local axis: unit extents turned 45 degrees about z
    // reach about 1.41 in x and y. The box always encloses the rotated one but may be looser than
    // the geometry.
    for (int r = 0; r < 3; ++r)
        ext[r] = Mathf::Abs(m.at(r, 0)) * e.x + Mathf::Abs(m.at(r, 1)) * e.y + Mathf::Abs(m.at(r, 2)) * e.z;
    Bounds b;
    b.center = c;
    b.extents = ext;
    return b;
}

Matrix4x4 MeshRenderer::DrawMatrix() const { return transform()->localToWorldMatrix(); }
// A subclass that overrides DrawMatrix must override this to match, or bounds() keeps returning a
// stale box.
uint32_t MeshRenderer::DrawMatrixVersion() const { return transform()->changeVersion(); }

Bounds MeshRenderer::bounds() const {
    if (!mesh) return Bounds(transform()->position(), Vector3::zero());
    const uint32_t tv = DrawMatrixVersion();
    if (cachedMesh_ != mesh.get() || cachedMeshVersion_ != mesh->version() ||
        cachedTransformVersion_ != tv) {
        cachedBounds_ = TransformBounds(mesh->bounds(), DrawMatrix());
        cachedMesh_ = mesh.get();
        cachedMeshVersion_ = mesh->version();
        cachedTransformVersion_ = tv;
    }
    return cachedBounds_;
}

bool MeshRenderer::HasContent() const { return mesh && mesh->triangleCount() > 0; }

void MeshRenderer::Submit(const CameraView& view, DrawList& out) {
    const Bounds b = bounds();
    out.Add(mesh.get(), DrawMaterial(), DrawMatrix(), Vector3::Distance(b.center, view.position), this);
}
