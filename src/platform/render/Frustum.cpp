/*
 * Extracts six normalised, inward-facing planes from a view-projection matrix and tests boxes and
 * points against them. A shape is rejected at the first plane that it lies wholly behind.
 */
#include "platform/render/Frustum.h"

namespace {
Plane MakePlane(float a, float b, float c, float d) {
    Plane p;
    const float len = std::sqrt(a * a + b * b + c * c);
    if (len < 1e-12f) return p;
    p.normal = {a / len, b / len, c / len};
    p.distance = d / len;
    return p;
}
}  // namespace

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    Frustum f;
    auto row = [&m](int r, int c) { return m.at(r, c); };
    for (int i = 0; i < 6; ++i) {
        // Plane i adds or subtracts one matrix row to or from the last row: i = 2 gives row 3 +
        // row 1 (bottom), i = 3 gives row 3 - row 1 (top).
        const int axis = i / 2;
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        f.planes_[i] = MakePlane(row(3, 0) + sign * row(axis, 0), row(3, 1) + sign * row(axis, 1),
                                 row(3, 2) + sign * row(axis, 2), row(3, 3) + sign * row(axis, 3));
    }
    return f;
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Plane& p : planes_) {
        const float d = p.GetDistanceToPoint(box.center);
        // The box's reach along the normal. Normal (0.6, 0.8, 0) and extents (1, 2, 1) give 2.2,
        // so a centre 3 behind the plane is rejected and one 2 behind is kept.
        const float r = std::fabs(p.normal.x) * box.extents.x + std::fabs(p.normal.y) * box.extents.y +
                        std::fabs(p.normal.z) * box.extents.z;
        if (d + r < 0.0f) return false;
    }
    return true;
}

bool Frustum::Contains(const Vector3& point) const {
    for (const Plane& p : planes_)
        if (p.GetDistanceToPoint(point) < 0.0f) return false;
    return true;
}
