#include "platform/render/SmallMeshBatch.h"

#include "platform/math/Mathf.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

bool SmallMeshBatch::Mergeable(const DrawItem& item) {
    const Mesh* mesh = item.mesh;
    const Material* m = item.material;
    if (!mesh || !m || m->shader != ShaderKind::Standard || m->GetFloat("_DissolveAmount") > 0.0f) return false;
    const size_t n = mesh->vertices().size();
    return mesh->triangleCount() > 0 && mesh->triangleCount() <= kMaxTriangles && mesh->normals().size() == n;
}

void SmallMeshBatch::Build(const std::vector<const DrawItem*>& items, size_t first, size_t end, Mesh& into) {
    auto& v = into.EditVertices();
    auto& n = into.EditNormals();
    auto& c = into.EditColors();
    auto& uv = into.EditUV();
    auto& t = into.EditTriangles();
    v.clear();
    n.clear();
    c.clear();
    uv.clear();
    t.clear();
    for (size_t k = first; k < end; ++k) {
        const Mesh& mesh = *items[k]->mesh;
        const Matrix4x4& m = items[k]->model;
        const auto base = static_cast<uint32_t>(v.size());
        const size_t count = mesh.vertices().size();
        const bool hasColors = mesh.colors().size() == count, hasUV = mesh.uv().size() == count;
        // The surface program's normal: the model's 3x3 applied to the normal divided by the squared
        // axis scales (the inverse transpose without shear).
        const Vector3 x = m.GetColumn3(0), y = m.GetColumn3(1), z = m.GetColumn3(2);
        const Vector3 s2(Mathf::Max(Vector3::Dot(x, x), 1e-12f), Mathf::Max(Vector3::Dot(y, y), 1e-12f),
                         Mathf::Max(Vector3::Dot(z, z), 1e-12f));
        for (size_t i = 0; i < count; ++i) {
            v.push_back(m.MultiplyPoint3x4(mesh.vertices()[i]));
            const Vector3& nn = mesh.normals()[i];
            n.push_back(m.MultiplyVector(Vector3(nn.x / s2.x, nn.y / s2.y, nn.z / s2.z)));
            c.push_back(hasColors ? mesh.colors()[i] : Color::white());
            uv.push_back(hasUV ? mesh.uv()[i] : Vector2(0.0f, 0.0f));
        }
        for (uint32_t index : mesh.triangles()) t.push_back(base + index);
    }
    into.RecalculateBounds();
    into.MarkModified();
}
