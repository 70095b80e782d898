/*
 * Turns a local centre and size into an oriented world box and answers ray, sweep, overlap and
 * closest-point questions about it. Each of these scales the size through HalfExtents, so the
 * built Bullet shape and the hand-written queries agree on the dimensions. The queries carry the
 * question into the box's own frame, let ShapeMath solve it axis-aligned, and turn the answer back
 * to world space. The setters refuse bad values and call ShapeChanged after storing a good one.
 */
#include "platform/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace {
// Bullet keeps a margin inside convex shapes; small boxes get a proportionally smaller one.
constexpr float kMaxMargin = 0.04f;
constexpr float kMarginFraction = 0.2f;
// Floor for each half extent, so a size or scale of zero still gives a box with some thickness.
constexpr float kMinHalfExtent = 1e-4f;
}  // namespace

void BoxCollider::SetCenter(const Vector3& center) {
    if (!center.IsFinite()) {
        Debug::LogWarning("BoxCollider.center on '", name(), "' must be finite; kept");
        return;
    }
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
    if (!size.IsFinite() || size.x < 0.0f || size.y < 0.0f || size.z < 0.0f) {
        Debug::LogWarning("BoxCollider.size on '", name(), "' must be finite and not negative; kept");
        return;
    }
    size_ = size;
    ShapeChanged();
}

Vector3 BoxCollider::HalfExtents(const Vector3& s) const {
    // The absolute scale keeps the extents positive under mirroring: size 2 at scale -3 gives 3,
    // and size 0 gives the floor of 1e-4.
    return {std::max(kMinHalfExtent, 0.5f * size_.x * std::fabs(s.x)),
            std::max(kMinHalfExtent, 0.5f * size_.y * std::fabs(s.y)),
            std::max(kMinHalfExtent, 0.5f * size_.z * std::fabs(s.z))};
}

Pose BoxCollider::ShapeOffset(const Vector3& s) const {
    // Here the sign of the scale is kept, so mirroring moves the centre to the other side. The
    // object's rotation and position come in when its pose is multiplied on the left.
    return Pose{Vector3::Scale(center_, s), Quaternion::identity()};
}

Bounds BoxCollider::bounds() const {
    const Vector3 s = TransformScale();
    const Pose pose = TransformPose() * ShapeOffset(s);
    const Vector3 h = HalfExtents(s);
    // Extent of a rotated box along each world axis: sum of |axis component| * half extent.
    const Vector3 ax = pose.rotation * Vector3(h.x, 0, 0), ay = pose.rotation * Vector3(0, h.y, 0),
                  az = pose.rotation * Vector3(0, 0, h.z);
    // For half extents of 1 turned 45 degrees about y, the x extent is 0.707 + 0 + 0.707 = 1.414.
    const Vector3 e(std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                    std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                    std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z));
    return Bounds(pose.position, e * 2.0f);
}

void BoxCollider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    const Vector3 s = TransformScale();
    ShapeMath::AppendBox(TransformPose() * ShapeOffset(s), HalfExtents(s), vertices, indices);
}

btCollisionShape* BoxCollider::BuildShape(const Vector3& s) {
    const Vector3 h = HalfExtents(s);
    auto* shape = new btBoxShape(btVector3(h.x, h.y, h.z));
    const float smallest = std::min(h.x, std::min(h.y, h.z));
    // A smallest half extent of 0.05 gives a margin of 0.01; from 0.2 upward the cap of 0.04
    // applies. The box's outer size stays the same, since Bullet takes the margin out of the
    // inside.
    shape->setMargin(std::min(kMaxMargin, kMarginFraction * smallest));
    return shape;
}

bool BoxCollider::RaycastShape(const Pose& pose, const Vector3& s, const Vector3& origin, const Vector3& dir,
                               float maxT, float& t, Vector3& normal, int& triangle) const {
    const Quaternion inv = Quaternion::Inverse(pose.rotation);
    Vector3 n;
    // Rotation keeps lengths, so t measured in the box's frame is also valid along the world ray.
    // The direction is only rotated, never shifted.
    if (!ShapeMath::RayBox(inv * (origin - pose.position), inv * dir, HalfExtents(s), maxT, t, n)) return false;
    normal = pose.rotation * n;
    triangle = -1;
    return true;
}

Vector3 BoxCollider::ClosestPointShape(const Pose& pose, const Vector3& s, const Vector3& point) const {
    return pose.TransformPoint(ShapeMath::ClosestPointOnBox(pose.InverseTransformPoint(point), HalfExtents(s)));
}

bool BoxCollider::OverlapSphereShape(const Pose& pose, const Vector3& s, const Vector3& centre, float radius) const {
    // Comparing squares avoids a root; a sphere that just touches the box counts as overlapping.
    return (ClosestPointShape(pose, s, centre) - centre).sqrMagnitude() <= radius * radius;
}

float BoxCollider::Volume(const Vector3& s) const {
    const Vector3 h = HalfExtents(s);
    return 8.0f * h.x * h.y * h.z;
}

bool BoxCollider::SphereCastShape(const Pose& pose, const Vector3& s, const Vector3& origin, const Vector3& dir,
                                  float radius, float maxT, float& t, Vector3& normal, Vector3& point,
                                  int& triangle) const {
    const Quaternion inv = Quaternion::Inverse(pose.rotation);
    Vector3 n, p;
    if (!ShapeMath::SweepSphereBox(inv * (origin - pose.position), inv * dir, radius, HalfExtents(s), maxT, t, n, p))
        return false;
    normal = pose.rotation * n;
    // The contact is a position and needs the full pose, whereas the normal above is a direction
    // and takes the rotation alone.
    point = pose.TransformPoint(p);
    triangle = -1;
    return true;
}
