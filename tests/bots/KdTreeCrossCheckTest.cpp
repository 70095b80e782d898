// KdTree on seeded random points against a plain pointer-and-deque version of the same search:
// same visiting order, same nearest element, same statistics; and the nearest is always at the
// true minimum distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <memory>
#include <vector>

#include "bots/KdTree.h"
#include "platform/core/Core.h"

namespace {

struct Spot {
    Vector3 p;
};

}  // namespace

// A specialization has to sit outside the unnamed namespace, where the primary template lives, and
// be declared before KdTree<Spot> is first used; hence the namespace is closed here and reopened
// below. It reads the point's current position, so moving a Spot changes what the tree sees at
// once.
template <>
struct KdTreePosition<Spot> {
    static Vector3 Get(const Spot* s) { return s->p; }
};

namespace {

// The split axis cycles with depth: x, z in ground-plane mode, x, y, z otherwise. Level 3
// therefore splits on z in 2D but on x again in 3D.
float Coord(bool just2D, int level, const Vector3& p) {
    if (just2D) return level % 2 == 0 ? p.x : p.z;
    return level % 3 == 0 ? p.x : (level % 3 == 1 ? p.y : p.z);
}

float SqrDistance(bool just2D, const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return just2D ? dx * dx + dz * dz : dx * dx + dy * dy + dz * dz;
}

// Nodes are owned by nodes_ and linked by raw pointers. Each node has its own heap allocation, so
// the links survive growth of the vector and a move of the whole tree. The spots belong to the
// caller and must outlive it.
class ReferenceTree {
public:
    struct Result {
        Spot* nearest = nullptr;
        std::vector<Spot*> visited;
    };

    explicit ReferenceTree(bool just2D) : just2D_(just2D) {}

    void Add(Spot* spot) {
        auto node = std::make_unique<Node>();
        node->spot = spot;
        Node* parent = nullptr;
        for (Node* at = root_; at;) {
            parent = at;
            // Equal coordinates go right. The linking test below and the near side in Search
            // follow the same rule, or ties would be looked for on the wrong side.
            at = Coord(just2D_, at->level, spot->p) < Coord(just2D_, at->level, at->spot->p) ? at->left : at->right;
        }
        if (!parent) {
            root_ = node.get();
        } else {
            node->level = parent->level + 1;
            if (Coord(just2D_, parent->level, parent->spot->p) > Coord(just2D_, parent->level, spot->p))
                parent->left = node.get();
            else
                parent->right = node.get();
        }
        nodes_.push_back(std::move(node));
    }

    // Breadth-first search that also updates the running averages. An empty tree returns early,
    // leaving the averages alone and bestNode never dereferenced.
    Result Search(const Vector3& q) {
        Result r;
        if (!root_) return r;
        std::deque<Node*> queue{root_};
        float best = std::numeric_limits<float>::max();
        Node* bestNode = nullptr;
        while (!queue.empty()) {
            Node* n = queue.front();
            queue.pop_front();
            r.visited.push_back(n->spot);
            const float d = SqrDistance(just2D_, q, n->spot->p);
            // The strict comparison lets the first visited of several equally near spots win. It
            // runs before the pruning test, so this node's own distance already counts there.
            if (d < best) {
                best = d;
                bestNode = n;
            }
            const float s = Coord(just2D_, n->level, n->spot->p);
            const float v = Coord(just2D_, n->level, q);
            Node* nearChild = v < s ? n->left : n->right;
            Node* farChild = v < s ? n->right : n->left;
            if (nearChild) queue.push_back(nearChild);
            // The far side can hold something strictly nearer only if the splitting plane is
            // nearer than the best. With s = 5, v = 3 and best = 4 it is skipped, since 4 is not
            // below 4. Children already queued are not tested again when best shrinks later.
            if ((s - v) * (s - v) < best && farChild) queue.push_back(farChild);
        }
        // Each search weighs one hundredth: from 0, two searches of 10 visits give 0.1, then
        // 0.199. The results are compared exactly, so the form of the arithmetic matters.
        length = (length * 99.0f + static_cast<float>(r.visited.size())) / 100.0f;
        // This is the level of the nearest node, not the deepest level reached.
        deep = (deep * 99.0f + static_cast<float>(bestNode->level)) / 100.0f;
        r.nearest = bestNode->spot;
        return r;
    }

    float length = 0.0f;
    float deep = 0.0f;

private:
    struct Node {
        Spot* spot = nullptr;
        int level = 0;
        Node* left = nullptr;
        Node* right = nullptr;
    };
    bool just2D_;
    Node* root_ = nullptr;
    std::vector<std::unique_ptr<Node>> nodes_;
};

struct CrossCase {
    const char* name;
    bool just2D;
    bool grid;  // whole-number coordinates on a small grid: many equal splits and distance ties
    uint64_t seed;
};

class KdTreeCrossCheck : public ::testing::TestWithParam<CrossCase> {
protected:
    void SetUp() override { Random::InitState(GetParam().seed); }

    // The integer upper bounds are exclusive, so the grid has 12 * 4 * 12 = 576 places, and 800
    // points must share some.
    Vector3 RandomPoint() const {
        if (GetParam().grid)
            return {static_cast<float>(Random::Range(0, 12)), static_cast<float>(Random::Range(0, 4)),
                    static_cast<float>(Random::Range(0, 12))};
        return {Random::Range(-800.0f, 800.0f), Random::Range(290.0f, 380.0f), Random::Range(-800.0f, 800.0f)};
    }

    /// Runs queries through both trees (the reference rebuilt from `order`) and compares.
    void Compare(KdTree<Spot>& tree, const std::vector<Spot*>& order, ReferenceTree& ref, int queries) {
        const bool just2D = GetParam().just2D;
        ASSERT_EQ(tree.ToList(), order);
        for (int i = 0; i < queries; ++i) {
            // Every third query sits exactly on an element.
            const Vector3 q = (i % 3 == 0 && !order.empty())
                                  ? order[Random::Range(0, static_cast<int>(order.size()))]->p
                                  : RandomPoint();
            const ReferenceTree::Result expected = ref.Search(q);
            ASSERT_EQ(tree.FindClose(q), expected.visited) << "query " << i;
            // FindClose and FindClosest each add a sample to the tree's averages, so the reference
            // has to search twice per query as well before they are compared.
            ASSERT_EQ(ref.Search(q).nearest, expected.nearest);
            Spot* found = tree.FindClosest(q);
            ASSERT_EQ(found, expected.nearest) << "query " << i;
            ASSERT_EQ(tree.AverageSearchLength, ref.length) << "query " << i;
            ASSERT_EQ(tree.AverageSearchDeep, ref.deep) << "query " << i;

            // A plain scan, independent of both trees. Distances are compared rather than
            // pointers, because several spots may tie.
            float truth = std::numeric_limits<float>::max();
            for (const Spot* s : order) truth = std::min(truth, SqrDistance(just2D, q, s->p));
            ASSERT_EQ(SqrDistance(just2D, q, found->p), truth) << "query " << i;
        }
    }

    /// A reference over `order` that carries on the statistics of `previous`.
    static ReferenceTree Rebuilt(bool just2D, const std::vector<Spot*>& order, const ReferenceTree* previous) {
        ReferenceTree ref(just2D);
        for (Spot* s : order) ref.Add(s);
        if (previous) {
            ref.length = previous->length;
            ref.deep = previous->deep;
        }
        return ref;
    }
};

TEST_P(KdTreeCrossCheck, MatchesReferenceThroughAddsMovesAndRemovals) {
    const bool just2D = GetParam().just2D;
    constexpr int kCount = 800;
    // Separate allocations keep the raw pointers in order and in the tree valid as storage grows;
    // removed points also stay alive here.
    std::vector<std::unique_ptr<Spot>> storage;
    std::vector<Spot*> order;
    KdTree<Spot> tree(just2D);
    for (int i = 0; i < kCount; ++i) {
        storage.push_back(std::make_unique<Spot>(Spot{RandomPoint()}));
        order.push_back(storage.back().get());
        tree.Add(order.back());
    }
    ReferenceTree ref = Rebuilt(just2D, order, nullptr);
    Compare(tree, order, ref, 300);

    // Move a third of the points and rebuild.
    for (int i = 0; i < kCount; i += 3) order[i]->p = RandomPoint();
    tree.UpdatePositions();
    // The right side reads the old averages from ref before the assignment replaces it.
    ref = Rebuilt(just2D, order, &ref);
    Compare(tree, order, ref, 300);

    // Remove every fifth, then one from the middle, then add some more.
    std::vector<Spot*> kept;
    std::vector<const Spot*> doomed;
    for (int i = 0; i < kCount; ++i) (i % 5 == 0 ? doomed.push_back(order[i]) : kept.push_back(order[i]));
    tree.RemoveAll([&](const Spot* s) { return std::find(doomed.begin(), doomed.end(), s) != doomed.end(); });
    order = kept;
    // The index is taken before order shrinks: 640 points are left, so both lists drop number 320.
    tree.RemoveAt(static_cast<int>(order.size()) / 2);
    order.erase(order.begin() + static_cast<long>(order.size()) / 2);
    for (int i = 0; i < 50; ++i) {
        storage.push_back(std::make_unique<Spot>(Spot{RandomPoint()}));
        order.push_back(storage.back().get());
        tree.Add(order.back());
    }
    ASSERT_EQ(tree.Count(), static_cast<int>(order.size()));
    ref = Rebuilt(just2D, order, &ref);
    Compare(tree, order, ref, 300);
}

INSTANTIATE_TEST_SUITE_P(Shapes, KdTreeCrossCheck,
                         ::testing::Values(CrossCase{"Island3D", false, false, 11},
                                           CrossCase{"Island2D", true, false, 12}, CrossCase{"Grid3D", false, true, 13},
                                           CrossCase{"Grid2D", true, true, 14}),
                         [](const ::testing::TestParamInfo<CrossCase>& info) { return std::string(info.param.name); });

}  // namespace
