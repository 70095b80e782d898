#pragma once
// ShapeMath: exact ray, closest-point and tessellation helpers for the primitive collider shapes,
// used by the colliders and the world queries (internal to the physics module).
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/math/Quaternion.h"

/// A rigid placement: rotation, then translation.
struct Pose {
    Vector3 position;
    Quaternion rotation;

    Vector3 TransformPoint(const Vector3& p) const { return position + rotation * p; }
    Vector3 InverseTransformPoint(const Vector3& p) const { return Quaternion::Inverse(rotation) * (p - position); }
    Pose operator*(const Pose& local) const { return {TransformPoint(local.position), rotation * local.rotation}; }
    Pose Inverse() const {
        const Quaternion inv = Quaternion::Inverse(rotation);
        return {inv * -position, inv};
    }
};

class ShapeMath {
public:
    // Ray tests take a unit direction and report the entry distance t in [0, maxT] with the outward
    // normal. A ray that starts inside the shape reports nothing (the shape is not hit from inside).
    static bool RayBox(const Vector3& origin, const Vector3& dir, const Vector3& halfExtents, float maxT, float& t,
                       Vector3& normal);
    static bool RaySphere(const Vector3& origin, const Vector3& dir, const Vector3& centre, float radius, float maxT,
                          float& t, Vector3& normal);
    /// Capsule given by the two end-sphere centres a, b and the radius.
    static bool RayCapsule(const Vector3& origin, const Vector3& dir, const Vector3& a, const Vector3& b, float radius,
                           float maxT, float& t, Vector3& normal);
    /// Both-sided triangle test (Moller-Trumbore); the normal faces the ray origin.
    static bool RayTriangle(const Vector3& origin, const Vector3& dir, const Vector3& a, const Vector3& b,
                            const Vector3& c, float maxT, float& t, Vector3& normal);

    // Sphere sweeps: a sphere of radius r moving from origin along the unit dir. They report the
    // centre distance t, the surface normal (pointing at the sphere) and the touching point. The
    // sphere must not overlap the shape at the start (callers check that first).
    /// Box centred at the origin (local space).
    static bool SweepSphereBox(const Vector3& origin, const Vector3& dir, float r, const Vector3& halfExtents,
                               float maxT, float& t, Vector3& normal, Vector3& point);
    /// Both-sided triangle.
    static bool SweepSphereTriangle(const Vector3& origin, const Vector3& dir, float r, const Vector3& a,
                                    const Vector3& b, const Vector3& c, float maxT, float& t, Vector3& normal,
                                    Vector3& point);

    /// Narrows [t0, t1] to the part of the ray origin + t * dir inside the box [mn, mx]; false when
    /// nothing is left. Kept inline: the terrain walks clip every cell they visit.
    static bool ClipRayToBox(const Vector3& origin, const Vector3& dir, const Vector3& mn, const Vector3& mx, float& t0,
                             float& t1) {
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(dir[i]) < 1e-12f) {
                if (origin[i] < mn[i] || origin[i] > mx[i]) return false;
                continue;
            }
            float a = (mn[i] - origin[i]) / dir[i], b = (mx[i] - origin[i]) / dir[i];
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            if (t0 > t1) return false;
        }
        return true;
    }

    static Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b);
    static Vector3 ClosestPointOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);
    /// Closest point of a box (local space, centred at the origin) to a local point.
    static Vector3 ClosestPointOnBox(const Vector3& p, const Vector3& halfExtents);

    // Tessellations appended to a triangle list; every triangle (a, b, c) faces outwards:
    // Vector3::Cross(b - a, c - a) points out of the solid.
    static void AppendBox(const Pose& pose, const Vector3& halfExtents, std::vector<Vector3>& vertices,
                          std::vector<int>& indices);
    /// Capsule along the pose's local axis (0 = x, 1 = y, 2 = z) with the given half distance between
    /// the end-sphere centres; a sphere when that is 0.
    static void AppendCapsule(const Pose& pose, int axis, float radius, float halfSegment, int segments, int rings,
                              std::vector<Vector3>& vertices, std::vector<int>& indices);
};
