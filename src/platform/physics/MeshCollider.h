#pragma once
// MeshCollider: a static triangle mesh (local-space vertices, three indices per triangle). It is
// static only: under a Rigidbody it is left out of the world with a warning.
#include "platform/physics/Collider.h"

class btTriangleIndexVertexArray;
class btBvhTriangleMeshShape;

class MeshCollider final : public Collider {
public:
    ~MeshCollider() override;

    /// Replaces the mesh. Triangles with an index out of range are dropped with a warning.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }

    Bounds bounds() const override;
    void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

    btCollisionShape* BuildShape(const Vector3& lossyScale) override;
    void DestroyShape(btCollisionShape* shape) override;
    /// Rewrites the scaled vertices and refits the triangle tree: the shrinking zone wall costs a
    /// refit per frame instead of a new shape and broadphase entry.
    bool RescaleShape(btCollisionShape* shape, const Vector3& lossyScale) override;
    Pose ShapeOffset(const Vector3& lossyScale) const override;
    bool RaycastShape(const Pose& shapePose, const Vector3& scale, const Vector3& origin, const Vector3& dir,
                      float maxT, float& t, Vector3& normal, int& triangle) const override;
    bool SphereCastShape(const Pose& shapePose, const Vector3& scale, const Vector3& origin, const Vector3& dir,
                         float radius, float maxT, float& t, Vector3& normal, Vector3& point,
                         int& triangle) const override;
    bool OverlapSphereShape(const Pose& shapePose, const Vector3& scale, const Vector3& centre,
                            float radius) const override;
    bool convex() const override { return false; }
    bool staticOnly() const override { return true; }
    float Volume(const Vector3&) const override { return 0.0f; }

private:
    /// Triangle `i` at the given scale, in the shape's local space.
    void Triangle(int i, const Vector3& scale, Vector3& a, Vector3& b, Vector3& c) const;
    /// Fills Bullet's vertex buffer with the vertices at this scale (same size, same place).
    void WriteScaledVertices(const Vector3& scale);
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
    // Bullet's view of the mesh: the vertices at the built scale, kept alive with the shape.
    std::vector<float> scaledVertices_;
    btTriangleIndexVertexArray* meshInterface_ = nullptr;
    btBvhTriangleMeshShape* bvh_ = nullptr;
};
