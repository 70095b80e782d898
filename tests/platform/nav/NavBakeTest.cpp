// Baking: tiles built on many threads match a single-threaded bake, and empty or broken input
// gives a log line and no mesh.
#include <cmath>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshData.h"
#include "NavTestSupport.h"

using namespace navtest;

namespace {

/// A busier world: the test world plus a field of crates and two links.
NavBuildInput BusyWorld() {
    NavBuildInput in = TestWorld();
    // Six columns 2.5 m apart in x and four rows 3 m apart in z, so the 1 m by 1.2 m crates leave
    // gaps of 1.5 m and 1.8 m between them. Sizes grow by 0.3 m per row, from 1.0 m to 1.9 m high.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j)
            AddBox(in, Vector3(-16.0f + static_cast<float>(i) * 2.5f, 0.5f, -16.0f + static_cast<float>(j) * 3.0f),
                   Vector3(1.0f, 1.0f + 0.3f * static_cast<float>(j), 1.2f));
    // One link of each kind, two-way and one-way, both between the ground and the platform top at
    // y = 3.
    in.links.push_back({Vector3(5.5f, 0, 0), Vector3(8.5f, 3, 0), true, 1, 7});
    in.links.push_back({Vector3(11, 3, 2), Vector3(11, 0, 5.5f), false, 1, 8});
    return in;
}

TEST(NavBakeTest, ParallelBakeMatchesSingleThread) {
    const NavBuildInput in = BusyWorld();
    NavTileSet one, many;
    NavMeshBuilder::Stats oneStats, manyStats;
    ASSERT_TRUE(NavMeshBuilder::Bake(in, TestSettings(), 1, one, &oneStats));
    ASSERT_TRUE(NavMeshBuilder::Bake(in, TestSettings(), 6, many, &manyStats));
    EXPECT_EQ(oneStats.threadsUsed, 1);
    EXPECT_EQ(manyStats.threadsUsed, 6);
    // With several tiles the six threads have work to share, and the order check below means
    // something.
    ASSERT_GT(one.tiles.size(), 4u);
    ASSERT_EQ(one.tiles.size(), many.tiles.size());
    for (size_t i = 0; i < one.tiles.size(); ++i) {
        // Tiles are compared index by index, so the builder must return them in the same order
        // whichever thread finishes first, and with the same bytes.
        EXPECT_EQ(one.tiles[i].x, many.tiles[i].x);
        EXPECT_EQ(one.tiles[i].y, many.tiles[i].y);
        EXPECT_TRUE(one.tiles[i].data == many.tiles[i].data) << "tile " << i;
    }
    EXPECT_EQ(oneStats.linksStored, 2);
    EXPECT_EQ(manyStats.linksStored, 2);

    NavMeshData a, b;
    ASSERT_TRUE(a.Create(one));
    ASSERT_TRUE(b.Create(many));
    EXPECT_EQ(a.contentHash(), b.contentHash());
    EXPECT_EQ(a.polygonCount(), b.polygonCount());
    // The content hash depends on the tiles alone, while the generation tells two created meshes
    // apart even when their content is equal.
    EXPECT_NE(a.generation(), b.generation());
}

class NavBakeInputTest : public NavFixture {};

TEST_F(NavBakeInputTest, EmptyOrUnusableInputLogsAndGivesNoMesh) {
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        NavBuildInput input;
        const char* logLine;
    };
    NavBuildInput nothing;
    NavBuildInput degenerate;  // zero-area triangles only
    // The first triangle has three points on one line, the second uses vertex 0 three times. Both
    // have zero area, so no triangle remains.
    degenerate.AppendTriangles({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0)}, {0, 1, 2, 0, 0, 0});
    NavBuildInput notFinite;
    notFinite.AppendTriangles({Vector3(0, 0, 0), Vector3(nan, 0, 0), Vector3(0, 0, 5)}, {0, 1, 2});
    NavBuildInput badIndices;
    // There are only vertices 0 to 2, so index 7 spoils the first triangle and -1 the second,
    // which makes two skipped.
    badIndices.AppendTriangles({Vector3(0, 0, 0), Vector3(0, 0, 5), Vector3(5, 0, 0)}, {0, 1, 7, -1, 0, 1});
    NavBuildInput wallOnly;  // a vertical wall: nothing to stand on
    AddQuad(wallOnly, Vector3(0, 0, 0), Vector3(0, 5, 0), Vector3(0, 5, 5), Vector3(0, 0, 5));
    const Case cases[] = {
        {"no triangles", nothing, "nothing to bake"},
        {"zero-area triangles", degenerate, "nothing to bake"},
        {"non-finite vertex", notFinite, "skipped 1 triangle"},
        {"indices out of range", badIndices, "skipped 2 triangle"},
        {"no walkable surface", wallOnly, "found no walkable surface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a line logged by an earlier case cannot satisfy this
        // one.
        LogCapture log;
        EXPECT_FALSE(System().Build(c.input, TestSettings(), Options()));
        EXPECT_FALSE(System().hasMesh());
        EXPECT_TRUE(log.Contains(c.logLine));
        NavMeshHit hit;
        EXPECT_FALSE(NavMesh::SamplePosition(Vector3::zero(), hit, 10.0f, NavMesh::AllAreas));
    }
}

TEST_F(NavBakeInputTest, BrokenTrianglesAreSkippedAndTheRestBakes) {
    NavBuildInput in = TestWorld(false, false);
    const float nan = std::nanf("");
    // The first triangle uses the NaN vertex. The second uses it too and also has index 99, but it
    // is counted once, hence "skipped 2 triangle" below.
    in.AppendTriangles({Vector3(nan, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)}, {0, 1, 2, 0, 1, 99});
    in.indices.push_back(0);  // a dangling index
    in.links.push_back({Vector3(nan, 0, 0), Vector3(1, 0, 0), true, 1, 0});
    LogCapture log;
    ASSERT_TRUE(System().Build(in, TestSettings(), Options()));
    EXPECT_TRUE(log.Contains("skipped 2 triangle"));
    EXPECT_TRUE(log.Contains("not a multiple of 3"));
    EXPECT_TRUE(log.Contains("skipped 1 off-mesh link"));
    NavMeshHit hit;
    // The ground near this point comes from the intact triangles, so a hit within 0.5 m shows that
    // they were still baked.
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(3, 0, 3), hit, 0.5f, NavMesh::AllAreas));
}

TEST_F(NavBakeInputTest, BakeLogsTileCountAndSeconds) {
    LogCapture log;
    ASSERT_TRUE(BuildWorld(TestWorld()));
    const LogLine* line = log.Find("navmesh: baked ");
    ASSERT_NE(line, nullptr);
    int tiles = 0;
    char seconds[16] = {};
    // %15s leaves room for the terminator in the 16 bytes and stops at the space, so "0.12 s"
    // yields "0.12".
    ASSERT_EQ(std::sscanf(line->text.c_str(), "navmesh: baked %d tiles in %15s s", &tiles, seconds), 2) << line->text;
    EXPECT_EQ(tiles, System().data().tileCount());
    const std::string s(seconds);
    // Keeps the unsigned s.size() - 3 from wrapping. The shortest accepted text, such as "0.12",
    // has its point at index 1.
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(s[s.size() - 3], '.') << s;  // two decimals
    // sscanf ignores whatever follows its last conversion, so the line is put together again to
    // check the closing " s" and that nothing comes after it.
    EXPECT_EQ(line->text, "navmesh: baked " + std::to_string(tiles) + " tiles in " + s + " s");
}

}  // namespace
