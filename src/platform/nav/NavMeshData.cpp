#include "platform/nav/NavMeshData.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourNode.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/nav/NavHash.h"
#include "platform/nav/NavPolyGraph.h"

static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "navigation polygon ids are 32 bits in this build");

namespace {

// Search node budget of one path query; longer searches end partial.
constexpr int kMaxSearchNodes = 16384;
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxCorners = 512;
// Box around path ends and raycast sources within which the mesh is looked for (metres).
constexpr float kEndpointExtents[3] = {2.0f, 4.0f, 2.0f};
// The reachable point nearest an unreachable goal is looked for in boxes growing from this size.
constexpr float kNearestFirstExtent = 4.0f;
// Different area masks get their own region labels; this many are kept.
constexpr size_t kMaxLabelSets = 4;
// When the regions a path may reach hold at most this many polygons, the one nearest an
// unreachable goal is found among them directly instead of by box queries around the goal (the
// same answer: the nearest, ties to the same polygon).
constexpr int kNearestByListPolys = 4096;
// Nearest-polygon candidates sorted whole up to this many.
constexpr size_t kSortAllCandidates = 16;
// A nearest-polygon box wider than this (half-extent across, metres) is first narrowed: a column of
// kNarrowColumn metres around the point finds a polygon, and only the box that polygon's distance
// spans is searched.
constexpr float kNarrowAbove = 16.0f;
constexpr float kNarrowColumn = 8.0f;
// Slack around a polygon's box for the library's tree boxes (rounded to its cells, built from the
// detail heights) and the tiles' height range, metres.
constexpr float kNarrowSlack = 1.0f;

std::atomic<uint64_t> gGeneration{0};
std::atomic<uint64_t> gChanges{0};

uint16_t IncludeFlags(int areaMask) { return static_cast<uint16_t>(static_cast<unsigned>(areaMask) & 0xFFFFu); }

void ToArray(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vector3 FromArray(const float* v) { return {v[0], v[1], v[2]}; }

dtQueryFilter MakeFilter(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(IncludeFlags(areaMask));
    f.setExcludeFlags(0);
    return f;
}

/// Whether the tile bytes hold everything their header claims (Detour trusts the header).
bool TileSizeOk(const unsigned char* data, int size) {
    if (size < static_cast<int>(sizeof(dtMeshHeader))) return false;
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof(h));
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
    const int counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                          h.detailTriCount, h.bvNodeCount, h.offMeshConCount};
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) return false;
    const int64_t need = dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(sizeof(float) * 3 * h.vertCount) +
                         dtAlign4(sizeof(dtPoly) * h.polyCount) + dtAlign4(sizeof(dtLink) * h.maxLinkCount) +
                         dtAlign4(sizeof(dtPolyDetail) * h.detailMeshCount) +
                         dtAlign4(sizeof(float) * 3 * h.detailVertCount) + dtAlign4(4 * h.detailTriCount) +
                         dtAlign4(sizeof(dtBVNode) * h.bvNodeCount) +
                         dtAlign4(sizeof(dtOffMeshConnection) * h.offMeshConCount);
    return need <= size && h.offMeshBase >= 0 && h.offMeshBase + h.offMeshConCount <= h.polyCount;
}

bool Finite(const float* v, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

/// Whether every index inside the tile points where it may: Detour follows polygon vertices,
/// neighbours, detail triangles, tree nodes and link polygons without checking them. The layout
/// (sizes) must already be known good (TileSizeOk).
bool TileContentIsSound(const unsigned char* data) {
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof(h));
    if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) || !std::isfinite(h.walkableHeight) ||
        !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb))
        return false;
    // The same carving of the bytes as dtNavMesh::addTile.
    const unsigned char* d = data + dtAlign4(sizeof(dtMeshHeader));
    const auto* verts = reinterpret_cast<const float*>(d);
    d += dtAlign4(sizeof(float) * 3 * h.vertCount);
    const auto* polys = reinterpret_cast<const dtPoly*>(d);
    d += dtAlign4(sizeof(dtPoly) * h.polyCount);
    d += dtAlign4(sizeof(dtLink) * h.maxLinkCount);
    const auto* details = reinterpret_cast<const dtPolyDetail*>(d);
    d += dtAlign4(sizeof(dtPolyDetail) * h.detailMeshCount);
    const auto* detailVerts = reinterpret_cast<const float*>(d);
    d += dtAlign4(sizeof(float) * 3 * h.detailVertCount);
    const unsigned char* detailTris = d;
    d += dtAlign4(4 * h.detailTriCount);
    const auto* nodes = reinterpret_cast<const dtBVNode*>(d);
    d += dtAlign4(sizeof(dtBVNode) * h.bvNodeCount);
    const auto* links = reinterpret_cast<const dtOffMeshConnection*>(d);

    if (!Finite(verts, 3 * h.vertCount) || !Finite(detailVerts, 3 * h.detailVertCount)) return false;
    // Ground polygons first, each with its detail mesh; the link polygons after them.
    if (h.detailMeshCount < h.offMeshBase) return false;
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = polys[i];
        const bool link = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        if (p.getType() != DT_POLYTYPE_GROUND && !link) return false;
        if (link != (i >= h.offMeshBase)) return false;
        if (p.vertCount > DT_VERTS_PER_POLYGON || p.vertCount < (link ? 2 : 3)) return false;
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return false;
            const unsigned short nei = p.neis[j];
            if (!(nei & DT_EXT_LINK) && nei != 0 && nei - 1 >= h.polyCount) return false;
        }
        if (link) continue;
        const dtPolyDetail& pd = details[i];
        if (static_cast<int64_t>(pd.vertBase) + pd.vertCount > h.detailVertCount ||
            static_cast<int64_t>(pd.triBase) + pd.triCount > h.detailTriCount)
            return false;
        for (int t = 0; t < pd.triCount; ++t) {
            const unsigned char* tri = detailTris + 4 * (static_cast<size_t>(pd.triBase) + t);
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= p.vertCount + pd.vertCount) return false;
        }
    }
    for (int n = 0; n < h.bvNodeCount; ++n) {
        const int i = nodes[n].i;
        if (i >= 0 ? i >= h.polyCount : static_cast<int64_t>(n) - i > h.bvNodeCount) return false;
    }
    for (int c = 0; c < h.offMeshConCount; ++c) {
        const dtOffMeshConnection& con = links[c];
        if (!Finite(con.pos, 6) || !std::isfinite(con.rad)) return false;
        if (con.poly != h.offMeshBase + c) return false;
    }
    return true;
}

}  // namespace

using Regions = NavPolyGraph::Regions;

struct NavMeshData::Impl {
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    std::vector<int> tileBase;     // first node of each tile index
    std::vector<int> nodeTile;     // tile index of each node
    std::vector<dtPolyRef> nodeRef;  // polygon id of each node
    NavPolyGraph graph;
    int nodeCount = 0;
    int tiles = 0;
    Bounds box;
    uint64_t hash = 0;
    uint64_t generation = 0;
    bool plainSearch = false;
    bool nearestByBoxes = false;
    bool plainNearest = false;
    mutable int lastNodes = 0;
    mutable std::vector<std::unique_ptr<Regions>> regions;  // most recently used last
    mutable std::vector<int> nodePath;
    mutable NavCorridor scratch;  // CalculatePath's corridor
    mutable std::vector<dtPolyRef> pathBuf = std::vector<dtPolyRef>(kMaxPathPolys);
    mutable std::vector<float> cornerBuf = std::vector<float>(kMaxCorners * 3);

    /// Finds the polygon nearest to a point among those a box query touches, optionally only those
    /// of components marked reachable. Distances are measured to the detail surface.
    struct NearestCollector : dtPolyQuery {
        const Impl* self = nullptr;
        const Regions* regions = nullptr;  // null: any polygon
        const float* source = nullptr;
        /// Candidates with a lower bound of their squared distance (from their vertex boxes).
        std::vector<std::pair<float, dtPolyRef>>* candidates = nullptr;
        void process(const dtMeshTile* tile, dtPoly** polys, dtPolyRef* refs, int count) override;
    };
    mutable std::vector<std::pair<float, dtPolyRef>> candidateBuf;

    ~Impl() { Free(); }
    void Free() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
        query = nullptr;
        nav = nullptr;
        tileBase.clear();
        nodeTile.clear();
        nodeRef.clear();
        graph.Clear();
        regions.clear();
        nodeCount = tiles = 0;
        hash = generation = 0;
        box = Bounds();
    }

    int NodeOf(dtPolyRef ref) const {
        return tileBase[nav->decodePolyIdTile(ref)] + static_cast<int>(nav->decodePolyIdPoly(ref));
    }
    const dtMeshTile* TileOfNode(int node) const { return static_cast<const dtNavMesh*>(nav)->getTile(nodeTile[node]); }
    int RegionOfRef(const Regions& r, dtPolyRef ref) const { return ref ? r.comp[NodeOf(ref)] : -1; }

    const Regions& RegionsFor(uint16_t include) const;
    /// Fills the graph from the tiles' polygons and links.
    void BuildGraph();
    /// The polygon nearest to source within the box (only marked components when reach is set).
    bool Nearest(const float* source, const float* halfExtents, const dtQueryFilter& filter, const Regions* reach,
                 dtPolyRef& ref, float* point) const;
    /// The polygon of the marked components nearest to goal, with the point on it.
    bool NearestReached(const Regions& r, const float* goal, const dtQueryFilter& filter, dtPolyRef& ref,
                        float* point) const;
    /// The nearest of the candidates in candidateBuf (sorted here) to source.
    bool NearestOf(const float* source, dtPolyRef& ref, float* point) const;
    /// Gathers into candidateBuf the polygons a box query (lo..hi) touches.
    void Gather(const float* source, const float* lo, const float* hi, const dtQueryFilter& filter,
                const Regions* reach) const;
    void Plan(dtPolyRef startRef, const float* start, dtPolyRef goalRef, const float* goal, int areaMask,
              NavCorridor& out) const;
    void Straight(const float* start, const NavCorridor& corridor, int& count, int maxCorners = kMaxCorners) const;
};

const Regions& NavMeshData::Impl::RegionsFor(uint16_t include) const {
    for (size_t i = 0; i < regions.size(); ++i)
        if (regions[i]->include == include) {
            if (i + 1 != regions.size())
                std::rotate(regions.begin() + static_cast<std::ptrdiff_t>(i),
                            regions.begin() + static_cast<std::ptrdiff_t>(i) + 1, regions.end());
            return *regions.back();
        }
    if (regions.size() >= kMaxLabelSets) regions.erase(regions.begin());
    regions.push_back(graph.ComputeRegions(include));
    return *regions.back();
}

namespace {

/// Midpoint of the portal from one polygon into the next through `link`, as the library's search
/// places its nodes.
Vector3 PortalMid(const dtNavMesh& nav, dtPolyRef fromRef, const dtMeshTile* fromTile, const dtPoly* fromPoly,
                  const dtLink& link) {
    const dtMeshTile* toTile = nullptr;
    const dtPoly* toPoly = nullptr;
    nav.getTileAndPolyByRefUnsafe(link.ref, &toTile, &toPoly);
    if (fromPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
        return FromArray(&fromTile->verts[fromPoly->verts[link.edge] * 3]);
    if (toPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
        for (unsigned i = toPoly->firstLink; i != DT_NULL_LINK; i = toTile->links[i].next)
            if (toTile->links[i].ref == fromRef) return FromArray(&toTile->verts[toPoly->verts[toTile->links[i].edge] * 3]);
        return FromArray(&toTile->verts[toPoly->verts[0] * 3]);
    }
    const float* v0 = &fromTile->verts[fromPoly->verts[link.edge] * 3];
    const float* v1 = &fromTile->verts[fromPoly->verts[(link.edge + 1) % fromPoly->vertCount] * 3];
    float left[3], right[3];
    dtVcopy(left, v0);
    dtVcopy(right, v1);
    if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) {
        const float s = 1.0f / 255.0f;
        dtVlerp(left, v0, v1, link.bmin * s);
        dtVlerp(right, v0, v1, link.bmax * s);
    }
    return {(left[0] + right[0]) * 0.5f, (left[1] + right[1]) * 0.5f, (left[2] + right[2]) * 0.5f};
}

}  // namespace

void NavMeshData::Impl::BuildGraph() {
    graph.Clear();
    std::vector<std::pair<int, int>> seen;  // (neighbour, side) already added for this polygon
    for (int node = 0; node < nodeCount; ++node) {
        const dtMeshTile* tile = TileOfNode(node);
        const dtPoly* poly = &tile->polys[node - tileBase[nodeTile[node]]];
        graph.AddNode(poly->flags);
        seen.clear();
        for (unsigned k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
            const dtLink& link = tile->links[k];
            if (!link.ref) continue;
            const int to = NodeOf(link.ref);
            // Across a tile border the library keeps a separate search node per side entered from.
            const int side = link.side == 0xff ? 0 : link.side >> 1;
            // A second link to the same search node changes nothing in a search: skip it. The portal
            // is always the first link's, as the library looks it up that way.
            if (std::find(seen.begin(), seen.end(), std::make_pair(to, side)) != seen.end()) continue;
            seen.emplace_back(to, side);
            const dtLink* first = &link;
            for (unsigned f = poly->firstLink; f != k; f = tile->links[f].next)
                if (tile->links[f].ref == link.ref) {
                    first = &tile->links[f];
                    break;
                }
            graph.AddEdge(to, side, PortalMid(*nav, nodeRef[node], tile, poly, *first));
        }
    }
    graph.Finish();
}

namespace {

/// A lower bound of the squared distance from source to a polygon: to the box of its and its detail
/// mesh's vertices.
float PolyBoundSq(const dtMeshTile* tile, const dtPoly* p, const float* source) {
    float mn[3], mx[3];
    dtVcopy(mn, &tile->verts[p->verts[0] * 3]);
    dtVcopy(mx, mn);
    for (int j = 1; j < p->vertCount; ++j) {
        dtVmin(mn, &tile->verts[p->verts[j] * 3]);
        dtVmax(mx, &tile->verts[p->verts[j] * 3]);
    }
    if (tile->detailMeshes) {
        const dtPolyDetail& pd = tile->detailMeshes[p - tile->polys];
        for (int j = 0; j < pd.vertCount; ++j) {
            dtVmin(mn, &tile->detailVerts[(pd.vertBase + j) * 3]);
            dtVmax(mx, &tile->detailVerts[(pd.vertBase + j) * 3]);
        }
    }
    float lb = 0.0f;
    for (int a = 0; a < 3; ++a) {
        const float d = source[a] < mn[a] ? mn[a] - source[a] : (source[a] > mx[a] ? source[a] - mx[a] : 0.0f);
        lb += d * d;
    }
    return lb;
}

}  // namespace

void NavMeshData::Impl::NearestCollector::process(const dtMeshTile* tile, dtPoly** polys, dtPolyRef* refs, int count) {
    for (int i = 0; i < count; ++i) {
        if (regions && !regions->Marked(regions->comp[self->NodeOf(refs[i])])) continue;
        candidates->emplace_back(PolyBoundSq(tile, polys[i], source), refs[i]);
    }
}

bool NavMeshData::Impl::NearestOf(const float* source, dtPolyRef& ref, float* point) const {
    // The scan below never looks past a bound the first candidate's distance does not beat: with
    // many candidates (a wide box), those are dropped before sorting.
    if (candidateBuf.size() > kSortAllCandidates) {
        const auto first = std::min_element(candidateBuf.begin(), candidateBuf.end());
        float pt[3];
        if (dtStatusSucceed(query->closestPointOnPoly(first->second, source, pt, nullptr))) {
            const float firstSq = dtVdistSqr(pt, source);
            std::iter_swap(candidateBuf.begin(), first);
            const auto keep = std::partition(candidateBuf.begin() + 1, candidateBuf.end(),
                                             [firstSq](const auto& c) { return c.first < firstSq; });
            candidateBuf.erase(keep, candidateBuf.end());
        }
    }
    // Exact distances nearest bound first, until no bound can beat the best.
    std::sort(candidateBuf.begin(), candidateBuf.end());
    float bestSq = FLT_MAX;
    for (const auto& [bound, candidate] : candidateBuf) {
        if (bound >= bestSq) break;
        float pt[3];
        if (dtStatusFailed(query->closestPointOnPoly(candidate, source, pt, nullptr))) continue;
        const float dsq = dtVdistSqr(pt, source);
        if (dsq < bestSq) {
            bestSq = dsq;
            ref = candidate;
            dtVcopy(point, pt);
        }
    }
    return ref != 0;
}

void NavMeshData::Impl::Gather(const float* source, const float* lo, const float* hi, const dtQueryFilter& filter,
                               const Regions* reach) const {
    float center[3], ext[3];
    for (int a = 0; a < 3; ++a) {
        center[a] = (lo[a] + hi[a]) * 0.5f;
        ext[a] = (hi[a] - lo[a]) * 0.5f;
    }
    candidateBuf.clear();
    NearestCollector collector;
    collector.self = this;
    collector.regions = reach;
    collector.source = source;
    collector.candidates = &candidateBuf;
    query->queryPolygons(center, ext, &filter, &collector);
}

bool NavMeshData::Impl::Nearest(const float* source, const float* halfExtents, const dtQueryFilter& filter,
                                const Regions* reach, dtPolyRef& ref, float* point) const {
    ref = 0;
    // The query box is cut to the mesh: Detour walks every grid cell the box covers.
    const Vector3 mn = box.min(), mx = box.max();
    const float meshLo[3] = {mn.x, mn.y, mn.z}, meshHi[3] = {mx.x, mx.y, mx.z};
    float lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::max(source[a] - halfExtents[a], meshLo[a]);
        hi[a] = std::min(source[a] + halfExtents[a], meshHi[a]);
        if (!(lo[a] <= hi[a])) return false;
    }
    if (!reach && !plainNearest && std::max(hi[0] - lo[0], hi[2] - lo[2]) > 2.0f * kNarrowAbove) {
        // A wide box (a probe from high above, "anywhere on the mesh") holds thousands of polygons,
        // but only those nearer than some polygon already found can win. A column under the point
        // finds one; every polygon nearer than it has a point within its distance d, so its box
        // meets the box of that sphere (flattened to the mesh's heights), and that smaller box
        // inside the asked one gives the same candidates that matter, hence the same answer.
        float clo[3] = {std::max(lo[0], source[0] - kNarrowColumn), lo[1], std::max(lo[2], source[2] - kNarrowColumn)};
        float chi[3] = {std::min(hi[0], source[0] + kNarrowColumn), hi[1], std::min(hi[2], source[2] + kNarrowColumn)};
        if (clo[0] <= chi[0] && clo[2] <= chi[2]) {
            Gather(source, clo, chi, filter, nullptr);
            dtPolyRef first = 0;
            float firstPoint[3];
            if (NearestOf(source, first, firstPoint)) {
                const float d = std::sqrt(dtVdistSqr(firstPoint, source)) + kNarrowSlack;
                // Height the sphere's points within the mesh's height range are at least apart from the source.
                const float below = source[1] - (meshHi[1] + kNarrowSlack), above = (meshLo[1] - kNarrowSlack) - source[1];
                const float dy = std::max(0.0f, std::max(below, above));
                const float across = std::sqrt(std::max(0.0f, d * d - dy * dy)) + kNarrowSlack;
                const float reachOf[3] = {across, d, across};
                float nlo[3], nhi[3];
                for (int a = 0; a < 3; ++a) {
                    nlo[a] = std::max(lo[a], source[a] - reachOf[a]);
                    nhi[a] = std::min(hi[a], source[a] + reachOf[a]);
                }
                // The first polygon is inside that box, so it is never empty.
                Gather(source, nlo, nhi, filter, nullptr);
                return NearestOf(source, ref, point);
            }
        }
    }
    Gather(source, lo, hi, filter, reach);
    return NearestOf(source, ref, point);
}

bool NavMeshData::Impl::NearestReached(const Regions& r, const float* goal, const dtQueryFilter& filter,
                                       dtPolyRef& ref, float* point) const {
    // Few polygons reachable (a bot on a roof, a rock): every one of them is a candidate. Those a
    // box query around the goal would not return are farther than the nearest it would, so the
    // answer is the same.
    int reachable = 0;
    for (int region : r.marked()) reachable += r.nodeStart[region + 1] - r.nodeStart[region];
    if (reachable <= kNearestByListPolys && !nearestByBoxes) {
        ref = 0;
        candidateBuf.clear();
        for (int region : r.marked())
            for (int k = r.nodeStart[region]; k < r.nodeStart[region + 1]; ++k) {
                const dtPolyRef candidate = nodeRef[r.nodes[k]];
                const dtMeshTile* tile = nullptr;
                const dtPoly* poly = nullptr;
                nav->getTileAndPolyByRefUnsafe(candidate, &tile, &poly);
                // As the box query: ground polygons the filter lets through.
                if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION || !(poly->flags & filter.getIncludeFlags()) ||
                    (poly->flags & filter.getExcludeFlags()))
                    continue;
                candidateBuf.emplace_back(PolyBoundSq(tile, poly, goal), candidate);
            }
        return NearestOf(goal, ref, point);
    }
    const Vector3 size = box.size();
    const float limit = std::max(size.x, std::max(size.y, size.z)) + kNearestFirstExtent;
    for (float h = kNearestFirstExtent;; h *= 2.0f) {
        const float ext[3] = {h, h, h};
        // Any polygon nearer than h overlaps this box, so the best one is final once within h.
        if (Nearest(goal, ext, filter, &r, ref, point) && dtVdistSqr(point, goal) <= h * h) return true;
        if (h > limit) return ref != 0;
    }
}

void NavMeshData::Impl::Plan(dtPolyRef startRef, const float* start, dtPolyRef goalRef, const float* goal,
                             int areaMask, NavCorridor& out) const {
    out.Clear();
    lastNodes = 0;
    if (!startRef || !goalRef) return;
    const dtQueryFilter filter = MakeFilter(areaMask);
    const uint16_t include = IncludeFlags(areaMask);
    if (startRef == goalRef) {
        out.polys.push_back(startRef);
        out.end = FromArray(goal);
        out.status = NavMeshPathStatus::PathComplete;
        return;
    }
    if (plainSearch) {
        // The library's own search, for comparison: a goal that cannot be reached exhausts it.
        int count = 0;
        const dtStatus st = query->findPath(startRef, goalRef, start, goal, &filter, pathBuf.data(), &count,
                                            kMaxPathPolys);
        lastNodes = query->getNodePool() ? query->getNodePool()->getNodeCount() : 0;
        if (dtStatusFailed(st) || count <= 0) return;
        out.polys.assign(pathBuf.begin(), pathBuf.begin() + count);
        const bool reached = pathBuf[count - 1] == goalRef && !dtStatusDetail(st, DT_PARTIAL_RESULT) &&
                             !dtStatusDetail(st, DT_BUFFER_TOO_SMALL);
        float p[3];
        dtVcopy(p, goal);
        if (!reached && dtStatusFailed(query->closestPointOnPoly(pathBuf[count - 1], goal, p, nullptr))) dtVcopy(p, start);
        out.end = FromArray(p);
        out.status = reached ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
        return;
    }
    const Regions& r = RegionsFor(include);
    const int cs = RegionOfRef(r, startRef), cg = RegionOfRef(r, goalRef);
    if (cs < 0 || cg < 0) return;
    dtPolyRef target = goalRef;
    float targetPos[3];
    dtVcopy(targetPos, goal);
    const bool unreachable = !r.MarkReach(cs, cg);
    if (unreachable) {
        // Plan to the point of the start's reachable regions nearest to the goal instead.
        if (!NearestReached(r, goal, filter, target, targetPos)) {
            target = startRef;
            dtVcopy(targetPos, start);
        }
    }
    const NavPolyGraph::SearchResult result =
        graph.Search(NodeOf(startRef), FromArray(start), NodeOf(target), FromArray(targetPos), include,
                     kMaxSearchNodes, nodePath);
    lastNodes = graph.lastTouched();
    if (result == NavPolyGraph::SearchResult::Failed || nodePath.empty()) return;
    const size_t count = std::min(nodePath.size(), static_cast<size_t>(kMaxPathPolys));
    out.polys.resize(count);
    for (size_t i = 0; i < count; ++i) out.polys[i] = nodeRef[nodePath[i]];
    const bool reached = result == NavPolyGraph::SearchResult::Found && count == nodePath.size();
    if (reached) {
        out.end = FromArray(targetPos);
    } else {
        float p[3];
        if (dtStatusFailed(query->closestPointOnPoly(out.polys.back(), targetPos, p, nullptr))) dtVcopy(p, start);
        out.end = FromArray(p);
    }
    out.status = reached && !unreachable ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
}

void NavMeshData::Impl::Straight(const float* start, const NavCorridor& corridor, int& count, int maxCorners) const {
    count = 0;
    if (corridor.polys.empty()) return;
    float end[3];
    ToArray(corridor.end, end);
    static_assert(sizeof(dtPolyRef) == sizeof(uint32_t));
    const auto* refs = reinterpret_cast<const dtPolyRef*>(corridor.polys.data());
    const dtStatus st = query->findStraightPath(start, end, refs, static_cast<int>(corridor.polys.size()),
                                                cornerBuf.data(), nullptr, nullptr, &count,
                                                std::clamp(maxCorners, 1, kMaxCorners), 0);
    if (dtStatusFailed(st)) count = 0;
}

// ---------------------------------------------------------------------------------------------

NavMeshData::NavMeshData() : impl_(std::make_unique<Impl>()) { ++gChanges; }
NavMeshData::~NavMeshData() { ++gChanges; }

uint64_t NavMeshData::changeCount() { return gChanges.load(std::memory_order_relaxed); }

void NavMeshData::Clear() {
    impl_->Free();
    ++gChanges;
}
bool NavMeshData::empty() const { return impl_->nav == nullptr; }
int NavMeshData::tileCount() const { return impl_->tiles; }
int NavMeshData::polygonCount() const { return impl_->nodeCount; }
uint64_t NavMeshData::contentHash() const { return impl_->hash; }
uint64_t NavMeshData::generation() const { return impl_->generation; }
Bounds NavMeshData::bounds() const { return impl_->box; }
int NavMeshData::lastSearchNodeCount() const { return impl_->lastNodes; }
void NavMeshData::SetPlainSearch(bool plain) { impl_->plainSearch = plain; }
void NavMeshData::SetNearestByBoxes(bool boxes) { impl_->nearestByBoxes = boxes; }
void NavMeshData::SetPlainNearest(bool plain) { impl_->plainNearest = plain; }

bool NavMeshData::Create(const NavTileSet& set, std::string* error) {
    Impl& m = *impl_;
    m.Free();
    ++gChanges;  // before any outcome: a failed Create leaves the mesh empty too
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        m.Free();
        return false;
    };
    if (set.tiles.empty()) return fail("no tiles");
    // Detour trusts its parameters: a grid it cannot hold crashes inside init or in the destructor
    // after a failed init, so nothing doubtful gets that far.
    if (!set.GridIsSound()) return fail("bad tile grid");
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof(params));
    ToArray(set.origin, params.orig);
    params.tileWidth = set.tileWorldSize;
    params.tileHeight = set.tileWorldSize;
    params.maxTiles = set.maxTiles;
    params.maxPolys = set.maxPolysPerTile;
    m.nav = dtAllocNavMesh();
    if (!m.nav) return fail("out of memory");
    if (dtStatusFailed(m.nav->init(&params))) {
        // A failed init leaves the mesh half set up and its destructor unsafe: let it go unfreed.
        m.nav = nullptr;
        return fail("tile grid rejected");
    }

    NavHash hash;
    Vector3 mn = Vector3::positiveInfinity(), mx = -Vector3::positiveInfinity();
    for (const NavTile& tile : set.tiles) {
        const int size = static_cast<int>(tile.data.size());
        if (!TileSizeOk(tile.data.data(), size) || !TileContentIsSound(tile.data.data()))
            return fail("tile " + std::to_string(tile.x) + "," + std::to_string(tile.y) + " has a bad layout");
        auto* buffer = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!buffer) return fail("out of memory");
        std::memcpy(buffer, tile.data.data(), tile.data.size());
        dtTileRef ref = 0;
        if (dtStatusFailed(m.nav->addTile(buffer, size, DT_TILE_FREE_DATA, 0, &ref))) {
            dtFree(buffer);
            return fail("tile " + std::to_string(tile.x) + "," + std::to_string(tile.y) + " could not be added");
        }
        hash.AddValue(tile.x);
        hash.AddValue(tile.y);
        hash.Add(tile.data.data(), tile.data.size());
        const dtMeshHeader* h = m.nav->getTileByRef(ref)->header;
        mn = Vector3::Min(mn, FromArray(h->bmin));
        mx = Vector3::Max(mx, FromArray(h->bmax));
    }
    m.query = dtAllocNavMeshQuery();
    if (!m.query || dtStatusFailed(m.query->init(m.nav, kMaxSearchNodes))) return fail("query set-up failed");

    const dtNavMesh* nav = m.nav;
    m.tileBase.assign(nav->getMaxTiles(), 0);
    for (int i = 0; i < nav->getMaxTiles(); ++i) {
        const dtMeshTile* t = nav->getTile(i);
        m.tileBase[i] = m.nodeCount;
        if (!t || !t->header) continue;
        ++m.tiles;
        m.nodeCount += t->header->polyCount;
        m.nodeTile.insert(m.nodeTile.end(), t->header->polyCount, i);
        const dtPolyRef base = nav->getPolyRefBase(t);
        for (int p = 0; p < t->header->polyCount; ++p) m.nodeRef.push_back(base | static_cast<dtPolyRef>(p));
    }
    m.BuildGraph();
    m.hash = hash.value();
    m.box = Bounds::FromMinMax(mn, mx);
    m.generation = ++gGeneration;
    ++gChanges;
    m.RegionsFor(0xFFFF);  // every area: the mask queries use most
    return true;
}

bool NavMeshData::FindNearestPoly(const Vector3& position, const Vector3& halfExtents, int areaMask, uint32_t& poly,
                                  Vector3& onMesh) const {
    poly = 0;
    const Impl& m = *impl_;
    if (!m.nav || !position.IsFinite() || !halfExtents.IsFinite()) return false;
    // Nothing can be found beyond the mesh's box (and huge coordinates would overflow the tile grid).
    Bounds grown = m.box;
    grown.extents += Vector3(std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z));
    if (!grown.Contains(position)) return false;
    const dtQueryFilter filter = MakeFilter(areaMask);
    float c[3], e[3], p[3];
    ToArray(position, c);
    ToArray(halfExtents, e);
    for (float& v : e) v = std::fabs(v);
    dtPolyRef ref = 0;
    if (!m.Nearest(c, e, filter, nullptr, ref, p)) return false;
    poly = ref;
    onMesh = FromArray(p);
    return true;
}

bool NavMeshData::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) const {
    hit = NavMeshHit{};
    if (!source.IsFinite() || std::isnan(maxDistance) || maxDistance < 0.0f) {
        Debug::LogWarning("NavMesh.SamplePosition: bad input (source ", source.x, ",", source.y, ",", source.z,
                          ", maxDistance ", maxDistance, ")");
        return false;
    }
    const Impl& m = *impl_;
    if (!m.nav) return false;
    // An infinite distance means "anywhere on the mesh".
    const float toBox = std::sqrt(m.box.SqrDistance(source));
    if (toBox > maxDistance) return false;
    const float reach = std::min(maxDistance, toBox + m.box.size().magnitude() + 1.0f);
    uint32_t poly = 0;
    Vector3 onMesh;
    if (!FindNearestPoly(source, Vector3(reach, reach, reach), areaMask, poly, onMesh)) return false;
    const float d = Vector3::Distance(onMesh, source);
    if (d > maxDistance) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* p = nullptr;
    m.nav->getTileAndPolyByRefUnsafe(poly, &tile, &p);
    hit.position = onMesh;
    hit.normal = Vector3::up();
    hit.distance = d;
    hit.mask = p->getArea() >= 1 ? 1 << (p->getArea() - 1) : 0;
    hit.hit = true;
    return true;
}

bool NavMeshData::CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) const {
    path.ClearCorners();
    if (!from.IsFinite() || !to.IsFinite()) {
        Debug::LogWarning("NavMesh.CalculatePath: non-finite end point");
        return false;
    }
    const Impl& m = *impl_;
    if (!m.nav) return false;
    const Vector3 ext(kEndpointExtents[0], kEndpointExtents[1], kEndpointExtents[2]);
    uint32_t startPoly = 0, goalPoly = 0;
    Vector3 start, goal;
    if (!FindNearestPoly(from, ext, areaMask, startPoly, start) || !FindNearestPoly(to, ext, areaMask, goalPoly, goal))
        return false;
    NavCorridor& corridor = m.scratch;
    PlanCorridor(startPoly, start, goalPoly, goal, areaMask, corridor);
    if (corridor.empty()) return false;
    float s[3];
    ToArray(start, s);
    int count = 0;
    m.Straight(s, corridor, count);
    if (count <= 0) return false;
    path.corners.resize(count);
    for (int i = 0; i < count; ++i) path.corners[i] = FromArray(&m.cornerBuf[i * 3]);
    path.status = corridor.status;
    return true;
}

bool NavMeshData::Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask) const {
    hit = NavMeshHit{};
    if (!source.IsFinite() || !target.IsFinite()) {
        Debug::LogWarning("NavMesh.Raycast: non-finite end point");
        return false;
    }
    const Impl& m = *impl_;
    if (!m.nav) return false;
    uint32_t startPoly = 0;
    Vector3 start;
    const Vector3 ext(kEndpointExtents[0], kEndpointExtents[1], kEndpointExtents[2]);
    if (!FindNearestPoly(source, ext, areaMask, startPoly, start)) {
        hit.position = source;
        hit.hit = true;
        return true;
    }
    const dtQueryFilter filter = MakeFilter(areaMask);
    float s[3], e[3], normal[3] = {0, 0, 0};
    ToArray(start, s);
    ToArray(target, e);
    float t = 0.0f;
    int count = 0;
    if (dtStatusFailed(m.query->raycast(startPoly, s, e, &filter, &t, normal, m.pathBuf.data(), &count, kMaxPathPolys)) ||
        count <= 0) {
        hit.position = start;
        hit.hit = true;
        return true;
    }
    const bool blocked = t <= 1.0f;
    Vector3 p = blocked ? Vector3::LerpUnclamped(start, target, t) : target;
    float ph[3], y = p.y;
    ToArray(p, ph);
    if (dtStatusSucceed(m.query->getPolyHeight(m.pathBuf[count - 1], ph, &y))) p.y = y;
    hit.position = p;
    hit.normal = blocked ? FromArray(normal) : Vector3::up();
    hit.distance = Vector3::Distance(source, p);
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    m.nav->getTileAndPolyByRefUnsafe(m.pathBuf[count - 1], &tile, &poly);
    hit.mask = poly->getArea() >= 1 ? 1 << (poly->getArea() - 1) : 0;
    hit.hit = blocked;
    return blocked;
}

int NavMeshData::RegionOf(const Vector3& position, int areaMask) const {
    uint32_t poly = 0;
    Vector3 onMesh;
    const Vector3 ext(kEndpointExtents[0], kEndpointExtents[1], kEndpointExtents[2]);
    if (!FindNearestPoly(position, ext, areaMask, poly, onMesh)) return -1;
    return impl_->RegionOfRef(impl_->RegionsFor(IncludeFlags(areaMask)), poly);
}

void NavMeshData::PlanCorridor(uint32_t startPoly, const Vector3& start, uint32_t goalPoly, const Vector3& goal,
                               int areaMask, NavCorridor& out) const {
    out.Clear();
    const Impl& m = *impl_;
    if (!m.nav || !m.nav->isValidPolyRef(startPoly) || !m.nav->isValidPolyRef(goalPoly)) return;
    float s[3], g[3];
    ToArray(start, s);
    ToArray(goal, g);
    m.Plan(startPoly, s, goalPoly, g, areaMask, out);
}

int NavMeshData::LocateInCorridor(const Vector3& position, const NavCorridor& corridor, int lookahead,
                                  float verticalTolerance, Vector3& onMesh) const {
    const Impl& m = *impl_;
    if (!m.nav || !position.IsFinite()) return -1;
    float p[3];
    ToArray(position, p);
    const int n = std::min(static_cast<int>(corridor.polys.size()), lookahead);
    for (int i = 0; i < n; ++i) {
        const dtPolyRef ref = corridor.polys[i];
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (dtStatusFailed(m.nav->getTileAndPolyByRef(ref, &tile, &poly))) return -1;
        if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
        // Only a point over the polygon counts, and there the closest point is the one straight
        // above or below it on the detail surface: the polygon's height there, without working out
        // the nearest edge point for the polygons the body is not over.
        float y = 0.0f;
        if (dtStatusFailed(m.query->getPolyHeight(ref, p, &y))) continue;
        if (std::fabs(y - p[1]) > verticalTolerance) continue;
        onMesh = Vector3(p[0], y, p[2]);
        return i;
    }
    return -1;
}

void NavMeshData::StraightPath(const Vector3& start, const NavCorridor& corridor, std::vector<Vector3>& corners,
                               int maxCorners) const {
    corners.clear();
    const Impl& m = *impl_;
    if (!m.nav) return;
    float s[3];
    ToArray(start, s);
    int count = 0;
    m.Straight(s, corridor, count, maxCorners > 0 ? maxCorners : kMaxCorners);
    corners.reserve(count);
    for (int i = 0; i < count; ++i) corners.push_back(FromArray(&m.cornerBuf[i * 3]));
}

bool NavMeshData::IsLinkPoly(uint32_t poly) const {
    const Impl& m = *impl_;
    const dtMeshTile* tile = nullptr;
    const dtPoly* p = nullptr;
    if (!m.nav || dtStatusFailed(m.nav->getTileAndPolyByRef(poly, &tile, &p))) return false;
    return p->getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
}

bool NavMeshData::LinkEnds(uint32_t prevPoly, uint32_t linkPoly, Vector3& start, Vector3& end,
                           unsigned& userId) const {
    const Impl& m = *impl_;
    const dtMeshTile* tile = nullptr;
    const dtPoly* p = nullptr;
    if (!m.nav || dtStatusFailed(m.nav->getTileAndPolyByRef(linkPoly, &tile, &p)) ||
        p->getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
        return false;
    float a[3], b[3];
    if (dtStatusFailed(m.nav->getOffMeshConnectionPolyEndPoints(prevPoly, linkPoly, a, b))) return false;
    start = FromArray(a);
    end = FromArray(b);
    const unsigned index = m.nav->decodePolyIdPoly(linkPoly);
    const int con = static_cast<int>(index) - tile->header->offMeshBase;
    userId = con >= 0 && con < tile->header->offMeshConCount ? tile->offMeshCons[con].userId : 0;
    return true;
}
