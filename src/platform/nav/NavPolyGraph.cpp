/*
 * Finds cheap routes over a directed graph of polygons with A*, and groups the polygons into
 * regions whose members can all reach each other. The graph is filled node by node, each AddNode
 * followed by that node's AddEdge calls, and Finish must run before a search or ComputeRegions. A
 * polygon can own several search nodes, one per side it is entered by, since the entry point
 * affects the cost of going on. Search reuses its pool, heap and marks between calls although it
 * is const, so two searches on one graph must not overlap.
 */
#include "platform/nav/NavPolyGraph.h"

#include <algorithm>
#include <utility>

namespace {

// The estimate undershoots slightly, as the library's does, so paths stay optimal.
constexpr float kHeuristicScale = 0.999f;
constexpr uint8_t kNew = 0, kOpen = 1, kClosed = 2;

}  // namespace

void NavPolyGraph::Clear() { *this = NavPolyGraph(); }

// Edges belong to the node added last: edgeStart_ records where its run begins, and the next
// node's entry ends it.
int NavPolyGraph::AddNode(uint16_t flags) {
    flags_.push_back(flags);
    edgeStart_.push_back(static_cast<int>(edges_.size()));
    return static_cast<int>(flags_.size()) - 1;
}

void NavPolyGraph::AddEdge(int to, int side, const Vector3& mid) {
    // Slot and flags are placeholders until Finish, as the target may not have been added yet. The
    // mask keeps side in 0..3, the range the slot table is sized for.
    edges_.push_back(Edge{mid, to, -1, 0, static_cast<uint8_t>(side & 3)});
}

void NavPolyGraph::Finish() {
    // A closing entry, so edgeStart_[p + 1] is valid for the last polygon too.
    edgeStart_.push_back(static_cast<int>(edges_.size()));
    const int polys = nodeCount();
    // Search nodes: side 0 of every polygon, then each other side some edge enters it by.
    std::vector<uint8_t> sides(polys, 1);
    for (const Edge& e : edges_) sides[e.to] |= static_cast<uint8_t>(1u << e.side);
    slotBase_.resize(polys);
    slotPoly_.clear();
    std::vector<int> slotOf(static_cast<size_t>(polys) * 4, -1);
    // Slots are numbered polygon by polygon. If polygon 0 is entered only by side 2, its bits are
    // 1 | 4 = 5, it gets slots 0 and 1, and polygon 1 starts at slot 2. Side 0 is always present,
    // so slotBase_ is a valid slot even for a polygon no edge enters; Search starts there.
    for (int p = 0; p < polys; ++p) {
        slotBase_[p] = static_cast<int>(slotPoly_.size());
        for (int side = 0; side < 4; ++side)
            if (sides[p] & (1u << side)) {
                slotOf[static_cast<size_t>(p) * 4 + side] = static_cast<int>(slotPoly_.size());
                slotPoly_.push_back(p);
            }
    }
    for (Edge& e : edges_) {
        e.slot = slotOf[static_cast<size_t>(e.to) * 4 + e.side];
        // The target's flags are copied into the edge so that Search can filter it without reading
        // the target node.
        e.flags = flags_[e.to];
    }
    marks_.assign(slotPoly_.size(), SlotMark{0, -1});
    pool_.reserve(1024);
    heap_.reserve(1024);
}

// Marks each region reachable from `from` and lists them in marked_, `from` first. It does not
// stop on meeting `to`, because the list has to be complete.
bool NavPolyGraph::Regions::MarkReach(int from, int to) const {
    // Raising the stamp unmarks everything at once. When it wraps to 0, old marks could match
    // again, so they are wiped and counting restarts at 1.
    if (++stamp_ == 0) {
        std::fill(mark_.begin(), mark_.end(), 0);
        stamp_ = 1;
    }
    bool found = from == to;
    mark_[from] = stamp_;
    marked_.assign(1, from);
    if (dagStart[from] == dagStart[from + 1]) return found;  // the usual case: nothing leaves
    open_.assign(1, from);
    while (!open_.empty()) {
        const int c = open_.back();
        open_.pop_back();
        for (int e = dagStart[c]; e < dagStart[c + 1]; ++e) {
            const int d = dagEdges[e];
            if (mark_[d] == stamp_) continue;
            mark_[d] = stamp_;
            marked_.push_back(d);
            if (d == to) found = true;
            open_.push_back(d);
        }
    }
    return found;
}

// Labels strongly connected components among the nodes that pass the filter, then stores the
// one-way links between them and the members of each as flat arrays. Nodes that fail the filter
// keep label -1.
std::unique_ptr<NavPolyGraph::Regions> NavPolyGraph::ComputeRegions(uint16_t include) const {
    auto out = std::make_unique<Regions>();
    Regions& r = *out;
    const int n = nodeCount();
    r.include = include;
    r.comp.assign(n, -1);
    auto passes = [&](int node) { return (flags_[node] & include) != 0; };

    // Tarjan's algorithm without recursion.
    std::vector<int> index(n, -1), low(n, 0), stack;
    std::vector<char> onStack(n, 0);
    // Stands in for the call stack, so a large mesh cannot overflow the real one.
    std::vector<std::pair<int, int>> calls;  // node, next edge
    int counter = 0;
    for (int s = 0; s < n; ++s) {
        if (index[s] >= 0 || !passes(s)) continue;
        index[s] = low[s] = counter++;
        stack.push_back(s);
        onStack[s] = 1;
        calls.emplace_back(s, edgeStart_[s]);
        while (!calls.empty()) {
            const int v = calls.back().first;
            const int e = calls.back().second;
            if (e < edgeStart_[v + 1]) {
                // Advanced before a child is pushed: emplace_back may move the entries, and the
                // parent must resume at its next edge.
                ++calls.back().second;
                const int w = edges_[e].to;
                if (!passes(w)) continue;
                if (index[w] < 0) {
                    index[w] = low[w] = counter++;
                    stack.push_back(w);
                    onStack[w] = 1;
                    calls.emplace_back(w, edgeStart_[w]);
                } else if (onStack[w]) {
                    // Only nodes still on the stack count; one already off it belongs to a
                    // finished region that cannot lead back here.
                    low[v] = std::min(low[v], index[w]);
                }
                continue;
            }
            calls.pop_back();
            if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[v]);
            // v is the first visited node of its region, and everything above it on the stack is
            // the rest of it.
            if (low[v] == index[v]) {
                for (;;) {
                    const int w = stack.back();
                    stack.pop_back();
                    onStack[w] = 0;
                    // A region gets its number after all those it leads to. With a single edge A
                    // to B and the walk starting at A, B becomes region 0 and A region 1.
                    r.comp[w] = r.count;
                    if (w == v) break;
                }
                ++r.count;
            }
        }
    }

    std::vector<std::pair<int, int>> edges;
    for (int u = 0; u < n; ++u) {
        if (r.comp[u] < 0) continue;
        for (int e = edgeStart_[u]; e < edgeStart_[u + 1]; ++e) {
            const int w = edges_[e].to;
            if (r.comp[w] >= 0 && r.comp[w] != r.comp[u]) edges.emplace_back(r.comp[u], r.comp[w]);
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // Counts go one place up, then a running sum turns them into start offsets. For links 1-0, 2-0
    // and 2-1 the counts 0,0,1,2 become 0,0,1,3, so region 2 owns entries 1 and 2.
    r.dagStart.assign(r.count + 1, 0);
    for (const auto& e : edges) ++r.dagStart[e.first + 1];
    for (int c = 0; c < r.count; ++c) r.dagStart[c + 1] += r.dagStart[c];
    r.dagEdges.resize(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) r.dagEdges[i] = edges[i].second;  // sorted by source
    r.nodeStart.assign(r.count + 1, 0);
    for (int u = 0; u < n; ++u)
        if (r.comp[u] >= 0) ++r.nodeStart[r.comp[u] + 1];
    for (int c = 0; c < r.count; ++c) r.nodeStart[c + 1] += r.nodeStart[c];
    r.nodes.resize(r.nodeStart[r.count]);
    // Write positions per region, copied so that nodeStart stays intact; members end up in
    // ascending order.
    std::vector<int> fill(r.nodeStart.begin(), r.nodeStart.end() - 1);
    for (int u = 0; u < n; ++u)
        if (r.comp[u] >= 0) r.nodes[fill[r.comp[u]]++] = u;
    r.mark_.assign(r.count, 0);
    return out;
}

// The open list is a binary heap kept exactly as the library keeps its own, so equal totals
// leave it in the same order.
inline void NavPolyGraph::HeapUp(int i) const {
    const HeapEntry entry = heap_[i];
    int parent = (i - 1) / 2;
    // Strictly greater, so an entry does not pass a parent with an equal total.
    while (i > 0 && heap_[parent].total > entry.total) {
        heap_[i] = heap_[parent];
        // Each move updates heapIndex, which Search relies on to find an open node's entry when
        // its total drops.
        pool_[heap_[i].node].heapIndex = i;
        i = parent;
        parent = (i - 1) / 2;
    }
    heap_[i] = entry;
    pool_[entry.node].heapIndex = i;
}

inline void NavPolyGraph::HeapDown(int i) const {
    // Moves the hole to the bottom along the smaller children, then lifts the entry into place.
    const int n = static_cast<int>(heap_.size());
    const HeapEntry entry = heap_[i];
    int child = i * 2 + 1;
    while (child < n) {
        // On a tie the left child moves up.
        if (child + 1 < n && heap_[child].total > heap_[child + 1].total) ++child;
        heap_[i] = heap_[child];
        pool_[heap_[i].node].heapIndex = i;
        i = child;
        child = i * 2 + 1;
    }
    heap_[i] = entry;
    HeapUp(i);
}

inline void NavPolyGraph::HeapPush(int node) const {
    heap_.push_back(HeapEntry{pool_[node].total, node});
    HeapUp(static_cast<int>(heap_.size()) - 1);
}

inline int NavPolyGraph::HeapPop() const {
    const int top = heap_.front().node;
    const HeapEntry last = heap_.back();
    heap_.pop_back();
    // With a single entry the heap is now empty and there is no front to refill.
    if (!heap_.empty()) {
        heap_.front() = last;
        HeapDown(0);
    }
    pool_[top].heapIndex = -1;
    return top;
}

// A* from startPos to goalPos. Failed leaves path empty; Found gives the polygons from start to
// goal; Partial gives those leading to the node with the lowest estimate to the goal. Only
// polygons sharing a bit with include are entered.
NavPolyGraph::SearchResult NavPolyGraph::Search(int start, const Vector3& startPos, int goal, const Vector3& goalPos,
                                                uint16_t include, int maxNodes, std::vector<int>& path) const {
    path.clear();
    touched_ = 0;
    const int n = nodeCount();
    if (start < 0 || goal < 0 || start >= n || goal >= n || !(flags_[start] & include) || !(flags_[goal] & include))
        return SearchResult::Failed;
    // Same scheme as in MarkReach: a new stamp makes all slot marks stale without clearing them.
    if (++searchStamp_ == 0) {
        for (SlotMark& m : marks_) m.stamp = 0;
        searchStamp_ = 1;
    }
    const uint32_t stamp = searchStamp_;
    heap_.clear();
    pool_.clear();

    marks_[slotBase_[start]] = SlotMark{stamp, 0};
    PoolNode first{};
    first.pos = startPos;
    first.total = Vector3::Distance(startPos, goalPos) * kHeuristicScale;
    first.parent = -1;
    first.heapIndex = -1;
    first.slot = slotBase_[start];
    first.poly = start;
    first.state = kOpen;
    pool_.push_back(first);
    touched_ = 1;
    HeapPush(0);
    // Starts as the start node, so when nothing gets nearer the partial path is just the start
    // polygon.
    int best = 0;
    float bestEstimate = first.total;
    int reached = -1;

    while (!heap_.empty()) {
        const int u = HeapPop();
        pool_[u].state = kClosed;
        const int poly = pool_[u].poly;
        // Tested when popped, not when first seen, since a cheaper way in may turn up while the
        // goal is still open.
        if (poly == goal) {
            reached = u;
            break;
        }
        const int fromPoly = pool_[u].parent >= 0 ? pool_[pool_[u].parent].poly : -1;
        // Copied rather than referenced, because pool_.push_back below can move the nodes.
        const Vector3 at = pool_[u].pos;
        const float atCost = pool_[u].cost;
        const Edge* e = edges_.data() + edgeStart_[poly];
        const Edge* end = edges_.data() + edgeStart_[poly + 1];
        for (; e != end; ++e) {
            // Skips stepping straight back into the polygon this node was reached from.
            if (e->to == fromPoly || !(e->flags & include)) continue;
            SlotMark& mark = marks_[e->slot];
            if (mark.stamp != stamp) {
                // Only new slots are refused here; those already in the pool are still improved
                // and expanded.
                if (touched_ >= maxNodes) continue;  // out of nodes: the search ends partial
                mark.stamp = stamp;
                mark.pool = static_cast<int>(pool_.size());
                PoolNode fresh{};
                fresh.pos = e->mid;
                fresh.heapIndex = -1;
                fresh.slot = e->slot;
                fresh.poly = e->to;
                fresh.state = kNew;
                pool_.push_back(fresh);
                ++touched_;
            }
            const int v = mark.pool;
            PoolNode& next = pool_[v];
            float cost, estimate;
            if (e->to == goal) {
                // The last leg to goalPos is part of the cost. With 5 so far, 3 to the edge
                // midpoint and 2 on to the goal, the total is 10 with nothing left to estimate.
                cost = atCost + Vector3::Distance(at, next.pos) + Vector3::Distance(next.pos, goalPos);
                estimate = 0.0f;
            } else {
                cost = atCost + Vector3::Distance(at, next.pos);
                estimate = Vector3::Distance(next.pos, goalPos) * kHeuristicScale;
            }
            const float total = cost + estimate;
            // A fresh node's total is still 0, so without the state test it would look unbeatable
            // and be dropped.
            if (next.state != kNew && total >= next.total) continue;
            next.parent = u;
            next.cost = cost;
            next.total = total;
            if (next.state == kOpen) {
                heap_[next.heapIndex].total = total;
                // The total only ever drops here, so lifting the entry is enough to restore the
                // heap.
                HeapUp(next.heapIndex);
            } else {
                // Also reopens a closed node that has just been reached more cheaply.
                next.state = kOpen;
                HeapPush(v);
            }
            if (estimate < bestEstimate) {
                bestEstimate = estimate;
                best = v;
            }
        }
    }

    // Walk back (bounded by the nodes touched, so a broken chain cannot loop).
    int steps = 0;
    for (int node = reached >= 0 ? reached : best; node >= 0 && steps <= touched_; node = pool_[node].parent, ++steps)
        path.push_back(pool_[node].poly);
    std::reverse(path.begin(), path.end());
    return reached >= 0 ? SearchResult::Found : SearchResult::Partial;
}
