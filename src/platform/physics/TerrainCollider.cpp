/*
 * Keeps a grid of height samples and serves it both as a Bullet height field and through its own
 * ray, sweep and overlap queries. SetHeights validates and stores the samples, derives the height
 * ranges and then announces the change; the queries rely on those ranges to skip ground that
 * cannot be hit. Queries move their input into metres from sample (0, 0), using ShapeOffset to
 * undo Bullet's centred placement, and test two triangles per cell. Transform rotation plays no
 * part in the world-space helpers, which use position and absolute scale.
 */
#include "platform/physics/TerrainCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace {
// Cells per side of the chunks of Bullet's own ray accelerator (its default) and of ours.
constexpr int kAcceleratorChunk = 16;
// BuildChunkRanges, MaxHeightAround and RaycastShape index the chunk arrays with this same value,
// so they must keep sharing it.
constexpr int kRayChunk = 8;
constexpr float kRayHeightPad = 1e-4f;  // of the height range (at least a metre): float slack for a ray's clip
// MaxHeightAround: spare share of a cell against rounding, and the most samples read one by one.
constexpr float kAroundSlack = 0.01f;
constexpr int kAroundSamplesExact = 64;

// The grid as the queries walk it: local metres from the terrain's origin (sample 0, 0 at height 0).
struct Grid {
    // Borrowed for the length of one query; the grid copies no heights.
    const TerrainCollider& t;
    float cx, cz, sy;  // cell size along x and z, height scale
    int w, d;

    // Samples lie row by row along x, so z picks the row; the result is already scaled. There is
    // no clamping, so callers must stay within the grid.
    float H(int x, int z) const {
        return t.heights()[static_cast<size_t>(z) * static_cast<size_t>(w) + static_cast<size_t>(x)] * sy;
    }
    Vector3 V(int x, int z) const { return {x * cx, H(x, z), z * cz}; }
    void Triangles(int x, int z, Vector3 (&tri)[2][3]) const {
        TerrainCollider::CellTriangles(V(x, z), V(x + 1, z), V(x, z + 1), V(x + 1, z + 1), tri);
    }
    // Both triangles of a cell use only these four corners, so their surface cannot leave [lo,
    // hi].
    void CellRange(int x, int z, float& lo, float& hi) const {
        const float a = H(x, z), b = H(x + 1, z), c = H(x, z + 1), e = H(x + 1, z + 1);
        lo = std::min(std::min(a, b), std::min(c, e));
        hi = std::max(std::max(a, b), std::max(c, e));
    }
};

// Visits the cells a ray crosses between t0 and t1, in order: fn(x, z, tEnter, tExit) -> keep going.
template <class Fn>
void WalkCells(const Grid& g, const Vector3& o, const Vector3& d, float t0, float t1, float cellX, float cellZ, int nx,
               int nz, Fn&& fn) {
    const float x = o.x + d.x * t0, z = o.z + d.z * t0;
    // Clamped because rounding can put a clipped start just outside the grid: x = -1e-7 floors to
    // -1 and becomes cell 0.
    int ix = Mathf::Clamp(static_cast<int>(std::floor(x / cellX)), 0, nx - 1);
    int iz = Mathf::Clamp(static_cast<int>(std::floor(z / cellZ)), 0, nz - 1);
    const int stepX = d.x > 0.0f ? 1 : -1, stepZ = d.z > 0.0f ? 1 : -1;
    const float inf = Mathf::Infinity;
    const float dtX = d.x != 0.0f ? cellX / std::fabs(d.x) : inf;
    const float dtZ = d.z != 0.0f ? cellZ / std::fabs(d.z) : inf;
    // Ray distance to the next cell border on x. With t0 = 0, cellX = 2, x = 3 and d.x = 0.5 the
    // cell is 1, its far border is at 4, so nextX = 2 and later borders follow every dtX = 4. An
    // axis the ray does not move along gets infinity and is never stepped.
    float nextX = d.x != 0.0f ? t0 + ((ix + (d.x > 0.0f ? 1 : 0)) * cellX - x) / d.x : inf;
    float nextZ = d.z != 0.0f ? t0 + ((iz + (d.z > 0.0f ? 1 : 0)) * cellZ - z) / d.z : inf;
    (void)g;
    float t = t0;
    while (t < t1) {
        const float exit = std::min(std::min(nextX, nextZ), t1);
        if (!fn(ix, iz, t, exit)) return;
        if (exit >= t1) return;
        // On a tie, where the ray passes through a corner, z steps first; the next pass has a
        // zero-length stretch and then steps x.
        if (nextX < nextZ) {
            ix += stepX;
            t = nextX;
            nextX += dtX;
        } else {
            iz += stepZ;
            t = nextZ;
            nextZ += dtZ;
        }
        if (ix < 0 || ix >= nx || iz < 0 || iz >= nz) return;
    }
}

}  // namespace

// Called from the destructor body, so heights_ is still alive while it runs; the Bullet height
// field points into that vector instead of holding a copy.
TerrainCollider::~TerrainCollider() { LeaveWorldQuietly(); }

void TerrainCollider::SetHeights(int width, int depth, float cellSize, std::vector<float> heights) {
    // The checks here and in the loop below finish before a member is written, so a rejected grid
    // leaves the old one whole.
    if (width < 2 || depth < 2 || !std::isfinite(cellSize) || cellSize <= 0.0f ||
        heights.size() != static_cast<size_t>(width) * static_cast<size_t>(depth)) {
        Debug::LogWarning("TerrainCollider on '", name(), "': a ", width, " x ", depth, " grid with cell size ",
                          cellSize, " and ", heights.size(), " heights is not valid; kept the old grid");
        return;
    }
    float mn = heights[0], mx = heights[0];
    for (float h : heights) {
        if (!std::isfinite(h)) {
            Debug::LogWarning("TerrainCollider on '", name(), "': a height is not finite; kept the old grid");
            return;
        }
        mn = std::min(mn, h);
        mx = std::max(mx, h);
    }
    width_ = width;
    depth_ = depth;
    cellSize_ = cellSize;
    heights_ = std::move(heights);
    minHeight_ = mn;
    maxHeight_ = mx;
    // Must follow the assignments above, since it reads the new size and heights, and precede
    // ShapeChanged, so that the ranges already match the grid when the change is announced.
    BuildChunkRanges();
    ShapeChanged();
}

// Returns the unscaled sample. Indices outside the grid repeat the nearest border sample, and an
// empty grid reads as 0.
float TerrainCollider::GetHeight(int x, int z) const {
    if (heights_.empty()) return 0.0f;
    x = Mathf::Clamp(x, 0, width_ - 1);
    z = Mathf::Clamp(z, 0, depth_ - 1);
    return heights_[static_cast<size_t>(z) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

// Signs are dropped, so a mirrored transform neither flips the terrain nor makes a cell size
// negative.
Vector3 TerrainCollider::WorldScale() const {
    const Vector3 s = TransformScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

Vector3 TerrainCollider::worldOrigin() const { return transform()->position(); }

Vector3 TerrainCollider::worldSize() const {
    const Vector3 s = WorldScale();
    if (width_ < 2) return Vector3::zero();
    return {(width_ - 1) * cellSize_ * s.x, (maxHeight_ - minHeight_) * s.y, (depth_ - 1) * cellSize_ * s.z};
}

void TerrainCollider::BuildChunkRanges() {
    // Counts cells, one fewer than samples, rounded up to whole chunks: width 9 has 8 cells and
    // gives 7 / 8 + 1 = 1 chunk, width 10 gives 8 / 8 + 1 = 2.
    const int chunksX = (width_ - 2) / kRayChunk + 1, chunksZ = (depth_ - 2) / kRayChunk + 1;
    chunkMin_.assign(static_cast<size_t>(chunksX) * static_cast<size_t>(chunksZ), Mathf::Infinity);
    chunkMax_.assign(chunkMin_.size(), -Mathf::Infinity);
    for (int z = 0; z < depth_; ++z)
        for (int x = 0; x < width_; ++x) {
            // For example, x = 8 runs from 7 / 8 = 0 to 8 / 8 = 1 and so widens chunks 0 and 1,
            // while x = 7 only touches chunk 0. Without the shared samples a slope across a chunk
            // border could rise out of the stored range.
            const float h = GetHeight(x, z);
            // A sample borders the cells on both sides of it, so it counts for up to four chunks.
            for (int cz = std::max(0, (z - 1) / kRayChunk); cz <= std::min(chunksZ - 1, z / kRayChunk); ++cz)
                for (int cx = std::max(0, (x - 1) / kRayChunk); cx <= std::min(chunksX - 1, x / kRayChunk); ++cx) {
                    const size_t i = static_cast<size_t>(cz) * static_cast<size_t>(chunksX) + static_cast<size_t>(cx);
                    chunkMin_[i] = std::min(chunkMin_[i], h);
                    chunkMax_[i] = std::max(chunkMax_[i], h);
                }
        }
}

// Takes a box in grid units, where 1 is one cell, and returns an unscaled upper bound on the
// heights near it. Negative infinity means there is no terrain there; positive infinity means
// nothing can be promised, so a caller must not rule out contact.
float TerrainCollider::MaxHeightAround(float gx0, float gz0, float gx1, float gz1) const {
    if (width_ < 2 || depth_ < 2 || chunkMax_.empty()) return -Mathf::Infinity;
    if (!(gx0 <= gx1) || !(gz0 <= gz1)) return Mathf::Infinity;  // NaN or an empty box: no claim
    // The samples of the cells Bullet's triangle walk visits for such a box (one cell more on each
    // side than the box covers), with a hundredth of a cell to spare for rounding.
    const float lastX = static_cast<float>(width_ - 1), lastZ = static_cast<float>(depth_ - 1);
    // For gx0 = 2.3 and gx1 = 3.4 this gives 2 - 1 = 1 and 3 + 2 = 5: the box covers cells 2 and
    // 3, the margin adds cells 1 and 4, and those four cells use samples 1 to 5.
    const float sx0 = std::floor(gx0 - kAroundSlack) - 1.0f, sx1 = std::floor(gx1 + kAroundSlack) + 2.0f;
    const float sz0 = std::floor(gz0 - kAroundSlack) - 1.0f, sz1 = std::floor(gz1 + kAroundSlack) + 2.0f;
    if (sx1 < 0.0f || sz1 < 0.0f || sx0 > lastX || sz0 > lastZ) return -Mathf::Infinity;
    // The limits are applied while the values are still floats, because converting a float too
    // large for an int is undefined.
    const int x0 = static_cast<int>(std::max(sx0, 0.0f)), x1 = static_cast<int>(std::min(sx1, lastX));
    const int z0 = static_cast<int>(std::max(sz0, 0.0f)), z1 = static_cast<int>(std::min(sz1, lastZ));
    float top = -Mathf::Infinity;
    // The product counts cells, so a span of 8 by 8 gives 64 and still takes the exact path,
    // reading 9 x 9 samples.
    if ((x1 - x0) * (z1 - z0) > kAroundSamplesExact) {
        // A large box: the height ranges of whole chunks (each chunk holds its border samples).
        const int chunksX = (width_ - 2) / kRayChunk + 1, chunksZ = (depth_ - 2) / kRayChunk + 1;
        // Subtracting 1 also takes in the chunk left of a border sample: x0 = 8 starts at chunk 0.
        // An extra chunk can only raise the result, which stays a valid upper bound.
        const int cx0 = std::max(0, (x0 - 1) / kRayChunk), cx1 = std::min(chunksX - 1, x1 / kRayChunk);
        const int cz0 = std::max(0, (z0 - 1) / kRayChunk), cz1 = std::min(chunksZ - 1, z1 / kRayChunk);
        for (int cz = cz0; cz <= cz1; ++cz)
            for (int cx = cx0; cx <= cx1; ++cx)
                top = std::max(
                    top, chunkMax_[static_cast<size_t>(cz) * static_cast<size_t>(chunksX) + static_cast<size_t>(cx)]);
        return top;
    }
    for (int z = z0; z <= z1; ++z) {
        const float* row = heights_.data() + static_cast<size_t>(z) * static_cast<size_t>(width_);
        for (int x = x0; x <= x1; ++x) top = std::max(top, row[x]);
    }
    return top;
}

// Turns a world box into grid units for MaxHeightAround and its answer back into a world height.
// shapePosition is the centre of the Bullet shape, so the offset has to be taken for the same
// scale the shape was built with.
float TerrainCollider::TopAround(const Vector3& shapePosition, const Vector3& mn, const Vector3& mx) const {
    const Vector3 scale = builtScale();
    const Vector3 cell = WorldCellSize(scale);
    // Written as negated comparisons so that NaN is caught along with a zero cell size, before the
    // divisions below.
    if (!(cell.x > 0.0f) || !(cell.z > 0.0f)) return Mathf::Infinity;
    const Vector3 origin = shapePosition - ShapeOffset(scale).position;  // sample (0, 0) at height 0
    const float top = MaxHeightAround((mn.x - origin.x) / cell.x, (mn.z - origin.z) / cell.z,
                                      (mx.x - origin.x) / cell.x, (mx.z - origin.z) / cell.z);
    return origin.y + top * cell.y;
}

// Interpolates on the triangle under the position; places beyond the edge take the height at the
// nearest edge point.
float TerrainCollider::SampleHeight(const Vector3& worldPosition) const {
    const Vector3 origin = worldOrigin();
    if (width_ < 2) return origin.y;
    const Vector3 s = WorldScale();
    const float gx =
        Mathf::Clamp((worldPosition.x - origin.x) / (cellSize_ * s.x), 0.0f, static_cast<float>(width_ - 1));
    const float gz =
        Mathf::Clamp((worldPosition.z - origin.z) / (cellSize_ * s.z), 0.0f, static_cast<float>(depth_ - 1));
    // Capped at the last cell, so a position on the far edge has a right-hand neighbour: with
    // width 5, gx = 4 becomes cell 3 with fx = 1.
    const int x = std::min(static_cast<int>(gx), width_ - 2), z = std::min(static_cast<int>(gz), depth_ - 2);
    const float fx = gx - x, fz = gz - z;
    // With corners h00 = 0, h10 = 2, h01 = 4, h11 = 10 and fx = fz = 0.75, the sum 1.5 selects the
    // far triangle: 10 - 6 * 0.25 - 8 * 0.25 = 6.5. On the diagonal both formulas agree, so the
    // surface has no step there.
    const float h00 = GetHeight(x, z), h10 = GetHeight(x + 1, z), h01 = GetHeight(x, z + 1),
                h11 = GetHeight(x + 1, z + 1);
    // Cells split along the (x, z + 1) - (x + 1, z) diagonal, as the physics shape does.
    const float h = fx + fz <= 1.0f ? h00 + (h10 - h00) * fx + (h01 - h00) * fz
                                    : h11 + (h01 - h11) * (1.0f - fx) + (h10 - h11) * (1.0f - fz);
    return origin.y + h * s.y;
}

Bounds TerrainCollider::bounds() const {
    const Vector3 o = worldOrigin(), s = WorldScale();
    if (width_ < 2) return Bounds(o, Vector3::zero());
    return Bounds::FromMinMax(
        o + Vector3(0, minHeight_ * s.y, 0),
        o + Vector3((width_ - 1) * cellSize_ * s.x, maxHeight_ * s.y, (depth_ - 1) * cellSize_ * s.z));
}

void TerrainCollider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    if (width_ < 2) return;
    const Vector3 o = worldOrigin(), s = WorldScale();
    // The lists may already hold other colliders' triangles, so the new indices start after the
    // existing vertices.
    const int base = static_cast<int>(vertices.size());
    vertices.reserve(vertices.size() + heights_.size());
    for (int z = 0; z < depth_; ++z)
        for (int x = 0; x < width_; ++x)
            vertices.push_back(o + Vector3(x * cellSize_ * s.x, GetHeight(x, z) * s.y, z * cellSize_ * s.z));
    indices.reserve(indices.size() + static_cast<size_t>(width_ - 1) * (depth_ - 1) * 6);
    for (int z = 0; z + 1 < depth_; ++z)
        for (int x = 0; x + 1 < width_; ++x) {
            // Going from v00 to v01 (+z) and then v10 (+x) makes the cross product point up, which
            // is outwards for terrain. Both triangles share the v01 - v10 edge, the same split
            // SampleHeight uses.
            const int v00 = base + z * width_ + x, v10 = v00 + 1, v01 = v00 + width_, v11 = v01 + 1;
            indices.insert(indices.end(), {v00, v01, v10, v10, v01, v11});
        }
}

// Distance from sample (0, 0) at height 0 to the shape's centre. Width 5 with cell size 2 at scale
// 1 gives x = 4, and heights from -1 to 5 give y = 2. The queries subtract this to get back to the
// corner.
Pose TerrainCollider::ShapeOffset(const Vector3& scale) const {
    const Vector3 s(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
    // Bullet centres the grid on its origin, with the middle of the height range at 0.
    return Pose{Vector3(0.5f * (width_ - 1) * cellSize_ * s.x, 0.5f * (minHeight_ + maxHeight_) * s.y,
                        0.5f * (depth_ - 1) * cellSize_ * s.z),
                Quaternion::identity()};
}

btCollisionShape* TerrainCollider::BuildShape(const Vector3& scale) {
    // Without a grid there is no shape, and the caller gets null.
    if (width_ < 2 || depth_ < 2) return nullptr;
    // Bullet reads the samples through this pointer for as long as the shape lives, so heights_
    // must not be reallocated under a shape in use. The 1 selects y as the up axis.
    field_ = new btHeightfieldTerrainShape(width_, depth_, heights_.data(), minHeight_, maxHeight_, 1, false);
    // Bullet spaces the samples one unit apart, so the cell size goes into the x and z scaling,
    // while y carries only the transform's scale.
    field_->setLocalScaling(
        btVector3(cellSize_ * std::fabs(scale.x), std::fabs(scale.y), cellSize_ * std::fabs(scale.z)));
    field_->buildAccelerator(kAcceleratorChunk);
    return field_;
}

// field_ is a second pointer to the shape BuildShape returned, so it is cleared together with the
// delete and cannot dangle.
void TerrainCollider::DestroyShape(btCollisionShape* shape) {
    delete shape;
    field_ = nullptr;
}

// The y component is the factor for heights, not a length; Grid takes it as sy.
Vector3 TerrainCollider::WorldCellSize(const Vector3& scale) const {
    return {cellSize_ * std::fabs(scale.x), std::fabs(scale.y), cellSize_ * std::fabs(scale.z)};
}

// Walks chunks along the ray, then the cells inside each chunk it cannot rule out, and tests two
// triangles per cell. The outputs are written only on a hit.
bool TerrainCollider::RaycastShape(const Pose& pose, const Vector3& s, const Vector3& origin, const Vector3& dir,
                                   float maxT, float& t, Vector3& normal, int& triangle) const {
    if (width_ < 2 || depth_ < 2) return false;
    const Vector3 cell = WorldCellSize(s);
    const Grid g{*this, cell.x, cell.z, cell.y, width_, depth_};
    // Local metres from sample (0, 0): the shape pose sits at the grid's centre.
    const Vector3 o = origin - (pose.position - ShapeOffset(s).position);
    float t0 = 0.0f, t1 = maxT;
    // The box is padded up and down: a flat field's box has no thickness, and the ray's heights at
    // its clipped ends would round to either side of the surface.
    const float pad = kRayHeightPad * std::max(1.0f, (maxHeight_ - minHeight_) * cell.y);
    const Vector3 mn(0, minHeight_ * cell.y - pad, 0),
        mx((width_ - 1) * cell.x, maxHeight_ * cell.y + pad, (depth_ - 1) * cell.z);
    if (!ShapeMath::ClipRayToBox(o, dir, mn, mx, t0, t1)) return false;
    const int cells = kRayChunk;
    const int chunksX = (width_ - 2) / cells + 1, chunksZ = (depth_ - 2) / cells + 1;
    bool found = false;
    float best = t1;
    // Chunks whose height range the ray passes above (or below) are skipped whole, then cells.
    WalkCells(
        g, o, dir, t0, t1, cell.x * cells, cell.z * cells, chunksX, chunksZ, [&](int cx, int cz, float a, float b) {
            const size_t chunk = static_cast<size_t>(cz) * static_cast<size_t>(chunksX) + static_cast<size_t>(cx);
            // The ray is straight, so its heights at the two ends of the stretch bound the heights
            // between them. The chunk ranges are unscaled and need cell.y before the comparison.
            const float ya = o.y + dir.y * a, yb = o.y + dir.y * b;
            if (std::min(ya, yb) > chunkMax_[chunk] * cell.y + pad ||
                std::max(ya, yb) < chunkMin_[chunk] * cell.y - pad)
                return true;
            // Cell indices stay those of the whole grid; only the stretch from a to b limits this
            // walk to the chunk.
            WalkCells(g, o, dir, a, b, cell.x, cell.z, width_ - 1, depth_ - 1, [&](int x, int z, float ca, float cb) {
                float lo, hi;
                g.CellRange(x, z, lo, hi);
                const float y0 = o.y + dir.y * ca, y1 = o.y + dir.y * cb;
                if (std::min(y0, y1) > hi + pad || std::max(y0, y1) < lo - pad) return true;
                Vector3 tri[2][3];
                g.Triangles(x, z, tri);
                for (int k = 0; k < 2; ++k) {
                    float hit = 0.0f;
                    Vector3 n;
                    // Passing best as the limit drops hits farther than the nearest so far, so the
                    // second triangle of a cell can only replace the first with a closer one.
                    if (ShapeMath::RayTriangle(o, dir, tri[k][0], tri[k][1], tri[k][2], best, hit, n) &&
                        (!found || hit < best)) {
                        found = true;
                        best = hit;
                        normal = n;
                        // Two numbers per cell, row by row: with width 5, cell x = 2, z = 1 and k
                        // = 1 give 2 * (1 * 4 + 2) + 1 = 13.
                        triangle = 2 * (z * (width_ - 1) + x) + k;
                    }
                }
                return !found;  // cells come in ray order: the first cell with a hit has the nearest
            });
            return !found;
        });
    if (found) t = best;
    return found;
}

namespace {
// Calls fn(x, z) for the cells whose footprint overlaps [x0, x1] x [z0, z1] (local metres).
template <class Fn>
void ForCellsIn(const Grid& g, float x0, float x1, float z0, float z1, Fn&& fn) {
    // The last cell index is two below the sample count, since a cell needs a sample on both
    // sides.
    const int ax = Mathf::Clamp(static_cast<int>(std::floor(x0 / g.cx)), 0, g.w - 2);
    const int bx = Mathf::Clamp(static_cast<int>(std::floor(x1 / g.cx)), 0, g.w - 2);
    const int az = Mathf::Clamp(static_cast<int>(std::floor(z0 / g.cz)), 0, g.d - 2);
    const int bz = Mathf::Clamp(static_cast<int>(std::floor(z1 / g.cz)), 0, g.d - 2);
    // Clamping has moved a range lying wholly off the grid onto the border cells, so without this
    // test they would be visited for nothing.
    if (x1 < 0.0f || z1 < 0.0f || x0 > (g.w - 1) * g.cx || z0 > (g.d - 1) * g.cz) return;
    for (int z = az; z <= bz; ++z)
        for (int x = ax; x <= bx; ++x) fn(x, z);
}
}  // namespace

// Sweeps the sphere against the cells under its path. They come in rows and not in ray order, so
// the first hit need not be the nearest and the search runs on, keeping the smallest distance.
bool TerrainCollider::SphereCastShape(const Pose& pose, const Vector3& s, const Vector3& origin, const Vector3& dir,
                                      float radius, float maxT, float& t, Vector3& normal, Vector3& point,
                                      int& triangle) const {
    if (width_ < 2 || depth_ < 2) return false;
    const Vector3 cell = WorldCellSize(s);
    const Grid g{*this, cell.x, cell.z, cell.y, width_, depth_};
    const Vector3 base = pose.position - ShapeOffset(s).position;
    const Vector3 o = origin - base;
    // Stay within the terrain's box grown by the radius.
    float t0 = 0.0f, t1 = maxT;
    const Vector3 r(radius, radius, radius);
    const Vector3 mn = Vector3(0, minHeight_ * cell.y, 0) - r,
                  mx = Vector3((width_ - 1) * cell.x, maxHeight_ * cell.y, (depth_ - 1) * cell.z) + r;
    if (!ShapeMath::ClipRayToBox(o, dir, mn, mx, t0, t1)) return false;
    // The two ends of the clipped path; their x and z extent, grown by the radius, covers the
    // cells the sphere can reach.
    const Vector3 a = o + dir * t0, b = o + dir * t1;
    bool found = false;
    float best = t1;
    ForCellsIn(
        g, std::min(a.x, b.x) - radius, std::max(a.x, b.x) + radius, std::min(a.z, b.z) - radius,
        std::max(a.z, b.z) + radius, [&](int x, int z) {
            // Skip cells the sphere's path passes wholly above or below.
            float ta = t0, tb = best;
            // The infinite height leaves y unrestricted, so this clip finds only when the sphere
            // is over the cell's footprint; the heights are compared afterwards.
            const Vector3 cmn(x * cell.x - radius, -Mathf::Infinity, z * cell.z - radius);
            const Vector3 cmx((x + 1) * cell.x + radius, Mathf::Infinity, (z + 1) * cell.z + radius);
            if (!ShapeMath::ClipRayToBox(o, dir, cmn, cmx, ta, tb)) return;
            float lo, hi;
            g.CellRange(x, z, lo, hi);
            const float ya = o.y + dir.y * ta, yb = o.y + dir.y * tb;
            if (std::min(ya, yb) - radius > hi || std::max(ya, yb) + radius < lo) return;
            Vector3 tri[2][3];
            g.Triangles(x, z, tri);
            for (int k = 0; k < 2; ++k) {
                float hit = 0.0f;
                Vector3 n, p;
                if (!ShapeMath::SweepSphereTriangle(o, dir, radius, tri[k][0], tri[k][1], tri[k][2], best, hit, n, p))
                    continue;
                if (found && hit >= best) continue;
                found = true;
                best = hit;
                normal = n;
                // The sweep works in local metres, so the contact point is moved back to world
                // space. The normal is a direction and needs no shift.
                point = p + base;
                triangle = 2 * (z * (width_ - 1) + x) + k;
            }
        });
    if (found) t = best;
    return found;
}

// Measures the distance to the surface itself, so a sphere farther below it than its radius does
// not count as touching; one at exactly the radius does.
bool TerrainCollider::OverlapSphereShape(const Pose& pose, const Vector3& s, const Vector3& centre,
                                         float radius) const {
    if (width_ < 2 || depth_ < 2) return false;
    const Vector3 cell = WorldCellSize(s);
    const Grid g{*this, cell.x, cell.z, cell.y, width_, depth_};
    const Vector3 c = centre - (pose.position - ShapeOffset(s).position);
    bool touched = false;
    ForCellsIn(g, c.x - radius, c.x + radius, c.z - radius, c.z + radius, [&](int x, int z) {
        // ForCellsIn has no way to stop early, so after a touch the remaining cells return here at
        // once.
        if (touched) return;
        float lo, hi;
        g.CellRange(x, z, lo, hi);
        // Cheap height test first: the closest-point work runs only where the sphere's vertical
        // span meets the cell's range.
        if (c.y - radius > hi || c.y + radius < lo) return;
        Vector3 tri[2][3];
        g.Triangles(x, z, tri);
        for (const auto& t : tri)
            if ((ShapeMath::ClosestPointOnTriangle(c, t[0], t[1], t[2]) - c).sqrMagnitude() <= radius * radius)
                touched = true;
    });
    return touched;
}
