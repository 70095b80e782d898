/*
 * Declares the box form of Collider. The shape queries take their pose and scale as arguments, so
 * they can be asked about a placement other than the current one, while bounds and AppendTriangles
 * read the object's transform.
 */
#pragma once
// BoxCollider: an oriented box, `size` metres along the object's local axes around `center`.
#include "platform/physics/Collider.h"

class BoxCollider final : public Collider {
public:
    /// Centre in the object's local space.
    const Vector3& center() const { return center_; }
    // A centre that is not finite is refused with a warning and the old one stays.
    void SetCenter(const Vector3& center);
    /// Edge lengths in local units (scaled by the transform).
    const Vector3& size() const { return size_; }
    // Zero edges are accepted; negative or non-finite ones are refused.
    void SetSize(const Vector3& size);

    Bounds bounds() const override;
    void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

    btCollisionShape* BuildShape(const Vector3& lossyScale) override;
    Pose ShapeOffset(const Vector3& lossyScale) const override;
    // shapePose must already include ShapeOffset, because the query applies the scale to the size
    // only and does not add the centre.
    bool RaycastShape(const Pose& shapePose, const Vector3& scale, const Vector3& origin, const Vector3& dir,
                      float maxT, float& t, Vector3& normal, int& triangle) const override;
    bool SphereCastShape(const Pose& shapePose, const Vector3& scale, const Vector3& origin, const Vector3& dir,
                         float radius, float maxT, float& t, Vector3& normal, Vector3& point,
                         int& triangle) const override;
    bool OverlapSphereShape(const Pose& shapePose, const Vector3& scale, const Vector3& centre,
                            float radius) const override;
    Vector3 ClosestPointShape(const Pose& shapePose, const Vector3& scale, const Vector3& point) const override;
    float Volume(const Vector3& lossyScale) const override;

private:
    Vector3 HalfExtents(const Vector3& lossyScale) const;
    Vector3 center_;
    Vector3 size_ = Vector3::one();
};
