// KdTree over real Transforms: the list side, the search on small hand-checked trees, removal and
// rebuilds (also the level-time throttle).
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "bots/KdTree.h"
#include "platform/core/Core.h"

namespace {

using Tree = KdTree<Transform>;
using List = std::vector<Transform*>;

class KdTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::RegisterScene(0, "kdtree", [](Scene&) {});
        engine.LoadSceneNow(0);
    }

    Transform* Point(const Vector3& p) {
        GameObject* go = GameObject::Create("point");
        go->transform()->SetPosition(p);
        return go->transform();
    }

    /// The expected running average after one more sample.
    static float Averaged(float average, float sample) { return (average * 99.0f + sample) / 100.0f; }

    Engine engine;
};

TEST_F(KdTreeTest, ListSideKeepsInsertionOrder) {
    // Positions picked so that the tree shape differs from the insertion order.
    Transform* a = Point({0, 0, 0});
    Transform* b = Point({-5, 1, 2});
    Transform* c = Point({7, -3, 1});
    Transform* d = Point({-6, 4, -2});
    Transform* e = Point({3, 3, 3});
    Tree tree;
    tree.Add(a);
    tree.AddAll(List{b, c, d, e});

    const List expected{a, b, c, d, e};
    EXPECT_EQ(tree.Count(), 5);
    EXPECT_FALSE(tree.IsReadOnly());
    EXPECT_EQ(tree.ToList(), expected);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tree[i], expected[i]) << i;

    List ranged;
    for (Transform* t : tree) ranged.push_back(t);
    EXPECT_EQ(ranged, expected);

    List enumerated;
    auto it = tree.GetEnumerator();
    while (it.MoveNext()) enumerated.push_back(it.Current());
    EXPECT_EQ(enumerated, expected);
    EXPECT_FALSE(it.MoveNext());

    // Predicates see the elements in insertion order.
    EXPECT_EQ(tree.Find([](Transform* t) { return t->position().x < 0; }), b);
    EXPECT_EQ(tree.Find([](Transform* t) { return t->position().x > 100; }), nullptr);
    EXPECT_EQ(tree.CountAll([](Transform* t) { return t->position().y > 0; }), 3);
    const Tree positive = tree.FindAll([](Transform* t) { return t->position().x > 0; });
    EXPECT_EQ(positive.ToList(), (List{c, e}));
    EXPECT_EQ(tree.Count(), 5);
}

TEST_F(KdTreeTest, IndexOutsideTheListThrowsOutOfRange) {
    Tree tree;
    EXPECT_THROW(tree[0], std::out_of_range);
    tree.AddAll(List{Point({0, 0, 0}), Point({1, 0, 0})});
    EXPECT_NO_THROW(tree[1]);
    EXPECT_THROW(tree[2], std::out_of_range);
    EXPECT_THROW(tree[-1], std::out_of_range);
}

TEST_F(KdTreeTest, EnumeratorResetIsNotSupported) {
    Tree tree;
    tree.Add(Point({0, 0, 0}));
    auto it = tree.GetEnumerator();
    ASSERT_TRUE(it.MoveNext());
    EXPECT_THROW(it.Reset(), Tree::NotSupported);
    EXPECT_THROW(it.Reset(), std::logic_error);
}

TEST_F(KdTreeTest, NullElementIsIgnoredWithAWarning) {
    LogCapture cap;
    Tree tree;
    tree.Add(nullptr);
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_TRUE(cap.Contains("KdTree.Add: null element ignored"));
}

TEST_F(KdTreeTest, EmptyTreeFindsNothingAndKeepsStatistics) {
    Tree tree;
    EXPECT_EQ(tree.FindClosest({1, 2, 3}), nullptr);
    EXPECT_TRUE(tree.FindClose({1, 2, 3}).empty());
    EXPECT_EQ(tree.AverageSearchLength, 0.0f);
    EXPECT_EQ(tree.AverageSearchDeep, 0.0f);

    tree.Add(Point({0, 0, 0}));
    tree.Clear();
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_TRUE(tree.ToList().empty());
    EXPECT_EQ(tree.FindClosest({0, 0, 0}), nullptr);
    Transform* again = Point({4, 0, 0});
    tree.Add(again);
    EXPECT_EQ(tree.FindClosest({0, 0, 0}), again);
    EXPECT_EQ(tree.ToList(), List{again});
}

TEST_F(KdTreeTest, SingleElementIsNearestEverywhere) {
    Transform* only = Point({10, 300, -20});
    Tree tree;
    tree.Add(only);
    float length = 0.0f;
    const Vector3 queries[] = {{10, 300, -20}, {-1e6f, 0, 1e6f}, {10, 301, -20}, {0, 0, 0}};
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(tree.FindClosest(queries[i % 4]), only);
        length = Averaged(length, 1.0f);
        ASSERT_EQ(tree.AverageSearchLength, length);
    }
    EXPECT_GT(tree.AverageSearchLength, 0.95f);
    EXPECT_LT(tree.AverageSearchLength, 1.0f);
    EXPECT_EQ(tree.AverageSearchDeep, 0.0f);
}

// Built by hand (3D: level 0 splits x, 1 y, 2 z):
//   A(0,0,0)       left B(-5,0,0), right C(5,0,0)
//   B(-5,0,0)      right F(-6,1,0)
//   C(5,0,0)       left E(4,-2,0), right D(6,3,0)
// Query (4.5,-1,0): A (d 21.25) queues C, then B because 4.5² < 21.25. C (d 1.25) becomes best and
// queues E, then D since 1² < 1.25. B queues only its far child F (1² < 1.25). E is as near as C
// (1.25) but C was visited first, so C stays.
TEST_F(KdTreeTest, SearchIsBreadthFirstAndFirstVisitedWinsTies) {
    Transform* a = Point({0, 0, 0});
    Transform* b = Point({-5, 0, 0});
    Transform* c = Point({5, 0, 0});
    Transform* d = Point({6, 3, 0});
    Transform* e = Point({4, -2, 0});
    Transform* f = Point({-6, 1, 0});
    Tree tree;
    tree.AddAll(List{a, b, c, d, e, f});

    const Vector3 query{4.5f, -1, 0};
    EXPECT_EQ(tree.FindClose(query), (List{a, c, b, e, d, f}));
    EXPECT_EQ(tree.AverageSearchLength, Averaged(0.0f, 6.0f));
    EXPECT_EQ(tree.AverageSearchDeep, Averaged(0.0f, 1.0f));

    EXPECT_EQ(tree.FindClosest(query), c);
    EXPECT_EQ(tree.AverageSearchLength, Averaged(Averaged(0.0f, 6.0f), 6.0f));
    EXPECT_EQ(tree.AverageSearchDeep, Averaged(Averaged(0.0f, 1.0f), 1.0f));

    // On C itself: B is pruned (5² is not below 5²), C's coordinate equals the query's so its
    // right side is the near one, and E is pruned once the best is 0.
    EXPECT_EQ(tree.FindClose({5, 0, 0}), (List{a, c, d}));
    EXPECT_EQ(tree.FindClosest({5, 0, 0}), c);
}

TEST_F(KdTreeTest, EqualSplitCoordinateGoesRight) {
    Transform* a = Point({0, 0, 0});
    Transform* b = Point({0, 0.5f, 0});  // same x as the root
    Tree tree;
    tree.AddAll(List{a, b});
    // From the left the right side is pruned (3² is not below 3²); from the right it is the near side.
    EXPECT_EQ(tree.FindClose({-3, 0, 0}), List{a});
    EXPECT_EQ(tree.FindClose({3, 0, 0}), (List{a, b}));
}

TEST_F(KdTreeTest, GroundPlaneModeIgnoresHeight) {
    struct Case {
        bool just2D;
        bool expectLow;
    };
    for (const Case& k : {Case{true, true}, Case{false, false}}) {
        Transform* low = Point({0, 0, 0});
        Transform* high = Point({0, 10, 0});
        Tree tree(k.just2D);
        tree.AddAll(List{low, high});
        // On the ground plane both are at distance 0 and the first visited wins.
        EXPECT_EQ(tree.FindClosest({0, 10, 0}), k.expectLow ? low : high) << "just2D " << k.just2D;
        EXPECT_EQ(tree.FindClosest({0, 0, 0}), low) << "just2D " << k.just2D;
    }
}

// Ground plane: level 0 splits x, level 1 splits z.  A(0,_,0) -> right B(5,_,-5) -> left D(6,_,-9),
// right C(6,_,5). Query (6,100,-8): A (d 100) queues B; B (d 10) queues D, then C since 3² < 10.
TEST_F(KdTreeTest, GroundPlaneModeSplitsOddLevelsOnZ) {
    Transform* a = Point({0, 0, 0});
    Transform* b = Point({5, 50, -5});
    Transform* c = Point({6, -40, 5});
    Transform* d = Point({6, 7, -9});
    Tree tree(true);
    tree.AddAll(List{a, b, c, d});
    EXPECT_EQ(tree.FindClose({6, 100, -8}), (List{a, b, d, c}));
    EXPECT_EQ(tree.FindClosest({6, 100, -8}), d);
    EXPECT_EQ(tree.AverageSearchDeep, Averaged(Averaged(0.0f, 2.0f), 2.0f));
}

TEST_F(KdTreeTest, FindAllKeepsTheMode) {
    Transform* low = Point({0, 0, 0});
    Transform* high = Point({0, 10, 0});
    Transform* far = Point({50, 0, 0});
    for (bool just2D : {true, false}) {
        Tree tree(just2D);
        tree.AddAll(List{low, high, far});
        Tree near = tree.FindAll([](Transform* t) { return t->position().x < 10; });
        EXPECT_EQ(near.ToList(), (List{low, high}));
        EXPECT_EQ(near.FindClosest({0, 10, 0}), just2D ? low : high) << "just2D " << just2D;
    }
}

TEST_F(KdTreeTest, RemoveAtDropsTheElementAndRebuilds) {
    Transform* first = Point({0, 0, 0});
    Transform* second = Point({10, 0, 0});
    Transform* third = Point({-10, 0, 0});
    Tree tree;
    tree.AddAll(List{first, second, third});

    tree.RemoveAt(0);
    EXPECT_EQ(tree.Count(), 2);
    EXPECT_EQ(tree.ToList(), (List{second, third}));
    EXPECT_EQ(tree[0], second);
    // The former second is now the root: a query left of it must still reach the third.
    EXPECT_EQ(tree.FindClosest({-1, 0, 0}), third);
    EXPECT_EQ(tree.FindClose({-1, 0, 0}), (List{second, third}));

    tree.RemoveAt(1);
    EXPECT_EQ(tree.ToList(), List{second});
    EXPECT_EQ(tree.FindClosest({-10, 0, 0}), second);
}

TEST_F(KdTreeTest, RemoveAtOutsideTheListLeavesTheTreeAsItWas) {
    Transform* a = Point({0, 0, 0});
    Transform* b = Point({10, 0, 0});
    Transform* c = Point({-10, 0, 0});
    Tree tree;
    tree.AddAll(List{a, b, c});
    const List visited = tree.FindClose({8, 0, 0});

    EXPECT_THROW(tree.RemoveAt(3), std::out_of_range);
    EXPECT_THROW(tree.RemoveAt(-1), std::out_of_range);
    EXPECT_EQ(tree.Count(), 3);
    EXPECT_EQ(tree.ToList(), (List{a, b, c}));
    EXPECT_EQ(tree.FindClose({8, 0, 0}), visited);
    EXPECT_THROW(Tree().RemoveAt(0), std::out_of_range);
}

TEST_F(KdTreeTest, RemoveAllDropsEveryMatch) {
    List all;
    for (int i = 0; i < 8; ++i) all.push_back(Point({static_cast<float>((i * 5) % 8) * 10.0f, 0, i * 3.0f}));
    Tree tree;
    tree.AddAll(all);
    auto odd = [&](Transform* t) {
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == t) return i % 2 == 1;
        return false;
    };
    tree.RemoveAll(odd);
    EXPECT_EQ(tree.ToList(), (List{all[0], all[2], all[4], all[6]}));
    EXPECT_EQ(tree.Count(), 4);
    // Every removed element's own spot now resolves to a survivor.
    for (size_t i = 1; i < all.size(); i += 2) {
        Transform* found = tree.FindClosest(all[i]->position());
        ASSERT_NE(found, nullptr);
        EXPECT_FALSE(odd(found));
    }
    tree.RemoveAll([](Transform*) { return false; });
    EXPECT_EQ(tree.Count(), 4);
    tree.RemoveAll([](Transform*) { return true; });
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_EQ(tree.FindClosest({0, 0, 0}), nullptr);
}

TEST_F(KdTreeTest, UpdatePositionsFollowsMovedElements) {
    Transform* a = Point({0, 0, 0});
    Transform* b = Point({10, 0, 0});  // right of the root
    Tree tree;
    tree.AddAll(List{a, b});

    b->SetPosition({-10, 0, 0});
    // Still filed on the right: the search reads its live position but prunes that side.
    EXPECT_EQ(tree.FindClosest({-10, 0, 0}), a);
    tree.UpdatePositions();
    EXPECT_EQ(tree.FindClosest({-10, 0, 0}), b);
    EXPECT_EQ(tree.ToList(), (List{a, b}));
    EXPECT_EQ(tree.Count(), 2);
}

// Moves `moving` to the side of `anchor` opposite to where the tree last filed it; after
// UpdatePositions(rate) a search from its spot finds it only if the tree was rebuilt just now.
struct RebuildProbe {
    Transform* anchor;
    Transform* moving;
    float filedSide = 1.0f;

    bool UpdateAndCheck(Tree& tree, float rate) {
        moving->SetPosition({-10.0f * filedSide, 0, 0});
        tree.UpdatePositions(rate);
        const bool rebuilt = tree.FindClosest(moving->position()) == moving;
        if (rebuilt) filedSide = -filedSide;
        return rebuilt;
    }
};

TEST_F(KdTreeTest, ThrottledUpdateRebuildsAtMostRateTimesPerSecond) {
    Tree tree;
    RebuildProbe probe{Point({0, 0, 0}), Point({10, 0, 0})};
    tree.AddAll(List{probe.anchor, probe.moving});

    std::vector<float> rebuilds;
    for (int frame = 0; frame <= 180; ++frame) {
        if (probe.UpdateAndCheck(tree, 2.0f)) rebuilds.push_back(Time::timeSinceLevelLoad());
        engine.RunFrame(1.0 / 60.0);
    }
    // The first call (level time 0) rebuilds, then every 30th frame of 1/60 s over 3 seconds.
    ASSERT_EQ(rebuilds.size(), 7u);
    EXPECT_EQ(rebuilds.front(), 0.0f);
    for (size_t i = 1; i < rebuilds.size(); ++i) {
        EXPECT_GE(rebuilds[i] - rebuilds[i - 1], 0.5f) << i;
        EXPECT_LT(rebuilds[i] - rebuilds[i - 1], 0.5f + 1.0f / 60.0f) << i;
    }
}

struct FirstCallCase {
    float rate;
    int framesBefore;  // frames of 0.02 s before the first call
    bool rebuilds;
};

class KdTreeFirstCallTest : public KdTreeTest, public ::testing::WithParamInterface<FirstCallCase> {};

// The last update starts at -1 s, so the first call at level time t rebuilds when t + 1 >= 1/rate.
TEST_P(KdTreeFirstCallTest, FirstThrottledCallCountsFromMinusOneSecond) {
    const FirstCallCase& k = GetParam();
    engine.RunFrames(k.framesBefore, 0.02);
    ASSERT_EQ(Time::timeSinceLevelLoad(), static_cast<float>(k.framesBefore) * 0.02f);
    Tree tree;
    RebuildProbe probe{Point({0, 0, 0}), Point({10, 0, 0})};
    tree.AddAll(List{probe.anchor, probe.moving});
    EXPECT_EQ(probe.UpdateAndCheck(tree, k.rate), k.rebuilds);
}

INSTANTIATE_TEST_SUITE_P(Rates, KdTreeFirstCallTest,
                         ::testing::Values(FirstCallCase{2.0f, 0, true}, FirstCallCase{1.0f, 0, true},
                                           FirstCallCase{0.5f, 0, false}, FirstCallCase{0.5f, 50, true},
                                           FirstCallCase{0.4f, 50, false}, FirstCallCase{0.0f, 50, false}));

}  // namespace

namespace {

TEST_F(KdTreeTest, DestroyedElementReadsAsNoneAndIsNeverTheNearest) {
    // Root at x 0; a destroyed node in the middle of the tree must still route the search to
    // the nodes hanging below it.
    Transform* root = Point({0, 0, 0});
    Transform* right = Point({10, 0, 0});
    Transform* below = Point({12, 0, 5});
    Tree tree(false);
    tree.AddAll(List{root, right, below});
    Object::Destroy(right->gameObject());
    engine.RunFrame(1.0 / 60.0);

    EXPECT_EQ(tree.Count(), 3);
    EXPECT_EQ(tree[1], nullptr);
    EXPECT_EQ(tree.ToList(), (List{root, nullptr, below}));
    EXPECT_EQ(tree.FindClosest({10, 0, 0}), below);
    EXPECT_EQ(tree.FindClose({10, 0, 0}), (List{root, below}));
    tree.RemoveAll([](Transform* t) { return t == nullptr; });
    EXPECT_EQ(tree.ToList(), (List{root, below}));
    EXPECT_EQ(tree.FindClosest({10, 0, 0}), below);
}

}  // namespace
