/*
 * Keeps a bounded queue of surface quads and bakes them into one mesh, which goes out as a single
 * draw item. Adding, trimming, clearing and expiring only change the queue and set a dirty flag.
 * The mesh is rebuilt in Submit, so several changes in a frame cost one rebuild and further
 * cameras reuse the result. New decals enter at the back and the pool is trimmed from the front,
 * so the oldest goes first.
 */
#include "platform/render/DecalSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/CameraView.h"
#include "platform/render/DrawList.h"

namespace {
constexpr int kDefaultLimit = 128;
constexpr int kMaxLimit = 10000;
constexpr float kSurfaceLift = 0.005f;  // metres off the surface
constexpr float kGoldenAngle = 137.508f;
constexpr int kHoleSide = 32;

TexturePtr MakeBulletHole() {
    std::vector<uint8_t> px(kHoleSide * kHoleSide * 4);
    for (int y = 0; y < kHoleSide; ++y)
        for (int x = 0; x < kHoleSide; ++x) {
            const float dx = (x + 0.5f) / kHoleSide * 2.0f - 1.0f, dy = (y + 0.5f) / kHoleSide * 2.0f - 1.0f;
            // Distance from the centre, with 1 at the middle of an edge. The core is solid up to
            // 0.28 and gone by 0.36; the ring holds 0.55 alpha up to 0.55 and is gone by 0.95. The
            // outermost texel centres lie at 0.969 or more, so the border is fully transparent and
            // the quad shows no edge.
            const float d = std::sqrt(dx * dx + dy * dy);
            // A black core inside a soft grey ring of chipped surface.
            const float core = 1.0f - Mathf::Clamp01((d - 0.28f) / 0.08f);
            const float ring = (1.0f - Mathf::Clamp01((d - 0.55f) / 0.4f)) * 0.55f;
            const float alpha = Mathf::Max(core, ring);
            const float shade = Mathf::Lerp(0.35f, 0.03f, core);
            const size_t i = (static_cast<size_t>(y) * kHoleSide + x) * 4;
            px[i] = px[i + 1] = px[i + 2] = static_cast<uint8_t>(shade * 255.0f);
            px[i + 3] = static_cast<uint8_t>(Mathf::Clamp01(alpha) * 255.0f);
        }
    auto t = Texture::FromPixels(kHoleSide, kHoleSide, std::move(px));
    t->name = "bullet-hole";
    t->wrapMode = WrapMode::Clamp;
    return t;
}
}  // namespace

DecalSystem::DecalSystem(Scene&) : material(DefaultMaterial()), limit_(kDefaultLimit) { mesh_.name = "Decals"; }

DecalSystem& DecalSystem::Active() {
    Engine& engine = Engine::Current();
    Scene* scene = engine.activeScene() ? engine.activeScene() : engine.persistentScene();
    return scene->GetSystem<DecalSystem>();
}

MaterialPtr DecalSystem::DefaultMaterial() {
    // Built once and shared by every system that keeps the default, so editing it changes them
    // all; to restyle one scene, assign a new material to that system instead.
    static const MaterialPtr shared = [] {
        auto m = std::make_shared<Material>(Color::white(), MaterialMode::Transparent);
        m->name = "Decal";
        m->mainTexture = MakeBulletHole();
        m->polygonOffset = true;
        m->renderQueue = 2500;
        return m;
    }();
    return shared;
}

void DecalSystem::Add(const Vector3& point, const Vector3& normal, float size, const Color& color, float lifetime) {
    const Vector3 n = normal.normalized();
    // Written as !(size > 0) so that a NaN size is refused too, which size <= 0 would let through.
    if (n.sqrMagnitude() == 0.0f || !point.IsFinite() || !(size > 0.0f)) {
        Debug::LogWarning("DecalSystem: decal at ", point.x, ",", point.y, ",", point.z, " has no usable normal or size");
        return;
    }
    Decal d;
    d.position = point;
    d.normal = n;
    d.size = size;
    d.color = color;
    // A lifetime of zero or less stores -1, which AfterUpdate skips; 5 seconds placed at time 12
    // stores 17.
    d.expiresAt = lifetime > 0.0f ? Time::time() + lifetime : -1.0f;
    // Each decal is rolled further than the last so that neighbours don't look stamped: 0,
    // 137.508, 275.016, then 412.524 wraps to 52.524 degrees.
    d.angle = Mathf::Repeat(static_cast<float>(placed_++) * kGoldenAngle, 360.0f);
    decals_.push_back(d);
    while (static_cast<int>(decals_.size()) > limit_) decals_.pop_front();
    dirty_ = true;
}

void DecalSystem::SetLimit(int limit) {
    if (limit < 1 || limit > kMaxLimit) {
        Debug::LogWarning("DecalSystem: limit ", limit, " is out of range 1..", kMaxLimit);
        // An out-of-range limit is clamped, not ignored: 0 becomes 1 and 20000 becomes 10000.
        limit = limit < 1 ? 1 : kMaxLimit;
    }
    limit_ = limit;
    while (static_cast<int>(decals_.size()) > limit_) decals_.pop_front();
    dirty_ = true;
}

void DecalSystem::Clear() {
    decals_.clear();
    dirty_ = true;
}

void DecalSystem::AfterUpdate(float) {
    const float now = Time::time();
    const size_t before = decals_.size();
    std::erase_if(decals_, [now](const Decal& d) { return d.expiresAt >= 0.0f && d.expiresAt <= now; });
    // The mesh is left alone when nothing expired, which spares a rebuild on quiet frames.
    if (decals_.size() != before) dirty_ = true;
}

void DecalSystem::Rebuild() {
    auto& v = mesh_.EditVertices();
    auto& n = mesh_.EditNormals();
    auto& c = mesh_.EditColors();
    auto& uv = mesh_.EditUV();
    auto& t = mesh_.EditTriangles();
    v.clear();
    n.clear();
    c.clear();
    uv.clear();
    t.clear();
    for (const Decal& d : decals_) {
        // Axes in the surface with Cross(u, w) == normal so the quad faces out of the surface.
        const Vector3 helper = Mathf::Abs(d.normal.y) < 0.99f ? Vector3::up() : Vector3::right();
        // The helper axis changes for normals within about 8 degrees of vertical; a parallel
        // helper would give a zero cross product and leave u without a direction.
        Vector3 u = Vector3::Cross(helper, d.normal).normalized();
        // The roll must come before w is derived, so that both axes turn together and stay
        // perpendicular.
        u = Quaternion::AngleAxis(d.angle, d.normal) * u;
        const Vector3 w = Vector3::Cross(d.normal, u);
        const float h = d.size * 0.5f;
        const Vector3 centre = d.position + d.normal * kSurfaceLift;
        const uint32_t base = static_cast<uint32_t>(v.size());
        v.insert(v.end(), {centre - u * h - w * h, centre + u * h - w * h, centre + u * h + w * h, centre - u * h + w * h});
        uv.insert(uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        for (int k = 0; k < 4; ++k) {
            n.push_back(d.normal);
            c.push_back(d.color);
        }
        // Two triangles share the diagonal from corner 0 to corner 2. The second decal has base 4
        // and so adds 4, 5, 6 and 4, 6, 7.
        t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh_.RecalculateBounds();
    mesh_.MarkModified();
    dirty_ = false;
}

void DecalSystem::Submit(const CameraView& view, DrawList& out) {
    if (decals_.empty() || !material) return;
    // Must run before the bounds are read below, since they belong to the last rebuilt mesh.
    if (dirty_) Rebuild();
    if (!view.frustum.Intersects(mesh_.bounds())) return;
    // The vertices are already in world space, hence the identity matrix. The item holds raw
    // pointers, so this system and its material must outlive the list's use.
    out.Add(&mesh_, material.get(), Matrix4x4::identity(), Vector3::Distance(mesh_.bounds().center, view.position),
            nullptr);
}
