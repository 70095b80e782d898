#pragma once
// TerrainCollider: a height grid. Sample (x, z) sits at local (x * cellSize, height, z * cellSize)
// from the object's position, so the grid covers +x and +z from there. The object's rotation is
// ignored (terrain is axis-aligned); its scale multiplies cell size and heights.
#include "platform/physics/Collider.h"

class btHeightfieldTerrainShape;

class TerrainCollider final : public Collider {
public:
    ~TerrainCollider() override;

    /// Replaces the grid: `width` samples along x, `depth` along z (each at least 2), heights in
    /// metres row by row (heights[z * width + x]); cellSize in metres. Bad input is logged and ignored.
    void SetHeights(int width, int depth, float cellSize, std::vector<float> heights);
    int width() const { return width_; }
    int depth() const { return depth_; }
    float cellSize() const { return cellSize_; }
    const std::vector<float>& heights() const { return heights_; }
    /// Height of sample (x, z) in local metres (clamped to the grid).
    float GetHeight(int x, int z) const;
    /// The two triangles of a cell from its corners (v00 at (x, z), v10 at (x + 1, z), ...), split
    /// along the (x, z + 1) - (x + 1, z) diagonal; triangle k of cell (x, z) has index
    /// 2 * (z * (width - 1) + x) + k. Every walk over the grid's triangles uses this split.
    static void CellTriangles(const Vector3& v00, const Vector3& v10, const Vector3& v01, const Vector3& v11,
                              Vector3 (&tri)[2][3]) {
        tri[0][0] = v00, tri[0][1] = v01, tri[0][2] = v10;
        tri[1][0] = v10, tri[1][1] = v01, tri[1][2] = v11;
    }
    float minHeight() const { return minHeight_; }
    float maxHeight() const { return maxHeight_; }
    /// World position of sample (0, 0) at height 0.
    Vector3 worldOrigin() const;
    /// World size of the grid (x extent, height range, z extent).
    Vector3 worldSize() const;
    /// World height of the surface under a world position (on the same triangles the physics use);
    /// outside the grid the nearest edge is used.
    float SampleHeight(const Vector3& worldPosition) const;

    /// Highest sample (local metres, unscaled) of the cells a box over grid columns gx0..gx1 and
    /// rows gz0..gz1 (fractional sample coordinates) touches, and of their neighbours; minus
    /// infinity when those miss the grid. Never below the truth (large boxes: whole chunks).
    float MaxHeightAround(float gx0, float gz0, float gx1, float gz1) const;
    /// World height of MaxHeightAround for a world box, with the grid's physics shape at
    /// `shapePosition` (its world position): minus infinity when the box misses the grid, plus
    /// infinity (no claim) when the grid's cells have no size.
    float TopAround(const Vector3& shapePosition, const Vector3& boxMin, const Vector3& boxMax) const;

    Bounds bounds() const override;
    void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

    btCollisionShape* BuildShape(const Vector3& lossyScale) override;
    void DestroyShape(btCollisionShape* shape) override;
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
    bool followsRotation() const override { return false; }
    float Volume(const Vector3&) const override { return 0.0f; }

private:
    Vector3 WorldScale() const;
    /// Cell size along x and z and the height scale, in world units, for a scale.
    Vector3 WorldCellSize(const Vector3& scale) const;
    /// Height range of each chunk of cells, for the ray walk.
    void BuildChunkRanges();
    int width_ = 0;
    int depth_ = 0;
    float cellSize_ = 1.0f;
    float minHeight_ = 0.0f;
    float maxHeight_ = 0.0f;
    std::vector<float> heights_;
    std::vector<float> chunkMin_, chunkMax_;
    btHeightfieldTerrainShape* field_ = nullptr;
};
