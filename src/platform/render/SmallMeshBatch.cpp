#include "platform/render/SmallMeshBatch.h"

#include <cstring>

#include "platform/math/Mathf.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace {
constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

void Mix(uint64_t& h, const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * kFnvPrime;
}

bool InUnitRange(const Color& c) {
    return c.r >= 0.0f && c.r <= 1.0f && c.g >= 0.0f && c.g <= 1.0f && c.b >= 0.0f && c.b <= 1.0f && c.a >= 0.0f &&
           c.a <= 1.0f;
}
}  // namespace

bool SmallMeshBatch::Mergeable(const DrawItem& item) {
    const Mesh* mesh = item.mesh;
    const Material* m = item.material;
    if (!mesh || mesh->flatAttributes || !m || m->shader != ShaderKind::Standard || m->GetFloat("_DissolveAmount") > 0.0f) return false;
    if (!InUnitRange(m->color)) return false;
    const size_t n = mesh->vertices().size();
    return mesh->triangleCount() > 0 && mesh->triangleCount() <= kMaxTriangles && mesh->normals().size() == n;
}

bool SmallMeshBatch::SameLook(const Material& a, const Material& b) {
    if (&a == &b) return true;
    return a.shader == b.shader && a.mode == b.mode && a.mainTexture == b.mainTexture &&
           (!a.mainTexture || (a.mainTextureScale == b.mainTextureScale && a.mainTextureOffset == b.mainTextureOffset)) &&
           a.emission == b.emission && a.flatShading == b.flatShading && a.doubleSided == b.doubleSided &&
           a.receiveFog == b.receiveFog && a.polygonOffset == b.polygonOffset && a.queue() == b.queue() &&
           a.GetFloat("_DissolveAmount") <= 0.0f && b.GetFloat("_DissolveAmount") <= 0.0f;
}

void SmallMeshBatch::Build(const std::vector<const DrawItem*>& items, Mesh& into) {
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
    for (const DrawItem* item : items) {
        const Mesh& mesh = *item->mesh;
        const Matrix4x4& m = item->model;
        const Color tint = item->material->color;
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
            // Rounded to bytes as the vertex colour the program would have multiplied.
            Color vc = Color::white();
            if (hasColors) {
                const Color& raw = mesh.colors()[i];
                vc = Color::FromBytes(raw.byte(0), raw.byte(1), raw.byte(2), raw.byte(3));
            }
            c.push_back(Color(vc.r * tint.r, vc.g * tint.g, vc.b * tint.b, vc.a * tint.a));
            uv.push_back(hasUV ? mesh.uv()[i] : Vector2(0.0f, 0.0f));
        }
        for (uint32_t index : mesh.triangles()) t.push_back(base + index);
    }
    into.RecalculateBounds();
    into.MarkModified();
}

uint64_t SmallMeshBatch::Signature(const std::vector<const DrawItem*>& items) {
    uint64_t h = kFnvOffset;
    for (const DrawItem* item : items) {
        const uint64_t id = item->mesh->id();
        const uint32_t version = item->mesh->version();
        Mix(h, &id, sizeof(id));
        Mix(h, &version, sizeof(version));
        Mix(h, item->model.m, sizeof(item->model.m));
        Mix(h, &item->material->color, sizeof(Color));
    }
    return h;
}
