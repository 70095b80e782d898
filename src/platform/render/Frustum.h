#pragma once
// Frustum: the six planes of a camera's view volume, for culling boxes.
#include "platform/math/Geometry.h"
#include "platform/math/Matrix4x4.h"

class Frustum {
public:
    Frustum() = default;
    /// Planes of the volume that `viewProjection` maps into the -1..1 clip cube; normals point inwards.
    static Frustum FromMatrix(const Matrix4x4& viewProjection);

    /// False only when the box lies wholly outside one of the planes (so a few boxes near corners
    /// pass although outside, never the other way round).
    bool Intersects(const Bounds& box) const;
    bool Contains(const Vector3& point) const;
    /// Left, right, bottom, top, near, far.
    const Plane& plane(int i) const { return planes_[i]; }

private:
    Plane planes_[6];
};
