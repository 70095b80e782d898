/*
 * Declares a sphere collider that stores an unscaled centre and radius and takes the scale as an
 * argument in its shape queries. The setters are the way in for changes, since they reject bad
 * values and announce accepted ones; writing the fields directly would skip both.
 */
#pragma once
// SphereCollider: a sphere of `radius` around `center` (scaled by the largest axis of the transform).
#include "platform/physics/Collider.h"

class SphereCollider final : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    /// Radius in local units.
    float radius() const { return radius_; }
    void SetRadius(float radius);

    Bounds bounds() const override;
    void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

    btCollisionShape* BuildShape(const Vector3& lossyScale) override;
    // Scales the centre per axis, while the radius follows one axis only; the rotation is identity
    // because turning a sphere changes nothing.
    Pose ShapeOffset(const Vector3& lossyScale) const override;
    // Sets triangle to -1, as a sphere has no triangles to number.
    bool RaycastShape(const Pose& shapePose, const Vector3& scale, const Vector3& origin, const Vector3& dir,
                      float maxT, float& t, Vector3& normal, int& triangle) const override;
    bool SphereCastShape(const Pose& shapePose, const Vector3& scale, const Vector3& origin, const Vector3& dir,
                         float radius, float maxT, float& t, Vector3& normal, Vector3& point,
                         int& triangle) const override;
    bool OverlapSphereShape(const Pose& shapePose, const Vector3& scale, const Vector3& centre,
                            float radius) const override;
    Vector3 ClosestPointShape(const Pose& shapePose, const Vector3& scale, const Vector3& point) const override;
    float Volume(const Vector3& lossyScale) const override;

    /// The radius in world units for a scale.
    float ScaledRadius(const Vector3& lossyScale) const;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};
