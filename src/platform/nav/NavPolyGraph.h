#pragma once
// NavPolyGraph: the polygon adjacency of a navigation mesh as flat arrays (dense polygon ids, each
// edge with the midpoint of its portal), with the path search and the region labelling run on it.
// The search makes the same choices as the library's own: a search node is a polygon plus the tile
// side it was entered from, it sits at the midpoint of the portal it was first reached through,
// steps cost their length, the goal adds the step to the goal point, and the open list breaks ties
// the same way. It only avoids the library's per-step lookups.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Vector3.h"

class NavPolyGraph {
public:
    /// Mutually reachable regions (strongly connected components) for one set of include flags,
    /// with the edges between regions that one-way links make.
    struct Regions {
        uint16_t include = 0;
        std::vector<int> comp;      // per node; -1 when the node is filtered out
        std::vector<int> dagStart;  // per region into dagEdges (count + 1 entries)
        std::vector<int> dagEdges;
        std::vector<int> nodeStart;  // per region into nodes (count + 1 entries)
        std::vector<int> nodes;      // the nodes of each region, by region
        int count = 0;

        /// Marks every region reachable from `from`; true when `to` is among them.
        bool MarkReach(int from, int to) const;
        /// Whether the last MarkReach marked the region.
        bool Marked(int region) const { return region >= 0 && mark_[region] == stamp_; }
        /// The regions the last MarkReach marked.
        const std::vector<int>& marked() const { return marked_; }

    private:
        friend class NavPolyGraph;
        mutable std::vector<uint32_t> mark_;
        mutable uint32_t stamp_ = 0;
        mutable std::vector<int> marked_;
        mutable std::vector<int> open_;
    };

    enum class SearchResult { Found, Partial, Failed };

    void Clear();
    /// Adds the next node (ids count up from 0) with its polygon flags.
    int AddNode(uint16_t flags);
    /// Adds an edge from the last added node to `to`, entered at `mid`; `side` is the tile side
    /// crossed (0..3) or 0 inside a tile.
    void AddEdge(int to, int side, const Vector3& mid);
    /// Call once every node and edge is in.
    void Finish();

    int nodeCount() const { return static_cast<int>(flags_.size()); }
    uint16_t flags(int node) const { return flags_[node]; }

    std::unique_ptr<Regions> ComputeRegions(uint16_t include) const;

    /// A* from start (at startPos) to goal over nodes whose flags meet `include`, touching at most
    /// maxNodes nodes. Found: `path` runs start..goal. Partial: it runs to the node nearest the goal
    /// (by the estimate). Not thread-safe (shares search buffers).
    SearchResult Search(int start, const Vector3& startPos, int goal, const Vector3& goalPos, uint16_t include,
                        int maxNodes, std::vector<int>& path) const;
    /// Search nodes (polygon and side) the last search touched.
    int lastTouched() const { return touched_; }

private:
    void HeapPush(int node) const;
    int HeapPop() const;
    void HeapUp(int index) const;
    void HeapDown(int index) const;

    /// One edge, packed so a node's edges are read in one sweep.
    struct Edge {
        Vector3 mid;
        int to;         // polygon
        int slot;       // search node of (polygon, side)
        uint16_t flags;  // of the polygon it leads to
        uint8_t side;
    };
    /// Search state of one touched search node. Touched nodes take pool entries in order, so a search
    /// works on a small, warm block of memory whatever part of the mesh it runs on.
    struct PoolNode {
        Vector3 pos;
        float cost;
        float total;
        int parent;     // pool index, -1 for the start
        int heapIndex;  // -1 when not in the open list
        int slot;
        int poly;
        uint8_t state;
    };
    /// Which search last touched a search node, and its pool entry then.
    struct SlotMark {
        uint32_t stamp;
        int pool;
    };

    std::vector<uint16_t> flags_;
    std::vector<int> edgeStart_;
    std::vector<Edge> edges_;
    std::vector<int> slotBase_;  // first search node of each polygon (its side 0)
    std::vector<int> slotPoly_;  // polygon of each search node

    mutable std::vector<SlotMark> marks_;
    mutable uint32_t searchStamp_ = 0;
    mutable std::vector<PoolNode> pool_;
    /// Open list entry: the node's total is copied in so sifting reads one array.
    struct HeapEntry {
        float total;
        int node;  // pool index
    };
    mutable std::vector<HeapEntry> heap_;
    mutable int touched_ = 0;
};
