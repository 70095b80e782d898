#pragma once
// CapsuleCollider: a capsule of total `height` (end caps included) and `radius` around `center`,
// along the local axis `direction` (0 = x, 1 = y, 2 = z).
#include "platform/physics/Collider.h"

class CapsuleCollider final : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    /// Tip-to-tip height in local units; heights below 2 * radius make a sphere.
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    void SetDirection(int axis);

    Bounds bounds() const override;
    void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

    btCollisionShape* BuildShape(const Vector3& lossyScale) override;
    Pose ShapeOffset(const Vector3& lossyScale) const override;
    bool RaycastShape(const Pose& shapePose, const Vector3& scale, const Vector3& origin, const Vector3& dir,
                      float maxT, float& t, Vector3& normal, int& triangle) const override;
    bool SphereCastShape(const Pose& shapePose, const Vector3& scale, const Vector3& origin, const Vector3& dir,
                         float radius, float maxT, float& t, Vector3& normal, Vector3& point,
                         int& triangle) const override;
    bool OverlapSphereShape(const Pose& shapePose, const Vector3& scale, const Vector3& centre,
                            float radius) const override;
    Vector3 ClosestPointShape(const Pose& shapePose, const Vector3& scale, const Vector3& point) const override;
    float Volume(const Vector3& lossyScale) const override;

    /// World radius and half distance between the end-sphere centres for a scale.
    void ScaledDimensions(const Vector3& lossyScale, float& radius, float& halfSegment) const;

private:
    void Segment(const Pose& shapePose, const Vector3& scale, Vector3& a, Vector3& b, float& radius) const;
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};
