/*
 * Places the sphere's centre and world radius from the transform's scale and answers bounds, ray,
 * sweep, overlap, closest-point and volume requests from those two values. ScaledRadius supplies
 * the size throughout, so the Bullet shape, the query results and the triangles for the bake
 * agree. Queries read pose.position as the finished sphere centre, so the offset from ShapeOffset
 * must already be in the pose, as bounds() composes it. Accepted setter values end in
 * ShapeChanged.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace {
// Floor for the world radius, so a zero radius or a zero scale still gives a sphere of positive
// size.
constexpr float kMinRadius = 1e-4f;
// Tessellation handed to the navigation bake.
constexpr int kBakeSegments = 8;
constexpr int kBakeRings = 3;
}  // namespace

void SphereCollider::SetCenter(const Vector3& center) {
    if (!center.IsFinite()) {
        Debug::LogWarning("SphereCollider.center on '", name(), "' must be finite; kept");
        return;
    }
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0.0f) {
        Debug::LogWarning("SphereCollider.radius on '", name(), "' must be finite and not negative; kept");
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

float SphereCollider::ScaledRadius(const Vector3& s) const {
    // A sphere cannot stretch, so the largest absolute axis wins: radius 0.5 with scale (1, -3, 2)
    // gives 1.5.
    const float m = std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
    return std::max(kMinRadius, radius_ * m);
}

Pose SphereCollider::ShapeOffset(const Vector3& s) const {
    return Pose{Vector3::Scale(center_, s), Quaternion::identity()};
}

Bounds SphereCollider::bounds() const {
    const Vector3 s = TransformScale();
    const Pose pose = TransformPose() * ShapeOffset(s);
    const float r = ScaledRadius(s);
    return Bounds(pose.position, Vector3(r, r, r) * 2.0f);
}

void SphereCollider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    const Vector3 s = TransformScale();
    ShapeMath::AppendCapsule(TransformPose() * ShapeOffset(s), 1, ScaledRadius(s), 0.0f, kBakeSegments, kBakeRings,
                             vertices, indices);
}

btCollisionShape* SphereCollider::BuildShape(const Vector3& s) { return new btSphereShape(ScaledRadius(s)); }

bool SphereCollider::RaycastShape(const Pose& pose, const Vector3& s, const Vector3& origin, const Vector3& dir,
                                  float maxT, float& t, Vector3& normal, int& triangle) const {
    triangle = -1;
    return ShapeMath::RaySphere(origin, dir, pose.position, ScaledRadius(s), maxT, t, normal);
}

Vector3 SphereCollider::ClosestPointShape(const Pose& pose, const Vector3& s, const Vector3& point) const {
    const Vector3 d = point - pose.position;
    const float r = ScaledRadius(s);
    // An inside point is its own answer; this also keeps a zero-length d from reaching
    // normalized().
    if (d.sqrMagnitude() <= r * r) return point;
    return pose.position + d.normalized() * r;
}

bool SphereCollider::OverlapSphereShape(const Pose& pose, const Vector3& s, const Vector3& centre, float radius) const {
    const float r = ScaledRadius(s) + radius;
    return (centre - pose.position).sqrMagnitude() <= r * r;
}

float SphereCollider::Volume(const Vector3& s) const {
    const float r = ScaledRadius(s);
    return 4.0f / 3.0f * Mathf::PI * r * r * r;
}

bool SphereCollider::SphereCastShape(const Pose& pose, const Vector3& s, const Vector3& origin, const Vector3& dir,
                                     float radius, float maxT, float& t, Vector3& normal, Vector3& point,
                                     int& triangle) const {
    const float r = ScaledRadius(s);
    // Sweeping a sphere equals casting a ray at a target grown by its radius. With r = 1 and
    // radius = 0.5 the centre stops 1.5 away, and the contact lies 1 along the normal.
    if (!ShapeMath::RaySphere(origin, dir, pose.position, r + radius, maxT, t, normal)) return false;
    point = pose.position + normal * r;
    triangle = -1;
    return true;
}
