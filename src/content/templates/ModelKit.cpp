/*
 * Supplies the shared meshes and materials from which the templates assemble their models, and the
 * helpers that put them into the scene. Part is the base: it creates an object, places and scales
 * it and gives it a mesh and a material; Box calls it with the unit cube and a cached shaded
 * material. Meshes are built once on first use and materials once per kind and colour, so many
 * objects point at the same instance, and editing one through any of them changes them all.
 */
#include "content/templates/ModelKit.h"

#include "platform/render/Renderer.h"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace content::kit {

namespace {
constexpr float kRockTopInset = 0.18f;   // share of the top face pulled in on each side
constexpr float kRockBevel = 0.12f;      // share of each upper corner cut away
constexpr int kRoundSegments = 12;

enum class Kind { Shaded, Glowing, Translucent, Additive };

using Key = std::tuple<int, uint32_t, uint32_t>;
// Puts the four channel bytes into one number, channel 0 lowest: bytes 1, 2, 3, 4 give 0x04030201.
// Colours that round to the same bytes get the same key and share the material made from the first
// of them.
uint32_t Pack(const Color& c) {
    return static_cast<uint32_t>(c.byte(0)) | static_cast<uint32_t>(c.byte(1)) << 8 |
           static_cast<uint32_t>(c.byte(2)) << 16 | static_cast<uint32_t>(c.byte(3)) << 24;
}

// Looks up kind, colour and emission, and creates the material on a miss. Emission is part of the
// key for each kind, so the kinds that do not use it pass black; varying values there would only
// create duplicates.
MaterialPtr Cached(Kind kind, const Color& color, const Color& emission) {
    static std::map<Key, MaterialPtr> cache;
    const Key key{static_cast<int>(kind), Pack(color), Pack(emission)};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto m = std::make_shared<Material>(color);
    m->flatShading = true;
    switch (kind) {
        case Kind::Shaded: break;
        case Kind::Glowing: m->emission = emission; break;
        case Kind::Translucent:
            m->mode = MaterialMode::TransparentUnlit;
            m->doubleSided = true;
            // Undoes the default set above; translucent is the one kind here drawn without flat
            // shading.
            m->flatShading = false;
            break;
        case Kind::Additive:
            m->mode = MaterialMode::Additive;
            m->doubleSided = true;
            m->receiveFog = false;
            break;
    }
    cache.emplace(key, m);
    return m;
}

MeshPtr BuildRock() {
    // Eight corners of the unit cube with the upper ones pulled in, plus bevel faces: built as a
    // convex hull by hand (top, bottom, four sides).
    const float t = 0.5f - kRockTopInset, b = 0.5f, y0 = -0.5f, y1 = 0.5f, ym = 0.5f - kRockBevel;
    const Vector3 lo[4] = {{-b, y0, -b}, {b, y0, -b}, {b, y0, b}, {-b, y0, b}};
    const Vector3 mid[4] = {{-b, ym, -b}, {b, ym, -b}, {b, ym, b}, {-b, ym, b}};
    const Vector3 hi[4] = {{-t, y1, -t}, {t, y1, -t}, {t, y1, t}, {-t, y1, t}};
    auto mesh = std::make_shared<Mesh>("Rock");
    std::vector<Vector3> v;
    std::vector<uint32_t> tri;
    // Adds four vertices of its own for each face and splits it into triangles a-b-c and a-c-d.
    // Faces share no vertices, so RecalculateNormals has nothing to average across edges and they
    // stay hard.
    auto quad = [&](const Vector3& a, const Vector3& bb, const Vector3& c, const Vector3& d) {
        const uint32_t i = static_cast<uint32_t>(v.size());
        v.insert(v.end(), {a, bb, c, d});
        tri.insert(tri.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    };
    // Faces clockwise seen from outside.
    quad(hi[0], hi[3], hi[2], hi[1]);  // top
    quad(lo[0], lo[1], lo[2], lo[3]);  // bottom
    for (int k = 0; k < 4; ++k) {
        // Wraps round, so the fourth side joins corner 3 to corner 0.
        const int n = (k + 1) % 4;
        quad(lo[k], mid[k], mid[n], lo[n]);  // straight lower side
        quad(mid[k], hi[k], hi[n], mid[n]);  // slanted upper side
    }
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(tri));
    mesh->RecalculateNormals();
    return mesh;
}

// A cone of height 1 with its base at y = 0, whereas the rock is centred on its origin. Each of
// the 12 segments adds one side and one base triangle with six separate vertices, 72 in all, which
// keeps the edges hard.
MeshPtr BuildCone() {
    auto mesh = std::make_shared<Mesh>("Cone");
    std::vector<Vector3> v;
    std::vector<uint32_t> tri;
    for (int k = 0; k < kRoundSegments; ++k) {
        const float a0 = 2.0f * Mathf::PI * k / kRoundSegments, a1 = 2.0f * Mathf::PI * (k + 1) / kRoundSegments;
        const Vector3 p0(std::cos(a0) * 0.5f, 0, std::sin(a0) * 0.5f), p1(std::cos(a1) * 0.5f, 0, std::sin(a1) * 0.5f);
        const uint32_t i = static_cast<uint32_t>(v.size());
        v.insert(v.end(), {p0, Vector3(0, 1, 0), p1, p0, p1, Vector3(0, 0, 0)});
        tri.insert(tri.end(), {i, i + 1, i + 2, i + 3, i + 4, i + 5});
    }
    // Wind the side and base triangles so that they face outwards.
    for (size_t k = 0; k + 2 < tri.size(); k += 3) {
        const Vector3 a = v[tri[k]], b = v[tri[k + 1]], c = v[tri[k + 2]];
        const Vector3 n = Vector3::Cross(b - a, c - a);
        // Runs from a point inside the cone, 0.3 up the axis, to the middle of the triangle. As
        // the cone is convex this points outwards, so a negative dot product means the winding is
        // reversed. Swapping two indices mends it, and that must come before the normals are
        // calculated.
        const Vector3 centre = (a + b + c) / 3.0f - Vector3(0, 0.3f, 0);
        if (Vector3::Dot(n, centre) < 0.0f) std::swap(tri[k + 1], tri[k + 2]);
    }
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(tri));
    mesh->RecalculateNormals();
    return mesh;
}
}  // namespace

MaterialPtr Shaded(const Color& color) { return Cached(Kind::Shaded, color, Color::black()); }
MaterialPtr Glowing(const Color& color, const Color& emission) { return Cached(Kind::Glowing, color, emission); }
MaterialPtr Translucent(const Color& color) { return Cached(Kind::Translucent, color, Color::black()); }
MaterialPtr Additive(const Color& color) { return Cached(Kind::Additive, color, Color::black()); }

// Kept apart from the Cached map, so it is a different instance from Shaded(white) even though the
// settings are alike.
MaterialPtr VertexColored() {
    static const MaterialPtr m = [] {
        auto mat = std::make_shared<Material>(Color::white());
        mat->flatShading = true;
        return mat;
    }();
    return m;
}

MeshPtr UnitCube() {
    static const MeshPtr m = MeshBuilder::Cube(Vector3::one());
    return m;
}
// Radius 0.5 makes the diameter 1, so the scale given to Part reads directly as the size in
// metres. The cylinder follows the same rule.
MeshPtr UnitSphere() {
    static const MeshPtr m = MeshBuilder::Sphere(0.5f, kRoundSegments, 6);
    return m;
}
MeshPtr UnitCylinder() {
    static const MeshPtr m = MeshBuilder::Cylinder(0.5f, 1.0f, kRoundSegments);
    return m;
}
MeshPtr UnitRock() {
    static const MeshPtr m = BuildRock();
    return m;
}
MeshPtr UnitCone() {
    static const MeshPtr m = BuildCone();
    return m;
}

GameObject* Part(Transform* parent, const std::string& name, const MeshPtr& mesh, const MaterialPtr& material,
                 const Vector3& position, const Vector3& scale, const Quaternion& rotation) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPositionAndRotation(position, rotation);
    go->transform()->SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->sharedMaterial = material;
    return go;
}

GameObject* Box(Transform* parent, const std::string& name, const Color& color, const Vector3& position,
                const Vector3& size, const Quaternion& rotation) {
    return Part(parent, name, UnitCube(), Shaded(color), position, size, rotation);
}

// An object without a renderer and with its scale left alone. Models hang their parts under one of
// these, because children of a Part would be stretched by its scale.
GameObject* Anchor(Transform* parent, const std::string& name, const Vector3& position, const Quaternion& rotation) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPositionAndRotation(position, rotation);
    return go;
}

void AppendBox(Mesh& into, const Vector3& center, const Vector3& size, const Quaternion& rotation,
               const Color& color) {
    // TRS scales first, then rotates, then moves, so size is measured along the box's own axes.
    // The box becomes part of the target mesh and no game object is created.
    into.Append(*UnitCube(), Matrix4x4::TRS(center, rotation, size), color);
}

// Affects the renderers found at the time of the call; parts added later keep their own distance.
void SetDrawDistance(GameObject& root, float metres) {
    for (Renderer* r : root.GetComponentsInChildren<Renderer>(true)) r->maxDrawDistance = metres;
}

}  // namespace content::kit
