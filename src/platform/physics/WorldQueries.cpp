#include "platform/physics/WorldQueries.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsObjectTag.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WarningLimiter.h"

namespace {
// Directions shorter than this are treated as zero.
constexpr float kMinDirectionLength = 1e-6f;

btVector3 Bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 V3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Pose ToPose(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return {V3(t.getOrigin()), Quaternion(q.x(), q.y(), q.z(), q.w())};
}

PhysicsObjectTag* TagOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsObjectTag*>(object->getUserPointer()) : nullptr;
}

// A ray (or a sphere swept along it: boxes grown by `inflate`) set up for slab tests against boxes.
// Per axis, the box face the ray enters through is the low one when the direction is not
// negative: the test picks its bounds by that instead of ordering them per box, and the growth is
// folded into the ray's start, so a box costs a subtraction and a product per bound.
class RaySlabs {
public:
    RaySlabs(const Vector3& origin, const Vector3& dir, float inflate) {
        constexpr float kHuge = 1e30f;
        for (int i = 0; i < 3; ++i) {
            const float inv = dir[i] != 0.0f ? 1.0f / dir[i] : kHuge;
            const bool neg = inv < 0.0f;
            axes_[i] = Axis{neg, origin[i] - (neg ? inflate : -inflate), origin[i] - (neg ? -inflate : inflate), inv};
        }
#if defined(__SSE2__)
        auto lanes = [](float x, float y, float z) { return _mm_setr_ps(x, y, z, 0.0f); };
        neg_ = _mm_cmplt_ps(lanes(axes_[0].iv, axes_[1].iv, axes_[2].iv), _mm_setzero_ps());
        nearO_ = lanes(axes_[0].nearO, axes_[1].nearO, axes_[2].nearO);
        farO_ = lanes(axes_[0].farO, axes_[1].farO, axes_[2].farO);
        iv_ = lanes(axes_[0].iv, axes_[1].iv, axes_[2].iv);
        xyz_ = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
#endif
    }
    /// Enters() for a broadphase tree node's box, four lanes at a time (the walk calls it twice
    /// per node; the same sums, so the same entry and exit distances).
    [[gnu::always_inline]] bool EntersNode(const btDbvtNode* node, float maxT, float& t) const {
#if defined(__SSE2__)
        const __m128 mn = _mm_loadu_ps(node->volume.Mins().m_floats);
        const __m128 mx = _mm_loadu_ps(node->volume.Maxs().m_floats);
        const __m128 nearB = _mm_or_ps(_mm_and_ps(neg_, mx), _mm_andnot_ps(neg_, mn));
        const __m128 farB = _mm_or_ps(_mm_and_ps(neg_, mn), _mm_andnot_ps(neg_, mx));
        // Lane 3 holds the bounds of the walk itself: 0 and maxT.
        __m128 t0 = _mm_and_ps(_mm_mul_ps(_mm_sub_ps(nearB, nearO_), iv_), xyz_);
        __m128 t1 = _mm_or_ps(_mm_and_ps(_mm_mul_ps(_mm_sub_ps(farB, farO_), iv_), xyz_),
                              _mm_andnot_ps(xyz_, _mm_set1_ps(maxT)));
        t0 = _mm_max_ps(t0, _mm_shuffle_ps(t0, t0, _MM_SHUFFLE(2, 3, 0, 1)));
        t0 = _mm_max_ps(t0, _mm_shuffle_ps(t0, t0, _MM_SHUFFLE(1, 0, 3, 2)));
        t1 = _mm_min_ps(t1, _mm_shuffle_ps(t1, t1, _MM_SHUFFLE(2, 3, 0, 1)));
        t1 = _mm_min_ps(t1, _mm_shuffle_ps(t1, t1, _MM_SHUFFLE(1, 0, 3, 2)));
        t = _mm_cvtss_f32(t0);
        return t <= _mm_cvtss_f32(t1);
#else
        return Enters(node->volume.Mins().m_floats, node->volume.Maxs().m_floats, maxT, t);
#endif
    }
    /// Whether the ray meets the box within [0, maxT]; `t` is where it enters.
    [[gnu::always_inline]] bool Enters(const btScalar* mn, const btScalar* mx, float maxT, float& t) const {
        float t0 = 0.0f, t1 = maxT;
        Slab(0, mn, mx, t0, t1);
        Slab(1, mn, mx, t0, t1);
        Slab(2, mn, mx, t0, t1);
        t = t0;
        return t0 <= t1;
    }

private:
    struct Axis {
        bool neg;
        float nearO, farO, iv;  // the start less the near and far growth, 1 / direction
    };
    [[gnu::always_inline]] void Slab(int i, const btScalar* mn, const btScalar* mx, float& t0, float& t1) const {
        const Axis& a = axes_[i];
        const float nearT = ((a.neg ? mx[i] : mn[i]) - a.nearO) * a.iv;
        const float farT = ((a.neg ? mn[i] : mx[i]) - a.farO) * a.iv;
        t0 = std::max(t0, nearT);
        t1 = std::min(t1, farT);
    }
    Axis axes_[3];
#if defined(__SSE2__)
    __m128 neg_, nearO_, farO_, iv_, xyz_;  // per lane: near bound is the high one, the axes' sums, lanes 0-2
#endif
};

// Where one collider of a Bullet object sits: its pose is worked out only when asked for, so a
// collider the filter turns away costs none; a part of a compound can first be tested by a sphere
// round it (a body's broadphase box holds all its parts: a ray through it usually misses most of
// them), then by its own box.
class ColliderPlace {
public:
    ColliderPlace(const btTransform& base, const btCompoundShape* compound, int child, bool terrain = false)
        : base_(base), compound_(compound), child_(child), terrain_(terrain) {}

    /// False when the ray (of a sphere of radius `inflate`, whose slabs `ray` holds) cannot touch
    /// the collider within maxT (true for a collider that is a whole object: its broadphase box was
    /// tested already).
    bool MayMeet(const RaySlabs& ray, const Vector3& origin, const Vector3& dir, float inflate, float maxT) const {
        if (!compound_) return true;
        const btTransform& local = compound_->getChildTransform(child_);
        const btCollisionShape* shape = compound_->getChildShape(child_);
        const float reach = BoundingRadius(shape);
        if (reach >= 0.0f) {
            // The sphere decides: a shape test costs little more than a box test would.
            const btVector3 c = base_ * local.getOrigin();
            const Vector3 v(c.x() - origin.x, c.y() - origin.y, c.z() - origin.z);
            const float along = std::clamp(Vector3::Dot(v, dir), 0.0f, maxT);
            const float r = reach + inflate + kPartBoxSlack;
            return (v - dir * along).sqrMagnitude() <= r * r;
        }
        world_ = base_ * local;
        haveWorld_ = true;
        btVector3 mn, mx;
        shape->getAabb(world_, mn, mx);
        const btVector3 slack(kPartBoxSlack, kPartBoxSlack, kPartBoxSlack);
        mn -= slack;
        mx += slack;
        float t = 0.0f;
        return ray.Enters(mn.m_floats, mx.m_floats, maxT, t);
    }
    Pose pose() const {
        // A terrain keeps to the world axes: only its position counts.
        if (terrain_) return Pose{V3(base_.getOrigin()), Quaternion::identity()};
        if (!compound_) return ToPose(base_);
        if (!haveWorld_) world_ = base_ * compound_->getChildTransform(child_);
        return ToPose(world_);
    }
    /// The collider is a terrain (a whole object).
    bool terrain() const { return terrain_; }

private:
    // Added round a part's bounds before the ray test, against rounding (metres).
    static constexpr float kPartBoxSlack = 0.01f;

    /// Radius of a sphere round the shape's centre holding all of it; negative when not known.
    static float BoundingRadius(const btCollisionShape* shape) {
        switch (shape->getShapeType()) {
            case CAPSULE_SHAPE_PROXYTYPE: {
                const auto* capsule = static_cast<const btCapsuleShape*>(shape);
                return capsule->getRadius() + capsule->getHalfHeight();
            }
            case SPHERE_SHAPE_PROXYTYPE: return static_cast<const btSphereShape*>(shape)->getRadius();
            case BOX_SHAPE_PROXYTYPE: return static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin().length();
            default: return -1.0f;
        }
    }

    const btTransform& base_;
    const btCompoundShape* compound_;
    int child_;
    bool terrain_;
    mutable btTransform world_;
    mutable bool haveWorld_ = false;
};

// Calls fn(collider, place) for each collider of a Bullet object that the filter may accept (an
// object none of whose layers or none of whose colliders the filter takes is passed over whole).
template <class Fn>
void ForEachCollider(const btCollisionObject* object, const QueryFilter& filter, Fn&& fn) {
    const PhysicsObjectTag* tag = TagOf(object);
    if (!tag || !filter.MayAccept(*tag)) return;
    const btTransform& base = object->getWorldTransform();
    const btCollisionShape* shape = object->getCollisionShape();
    if (tag->collider) {
        fn(tag->collider, ColliderPlace(base, nullptr, 0, shape && shape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE));
        return;
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (!compound || !compound->isCompound()) return;
    const int count = compound->getNumChildShapes();
    for (int i = 0; i < count; ++i) {
        auto* collider = static_cast<Collider*>(compound->getChildShape(i)->getUserPointer());
        if (collider) fn(collider, ColliderPlace(base, compound, i));
    }
}

// Walks the broadphase trees along a ray, nearest boxes first, skipping boxes that start beyond
// `best` (which the leaf callback lowers as it finds hits). `inflate` grows every box (sphere casts).
template <class Leaf>
void WalkRay(btCollisionWorld& world, const Vector3& origin, const Vector3& dir, float maxT, float inflate,
             const float& best, Leaf&& leaf) {
    // The worlds' broadphase is Bullet's tree one (a type check cheaper than a cast).
    btBroadphaseInterface* broadphase = world.getBroadphase();
    auto* dbvt = typeid(*broadphase) == typeid(btDbvtBroadphase) ? static_cast<btDbvtBroadphase*>(broadphase) : nullptr;
    if (!dbvt) {
        // Another broadphase: its own walk, without the pruning.
        struct Adapter final : btBroadphaseRayCallback {
            explicit Adapter(Leaf& l) : l_(l) {}
            bool process(const btBroadphaseProxy* proxy) override {
                l_(proxy);
                return true;
            }
            Leaf& l_;
        } adapter(leaf);
        for (int i = 0; i < 3; ++i) {
            adapter.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
            adapter.m_signs[i] = adapter.m_rayDirectionInverse[i] < 0.0 ? 1u : 0u;
        }
        adapter.m_lambda_max = maxT;
        const btVector3 grow(inflate, inflate, inflate);
        world.getBroadphase()->rayTest(Bt(origin), Bt(origin + dir * maxT), adapter, -grow, grow);
        return;
    }
    const RaySlabs slabs(origin, dir, inflate);
    struct Item {
        const btDbvtNode* node;
        float t;
    };
    // Depth-first, always into the nearer child, the farther one kept: the stack holds at most one
    // entry per tree level and set; deeper (badly balanced) trees move it to the heap.
    constexpr size_t kInline = 128;
    Item inlineItems[kInline];
    std::unique_ptr<Item[]> heapItems;
    Item* stack = inlineItems;
    size_t capacity = kInline, size = 0;
    auto push = [&](const btDbvtNode* n, float t) __attribute__((always_inline)) {
        if (size == capacity) {
            auto grown = std::make_unique<Item[]>(capacity * 2);
            std::copy(stack, stack + size, grown.get());
            heapItems = std::move(grown);
            stack = heapItems.get();
            capacity *= 2;
        }
        stack[size++] = {n, t};
    };
    auto enter = [&](const btDbvtNode* n, float& t) __attribute__((always_inline)) {
        return slabs.EntersNode(n, maxT, t) && t <= best;
    };
    // The moving set (bodies, and the terrain kept there) is pushed last, so walked first: a near
    // terrain or body hit then prunes most of the settled static set.
    for (const btDbvt* set : {&dbvt->m_sets[1], &dbvt->m_sets[0]}) {
        float t = 0.0f;
        if (set->m_root && enter(set->m_root, t)) push(set->m_root, t);
    }
    while (size > 0) {
        const Item item = stack[--size];
        if (item.t > best) continue;
        const btDbvtNode* node = item.node;
        while (true) {
            if (node->isleaf()) {
                leaf(static_cast<const btBroadphaseProxy*>(node->data));
                break;
            }
            const btDbvtNode* a = node->childs[0];
            const btDbvtNode* b = node->childs[1];
            float ta = 0.0f, tb = 0.0f;
            const bool ha = enter(a, ta), hb = enter(b, tb);
            if (ha && hb) {
                if (tb < ta) {
                    std::swap(a, b);
                    std::swap(ta, tb);
                }
                push(b, tb);
                node = a;
            } else if (ha) {
                node = a;
            } else if (hb) {
                node = b;
            } else {
                break;
            }
        }
    }
}

// A terrain against a short ray: most rays are ground probes across a cell or two, for which the
// terrain's own walk (chunks of cells first, then cells) spends more on setting up than on the
// triangles. This one walks the cells straight from where the ray enters the grid, with the same
// box, the same per-cell height test and the same triangles; longer rays keep the terrain's walk.
class ShortTerrainRay {
public:
    /// False when the ray is not short on this terrain (then `hit` is not set).
    static bool Try(const TerrainCollider& terrain, const Pose& pose, const Vector3& scale, const Vector3& origin,
                    const Vector3& dir, float maxT, bool& hit, float& t, Vector3& normal, int& triangle) {
        hit = false;
        const int w = terrain.width(), d = terrain.depth();
        if (w < 2 || d < 2) return true;
        const float cx = terrain.cellSize() * std::fabs(scale.x), cz = terrain.cellSize() * std::fabs(scale.z);
        const float sy = std::fabs(scale.y);
        // The ray's reach across the cells, before the grid clips it.
        if (std::fabs(dir.x) * maxT > kShortCells * cx || std::fabs(dir.z) * maxT > kShortCells * cz) return false;
        // Local metres from sample (0, 0): the shape pose sits at the grid's centre.
        const Vector3 o = origin - (pose.position - terrain.ShapeOffset(scale).position);
        const float lo = terrain.minHeight(), hi = terrain.maxHeight();
        const float pad = kHeightPad * std::max(1.0f, (hi - lo) * sy);
        float t0 = 0.0f, t1 = maxT;
        if (!ShapeMath::ClipRayToBox(o, dir, Vector3(0, lo * sy - pad, 0),
                                     Vector3((w - 1) * cx, hi * sy + pad, (d - 1) * cz), t0, t1))
            return true;
        const std::vector<float>& heights = terrain.heights();
        auto at = [&](int x, int z) {
            return heights[static_cast<size_t>(z) * static_cast<size_t>(w) + static_cast<size_t>(x)] * sy;
        };
        // The cells in ray order, as the terrain's own walk visits them.
        const float px = o.x + dir.x * t0, pz = o.z + dir.z * t0;
        int ix = std::clamp(static_cast<int>(std::floor(px / cx)), 0, w - 2);
        int iz = std::clamp(static_cast<int>(std::floor(pz / cz)), 0, d - 2);
        const int stepX = dir.x > 0.0f ? 1 : -1, stepZ = dir.z > 0.0f ? 1 : -1;
        const float inf = Mathf::Infinity;
        const float dtX = dir.x != 0.0f ? cx / std::fabs(dir.x) : inf;
        const float dtZ = dir.z != 0.0f ? cz / std::fabs(dir.z) : inf;
        float nextX = dir.x != 0.0f ? t0 + ((ix + (dir.x > 0.0f ? 1 : 0)) * cx - px) / dir.x : inf;
        float nextZ = dir.z != 0.0f ? t0 + ((iz + (dir.z > 0.0f ? 1 : 0)) * cz - pz) / dir.z : inf;
        float best = t1;
        for (float enter = t0; enter < t1;) {
            const float exit = std::min(std::min(nextX, nextZ), t1);
            const float a = at(ix, iz), b = at(ix + 1, iz), c = at(ix, iz + 1), e = at(ix + 1, iz + 1);
            const float y0 = o.y + dir.y * enter, y1 = o.y + dir.y * exit;
            const float cellLo = std::min(std::min(a, b), std::min(c, e)),
                        cellHi = std::max(std::max(a, b), std::max(c, e));
            if (!(std::min(y0, y1) > cellHi + pad || std::max(y0, y1) < cellLo - pad)) {
                Vector3 tri[2][3];
                TerrainCollider::CellTriangles(Vector3(ix * cx, a, iz * cz), Vector3((ix + 1) * cx, b, iz * cz),
                                               Vector3(ix * cx, c, (iz + 1) * cz),
                                               Vector3((ix + 1) * cx, e, (iz + 1) * cz), tri);
                for (int k = 0; k < 2; ++k) {
                    float hitT = 0.0f;
                    Vector3 n;
                    if (ShapeMath::RayTriangle(o, dir, tri[k][0], tri[k][1], tri[k][2], best, hitT, n) &&
                        (!hit || hitT < best)) {
                        hit = true;
                        best = hitT;
                        normal = n;
                        triangle = 2 * (iz * (w - 1) + ix) + k;
                    }
                }
                if (hit) break;  // cells come in ray order: the first cell with a hit has the nearest
            }
            if (exit >= t1) break;
            if (nextX < nextZ) {
                ix += stepX;
                enter = nextX;
                nextX += dtX;
            } else {
                iz += stepZ;
                enter = nextZ;
                nextZ += dtZ;
            }
            if (ix < 0 || ix >= w - 1 || iz < 0 || iz >= d - 1) break;
        }
        if (hit) t = best;
        return true;
    }

private:
    // Rays reaching across at most this many cells along x and along z take this walk.
    static constexpr float kShortCells = 4.0f;
    // The terrain's float slack round its height range (a share of it, at least a metre's).
    static constexpr float kHeightPad = 1e-4f;
};

// A terrain against a short sphere cast: the cells under the cast (the same cells, culls and
// triangles as the terrain's own sweep) are taken in the order of the soonest the sphere could touch
// them, by where it enters a cell's column and when it comes down to the cell's highest sample, so
// the cast stops at the first cell that could not beat the nearest touch so far. Casts over many
// cells keep the terrain's own sweep.
class ShortTerrainSweep {
public:
    /// False when the cast is not short on this terrain (then `hit` is not set).
    static bool Try(const TerrainCollider& terrain, const Pose& pose, const Vector3& scale, const Vector3& origin,
                    const Vector3& dir, float radius, float maxT, bool& hit, float& t, Vector3& normal, Vector3& point,
                    int& triangle) {
        hit = false;
        const int w = terrain.width(), d = terrain.depth();
        if (w < 2 || d < 2) return true;
        const float cx = terrain.cellSize() * std::fabs(scale.x), cz = terrain.cellSize() * std::fabs(scale.z);
        const float sy = std::fabs(scale.y);
        const Vector3 base = pose.position - terrain.ShapeOffset(scale).position;
        const Vector3 o = origin - base;
        // Within the terrain's box grown by the radius.
        float t0 = 0.0f, t1 = maxT;
        const Vector3 r3(radius, radius, radius);
        if (!ShapeMath::ClipRayToBox(o, dir, Vector3(0, terrain.minHeight() * sy, 0) - r3,
                                     Vector3((w - 1) * cx, terrain.maxHeight() * sy, (d - 1) * cz) + r3, t0, t1))
            return true;
        const Vector3 a = o + dir * t0, b = o + dir * t1;
        const float x0 = std::min(a.x, b.x) - radius, x1 = std::max(a.x, b.x) + radius;
        const float z0 = std::min(a.z, b.z) - radius, z1 = std::max(a.z, b.z) + radius;
        if (x1 < 0.0f || z1 < 0.0f || x0 > (w - 1) * cx || z0 > (d - 1) * cz) return true;
        const int ax = std::clamp(static_cast<int>(std::floor(x0 / cx)), 0, w - 2);
        const int bx = std::clamp(static_cast<int>(std::floor(x1 / cx)), 0, w - 2);
        const int az = std::clamp(static_cast<int>(std::floor(z0 / cz)), 0, d - 2);
        const int bz = std::clamp(static_cast<int>(std::floor(z1 / cz)), 0, d - 2);
        if ((bx - ax + 1) * (bz - az + 1) > kMaxCells) return false;
        const std::vector<float>& heights = terrain.heights();
        auto at = [&](int x, int z) {
            return heights[static_cast<size_t>(z) * static_cast<size_t>(w) + static_cast<size_t>(x)] * sy;
        };
        struct Cell {
            float soonest;
            int x, z;
            float lo, hi;
        };
        Cell cells[kMaxCells];
        int count = 0;
        float best = t1;
        // The cell's column grown by the radius, clipped to [t0, until]; false when the path passes
        // it by, or wholly above or below the cell's samples.
        auto cull = [&](Cell& c, float until, float& enter) {
            float ta = t0, tb = until;
            const Vector3 cmn(c.x * cx - radius, -Mathf::Infinity, c.z * cz - radius);
            const Vector3 cmx((c.x + 1) * cx + radius, Mathf::Infinity, (c.z + 1) * cz + radius);
            if (!ShapeMath::ClipRayToBox(o, dir, cmn, cmx, ta, tb)) return false;
            const float ya = o.y + dir.y * ta, yb = o.y + dir.y * tb;
            if (std::min(ya, yb) - radius > c.hi || std::max(ya, yb) + radius < c.lo) return false;
            enter = ta;
            return true;
        };
        for (int z = az; z <= bz; ++z)
            for (int x = ax; x <= bx; ++x) {
                const float h00 = at(x, z), h10 = at(x + 1, z), h01 = at(x, z + 1), h11 = at(x + 1, z + 1);
                Cell c{0.0f, x, z, std::min(std::min(h00, h10), std::min(h01, h11)),
                       std::max(std::max(h00, h10), std::max(h01, h11))};
                float enter = 0.0f;
                if (!cull(c, best, enter)) continue;
                // Moving down, the sphere touches nothing of the cell before its lowest point comes
                // down to the cell's highest sample.
                const float down = dir.y < 0.0f ? (o.y - radius - c.hi) / -dir.y : 0.0f;
                c.soonest = std::max(enter, down);
                int i = count++;
                for (; i > 0 && cells[i - 1].soonest > c.soonest; --i) cells[i] = cells[i - 1];
                cells[i] = c;
            }
        for (int i = 0; i < count; ++i) {
            Cell& c = cells[i];
            if (hit && c.soonest > best) break;
            // Until a touch, the path's end is where the first pass culled the cell.
            float enter = 0.0f;
            if (hit && !cull(c, best, enter)) continue;
            Vector3 tri[2][3];
            TerrainCollider::CellTriangles(Vector3(c.x * cx, at(c.x, c.z), c.z * cz),
                                           Vector3((c.x + 1) * cx, at(c.x + 1, c.z), c.z * cz),
                                           Vector3(c.x * cx, at(c.x, c.z + 1), (c.z + 1) * cz),
                                           Vector3((c.x + 1) * cx, at(c.x + 1, c.z + 1), (c.z + 1) * cz), tri);
            for (int k = 0; k < 2; ++k) {
                float hitT = 0.0f;
                Vector3 n, p;
                if (!ShapeMath::SweepSphereTriangle(o, dir, radius, tri[k][0], tri[k][1], tri[k][2], best, hitT, n, p))
                    continue;
                if (hit && hitT >= best) continue;
                hit = true;
                best = hitT;
                normal = n;
                point = p + base;
                triangle = 2 * (c.z * (w - 1) + c.x) + k;
            }
        }
        if (hit) t = best;
        return true;
    }

private:
    // Casts over at most this many cells take this sweep.
    static constexpr int kMaxCells = 16;
};

// Exact ray tests against the colliders of the objects the walk hands in.
class RayVisitor {
public:
    RayVisitor(const Vector3& origin, const Vector3& dir, float maxDistance, const QueryFilter& filter,
               RaycastHit* nearest, std::vector<RaycastHit>* all)
        : origin_(origin),
          dir_(dir),
          maxDistance_(maxDistance),
          filter_(filter),
          nearest_(nearest),
          all_(all),
          slabs_(origin, dir, 0.0f),
          best(maxDistance) {}

    void operator()(const btBroadphaseProxy* proxy) {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        ForEachCollider(object, filter_, [this](Collider* c, const ColliderPlace& place) { Test(c, place); });
    }

    bool found() const { return found_; }

private:
    void Test(Collider* c, const ColliderPlace& place) {
        if (!filter_.Accepts(c)) return;
        const float limit = all_ ? maxDistance_ : best;
        if (!place.MayMeet(slabs_, origin_, dir_, 0.0f, limit)) return;
        const Pose pose = place.pose();
        float t = 0.0f;
        Vector3 n;
        int triangle = -1;
        bool met = false;
        if (!place.terrain() || !ShortTerrainRay::Try(static_cast<const TerrainCollider&>(*c), pose, c->builtScale(),
                                                      origin_, dir_, limit, met, t, n, triangle))
            met = c->RaycastShape(pose, c->builtScale(), origin_, dir_, limit, t, n, triangle);
        if (!met) return;
        RaycastHit hit;
        hit.distance = t;
        hit.point = origin_ + dir_ * t;
        hit.normal = n;
        hit.triangleIndex = triangle;
        hit.collider = c;
        hit.rigidbody = c->attachedRigidbody();
        hit.transform = hit.rigidbody ? hit.rigidbody->transform() : c->transform();
        if (all_) all_->push_back(hit);
        if (nearest_ && (!found_ || t < best)) {
            *nearest_ = hit;
            if (!all_) best = t;
        }
        found_ = true;
    }

    Vector3 origin_, dir_;
    float maxDistance_;
    const QueryFilter& filter_;
    RaycastHit* nearest_;
    std::vector<RaycastHit>* all_;
    RaySlabs slabs_;
    bool found_ = false;

public:
    float best;  // the walk skips boxes beyond it
};

// Exact sphere sweeps against the colliders of the objects the walk hands in.
class SweepVisitor {
public:
    SweepVisitor(const Vector3& origin, const Vector3& dir, float radius, float maxDistance, const QueryFilter& filter)
        : best(maxDistance),
          origin_(origin),
          dir_(dir),
          radius_(radius),
          filter_(filter),
          slabs_(origin, dir, radius) {}

    void operator()(const btBroadphaseProxy* proxy) {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        ForEachCollider(object, filter_, [this](Collider* c, const ColliderPlace& place) { Test(c, place); });
    }

    float best;  // the walk skips boxes beyond it
    RaycastHit hit;
    bool found = false;

private:
    void Test(Collider* c, const ColliderPlace& place) {
        if (!filter_.Accepts(c)) return;
        // A part the sphere cannot touch before the best hit is neither hit nor overlapped at the start.
        if (!place.MayMeet(slabs_, origin_, dir_, radius_, best)) return;
        const Pose pose = place.pose();
        const Vector3& scale = c->builtScale();
        // Colliders the sphere already overlaps where it starts are not reported.
        if (c->OverlapSphereShape(pose, scale, origin_, radius_)) return;
        float t = 0.0f;
        Vector3 n, p;
        int triangle = -1;
        bool met = false;
        if (!place.terrain() || !ShortTerrainSweep::Try(static_cast<const TerrainCollider&>(*c), pose, scale, origin_,
                                                        dir_, radius_, best, met, t, n, p, triangle))
            met = c->SphereCastShape(pose, scale, origin_, dir_, radius_, best, t, n, p, triangle);
        if (!met) return;
        if (found && t >= best) return;
        found = true;
        best = t;
        hit.distance = t;
        hit.point = p;
        hit.normal = n.normalized();
        hit.triangleIndex = triangle;
        hit.collider = c;
    }

    Vector3 origin_, dir_;
    float radius_;
    const QueryFilter& filter_;
    RaySlabs slabs_;
};

class OverlapVisitor final : public btBroadphaseAabbCallback {
public:
    OverlapVisitor(const Vector3& centre, float radius, const QueryFilter& filter, std::vector<Collider*>& out,
                   bool firstOnly)
        : centre_(centre), radius_(radius), filter_(filter), out_(out), firstOnly_(firstOnly) {}

    bool process(const btBroadphaseProxy* proxy) override {
        if (firstOnly_ && added_ > 0) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        ForEachCollider(object, filter_, [this](Collider* c, const ColliderPlace& place) {
            if (firstOnly_ && added_ > 0) return;
            if (!filter_.Accepts(c)) return;
            if (!c->OverlapSphereShape(place.pose(), c->builtScale(), centre_, radius_)) return;
            out_.push_back(c);
            ++added_;
        });
        return !(firstOnly_ && added_ > 0);
    }

    int added() const { return added_; }

private:
    Vector3 centre_;
    float radius_;
    const QueryFilter& filter_;
    std::vector<Collider*>& out_;
    bool firstOnly_;
    int added_ = 0;
};
}  // namespace

namespace {
unsigned long long gWorldsGeneration = 0;
}  // namespace

void WorldQueries::WorldsChanged() { ++gWorldsGeneration; }
unsigned long long WorldQueries::worldsGeneration() { return gWorldsGeneration; }

QueryFilter QueryFilter::Make(int layerMask, QueryTriggerInteraction interaction) {
    QueryFilter f;
    f.layerMask = layerMask;
    f.hitTriggers = interaction == QueryTriggerInteraction::Collide ||
                    (interaction == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers());
    return f;
}

bool QueryFilter::MayAccept(const PhysicsObjectTag& tag) const {
    return (tag.layerBits & static_cast<uint32_t>(layerMask)) != 0 && (hitTriggers || !tag.trigger);
}

bool QueryFilter::Accepts(const Collider* c) const {
    if (!c) return false;
    if (c->isTrigger() && !hitTriggers) return false;
    if (!(static_cast<uint32_t>(layerMask) & (1u << c->gameObject()->layer()))) return false;
    if (ignoreBody && c->attachedRigidbody() == ignoreBody) return false;
    return true;
}

bool WorldQueries::CheckRay(const char* query, const Vector3& origin, const Vector3& direction, float maxDistance,
                            Vector3& unitDir, float& distance) {
    if (!origin.IsFinite() || !direction.IsFinite()) {
        WarningLimiter::Warn(std::string(query) + ": the origin or direction is not finite; nothing is hit");
        return false;
    }
    const float length = direction.magnitude();
    if (!(length > kMinDirectionLength)) {
        WarningLimiter::Warn(std::string(query) + ": the direction is zero; nothing is hit");
        return false;
    }
    if (std::isnan(maxDistance) || maxDistance < 0.0f) {
        WarningLimiter::Warn(std::string(query) + ": maxDistance is negative or not a number; nothing is hit");
        return false;
    }
    unitDir = direction / length;
    distance = maxDistance > kMaxDistance ? kMaxDistance : maxDistance;
    return true;
}

bool WorldQueries::CheckRadius(const char* query, float radius, bool zeroAllowed) {
    if (!std::isfinite(radius) || radius < 0.0f || (!zeroAllowed && radius == 0.0f)) {
        WarningLimiter::Warn(std::string(query) + ": radius " +
                             (zeroAllowed ? "must be finite and not negative" : "must be finite and positive") +
                             "; nothing is hit");
        return false;
    }
    return true;
}

bool WorldQueries::CheckPoint(const char* query, const Vector3& point) {
    if (point.IsFinite()) return true;
    WarningLimiter::Warn(std::string(query) + ": the position is not finite; nothing is hit");
    return false;
}

bool WorldQueries::Raycast(btCollisionWorld& world, const Vector3& origin, const Vector3& dir, float maxDistance,
                           const QueryFilter& filter, RaycastHit* nearest, std::vector<RaycastHit>* all) {
    if (maxDistance <= 0.0f) return false;
    RayVisitor visitor(origin, dir, maxDistance, filter, nearest, all);
    WalkRay(world, origin, dir, maxDistance, 0.0f, visitor.best, visitor);
    return visitor.found();
}

bool WorldQueries::SphereCast(btCollisionWorld& world, const Vector3& origin, float radius, const Vector3& dir,
                              float maxDistance, const QueryFilter& filter, RaycastHit& hit) {
    if (maxDistance <= 0.0f) return false;
    SweepVisitor visitor(origin, dir, radius, maxDistance, filter);
    WalkRay(world, origin, dir, maxDistance, radius, visitor.best, visitor);
    if (!visitor.found) return false;
    hit = visitor.hit;
    hit.rigidbody = hit.collider->attachedRigidbody();
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : hit.collider->transform();
    return true;
}

int WorldQueries::OverlapSphere(btCollisionWorld& world, const Vector3& centre, float radius, const QueryFilter& filter,
                                std::vector<Collider*>& out, bool firstOnly) {
    OverlapVisitor visitor(centre, radius, filter, out, firstOnly);
    const Vector3 r(radius, radius, radius);
    world.getBroadphase()->aabbTest(Bt(centre - r), Bt(centre + r), visitor);
    return visitor.added();
}
