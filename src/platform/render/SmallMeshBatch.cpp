/*
 * Joins small meshes into one world-space mesh and keeps it current cheaply. Mergeable tests a
 * single item and SameLook a pair of materials; Build relies on both having passed and checks
 * neither again. Build lays the items end to end and can record a Part for each, which Refresh
 * later compares with the new items to rewrite just the vertex ranges that moved or changed
 * colour. Signature hashes the same inputs, so a caller can tell an unchanged list without
 * touching the mesh.
 */
#include "platform/render/SmallMeshBatch.h"

#include <cstring>

#include "platform/math/Mathf.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace {
constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Xors in a byte, then multiplies, so the result depends on the order of the bytes as well as
// their values.
void Mix(uint64_t& h, const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * kFnvPrime;
}

// A NaN channel fails its comparisons, so such a colour is refused too.
bool InUnitRange(const Color& c) {
    return c.r >= 0.0f && c.r <= 1.0f && c.g >= 0.0f && c.g <= 1.0f && c.b >= 0.0f && c.b <= 1.0f && c.a >= 0.0f &&
           c.a <= 1.0f;
}
}  // namespace

bool SmallMeshBatch::Mergeable(const DrawItem& item) {
    const Mesh* mesh = item.mesh;
    const Material* m = item.material;
    // Build does not set flatAttributes on the joined mesh, so a mesh that depends on that flag
    // cannot join.
    if (!mesh || mesh->flatAttributes || !m || m->shader != ShaderKind::Standard || m->GetFloat("_DissolveAmount") > 0.0f) return false;
    if (!InUnitRange(m->color)) return false;
    // WriteItem reads a normal for each vertex without a check, so the counts must match. Colours
    // and texture coordinates may be missing, since it fills those in.
    const size_t n = mesh->vertices().size();
    return mesh->triangleCount() > 0 && mesh->triangleCount() <= kMaxTriangles && mesh->normals().size() == n;
}

bool SmallMeshBatch::SameLook(const Material& a, const Material& b) {
    // This shortcut skips the dissolve test: a dissolving material matches itself here, and
    // Mergeable is what keeps it out.
    if (&a == &b) return true;
    // Colour is left out on purpose, as it is baked into the vertices. Texture placement matters
    // only when there is a texture.
    return a.shader == b.shader && a.mode == b.mode && a.mainTexture == b.mainTexture &&
           (!a.mainTexture || (a.mainTextureScale == b.mainTextureScale && a.mainTextureOffset == b.mainTextureOffset)) &&
           a.emission == b.emission && a.flatShading == b.flatShading && a.doubleSided == b.doubleSided &&
           a.receiveFog == b.receiveFog && a.polygonOffset == b.polygonOffset && a.queue() == b.queue() &&
           a.GetFloat("_DissolveAmount") <= 0.0f && b.GetFloat("_DissolveAmount") <= 0.0f;
}

namespace {
// Writes one item's vertices, moved and coloured, from `base` on (the arrays are large enough).
void WriteItem(const DrawItem& item, size_t base, std::vector<Vector3>& v, std::vector<Vector3>& n,
               std::vector<Color>& c, std::vector<Vector2>& uv) {
    const Mesh& mesh = *item.mesh;
    const Matrix4x4& m = item.model;
    const Color tint = item.material->color;
    const size_t count = mesh.vertices().size();
    // An array of the wrong length counts as absent: vertices then start white or get coordinate
    // (0, 0).
    const bool hasColors = mesh.colors().size() == count, hasUV = mesh.uv().size() == count;
    // The surface program's normal: the model's 3x3 applied to the normal divided by the squared
    // axis scales (the inverse transpose without shear).
    const Vector3 x = m.GetColumn3(0), y = m.GetColumn3(1), z = m.GetColumn3(2);
    // The floor avoids dividing by zero when an axis is scaled to nothing. With scale (2, 1, 1),
    // normal (1, 1, 0) becomes (0.25, 1, 0) here and (0.5, 1, 0) after the matrix; its length is
    // not normalised.
    const Vector3 s2(Mathf::Max(Vector3::Dot(x, x), 1e-12f), Mathf::Max(Vector3::Dot(y, y), 1e-12f),
                     Mathf::Max(Vector3::Dot(z, z), 1e-12f));
    for (size_t i = 0; i < count; ++i) {
        v[base + i] = m.MultiplyPoint3x4(mesh.vertices()[i]);
        const Vector3& nn = mesh.normals()[i];
        n[base + i] = m.MultiplyVector(Vector3(nn.x / s2.x, nn.y / s2.y, nn.z / s2.z));
        // Rounded to bytes as the vertex colour the program would have multiplied.
        Color vc = Color::white();
        if (hasColors) {
            const Color& raw = mesh.colors()[i];
            vc = Color::FromBytes(raw.byte(0), raw.byte(1), raw.byte(2), raw.byte(3));
        }
        c[base + i] = Color(vc.r * tint.r, vc.g * tint.g, vc.b * tint.b, vc.a * tint.a);
        uv[base + i] = hasUV ? mesh.uv()[i] : Vector2(0.0f, 0.0f);
    }
}

// Compares bits, so 0.0 and -0.0 count as different; that costs a needless rewrite but never
// misses a change.
bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) { return std::memcmp(a.m, b.m, sizeof(a.m)) == 0; }
bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

void SmallMeshBatch::Build(const std::vector<const DrawItem*>& items, Mesh& into) {
    std::vector<Part> parts;
    Build(items, into, parts);
}

// `into` must not be the mesh of an item, because its arrays are emptied before the items are
// read.
void SmallMeshBatch::Build(const std::vector<const DrawItem*>& items, Mesh& into, std::vector<Part>& parts) {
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
    parts.clear();
    size_t vertices = 0, indices = 0;
    for (const DrawItem* item : items) {
        vertices += item->mesh->vertices().size();
        indices += item->mesh->triangles().size();
    }
    // Sized up front because WriteItem assigns by index instead of appending.
    v.resize(vertices);
    n.resize(vertices);
    c.resize(vertices);
    uv.resize(vertices);
    t.reserve(indices);
    size_t base = 0;
    for (const DrawItem* item : items) {
        const Mesh& mesh = *item->mesh;
        WriteItem(*item, base, v, n, c, uv);
        parts.push_back({mesh.id(), mesh.version(), static_cast<uint32_t>(base), item->model, item->material->color});
        // Indices shift by the vertices already placed: after a 24-vertex item, index 3 of the
        // next becomes 27.
        for (uint32_t index : mesh.triangles()) t.push_back(static_cast<uint32_t>(base) + index);
        base += mesh.vertices().size();
    }
    into.RecalculateBounds();
    into.MarkModified();
}

bool SmallMeshBatch::Refresh(const std::vector<const DrawItem*>& items, Mesh& into, std::vector<Part>& parts) {
    if (items.size() != parts.size()) return false;
    // All items are checked before the first write, so a false return leaves mesh and parts as
    // they were. Equal ids and versions also mean equal vertex counts, which keeps firstVertex
    // valid and the triangles unchanged.
    for (size_t k = 0; k < items.size(); ++k)
        if (items[k]->mesh->id() != parts[k].meshId || items[k]->mesh->version() != parts[k].meshVersion) return false;
    bool changed = false;
    for (size_t k = 0; k < items.size(); ++k) {
        const DrawItem& item = *items[k];
        Part& part = parts[k];
        if (SameMatrix(item.model, part.model) && SameColor(item.material->color, part.color)) continue;
        changed = true;
        WriteItem(item, part.firstVertex, into.EditVertices(), into.EditNormals(), into.EditColors(), into.EditUV());
        // The part must record what was just written, or the next call would compare against an
        // outdated state.
        part.model = item.model;
        part.color = item.material->color;
    }
    if (changed) {
        into.RecalculateBounds();
        into.MarkModified();
    }
    return true;
}

// Item order counts, and an empty list gives the starting value. Of the material, only the colour
// is hashed, so a change of texture or emission does not show here.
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
