#pragma once
// NavMeshData: a loaded navigation mesh and the queries on it (nearest point, paths, raycasts,
// agent corridors). Connected regions are labelled when the mesh is created, so a path to a
// destination that cannot be reached is answered without searching the whole mesh.
// Queries are meant for the main thread (they share one search buffer).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Geometry.h"
#include "platform/nav/NavCorridor.h"
#include "platform/nav/NavMeshHit.h"
#include "platform/nav/NavMeshPath.h"
#include "platform/nav/NavTileSet.h"

class NavMeshData {
public:
    NavMeshData();
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    /// Builds the runtime mesh from baked tiles (copied). False, with the reason in `error`, when
    /// the grid or a tile is rejected; the mesh is then empty.
    bool Create(const NavTileSet& tiles, std::string* error = nullptr);
    void Clear();
    bool empty() const;
    int tileCount() const;
    /// Walkable polygons plus one per off-mesh link.
    int polygonCount() const;
    /// Hash of the tile bytes it was created from (equal meshes have equal hashes).
    uint64_t contentHash() const;
    /// Different for every successful Create in the process; 0 while empty.
    uint64_t generation() const;
    /// Box around every tile.
    Bounds bounds() const;
    /// Changes whenever any mesh in the process is made, filled, emptied or destroyed, so a look-up
    /// of "the mesh of this scene" can be kept until it moves.
    static uint64_t changeCount();

    /// Nearest point of the mesh within maxDistance metres of source (areaMask: bit 1 << (area - 1)
    /// per area, -1 for all). False, with hit.hit false, when there is none or the input is bad.
    bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) const;
    /// Plans from the mesh point nearest `from` to the one nearest `to`. True with a complete or
    /// partial path; false with an invalid one when either end is off the mesh or input is bad.
    bool CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) const;
    /// Walks a straight line over the mesh from source towards target. True when an edge of the mesh
    /// stops it first (hit.position is where); false when target is reached. A source off the mesh
    /// counts as blocked at the source.
    bool Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask) const;

    /// Label of the mutually reachable region holding the polygon under position (-1 off the mesh).
    int RegionOf(const Vector3& position, int areaMask) const;
    /// Search nodes the last path search used (0 when no search ran).
    int lastSearchNodeCount() const;
    /// True: paths use the library's own search alone, without region labels (an unreachable goal
    /// then searches everything it can reach): for comparisons in tests and benchmarks.
    void SetPlainSearch(bool plain);
    /// True: the reachable polygon nearest an unreachable goal is always looked for by box queries
    /// around the goal, never among the reachable polygons directly: for comparisons in tests.
    void SetNearestByBoxes(bool boxes);
    /// True: the nearest polygon is always looked for among every polygon the box asked for holds,
    /// never in a narrower box first: for comparisons in tests.
    void SetPlainNearest(bool plain);

    // ---- corridor planning (NavMeshAgent); polygon ids are opaque ----
    /// Nearest polygon within a box of halfExtents around position.
    bool FindNearestPoly(const Vector3& position, const Vector3& halfExtents, int areaMask, uint32_t& poly,
                         Vector3& onMesh) const;
    /// Plans a corridor between two mesh points with their polygons.
    void PlanCorridor(uint32_t startPoly, const Vector3& start, uint32_t goalPoly, const Vector3& goal, int areaMask,
                      NavCorridor& out) const;
    /// Index of the first of the corridor's first `lookahead` polygons that position stands on
    /// (within verticalTolerance metres), with the point on it; -1 when none.
    int LocateInCorridor(const Vector3& position, const NavCorridor& corridor, int lookahead, float verticalTolerance,
                         Vector3& onMesh) const;
    /// Corners from start along the corridor to its end (start first). With maxCorners > 0 only the
    /// first maxCorners of them (the same points the whole path starts with): the funnel stops there.
    void StraightPath(const Vector3& start, const NavCorridor& corridor, std::vector<Vector3>& corners,
                      int maxCorners = 0) const;
    bool IsLinkPoly(uint32_t poly) const;
    /// Ends of an off-mesh link entered from prevPoly, start first.
    bool LinkEnds(uint32_t prevPoly, uint32_t linkPoly, Vector3& start, Vector3& end, unsigned& userId) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
