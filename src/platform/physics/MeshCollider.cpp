/*
 * Gives Bullet a static triangle mesh and answers ray, sphere sweep and sphere overlap queries
 * against it. SetMesh filters the input, BuildShape copies the vertices at a given scale into a
 * buffer that Bullet reads in place, and RescaleShape rewrites that buffer and refits the tree.
 * Queries move into the shape's local space first; they walk the tree when the asked scale equals
 * the built one and otherwise test triangles scaled on the fly. The index and scaled vertex
 * buffers have to outlive the shape, because Bullet holds only pointers to them.
 */
#include "platform/physics/MeshCollider.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace {
btVector3 Bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 V3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// The mesh's triangle tree. Refitted after the vertices were rescaled in place, it takes the box
// worked out from them: Bullet's own refit finds the box again by six walks over every triangle,
// which for the shrinking zone wall was most of its cost each frame.
class RefitMesh final : public btBvhTriangleMeshShape {
public:
    using btBvhTriangleMeshShape::btBvhTriangleMeshShape;
    /// `mn`/`mx`: the box of the vertices the triangles use, as Bullet's support walk finds it.
    void Refit(const btVector3& mn, const btVector3& mx) {
        // The quantised tree encodes its nodes relative to this box, so the box has to enclose
        // each vertex a triangle uses.
        getOptimizedBvh()->refit(m_meshInterface, mn, mx);
        const btVector3 margin(getMargin(), getMargin(), getMargin());
        // The shape keeps its own local box next to the tree, padded by the collision margin; left
        // stale, it would still describe the old scale.
        m_localAabbMin = mn - margin;
        m_localAabbMax = mx + margin;
    }
};

// Nearest hit of a segment against the mesh's triangles (both sides).
class NearestTriangleHit final : public btTriangleRaycastCallback {
public:
    NearestTriangleHit(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int triangleIndex) override {
        if (fraction < best) {
            best = fraction;
            hitNormal = normal;
            triangle = triangleIndex;
        }
        // Bullet takes the returned value as the new limit of the ray, so later triangles are
        // reported only when they are nearer.
        return fraction;
    }
    // Real hits have fractions from 0 to 1, so 2 means that nothing was hit.
    btScalar best = 2.0f;
    btVector3 hitNormal;
    int triangle = -1;
};

// Nearest contact of a swept sphere with the triangles handed in (local space).
class SphereSweep final : public btTriangleCallback {
public:
    SphereSweep(const Vector3& origin, const Vector3& dir, float radius, float maxT)
        : best(maxT), origin_(origin), dir_(dir), radius_(radius) {}
    void processTriangle(btVector3* t, int, int triangleIndex) override {
        float hit = 0.0f;
        Vector3 n, p;
        if (!ShapeMath::SweepSphereTriangle(origin_, dir_, radius_, V3(t[0]), V3(t[1]), V3(t[2]), best, hit, n, p))
            return;
        // The first hit is taken even when it lies exactly at maxT; after that only a strictly
        // nearer one replaces it, so ties keep the earlier triangle.
        if (found && hit >= best) return;
        found = true;
        best = hit;
        normal = n;
        point = p;
        triangle = triangleIndex;
    }
    float best;
    bool found = false;
    Vector3 normal, point;
    int triangle = -1;

private:
    Vector3 origin_, dir_;
    float radius_;
};

// Whether some triangle comes within `radius` of `centre` (local space).
class SphereTouch final : public btTriangleCallback {
public:
    SphereTouch(const Vector3& centre, float radius) : centre_(centre), radius2_(radius * radius) {}
    void processTriangle(btVector3* t, int, int) override {
        // The callback cannot stop Bullet's walk, so the remaining triangles are skipped here.
        if (touched) return;
        const Vector3 p = ShapeMath::ClosestPointOnTriangle(centre_, V3(t[0]), V3(t[1]), V3(t[2]));
        if ((p - centre_).sqrMagnitude() <= radius2_) touched = true;
    }
    bool touched = false;

private:
    Vector3 centre_;
    float radius2_;
};
}  // namespace

// Leaves the world while this class is still whole: in the base destructor the DestroyShape
// override and the vertex buffers would already be gone.
MeshCollider::~MeshCollider() { LeaveWorldQuietly(); }

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    const int n = static_cast<int>(vertices.size());
    for (const Vector3& v : vertices)
        if (!v.IsFinite()) {
            Debug::LogWarning("MeshCollider on '", name(), "': a vertex is not finite; the mesh is ignored");
            // Clearing invalidates the range loop's iterators, hence the break. With no indices
            // left, the code below stores an empty mesh, for which BuildShape returns null.
            vertices.clear();
            indices.clear();
            break;
        }
    if (indices.size() % 3 != 0)
        Debug::LogWarning("MeshCollider on '", name(), "': ", indices.size(),
                          " indices are not whole triangles; the rest is dropped");
    std::vector<int> kept;
    kept.reserve(indices.size() - indices.size() % 3);
    int dropped = 0;
    // Only whole triples are read: 8 indices give two triangles and the last 2 are left out.
    // Dropping a bad triangle shifts later ones down, so triangle numbers in hits refer to the
    // kept list.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            ++dropped;
            continue;
        }
        kept.insert(kept.end(), {a, b, c});
    }
    if (dropped > 0)
        Debug::LogWarning("MeshCollider on '", name(), "': ", dropped, " triangles index past the ", n,
                          " vertices and are dropped");
    vertices_ = std::move(vertices);
    indices_ = std::move(kept);
    ShapeChanged();
}

void MeshCollider::Triangle(int i, const Vector3& s, Vector3& a, Vector3& b, Vector3& c) const {
    a = Vector3::Scale(vertices_[indices_[3 * i]], s);
    b = Vector3::Scale(vertices_[indices_[3 * i + 1]], s);
    c = Vector3::Scale(vertices_[indices_[3 * i + 2]], s);
}

Bounds MeshCollider::bounds() const {
    if (vertices_.empty()) return Bounds(transform()->position(), Vector3::zero());
    const Matrix4x4& m = transform()->localToWorldMatrix();
    // Each vertex is transformed rather than the corners of a local box, which keeps the result
    // tight under rotation. Vertices that no triangle uses count as well.
    Vector3 mn = m.MultiplyPoint3x4(vertices_[0]), mx = mn;
    for (const Vector3& v : vertices_) {
        const Vector3 w = m.MultiplyPoint3x4(v);
        mn = Vector3::Min(mn, w);
        mx = Vector3::Max(mx, w);
    }
    return Bounds::FromMinMax(mn, mx);
}

void MeshCollider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    const Matrix4x4& m = transform()->localToWorldMatrix();
    // Taken before the vertices are appended: with 10 already in the list, local index 0 becomes
    // 10.
    const int base = static_cast<int>(vertices.size());
    for (const Vector3& v : vertices_) vertices.push_back(m.MultiplyPoint3x4(v));
    for (int i : indices_) indices.push_back(base + i);
}

Pose MeshCollider::ShapeOffset(const Vector3&) const { return Pose{}; }

void MeshCollider::WriteScaledVertices(const Vector3& s) {
    // For an unchanged vertex count this resize does not reallocate, which keeps the pointer
    // Bullet holds valid.
    scaledVertices_.resize(vertices_.size() * 3);
    float* out = scaledVertices_.data();
    for (const Vector3& v : vertices_) {
        const Vector3 w = Vector3::Scale(v, s);
        *out++ = w.x;
        *out++ = w.y;
        *out++ = w.z;
    }
}

btCollisionShape* MeshCollider::BuildShape(const Vector3& s) {
    if (indices_.empty()) return nullptr;
    WriteScaledVertices(s);
    // A single part lists the triangles in the order of indices_, so Bullet's triangle index
    // equals ours. The old pointers are overwritten without being freed, so an existing shape has
    // to go through DestroyShape first.
    meshInterface_ = new btTriangleIndexVertexArray(triangleCount(), indices_.data(), 3 * static_cast<int>(sizeof(int)),
                                                    static_cast<int>(vertices_.size()), scaledVertices_.data(),
                                                    3 * static_cast<int>(sizeof(float)));
    bvh_ = new RefitMesh(meshInterface_, true, true);
    return bvh_;
}

bool MeshCollider::RescaleShape(btCollisionShape* shape, const Vector3& s) {
    // Bullet reads the vertices from our buffer, so they are rewritten where they are; a scale
    // that flattens or mirrors an axis gets a shape built anew.
    if (!bvh_ || shape != bvh_ || scaledVertices_.size() != vertices_.size() * 3) return false;
    // Both refusals come before the first write, so on false the existing shape still matches its
    // vertices.
    if (!s.IsFinite() || s.x <= 0.0f || s.y <= 0.0f || s.z <= 0.0f) return false;
    WriteScaledVertices(s);
    const float* scaled = scaledVertices_.data();
    const auto at = [scaled](int i) { return btVector3(scaled[3 * i], scaled[3 * i + 1], scaled[3 * i + 2]); };
    btVector3 mn = at(indices_[0]), mx = mn;
    for (int i : indices_) {
        mn.setMin(at(i));
        mx.setMax(at(i));
    }
    static_cast<RefitMesh*>(bvh_)->Refit(mn, mx);
    return true;
}

void MeshCollider::DestroyShape(btCollisionShape* shape) {
    // The shape goes first because it refers to the mesh interface and does not own it. With bvh_
    // null, queries fall back to the triangle loops.
    delete shape;
    delete meshInterface_;
    meshInterface_ = nullptr;
    bvh_ = nullptr;
}

bool MeshCollider::RaycastShape(const Pose& pose, const Vector3& s, const Vector3& origin, const Vector3& dir,
                                float maxT, float& t, Vector3& normal, int& triangle) const {
    const Vector3 from = pose.InverseTransformPoint(origin);
    const Vector3 localDir = Quaternion::Inverse(pose.rotation) * dir;
    if (bvh_ && s == builtScale()) {
        const Vector3 to = from + localDir * maxT;
        NearestTriangleHit cb(Bt(from), Bt(to));
        bvh_->performRaycast(&cb, Bt(from), Bt(to));
        if (cb.best > 1.0f) return false;
        // The fraction covers the whole segment, so with maxT 50 a fraction of 0.3 gives t = 15.
        t = cb.best * maxT;
        normal = (pose.rotation * V3(cb.hitNormal)).normalized();
        triangle = cb.triangle;
        return true;
    }
    bool found = false;
    float best = maxT;
    // Without a tree at this scale each triangle is tested, with the best distance so far as the
    // limit. Outputs stay untouched on a miss.
    for (int i = 0; i < triangleCount(); ++i) {
        Vector3 a, b, c, n;
        float hit = 0.0f;
        Triangle(i, s, a, b, c);
        if (ShapeMath::RayTriangle(from, localDir, a, b, c, best, hit, n)) {
            found = true;
            best = hit;
            normal = pose.rotation * n;
            triangle = i;
        }
    }
    if (found) t = best;
    return found;
}

bool MeshCollider::OverlapSphereShape(const Pose& pose, const Vector3& s, const Vector3& centre, float radius) const {
    const Vector3 local = pose.InverseTransformPoint(centre);
    SphereTouch touch(local, radius);
    if (bvh_ && s == builtScale()) {
        const Vector3 r(radius, radius, radius);
        bvh_->processAllTriangles(&touch, Bt(local - r), Bt(local + r));
        return touch.touched;
    }
    for (int i = 0; i < triangleCount() && !touch.touched; ++i) {
        Vector3 a, b, c;
        Triangle(i, s, a, b, c);
        btVector3 tri[3] = {Bt(a), Bt(b), Bt(c)};
        touch.processTriangle(tri, 0, i);
    }
    return touch.touched;
}

bool MeshCollider::SphereCastShape(const Pose& pose, const Vector3& s, const Vector3& origin, const Vector3& dir,
                                   float radius, float maxT, float& t, Vector3& normal, Vector3& point,
                                   int& triangle) const {
    const Vector3 from = pose.InverseTransformPoint(origin);
    const Vector3 localDir = Quaternion::Inverse(pose.rotation) * dir;
    SphereSweep sweep(from, localDir, radius, maxT);
    if (bvh_ && s == builtScale()) {
        const Vector3 to = from + localDir * maxT, r(radius, radius, radius);
        // The box encloses the whole sweep: from x = 0 to 10 with radius 0.5 it spans -0.5 to
        // 10.5.
        bvh_->processAllTriangles(&sweep, Bt(Vector3::Min(from, to) - r), Bt(Vector3::Max(from, to) + r));
    } else {
        for (int i = 0; i < triangleCount(); ++i) {
            Vector3 a, b, c;
            Triangle(i, s, a, b, c);
            btVector3 tri[3] = {Bt(a), Bt(b), Bt(c)};
            sweep.processTriangle(tri, 0, i);
        }
    }
    if (!sweep.found) return false;
    t = sweep.best;
    // The normal only turns with the pose, while the contact point needs its position too.
    normal = pose.rotation * sweep.normal;
    point = pose.TransformPoint(sweep.point);
    triangle = sweep.triangle;
    return true;
}
