// Queries on baked meshes: paths around obstacles, partial paths to unreachable places, samples
// and raycasts, and bad input.
#include <cmath>
#include <vector>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshData.h"
#include "NavTestSupport.h"

using namespace navtest;

namespace {

/// Whether the segment a-b passes through the box (x, z only), sampled every 5 cm.
bool SegmentCrossesBox(const Vector3& a, const Vector3& b, float minX, float maxX, float minZ, float maxZ) {
    const int steps = std::max(1, static_cast<int>(Vector3::Distance(a, b) / 0.05f));
    for (int i = 0; i <= steps; ++i) {
        const Vector3 p = Vector3::Lerp(a, b, static_cast<float>(i) / static_cast<float>(steps));
        if (p.x > minX && p.x < maxX && p.z > minZ && p.z < maxZ) return true;
    }
    return false;
}

class NavQueryTest : public NavFixture {
protected:
    void SetUp() override {
        NavFixture::SetUp();
        ASSERT_TRUE(BuildWorld(TestWorld()));
    }
    const NavMeshData& Data() { return System().data(); }
};

TEST_F(NavQueryTest, PathBendsAroundTheWall) {
    const Vector3 from(-6, 0, 2), to(6, 0, -2);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_LT(Vector3::Distance(path.corners.front(), from), 0.2f);
    EXPECT_LT(Vector3::Distance(path.corners.back(), to), 0.2f);
    // It goes round an end of the wall, never through it (the wall is 1 m thick each side of x = 0).
    float farthestZ = 0.0f;
    for (const Vector3& c : path.corners) farthestZ = std::max(farthestZ, std::fabs(c.z));
    EXPECT_GT(farthestZ, kWallHalfLength);
    for (size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_FALSE(SegmentCrossesBox(path.corners[i - 1], path.corners[i], -1.0f, 1.0f, -kWallHalfLength,
                                       kWallHalfLength))
            << "segment " << i;
    EXPECT_GT(path.Length(), 2.0f * std::sqrt(6.0f * 6.0f + kWallHalfLength * kWallHalfLength) - 1.0f);

    // The walkable area mask alone gives the same path; a mask without walkable ground gives none.
    NavMeshPath walkable;
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AreaMask(NavMesh::WalkableArea), walkable));
    EXPECT_EQ(walkable.corners.size(), path.corners.size());
    NavMeshPath none;
    EXPECT_FALSE(NavMesh::CalculatePath(from, to, NavMesh::AreaMask(2), none));
    EXPECT_EQ(none.status, NavMeshPathStatus::PathInvalid);
}

TEST_F(NavQueryTest, UnreachablePlatformGivesPartialPathWithoutFullSearch) {
    const Vector3 from(4, 0, 8);
    // Different regions for the ground and the platform top; one region for all the ground.
    const int ground = Data().RegionOf(from, NavMesh::AllAreas);
    const int top = Data().RegionOf(kPlatformTop, NavMesh::AllAreas);
    ASSERT_GE(ground, 0);
    ASSERT_GE(top, 0);
    EXPECT_NE(ground, top);
    EXPECT_EQ(Data().RegionOf(Vector3(-15, 0, -15), NavMesh::AllAreas), ground);

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(from, kPlatformTop, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    const int shortcutNodes = Data().lastSearchNodeCount();
    // It ends on the ground at the foot of the platform, the reachable point nearest the goal.
    const Vector3 end = path.corners.back();
    EXPECT_LT(end.y, 0.5f);
    Bounds footprint(Vector3(kPlatformCenter.x, 0, kPlatformCenter.z), Vector3(kPlatformSize.x, 1, kPlatformSize.z));
    EXPECT_LT(std::sqrt(footprint.SqrDistance(Vector3(end.x, 0, end.z))), 1.0f);

    // The plain search reaches the same answer but visits the whole ground.
    System().data().SetPlainSearch(true);
    NavMeshPath plain;
    ASSERT_TRUE(NavMesh::CalculatePath(from, kPlatformTop, NavMesh::AllAreas, plain));
    EXPECT_EQ(plain.status, NavMeshPathStatus::PathPartial);
    const int fullNodes = Data().lastSearchNodeCount();
    EXPECT_LT(Vector3::Distance(plain.corners.back(), end), 2.0f);
    EXPECT_LT(shortcutNodes * 2, fullNodes) << "shortcut " << shortcutNodes << " full " << fullNodes;
}

// Five platforms nobody can climb, of different sizes and heights: partial paths from the ground to
// seeded goals on their tops, and from each top to goals on the ground and the other tops, end
// where box queries around the goal put the nearest reachable point, corner for corner.
TEST_F(NavQueryTest, PartialPathsEndAtTheReachablePolygonNearestTheGoal) {
    NavBuildInput in = TestWorld();
    const Vector3 tops[] = {kPlatformTop, {-12, 2, -12}, {-10, 4, 12}, {12, 2.5f, 14}, {14, 3.5f, -14}};
    const Vector3 sizes[] = {kPlatformSize, {4, 2, 4}, {5, 4, 3}, {3, 2.5f, 6}, {4, 3.5f, 4}};
    for (int i = 1; i < 5; ++i) AddBox(in, tops[i] - Vector3(0, sizes[i].y * 0.5f, 0), sizes[i]);
    ASSERT_TRUE(BuildWorld(in));
    NavMeshData& data = System().data();
    Random::InitState(4242);
    int partial = 0;
    for (int i = 0; i < 150; ++i) {
        const int s = Random::Range(0, 6), g = Random::Range(0, 6);
        auto pick = [&](int k) {
            if (k == 5) return Vector3(Random::Range(-19.0f, 19.0f), 0, Random::Range(-19.0f, 19.0f));
            const Vector3 h = sizes[k] * 0.4f;
            return tops[k] + Vector3(Random::Range(-h.x, h.x), 0, Random::Range(-h.z, h.z));
        };
        const Vector3 a = pick(s), b = pick(g);
        data.SetNearestByBoxes(false);
        NavMeshPath direct;
        const bool okDirect = NavMesh::CalculatePath(a, b, NavMesh::AllAreas, direct);
        data.SetNearestByBoxes(true);
        NavMeshPath boxes;
        const bool okBoxes = NavMesh::CalculatePath(a, b, NavMesh::AllAreas, boxes);
        ASSERT_EQ(okDirect, okBoxes) << i;
        if (!okDirect) continue;
        EXPECT_EQ(direct.status, boxes.status) << i;
        EXPECT_EQ(direct.corners, boxes.corners) << i;
        if (direct.status == NavMeshPathStatus::PathPartial) ++partial;
    }
    data.SetNearestByBoxes(false);
    EXPECT_GT(partial, 60);
}

TEST_F(NavQueryTest, ReachablePathsMatchTheLibrarySearch) {
    // Seeded random pairs over the ground: the search on the flat graph must make the library's
    // choices, corner for corner.
    Random::InitState(77);
    int compared = 0;
    for (int i = 0; i < 200; ++i) {
        const Vector3 a(Random::Range(-19.0f, 19.0f), 0, Random::Range(-19.0f, 19.0f));
        const Vector3 b(Random::Range(-19.0f, 19.0f), 0, Random::Range(-19.0f, 19.0f));
        System().data().SetPlainSearch(false);
        NavMeshPath fast;
        const bool okFast = NavMesh::CalculatePath(a, b, NavMesh::AllAreas, fast);
        System().data().SetPlainSearch(true);
        NavMeshPath plain;
        const bool okPlain = NavMesh::CalculatePath(a, b, NavMesh::AllAreas, plain);
        ASSERT_EQ(okFast, okPlain) << i;
        if (!okFast || plain.status != NavMeshPathStatus::PathComplete) continue;
        EXPECT_EQ(fast.status, NavMeshPathStatus::PathComplete) << i;
        EXPECT_EQ(fast.corners, plain.corners) << i;
        ++compared;
    }
    EXPECT_GT(compared, 150);
}

TEST_F(NavQueryTest, SamplePositionCases) {
    struct Case {
        const char* name;
        Vector3 source;
        float maxDistance;
        bool found;
        Vector3 expected;  // when found
        float tolerance;
        bool logs;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"on the mesh", {-6, 0, 5}, 1.0f, true, {-6, 0, 5}, 0.2f, false},
        {"above the mesh", {-6, 1.5f, 5}, 2.0f, true, {-6, 0, 5}, 0.2f, false},
        // The ground ends one agent radius (0.4 m) inside the 20 m edge.
        {"beside the mesh", {22, 0, 5}, 3.0f, true, {19.6f, 0, 5}, 0.35f, false},
        {"on the platform", {10, 3.2f, 0}, 1.0f, true, {10, 3, 0}, 0.2f, false},
        {"too far", {-6, 10, 5}, 2.0f, false, {}, 0, false},
        {"unbounded distance", {10, 100, 0}, Mathf::Infinity, true, kPlatformTop, 0.2f, false},
        {"NaN source", {nan, 0, 0}, 1.0f, false, {}, 0, true},
        {"NaN distance", {0, 0, 0}, nan, false, {}, 0, true},
        {"negative distance", {-6, 0, 5}, -1.0f, false, {}, 0, true},
        {"far outside, huge reach", {500, 0, 0}, 1e9f, true, {19.6f, 0, 0}, 0.35f, false},
        {"far outside, short reach", {1e30f, 0, 0}, 5.0f, false, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        NavMeshHit hit;
        hit.hit = !c.found;  // must be overwritten either way
        const bool found = NavMesh::SamplePosition(c.source, hit, c.maxDistance, NavMesh::AllAreas);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(hit.hit, c.found);
        if (c.found) {
            EXPECT_LT(Vector3::Distance(hit.position, c.expected), c.tolerance);
            EXPECT_NEAR(hit.distance, Vector3::Distance(hit.position, c.source), 1e-3f * (1.0f + hit.distance));
            EXPECT_EQ(hit.mask, NavMesh::AreaMask(NavMesh::WalkableArea));
        }
        EXPECT_EQ(log.Contains("NavMesh.SamplePosition: bad input"), c.logs);
    }
}

TEST_F(NavQueryTest, RaycastStopsAtTheWall) {
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::Raycast(Vector3(-6, 0, 0), Vector3(6, 0, 0), hit, NavMesh::AllAreas));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, -1.4f, 0.35f);  // wall face minus the agent radius
    EXPECT_NEAR(hit.distance, 6.0f - 1.4f, 0.4f);
    EXPECT_LT(hit.normal.x, -0.9f);

    EXPECT_FALSE(NavMesh::Raycast(Vector3(-6, 0, -15), Vector3(6, 0, -15), hit, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
    EXPECT_LT(Vector3::Distance(hit.position, Vector3(6, 0, -15)), 0.2f);
}

TEST_F(NavQueryTest, BadPathInputGivesInvalidPath) {
    const float nan = std::nanf("");
    const float inf = Mathf::Infinity;
    struct Case {
        const char* name;
        Vector3 from, to;
        bool logs;
    };
    const Case cases[] = {
        {"NaN start", {nan, 0, 0}, {5, 0, 5}, true},
        {"infinite goal", {-5, 0, 5}, {inf, 0, 0}, true},
        {"start off the mesh", {-5, 30, 5}, {5, 0, 5}, false},
        {"goal off the mesh", {-5, 0, 5}, {100, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        NavMeshPath path;
        path.corners.push_back(Vector3::one());
        EXPECT_FALSE(NavMesh::CalculatePath(c.from, c.to, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
        EXPECT_TRUE(path.corners.empty());
        EXPECT_EQ(log.Contains("NavMesh.CalculatePath"), c.logs);
    }
}

/// Rolling ground (a 96 m square of 2 m cells, up to about 9 m high) with a few roofs above it.
NavBuildInput HillyWorld() {
    NavBuildInput in;
    constexpr int kCells = 48;
    constexpr float kCell = 2.0f, kHalf = kCells * kCell * 0.5f;
    auto height = [](float x, float z) { return 4.0f + 3.0f * std::sin(x * 0.09f) * std::cos(z * 0.07f) + 2.0f * std::sin((x + z) * 0.05f); };
    std::vector<Vector3> v;
    std::vector<int> idx;
    for (int i = 0; i <= kCells; ++i)
        for (int j = 0; j <= kCells; ++j) {
            const float x = -kHalf + i * kCell, z = -kHalf + j * kCell;
            v.emplace_back(x, height(x, z), z);
        }
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            const int a = i * (kCells + 1) + j, b = a + 1, c = a + kCells + 1, d = c + 1;
            idx.insert(idx.end(), {a, b, d, a, d, c});
        }
    in.AppendTriangles(v, idx);
    const Vector3 roofs[] = {{-30, 12, -25}, {20, 16, 30}, {35, 10, -35}, {-10, 20, 15}};
    for (const Vector3& r : roofs) AddBox(in, r - Vector3(0, r.y * 0.5f, 0), Vector3(6, r.y, 6));
    return in;
}

TEST_F(NavQueryTest, WideProbesFindWhatTheWholeBoxFinds) {
    // A wide box is narrowed to the one the first polygon found spans: the answers must be the
    // ones of gathering every polygon of the box, bit for bit, from above, below, beside and far away.
    ASSERT_TRUE(BuildWorld(HillyWorld()));
    NavMeshData& data = System().data();
    Random::InitState(913);
    const float reaches[] = {20.0f, 60.0f, 150.0f, 600.0f, Mathf::Infinity};
    int found = 0;
    for (int i = 0; i < 400; ++i) {
        const float span = i % 4 == 0 ? 160.0f : 52.0f;
        const Vector3 p(Random::Range(-span, span), Random::Range(-40.0f, 600.0f), Random::Range(-span, span));
        const float reach = reaches[i % 5];
        NavMeshHit narrowed, whole;
        data.SetPlainNearest(false);
        const bool a = data.SamplePosition(p, narrowed, reach, NavMesh::AllAreas);
        data.SetPlainNearest(true);
        const bool b = data.SamplePosition(p, whole, reach, NavMesh::AllAreas);
        ASSERT_EQ(a, b) << i;
        if (!a) continue;
        ++found;
        const Vector3 &m = narrowed.position, &w = whole.position;
        EXPECT_TRUE(m.x == w.x && m.y == w.y && m.z == w.z) << i << " from " << p.x << "," << p.y << "," << p.z;
        EXPECT_EQ(narrowed.distance, whole.distance) << i;
    }
    data.SetPlainNearest(false);
    EXPECT_GT(found, 200);
}

TEST_F(NavQueryTest, QueriesWithoutAMeshFindNothing) {
    System().Clear();
    LogCapture log;
    NavMeshHit hit;
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3::zero(), hit, 5.0f, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::CalculatePath(Vector3::zero(), Vector3(5, 0, 5), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(log.Contains("has no navigation mesh"));
}

}  // namespace
