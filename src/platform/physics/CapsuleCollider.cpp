/*
 * Describes a capsule as a world-space segment with a radius and answers the collider queries from
 * that. ScaledDimensions turns radius, height and scale into the world sizes, and Segment places
 * the two end-sphere centres; the ray, sweep, overlap, closest-point and bounds code starts from
 * those. Since the segment is already in world space, queries need no trip into a local frame. The
 * Bullet shape is built from the same scaled sizes, so both views match.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace {
// Keeps the radius above zero even when the radius or the scale is zero.
constexpr float kMinRadius = 1e-4f;
constexpr int kBakeSegments = 8;
constexpr int kBakeRings = 2;

// The axis is used as an index and must be 0, 1 or 2, which SetDirection ensures.
Vector3 AxisVector(int axis) {
    Vector3 v;
    v[axis] = 1.0f;
    return v;
}
}  // namespace

void CapsuleCollider::SetCenter(const Vector3& center) {
    if (!center.IsFinite()) {
        Debug::LogWarning("CapsuleCollider.center on '", name(), "' must be finite; kept");
        return;
    }
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0.0f) {
        Debug::LogWarning("CapsuleCollider.radius on '", name(), "' must be finite and not negative; kept");
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!std::isfinite(height) || height < 0.0f) {
        Debug::LogWarning("CapsuleCollider.height on '", name(), "' must be finite and not negative; kept");
        return;
    }
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // Later code indexes vectors with this value, so anything out of range is turned away before
    // it is stored.
    if (axis < 0 || axis > 2) {
        Debug::LogWarning("CapsuleCollider.direction on '", name(), "' must be 0, 1 or 2; kept");
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

void CapsuleCollider::ScaledDimensions(const Vector3& s, float& radius, float& halfSegment) const {
    const int a = direction_, b = (direction_ + 1) % 3, c = (direction_ + 2) % 3;
    // The larger of the two cross scales is used so that the capsule stays round under uneven
    // scaling.
    radius = std::max(kMinRadius, radius_ * std::max(std::fabs(s[b]), std::fabs(s[c])));
    const float height = height_ * std::fabs(s[a]);
    // One radius comes off each end: height 2 and radius 0.5 leave a half segment of 0.5. With the
    // same sizes at scale (3, 1, 1) along y, the radius is 1.5, 1 - 1.5 is clamped to 0, and the
    // result is a sphere 3 across, taller than the height.
    halfSegment = std::max(0.0f, 0.5f * height - radius);
}

Pose CapsuleCollider::ShapeOffset(const Vector3& s) const {
    return Pose{Vector3::Scale(center_, s), Quaternion::identity()};
}

void CapsuleCollider::Segment(const Pose& pose, const Vector3& s, Vector3& a, Vector3& b, float& radius) const {
    float half = 0.0f;
    ScaledDimensions(s, radius, half);
    const Vector3 axis = pose.rotation * AxisVector(direction_);
    a = pose.position - axis * half;
    b = pose.position + axis * half;
}

Bounds CapsuleCollider::bounds() const {
    const Vector3 s = TransformScale();
    Vector3 a, b;
    float r = 0.0f;
    Segment(TransformPose() * ShapeOffset(s), s, a, b, r);
    const Vector3 e(r, r, r);
    // The box around both end spheres also holds the part between them, so this fits tightly at
    // any rotation.
    return Bounds::FromMinMax(Vector3::Min(a, b) - e, Vector3::Max(a, b) + e);
}

void CapsuleCollider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    const Vector3 s = TransformScale();
    float r = 0.0f, half = 0.0f;
    ScaledDimensions(s, r, half);
    ShapeMath::AppendCapsule(TransformPose() * ShapeOffset(s), direction_, r, half, kBakeSegments, kBakeRings, vertices,
                             indices);
}

btCollisionShape* CapsuleCollider::BuildShape(const Vector3& s) {
    float r = 0.0f, half = 0.0f;
    ScaledDimensions(s, r, half);
    // Bullet's capsules take the distance between the end-sphere centres rather than the total
    // height, hence twice the half segment. The default case is the y axis.
    switch (direction_) {
        case 0:
            return new btCapsuleShapeX(r, 2.0f * half);
        case 2:
            return new btCapsuleShapeZ(r, 2.0f * half);
        default:
            return new btCapsuleShape(r, 2.0f * half);
    }
}

bool CapsuleCollider::RaycastShape(const Pose& pose, const Vector3& s, const Vector3& origin, const Vector3& dir,
                                   float maxT, float& t, Vector3& normal, int& triangle) const {
    Vector3 a, b;
    float r = 0.0f;
    Segment(pose, s, a, b, r);
    triangle = -1;
    return ShapeMath::RayCapsule(origin, dir, a, b, r, maxT, t, normal);
}

Vector3 CapsuleCollider::ClosestPointShape(const Pose& pose, const Vector3& s, const Vector3& point) const {
    Vector3 a, b;
    float r = 0.0f;
    Segment(pose, s, a, b, r);
    const Vector3 onAxis = ShapeMath::ClosestPointOnSegment(point, a, b);
    const Vector3 d = point - onAxis;
    // A point inside or on the surface is its own closest point. Returning here also keeps a
    // zero-length d, from a point on the segment, away from the normalisation below.
    if (d.sqrMagnitude() <= r * r) return point;
    return onAxis + d.normalized() * r;
}

bool CapsuleCollider::OverlapSphereShape(const Pose& pose, const Vector3& s, const Vector3& centre,
                                         float radius) const {
    Vector3 a, b;
    float r = 0.0f;
    Segment(pose, s, a, b, r);
    const float reach = r + radius;
    // Two round shapes touch when the centre is within the sum of the radii of the segment; exact
    // contact counts.
    return (ShapeMath::ClosestPointOnSegment(centre, a, b) - centre).sqrMagnitude() <= reach * reach;
}

float CapsuleCollider::Volume(const Vector3& s) const {
    float r = 0.0f, half = 0.0f;
    ScaledDimensions(s, r, half);
    // A cylinder plus the two caps as one sphere: radius 0.5 and half segment 0.5 give PI * 0.25 *
    // (1 + 0.667), about 1.31.
    return Mathf::PI * r * r * (2.0f * half + 4.0f / 3.0f * r);
}

bool CapsuleCollider::SphereCastShape(const Pose& pose, const Vector3& s, const Vector3& origin, const Vector3& dir,
                                      float radius, float maxT, float& t, Vector3& normal, Vector3& point,
                                      int& triangle) const {
    Vector3 a, b;
    float r = 0.0f;
    Segment(pose, s, a, b, r);
    // Sweeping a sphere against a capsule equals casting its centre as a ray against a capsule
    // grown by the sphere's radius.
    if (!ShapeMath::RayCapsule(origin, dir, a, b, r + radius, maxT, t, normal)) return false;
    // The ray stops at the sphere's centre, so stepping back one sphere radius against the normal
    // reaches the contact on the real surface.
    point = origin + dir * t - normal * radius;
    triangle = -1;
    return true;
}
