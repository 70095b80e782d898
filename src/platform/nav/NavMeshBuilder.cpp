/*
 * Turns triangles and off-mesh links into Detour tile data, one block per grid tile that ends up
 * with polygons. Bake checks the settings, filters the triangles, fixes the bounds, splits the
 * polygon id budget, and sorts triangles and link starts into tiles. Worker threads then run
 * BakeTile, the Recast pipeline for a single tile, over the shared Prepared data, which must be
 * complete before the first thread starts because nothing locks it. Once the threads have joined,
 * the results are gathered in grid order into the output set and the statistics.
 */
#include "platform/nav/NavMeshBuilder.h"

#include <sched.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/core/Log.h"

namespace {

// Cores this process may run on (a container or `taskset` may allow fewer than the machine has).
unsigned UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
    return std::max(1u, std::thread::hardware_concurrency());
}

// dtCreateNavMeshData refuses polygons with more than DT_VERTS_PER_POLYGON (6) vertices, so this
// cannot be raised alone.
constexpr int kMaxVertsPerPoly = 6;
// Extra cells around each tile beyond the agent radius, so tile borders match their neighbours.
constexpr int kBorderPaddingCells = 3;
// Polygon ids are 32 bits: at least 10 salt bits, the rest shared by the tile and polygon indices.
constexpr int kIdBits = 22;
// Bounds on the polygon share of the id bits. At least 8 must remain for polygons, so the tile
// index may take at most 22 - 8 = 14 bits, which is 16384 tiles.
constexpr int kMinPolyBits = 8;
constexpr int kMaxPolyBits = 16;
constexpr unsigned char kWalkableArea = 1;
constexpr int kMaxArea = 16;  // areas map to the 16 polygon flag bits
// Voxels round a flat surface up to the next cell top; lowering the input by half a cell puts the
// mesh within half a cell of the real surface either way instead of up to a cell above it.
constexpr float kSurfaceShiftCells = 0.5f;

// Area 1 gives 0x0001 and area 16 gives 0x8000, the same bit layout as the query area masks. Other
// ids give 0, and a polygon without flags fails Detour's default query filter whatever the mask.
unsigned short FlagsOfArea(int area) {
    return area >= 1 && area <= kMaxArea ? static_cast<unsigned short>(1u << (area - 1)) : 0;
}

// Bits needed to number v items: 1 gives 0, 784 gives 10 because 512 is too few and 1024 is
// enough.
int CeilLog2(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

// Recast objects must go back through their matching rcFree function, not delete. One overload per
// type lets a single deleter serve every RcPtr, and the early returns in BakeTile rely on it to
// release their buffers.
struct Deleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, Deleter>;

/// Everything the tile jobs share (read-only while they run).
struct Prepared {
    std::vector<float> verts;
    std::vector<int> tris;               // 3 per accepted triangle
    std::vector<unsigned char> areas;    // per accepted triangle
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    int tilesX = 0, tilesZ = 0;
    float tileWorld = 0.0f;
    // Polygon limit per tile, a power of two taken from the id budget. Links count against it too.
    int maxPolys = 0;
    rcConfig cfg{};
    NavMeshBuildSettings settings;
    // Off-mesh links.
    std::vector<float> linkVerts;        // 6 per link
    std::vector<float> linkRadii;
    std::vector<unsigned short> linkFlags;
    std::vector<unsigned char> linkAreas;
    std::vector<unsigned char> linkDirs;
    std::vector<unsigned int> linkIds;
};

// One grid cell's work. A triangle may appear in several jobs, because neighbouring tiles overlap
// by their borders, while a link belongs to exactly one.
struct TileJob {
    int tx = 0, tz = 0;
    std::vector<int> tris;   // indices into Prepared::tris / 3
    std::vector<int> links;  // indices of links starting in the tile
};

// Three outcomes have to be told apart: data filled means a finished tile, dropped means a step
// failed or a limit was exceeded, and empty data without dropped means the tile simply has nothing
// walkable.
struct TileResult {
    std::vector<uint8_t> data;
    int links = 0;
    bool dropped = false;
    bool tooManyPolys = false;
    int polys = 0;
};

// Runs the stages in the order they feed each other: voxels, compact field, regions, contours,
// polygons, detail heights, Detour data. It writes nothing shared, so several calls may run at
// once as long as each has its own context.
TileResult BakeTile(const Prepared& p, const TileJob& job, rcContext& ctx) {
    TileResult result;
    rcConfig cfg = p.cfg;
    // The voxel box is the tile plus a border on all four sides. With the default settings the
    // border is 5 cells or 1.5 m, so a 57.6 m tile is voxelized over 60.6 m, which is the 202
    // cells set in cfg.width.
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = p.bmin[0] + static_cast<float>(job.tx) * p.tileWorld - border;
    cfg.bmin[1] = p.bmin[1];
    cfg.bmin[2] = p.bmin[2] + static_cast<float>(job.tz) * p.tileWorld - border;
    cfg.bmax[0] = p.bmin[0] + static_cast<float>(job.tx + 1) * p.tileWorld + border;
    cfg.bmax[1] = p.bmax[1];
    cfg.bmax[2] = p.bmin[2] + static_cast<float>(job.tz + 1) * p.tileWorld + border;

    // The tile's own triangles as a compact index list over the shared vertices.
    std::vector<int> tris(job.tris.size() * 3);
    std::vector<unsigned char> areas(job.tris.size());
    for (size_t i = 0; i < job.tris.size(); ++i) {
        const int t = job.tris[i];
        tris[i * 3 + 0] = p.tris[t * 3 + 0];
        tris[i * 3 + 1] = p.tris[t * 3 + 1];
        tris[i * 3 + 2] = p.tris[t * 3 + 2];
        areas[i] = p.areas[t];
    }

    RcPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        result.dropped = true;
        return result;
    }
    if (!rcRasterizeTriangles(&ctx, p.verts.data(), static_cast<int>(p.verts.size() / 3), tris.data(), areas.data(),
                              static_cast<int>(job.tris.size()), *solid, cfg.walkableClimb)) {
        result.dropped = true;
        return result;
    }
    // The order matters. The first filter can make spans walkable, such as a low kerb within
    // climbing height; the next two only take walkability away, at ledges and under low ceilings,
    // so they have to see its result.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        result.dropped = true;
        return result;
    }
    // The compact field holds what the later stages need, so the voxel spans are released early to
    // keep peak memory down with many threads baking.
    solid.reset();
    if (chf->spanCount == 0) return result;  // nothing walkable here
    // Erosion comes first so that regions keep the agent's centre a radius away from walls.
    // rcBuildRegions reads the distance field, so that must be built before it; the || chain keeps
    // this order and stops at the first failure.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        result.dropped = true;
        return result;
    }
    RcPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        result.dropped = true;
        return result;
    }
    if (cset->nconts == 0) return result;
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        result.dropped = true;
        return result;
    }
    if (pmesh->npolys == 0) return result;
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        result.dropped = true;
        return result;
    }
    // The detail mesh was the last stage to sample the compact field, so it can go only now.
    chf.reset();
    cset.reset();
    // Detour stores vertex indices in 16 bits and refuses vertex counts from 0xffff up.
    if (pmesh->nverts >= 0xffff) {
        result.dropped = true;
        return result;
    }
    result.polys = pmesh->npolys;
    // Each off-mesh link becomes a polygon of its tile, so links share the limit. With room for
    // 4096, a tile of 4090 polygons and 7 links is left out. The result keeps its polygon count
    // for Bake's warning.
    if (pmesh->npolys + static_cast<int>(job.links.size()) > p.maxPolys) {
        result.dropped = true;
        result.tooManyPolys = true;
        return result;
    }
    // Recast leaves the flags for the caller to fill. At zero, the default query filter would
    // reject every polygon.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = FlagsOfArea(pmesh->areas[i]);

    // Links starting in this tile.
    std::vector<float> lv;
    std::vector<float> lr;
    std::vector<unsigned short> lf;
    std::vector<unsigned char> la, ld;
    std::vector<unsigned int> lid;
    // Detour wants the links as parallel packed arrays, so this tile's entries are copied out of
    // the shared ones. Link 2, for example, takes floats 12 to 17 of linkVerts.
    for (int l : job.links) {
        lv.insert(lv.end(), p.linkVerts.begin() + l * 6, p.linkVerts.begin() + l * 6 + 6);
        lr.push_back(p.linkRadii[l]);
        lf.push_back(p.linkFlags[l]);
        la.push_back(p.linkAreas[l]);
        ld.push_back(p.linkDirs[l]);
        lid.push_back(p.linkIds[l]);
    }

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.offMeshConVerts = lv.empty() ? nullptr : lv.data();
    params.offMeshConRad = lr.empty() ? nullptr : lr.data();
    params.offMeshConFlags = lf.empty() ? nullptr : lf.data();
    params.offMeshConAreas = la.empty() ? nullptr : la.data();
    params.offMeshConDir = ld.empty() ? nullptr : ld.data();
    params.offMeshConUserID = lid.empty() ? nullptr : lid.data();
    params.offMeshConCount = static_cast<int>(job.links.size());
    params.walkableHeight = p.settings.agentHeight;
    params.walkableRadius = p.settings.agentRadius;
    params.walkableClimb = p.settings.agentClimb;
    params.tileX = job.tx;
    // Detour's tile y is the second horizontal axis, which is world z here.
    params.tileY = job.tz;
    params.tileLayer = 0;
    // These bounds are the tile without its border: rcBuildContours has already taken the border
    // off, and the polygon mesh inherits the result.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) {
        result.dropped = true;
        return result;
    }
    // The buffer comes from Detour's allocator and belongs to this function, so it is copied out
    // and then released with dtFree.
    result.data.assign(navData, navData + navDataSize);
    const auto* header = reinterpret_cast<const dtMeshHeader*>(navData);
    // The stored count can be lower than the number passed in, since Detour leaves out links whose
    // start is too far above or below the tile's surface. It must be read before the buffer is
    // freed.
    result.links = header->offMeshConCount;
    dtFree(navData);
    return result;
}

}  // namespace

// False means unusable settings, no usable triangles or too many tiles. Failed tiles do not make
// it false: they are left out, logged and counted, so true can come with an incomplete or even
// empty set. The output is reset first, and the statistics are written on every way out.
bool NavMeshBuilder::Bake(const NavBuildInput& input, const NavMeshBuildSettings& s, int threads, NavTileSet& out,
                          Stats* statsOut) {
    out = NavTileSet{};
    Stats stats;
    if (statsOut) *statsOut = stats;

    const bool settingsOk = std::isfinite(s.cellSize) && s.cellSize > 0.01f && std::isfinite(s.cellHeight) &&
                            s.cellHeight > 0.01f && s.tileSize >= 16 && s.tileSize <= 1024 &&
                            std::isfinite(s.agentRadius) && s.agentRadius >= 0.0f && std::isfinite(s.agentHeight) &&
                            s.agentHeight > 0.0f && std::isfinite(s.agentClimb) && s.agentClimb >= 0.0f &&
                            std::isfinite(s.agentMaxSlope) && s.agentMaxSlope > 0.0f && s.agentMaxSlope < 90.0f;
    if (!settingsOk) {
        Debug::LogError("navmesh: unusable bake settings (cell size, tile size or agent size out of range)");
        return false;
    }
    if (input.indices.size() % 3 != 0)
        Debug::LogWarning("navmesh: index count ", input.indices.size(), " is not a multiple of 3; the tail is ignored");

    Prepared p;
    p.settings = s;
    const int vertexCount = static_cast<int>(input.vertices.size());
    const int triCount = static_cast<int>(input.indices.size() / 3);
    p.tris.reserve(static_cast<size_t>(triCount) * 3);
    p.areas.reserve(static_cast<size_t>(triCount));
    // Limit for the vertical part of a unit normal. At 45 degrees it is about 0.707: flat ground
    // scores 1 and passes, a 60 degree slope scores 0.5 and fails. Triangles that fail are still
    // rasterized, as unwalkable surfaces that block.
    const float walkableCos = std::cos(s.agentMaxSlope * Mathf::Deg2Rad);
    // Only vertices used by accepted triangles shape the bounds.
    Vector3 gmin = Vector3::positiveInfinity(), gmax = -Vector3::positiveInfinity();
    for (int t = 0; t < triCount; ++t) {
        const int a = input.indices[t * 3], b = input.indices[t * 3 + 1], c = input.indices[t * 3 + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            ++stats.trianglesSkipped;
            continue;
        }
        const Vector3& va = input.vertices[a];
        const Vector3& vb = input.vertices[b];
        const Vector3& vc = input.vertices[c];
        if (!va.IsFinite() || !vb.IsFinite() || !vc.IsFinite()) {
            ++stats.trianglesSkipped;
            continue;
        }
        const Vector3 n = Vector3::Cross(vb - va, vc - va);
        const float len = n.magnitude();
        // Written as a negated test so that a NaN length, from coordinates large enough to
        // overflow, is left out as well. These triangles are not counted as skipped.
        if (!(len > 1e-12f)) continue;  // zero-area triangles add nothing
        p.tris.push_back(a);
        p.tris.push_back(b);
        p.tris.push_back(c);
        // Both faces count: a surface is walkable when it is flat enough either way up.
        p.areas.push_back(std::fabs(n.y) / len >= walkableCos ? kWalkableArea : RC_NULL_AREA);
        gmin = Vector3::Min(gmin, Vector3::Min(va, Vector3::Min(vb, vc)));
        gmax = Vector3::Max(gmax, Vector3::Max(va, Vector3::Max(vb, vc)));
    }
    if (stats.trianglesSkipped > 0)
        Debug::LogWarning("navmesh: skipped ", stats.trianglesSkipped,
                          " triangle(s) with out-of-range indices or non-finite vertices");
    if (p.areas.empty()) {
        Debug::LogWarning("navmesh: nothing to bake: the input has no usable triangles");
        if (statsOut) *statsOut = stats;
        return false;
    }

    // Bake bounds: the given box, else the geometry's.
    Vector3 bmin = gmin, bmax = gmax;
    const Vector3 bsize = input.bounds.size();
    // The box is used only if it has a positive extent in x and z. A box that is flat in y acts as
    // a footprint and takes its height range from the geometry.
    if (input.bounds.center.IsFinite() && bsize.IsFinite() && bsize.x > 0.0f && bsize.z > 0.0f) {
        bmin = input.bounds.min();
        bmax = input.bounds.max();
        if (bsize.y <= 0.0f) {
            bmin.y = gmin.y;
            bmax.y = gmax.y;
        }
    }
    // One cell of room below keeps the lowest surface inside the box after the vertices are
    // lowered by half a cell. The agent's height is added on top for headroom.
    bmin.y -= s.cellHeight;
    bmax.y += s.agentHeight;
    // Recast keeps span heights in 13 bits, so a column holds 8191 cells, about 1228 m at 0.15 m
    // per cell.
    const float maxSpan = static_cast<float>(RC_SPAN_MAX_HEIGHT) * s.cellHeight;
    if (bmax.y - bmin.y > maxSpan) {
        Debug::LogWarning("navmesh: geometry is ", bmax.y - bmin.y, " m tall; only the lowest ", maxSpan,
                          " m are baked (raise cellHeight)");
        bmax.y = bmin.y + maxSpan;
    }
    p.bmin[0] = bmin.x;
    p.bmin[1] = bmin.y;
    p.bmin[2] = bmin.z;
    p.bmax[0] = bmax.x;
    p.bmax[1] = bmax.y;
    p.bmax[2] = bmax.z;
    // Every vertex is copied, even those no accepted triangle uses, so that the input's indices
    // stay valid unchanged.
    p.verts.resize(input.vertices.size() * 3);
    for (size_t i = 0; i < input.vertices.size(); ++i) {
        p.verts[i * 3 + 0] = input.vertices[i].x;
        p.verts[i * 3 + 1] = input.vertices[i].y - kSurfaceShiftCells * s.cellHeight;
        p.verts[i * 3 + 2] = input.vertices[i].z;
    }

    // Tile grid and id budget.
    p.tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    // Rounded up so the grid covers the whole box: 1600 m / 57.6 m = 27.8 gives 28 tiles. The
    // lower limit of one covers geometry with no width on an axis, such as a single upright wall.
    p.tilesX = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / p.tileWorld)));
    p.tilesZ = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / p.tileWorld)));
    const int tileBits = CeilLog2(static_cast<unsigned>(p.tilesX) * static_cast<unsigned>(p.tilesZ));
    // Whatever the tile index does not use goes to polygons. 28 x 28 = 784 tiles need 10 bits,
    // which leaves 12 and so 4096 polygons per tile; a single tile would leave 22, capped at 16.
    const int polyBits = std::min(kMaxPolyBits, kIdBits - tileBits);
    if (polyBits < kMinPolyBits) {
        Debug::LogError("navmesh: ", p.tilesX, " x ", p.tilesZ, " tiles are too many for 32-bit polygon ids; raise tileSize");
        if (statsOut) *statsOut = stats;
        return false;
    }
    p.maxPolys = 1 << polyBits;

    rcConfig& cfg = p.cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the voxel agent is never noticeably
    // smaller or more able than the real one. The 1e-4 absorbs float error: 0.45 / 0.15 comes out
    // just under 3 and would otherwise floor to 2. A radius of 0.4 / 0.3 becomes 2 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight + 1e-4f));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize - 1e-4f));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
    cfg.maxSimplificationError = s.edgeMaxError;
    cfg.minRegionArea = std::max(0, s.minRegionCells);
    cfg.mergeRegionArea = std::max(0, s.mergeRegionCells);
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = cfg.walkableRadius + kBorderPaddingCells;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // Sampling distance and error go to Recast in world units: 6 cells of 0.3 m is 1.8 m. Spacing
    // below 0.9 cells becomes 0, which turns the extra samples off.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;

    // Bucket triangles (with the border margin) and link starts into tiles.
    std::vector<TileJob> grid(static_cast<size_t>(p.tilesX) * p.tilesZ);
    for (int z = 0; z < p.tilesZ; ++z)
        for (int x = 0; x < p.tilesX; ++x) {
            grid[static_cast<size_t>(z) * p.tilesX + x].tx = x;
            grid[static_cast<size_t>(z) * p.tilesX + x].tz = z;
        }
    // One cell wider than the tile border, so rounding cannot lose a triangle that touches it. By
    // default this is 1.8 m: a triangle from x = 56 to 57 reaches 58.8, past the edge at 57.6, and
    // goes into tiles 0 and 1.
    const float margin = static_cast<float>(cfg.borderSize + 1) * cfg.cs;
    auto tileCoord = [&](float v, float origin, int count) {
        return std::clamp(static_cast<int>(std::floor((v - origin) / p.tileWorld)), 0, count - 1);
    };
    const int accepted = static_cast<int>(p.areas.size());
    for (int t = 0; t < accepted; ++t) {
        float mnx = Mathf::Infinity, mxx = -Mathf::Infinity, mnz = Mathf::Infinity, mxz = -Mathf::Infinity;
        for (int k = 0; k < 3; ++k) {
            const float* v = &p.verts[static_cast<size_t>(p.tris[t * 3 + k]) * 3];
            mnx = std::min(mnx, v[0]);
            mxx = std::max(mxx, v[0]);
            mnz = std::min(mnz, v[2]);
            mxz = std::max(mxz, v[2]);
        }
        // This must come before tileCoord, whose clamp would otherwise pile far-away geometry into
        // the outermost tiles.
        if (mxx + margin < bmin.x || mnx - margin > bmax.x || mxz + margin < bmin.z || mnz - margin > bmax.z) continue;
        const int x0 = tileCoord(mnx - margin, bmin.x, p.tilesX), x1 = tileCoord(mxx + margin, bmin.x, p.tilesX);
        const int z0 = tileCoord(mnz - margin, bmin.z, p.tilesZ), z1 = tileCoord(mxz + margin, bmin.z, p.tilesZ);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) grid[static_cast<size_t>(z) * p.tilesX + x].tris.push_back(t);
    }
    int badLinks = 0;
    for (const NavOffMeshLinkDef& link : input.links) {
        if (!link.start.IsFinite() || !link.end.IsFinite() || link.area < 1 || link.area > kMaxArea) {
            ++badLinks;
            continue;
        }
        // Detour keeps a link in the tile holding its start, bounds taken half-open.
        const float fx = (link.start.x - bmin.x) / p.tileWorld, fz = (link.start.z - bmin.z) / p.tileWorld;
        const int tx = static_cast<int>(std::floor(fx)), tz = static_cast<int>(std::floor(fz));
        // Link starts are not clamped as triangles are. A start outside the grid is dropped,
        // because its link could not be stored in any tile.
        if (tx < 0 || tz < 0 || tx >= p.tilesX || tz >= p.tilesZ) {
            ++stats.linksDropped;
            continue;
        }
        // The index is taken before the pushes. The link arrays must grow together, six floats in
        // linkVerts and one entry in each of the others, or later links would read their
        // neighbours' values.
        const int index = static_cast<int>(p.linkRadii.size());
        const float v[6] = {link.start.x, link.start.y, link.start.z, link.end.x, link.end.y, link.end.z};
        p.linkVerts.insert(p.linkVerts.end(), v, v + 6);
        p.linkRadii.push_back(s.agentRadius);
        p.linkFlags.push_back(FlagsOfArea(link.area));
        p.linkAreas.push_back(static_cast<unsigned char>(link.area));
        p.linkDirs.push_back(link.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
        p.linkIds.push_back(link.userId);
        grid[static_cast<size_t>(tz) * p.tilesX + tx].links.push_back(index);
    }
    if (badLinks > 0) Debug::LogWarning("navmesh: skipped ", badLinks, " off-mesh link(s) with non-finite ends or a bad area");

    // The jobs point into grid, so grid must not be resized from here on. Tiles without triangles
    // get no job, and links starting in them count as dropped.
    std::vector<const TileJob*> jobs;
    for (const TileJob& job : grid) {
        if (job.tris.empty()) stats.linksDropped += static_cast<int>(job.links.size());
        else jobs.push_back(&job);
    }

    // Bake the tiles on the pool; each job writes only its own result slot.
    std::vector<TileResult> results(jobs.size());
    unsigned want = threads > 0 ? static_cast<unsigned>(threads) : UsableCores();
    // No more threads than jobs, but at least one: with no jobs the calling thread enters worker
    // and leaves at once.
    want = std::max(1u, std::min<unsigned>(want, static_cast<unsigned>(jobs.size())));
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // Each thread has its own context, with Recast's logging and timing turned off.
        rcContext ctx(false);
        for (;;) {
            // The counter only hands out distinct indices, so relaxed order is enough. The results
            // become visible to the gathering loop through join.
            const size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= jobs.size()) break;
            results[i] = BakeTile(p, *jobs[i], ctx);
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread is a worker too: 4 wanted means 3 started here.
    for (unsigned i = 1; i < want; ++i) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
    stats.threadsUsed = static_cast<int>(want);

    out.origin = bmin;
    out.tileWorldSize = p.tileWorld;
    // Rounded up to a power of two to match the bits reserved for the tile index: 784 tiles give
    // 1024.
    out.maxTiles = 1 << tileBits;
    out.maxPolysPerTile = p.maxPolys;
    int crowded = 0;
    // Results are read in job order, by z and then x, so the order of tiles in the output does not
    // depend on which thread finished first.
    for (size_t i = 0; i < jobs.size(); ++i) {
        TileResult& r = results[i];
        if (r.dropped) {
            ++stats.tilesDropped;
            stats.linksDropped += static_cast<int>(jobs[i]->links.size());
            if (r.tooManyPolys) {
                ++crowded;
                Debug::LogWarning("navmesh: tile ", jobs[i]->tx, ",", jobs[i]->tz, " has ", r.polys,
                                  " polygons, more than the ", p.maxPolys, " a tile can hold; it is left out");
            }
            continue;
        }
        if (r.data.empty()) {
            stats.linksDropped += static_cast<int>(jobs[i]->links.size());
            continue;
        }
        stats.linksStored += r.links;
        // Links that Detour did not store: 5 handed in and 3 kept adds 2.
        stats.linksDropped += static_cast<int>(jobs[i]->links.size()) - r.links;
        out.tiles.push_back(NavTile{jobs[i]->tx, jobs[i]->tz, std::move(r.data)});
    }
    stats.tilesBuilt = static_cast<int>(out.tiles.size());
    // Crowded tiles have already been logged one by one, so they are subtracted here.
    if (stats.tilesDropped > crowded)
        Debug::LogWarning("navmesh: ", stats.tilesDropped - crowded, " tile(s) failed to bake and are left out");
    if (stats.linksDropped > 0)
        Debug::LogWarning("navmesh: ", stats.linksDropped, " off-mesh link(s) start away from the walkable surface and were dropped");
    if (statsOut) *statsOut = stats;
    return true;
}
