// The bake cache: a second build of the same input loads the file and answers the same; damaged
// files are reported, ignored and replaced.
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshData.h"
#include "NavTestSupport.h"

using namespace navtest;

namespace {

// Tests here build through the cache and then look at the file on disk. CacheFile works out the
// file name without the system, so a test can damage or plant a file where the next build will
// look for it.
class NavCacheTest : public NavFixture {
protected:
    /// Corners of a few paths over the world, for comparing two meshes.
    std::vector<Vector3> Probe() {
        std::vector<Vector3> out;
        // One path round the wall, one long diagonal and one to the platform top, which the ground
        // does not reach, so complete and partial answers are both compared.
        const Vector3 ends[][2] = {{{-6, 0, 2}, {6, 0, -2}}, {{-15, 0, -15}, {15, 0, 12}}, {{4, 0, 8}, kPlatformTop}};
        for (const auto& e : ends) {
            NavMeshPath path;
            NavMesh::CalculatePath(e[0], e[1], NavMesh::AllAreas, path);
            out.insert(out.end(), path.corners.begin(), path.corners.end());
            // The status travels as the x of an extra point. It closes each path's corners and
            // makes two meshes differ when only the status does.
            out.push_back(Vector3(static_cast<float>(path.status), 0, 0));
        }
        return out;
    }
    std::string CacheFile(const NavBuildInput& in) {
        // The key is taken with TestSettings(), so the result is right only for builds that use
        // those settings.
        return NavMeshCache::FilePath(cache_.path(), NavMeshCache::Key(in, TestSettings()));
    }
};

TEST_F(NavCacheTest, SecondBuildLoadsFromCacheWithIdenticalAnswers) {
    const NavBuildInput in = TestWorld();
    LogCapture log;
    ASSERT_TRUE(BuildWorld(in, true));
    EXPECT_TRUE(log.Contains("navmesh: baked"));
    EXPECT_EQ(System().lastSource(), NavMeshSystem::Source::Baked);
    const std::string file = CacheFile(in);
    EXPECT_EQ(System().lastCacheFile(), file);
    EXPECT_TRUE(std::filesystem::exists(file));
    // Hash and probe are taken now because the next build replaces the mesh they describe.
    const uint64_t hash = System().data().contentHash();
    const std::vector<Vector3> first = Probe();

    // Without this the "baked" line of the first build would fail the check below.
    log.Clear();
    ASSERT_TRUE(BuildWorld(in, true));
    EXPECT_EQ(log.Count("navmesh: loaded from cache"), 1);
    EXPECT_FALSE(log.Contains("navmesh: baked"));
    EXPECT_EQ(System().lastSource(), NavMeshSystem::Source::Cache);
    EXPECT_EQ(System().data().contentHash(), hash);
    EXPECT_EQ(Probe(), first);

    // No temporary files are left behind.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path())) {
        ++files;
        // A temporary is named after the cache file with ".tmp", a pid and a counter added, so its
        // extension would not be ".bin".
        EXPECT_EQ(entry.path().extension(), ".bin");
    }
    EXPECT_EQ(files, 1);
}

TEST_F(NavCacheTest, KeyFollowsGeometryLinksAndSettings) {
    const NavBuildInput in = TestWorld();
    const uint64_t key = NavMeshCache::Key(in, TestSettings());
    // A world built afresh must give the same key, so the key has to come from the content and not
    // from addresses or object identity.
    EXPECT_EQ(NavMeshCache::Key(TestWorld(), TestSettings()), key);
    NavBuildInput moved = in;
    moved.vertices[5].y += 0.01f;
    NavBuildInput linked = in;
    linked.links.push_back({Vector3(5.5f, 0, 0), Vector3(8.5f, 3, 0), true, 1, 0});
    NavBuildInput oneWay = linked;
    // Copied from linked, so the two differ in this flag alone and the flag must reach the key.
    oneWay.links[0].bidirectional = false;
    NavMeshBuildSettings radius = TestSettings();
    radius.agentRadius = 0.5f;
    NavMeshBuildSettings tiles = TestSettings();
    tiles.tileSize = 48;
    const uint64_t keys[] = {NavMeshCache::Key(moved, TestSettings()), NavMeshCache::Key(linked, TestSettings()),
                             NavMeshCache::Key(oneWay, TestSettings()), NavMeshCache::Key(in, radius),
                             NavMeshCache::Key(in, tiles)};
    for (size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_NE(keys[i], key) << i;
        // Comparing with the unchanged key is not enough, because two different changes could
        // still share one key. The five keys make ten pairs.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(keys[i], keys[j]) << i << " " << j;
    }
}

TEST_F(NavCacheTest, DamagedFileIsIgnoredRebakedAndRewritten) {
    const NavBuildInput in = TestWorld();
    const std::string file = CacheFile(in);
    auto readAll = [&] {
        std::ifstream f(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    };
    // Truncating matters for the shorter damaged versions, which would otherwise keep the tail of
    // the old file.
    auto writeAll = [&](const std::string& bytes) {
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    ASSERT_TRUE(BuildWorld(in, true));
    const std::string good = readAll();
    // Half of more than 200 bytes is past the 64-byte header, so the "truncated" case keeps a
    // whole header and the flipped byte lies in the payload.
    ASSERT_GT(good.size(), 200u);
    const uint64_t hash = System().data().contentHash();

    struct Case {
        const char* name;
        // Each entry writes the damaged file itself, since some cases change raw bytes and others
        // go through NavMeshCache::Write.
        std::function<void()> damage;
        const char* why;
    };
    const Case cases[] = {
        {"bad magic", [&] { std::string b = good; b[0] = 'X'; writeAll(b); }, "bad magic"},
        {"truncated", [&] { writeAll(good.substr(0, good.size() / 2)); }, "truncated"},
        {"header only", [&] { writeAll(good.substr(0, 64)); }, "truncated"},
        {"empty file", [&] { writeAll(""); }, "truncated header"},
        {"flipped payload byte", [&] { std::string b = good; b[b.size() / 2] ^= 0x5a; writeAll(b); }, "checksum mismatch"},
        // A sound file whose tile Detour refuses.
        {"tile rejected",
         [&] {
             // The grid passes the soundness check (64 and 1024 are powers of two) and Write
             // stores the right key and checksum. Reading therefore succeeds, and the failure
             // comes only when the 300 filler bytes are taken as a tile.
             NavTileSet junk;
             junk.origin = Vector3(-20, 0, -20);
             junk.tileWorldSize = 9.6f;
             junk.maxTiles = 64;
             junk.maxPolysPerTile = 1024;
             junk.tiles.push_back(NavTile{0, 0, std::vector<uint8_t>(300, 0x11)});
             // A failing ASSERT_TRUE returns from the lambda only, not from the test, so the case
             // would go on with the file as it was.
             ASSERT_TRUE(NavMeshCache::Write(file, NavMeshCache::Key(in, TestSettings()), junk));
         },
         "bad layout"},
        // Two copies of one tile: the second cannot be added.
        {"tile add failure",
         [&] {
             // Starts from the intact bytes, so the case does not depend on what the one before it
             // left on disk.
             writeAll(good);
             NavTileSet tiles;
             const uint64_t key = NavMeshCache::Key(in, TestSettings());
             ASSERT_EQ(NavMeshCache::Read(file, key, tiles), NavMeshCache::ReadResult::Ok);
             tiles.tiles.push_back(tiles.tiles.front());
             // Writing through the cache gives the doubled set a matching checksum, so the fault
             // shows when tiles are added and not when the file is read.
             ASSERT_TRUE(NavMeshCache::Write(file, key, tiles));
         },
         "could not be added"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Done before the capture starts, so lines logged while planting the file are not mixed
        // with those of the build.
        c.damage();
        LogCapture log;
        ASSERT_TRUE(BuildWorld(in, true));
        const LogLine* warning = log.Find("is damaged");
        // Must be fatal, because the lines below dereference the pointer.
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->level, LogLevel::Warning);
        EXPECT_NE(warning->text.find(file), std::string::npos) << warning->text;
        EXPECT_NE(warning->text.find(c.why), std::string::npos) << warning->text;
        EXPECT_TRUE(log.Contains("navmesh: baked"));
        EXPECT_FALSE(log.Contains("navmesh: loaded from cache"));
        EXPECT_EQ(System().data().contentHash(), hash);
        // Baking the same input gives the same bytes, so the new file can be compared with the
        // first one whole. It also puts the file back in order for the next case.
        EXPECT_EQ(readAll(), good);  // rewritten

        // The rewritten file must be usable too: this build has to load it and not bake a third
        // time.
        log.Clear();
        ASSERT_TRUE(BuildWorld(in, true));
        EXPECT_TRUE(log.Contains("navmesh: loaded from cache"));
    }
}

TEST_F(NavCacheTest, NoSingleBitFlipLoadsAnotherMeshOrCrashes) {
    const NavBuildInput in = TestWorld();
    const uint64_t key = NavMeshCache::Key(in, TestSettings());
    const std::string file = CacheFile(in);
    ASSERT_TRUE(BuildWorld(in, true));
    const uint64_t hash = System().data().contentHash();
    std::ifstream f(file, std::ios::binary);
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> good((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GT(good.size(), 1000u);

    // Every bit of the header and of the first tile record, then every bit of a spread of bytes.
    std::vector<size_t> bytes;
    // Bytes 0 to 139: the 64-byte header, the 12-byte tile record and the first 64 bytes after it.
    for (size_t i = 0; i < 64 + 12 + 64; ++i) bytes.push_back(i);
    // 97 leaves remainder 1 when divided by 4, so successive samples (140, 237, 334, 431) fall on
    // each of the four byte positions of a 32-bit field in turn.
    for (size_t i = 140; i < good.size(); i += 97) bytes.push_back(i);
    // The stride can step over the last byte, so it is added by hand.
    bytes.push_back(good.size() - 1);
    for (size_t at : bytes) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> b = good;
            b[at] ^= static_cast<uint8_t>(1u << bit);
            NavTileSet tiles;
            std::string why;
            // Parsing from memory avoids writing a file for each flip. A refusal has to come with
            // a reason.
            if (NavMeshCache::Parse(b.data(), b.size(), key, tiles, why) != NavMeshCache::ReadResult::Ok) {
                EXPECT_FALSE(why.empty());
                continue;
            }
            NavMeshData mesh;
            // A flip that still parses may be refused here or give the original mesh. What must
            // not happen is a mesh with another hash.
            if (mesh.Create(tiles)) {
                EXPECT_EQ(mesh.contentHash(), hash) << "byte " << at << " bit " << bit;
            }
        }
    }

    // Through the scene: a flipped grid capacity (bytes 40-47) is reported and baked again.
    for (size_t at : {40u, 43u, 44u, 47u}) {
        SCOPED_TRACE(at);
        std::vector<uint8_t> b = good;
        b[at] ^= 0x40;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the build opens the file.
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(b.data()),
                                                                      static_cast<std::streamsize>(b.size()));
        LogCapture log;
        ASSERT_TRUE(BuildWorld(in, true));
        EXPECT_TRUE(log.Contains("is damaged (checksum mismatch)"));
        EXPECT_TRUE(log.Contains("navmesh: baked"));
        EXPECT_EQ(System().data().contentHash(), hash);
    }
}

TEST_F(NavCacheTest, GridsTheNavigationLibraryCannotHoldAreRefused) {
    NavTileSet sound;
    sound.origin = Vector3(-20, 0, -20);
    sound.tileWorldSize = 9.6f;
    sound.maxTiles = 64;
    sound.maxPolysPerTile = 1024;
    // The tile carries no data at all, and the grid still counts as sound: GridIsSound judges
    // capacities, origin, tile size and positions, not tile contents.
    sound.tiles.push_back(NavTile{1, 2, {}});
    // The starting point must pass, or the refusals below could have a cause other than the one
    // change each case makes.
    EXPECT_TRUE(sound.GridIsSound());
    // The id width is the sum of both capacities in bits. 64 tiles and 1024 polygons need 6 + 10 =
    // 16 bits, while 1 << 13 tiles need 13 + 10 = 23, one over the limit. In the last case both
    // capacities are 1, still a power of two, so only the tile count is at fault.
    const std::vector<std::pair<const char*, std::function<void(NavTileSet&)>>> bad = {
        {"tiles not a power of two", [](NavTileSet& t) { t.maxTiles = 65; }},
        {"polygons not a power of two", [](NavTileSet& t) { t.maxPolysPerTile = 1000; }},
        {"ids wider than 22 bits", [](NavTileSet& t) { t.maxTiles = 1 << 13; }},
        {"no capacity", [](NavTileSet& t) { t.maxTiles = 0; }},
        {"negative capacity", [](NavTileSet& t) { t.maxPolysPerTile = -1024; }},
        {"infinite origin", [](NavTileSet& t) { t.origin.y = std::numeric_limits<float>::infinity(); }},
        {"origin far away", [](NavTileSet& t) { t.origin.x = 1e30f; }},
        {"tiny tiles", [](NavTileSet& t) { t.tileWorldSize = 1e-30f; }},
        {"nan tiles", [](NavTileSet& t) { t.tileWorldSize = std::nanf(""); }},
        {"tile outside the grid", [](NavTileSet& t) { t.tiles[0].x = -1; }},
        {"more tiles than the grid holds", [](NavTileSet& t) { t.maxTiles = 1; t.maxPolysPerTile = 1; t.tiles.resize(2); }},
    };
    for (const auto& [name, damage] : bad) {
        NavTileSet t = sound;
        damage(t);
        EXPECT_FALSE(t.GridIsSound()) << name;
        NavMeshData mesh;
        std::string why;
        EXPECT_FALSE(mesh.Create(t, &why)) << name;
        // The tile is empty and would fail later anyway, so this exact text shows that the grid is
        // checked before the tile data.
        EXPECT_EQ(why, "bad tile grid") << name;
    }
}

// Detour follows the indices inside a tile without checking them: a tile whose sizes add up but
// whose indices point outside it must be refused, never handed over (each of these crashed).
TEST_F(NavCacheTest, TilesWithIndicesPointingOutsideThemAreRefused) {
    const NavBuildInput in = TestWorld();
    ASSERT_TRUE(BuildWorld(in, true));
    NavTileSet good;
    // The cache file is used as the source of real tile bytes, which are then damaged in memory
    // while the file stays as it is.
    ASSERT_EQ(NavMeshCache::Read(CacheFile(in), NavMeshCache::Key(in, TestSettings()), good),
              NavMeshCache::ReadResult::Ok);
    // The tile with the most detail triangles and tree nodes.
    size_t pick = 0;
    for (size_t i = 0; i < good.tiles.size(); ++i)
        if (good.tiles[i].data.size() > good.tiles[pick].data.size()) pick = i;
    dtMeshHeader h;
    // Copied out, so the counts in h stay those of the intact tile while the damage functions
    // change the bytes.
    std::memcpy(&h, good.tiles[pick].data.data(), sizeof(h));
    // The damage below writes to a polygon, a tree node and a detail triangle, so the tile must
    // have them, or the writes would land in some other section.
    ASSERT_GT(h.polyCount, 1);
    ASSERT_GT(h.bvNodeCount, 1);
    ASSERT_GT(h.detailTriCount, 0);
    // Detour stores a tile as consecutive sections, each rounded up to 4 bytes: header, vertices,
    // polygons, links, detail meshes, detail vertices, detail triangles, tree nodes. Each offset
    // is the one before plus the size of what lies between, so the order here must follow Detour's
    // own.
    const size_t vertsAt = dtAlign4(sizeof(dtMeshHeader));
    const size_t polysAt = vertsAt + dtAlign4(sizeof(float) * 3 * h.vertCount);
    const size_t detailsAt = polysAt + dtAlign4(sizeof(dtPoly) * h.polyCount) + dtAlign4(sizeof(dtLink) * h.maxLinkCount);
    const size_t trisAt = detailsAt + dtAlign4(sizeof(dtPolyDetail) * h.detailMeshCount) +
                          dtAlign4(sizeof(float) * 3 * h.detailVertCount);
    // A detail triangle takes four bytes, three corners and a flag byte, so 10 triangles take 40.
    const size_t nodesAt = trisAt + dtAlign4(4 * h.detailTriCount);
    auto poly = [&](std::vector<uint8_t>& d) { return reinterpret_cast<dtPoly*>(d.data() + polysAt); };
    auto node = [&](std::vector<uint8_t>& d, int n) { return reinterpret_cast<dtBVNode*>(d.data() + nodesAt) + n; };

    // Each entry overwrites one field and leaves the header counts and the tile size alone, so
    // only a check of the contents can notice it. Neighbour numbers are 1-based in Detour, with 0
    // for none. A tree node's i is a polygon index when it is zero or more, and a negative value
    // is the number of nodes to skip.
    const std::vector<std::pair<const char*, std::function<void(std::vector<uint8_t>&)>>> damage = {
        {"vertex index past the vertices", [&](auto& d) { poly(d)->verts[1] = static_cast<unsigned short>(h.vertCount + 40); }},
        {"neighbour past the polygons", [&](auto& d) { poly(d)->neis[0] = static_cast<unsigned short>(h.polyCount + 7); }},
        {"too many corners", [&](auto& d) { poly(d)->vertCount = DT_VERTS_PER_POLYGON + 1; }},
        {"ground polygon typed as a link", [&](auto& d) { poly(d)->setType(DT_POLYTYPE_OFFMESH_CONNECTION); }},
        {"detail triangles past the end",
         [&](auto& d) { reinterpret_cast<dtPolyDetail*>(d.data() + detailsAt)->triBase = static_cast<unsigned>(h.detailTriCount); }},
        {"detail triangle corner out of range", [&](auto& d) { d[trisAt] = 250; }},
        {"tree leaf past the polygons", [&](auto& d) { node(d, 0)->i = h.polyCount + 3; }},
        {"tree escape past the end", [&](auto& d) { node(d, 0)->i = -(h.bvNodeCount + 5); }},
        {"vertex not a number", [&](auto& d) { reinterpret_cast<float*>(d.data() + vertsAt)[1] = std::nanf(""); }},
    };
    for (const auto& [name, hurt] : damage) {
        // A fresh copy of the whole set, so only one tile is bad and damage does not add up
        // between cases.
        NavTileSet bad = good;
        hurt(bad.tiles[pick].data);
        NavMeshData mesh;
        std::string why;
        EXPECT_FALSE(mesh.Create(bad, &why)) << name;
        EXPECT_NE(why.find("has a bad layout"), std::string::npos) << name << ": " << why;
    }
    NavMeshData mesh;
    EXPECT_TRUE(mesh.Create(good)) << "the undamaged tiles still load";
}

TEST_F(NavCacheTest, UnfinishedWritesOfDeadProcessesAreSweptAtStart) {
    const NavBuildInput in = TestWorld();
    const std::string file = CacheFile(in);
    // No build has run in this test yet, so the folder for the planted files has to be made first.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // A writer that no longer runs (pid far above any pid_max), and one that does (this process's parent).
    const std::string dead = file + ".tmp999999999-0";
    // The parent process is sure to have a real pid that differs from this one's, so the file must
    // be kept because its writer runs, not because it is our own.
    const std::string alive = file + ".tmp" + std::to_string(static_cast<long>(::getppid())) + "-0";
    const std::string other = std::filesystem::path(file).parent_path().string() + "/notes.txt";
    // Each stream is a temporary and closes at once, so the three files are complete on disk
    // before the build looks at the folder.
    for (const std::string& p : {dead, alive, other}) std::ofstream(p) << "partial";
    LogCapture log;
    ASSERT_TRUE(BuildWorld(in, true));
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(alive)) << "a writer still at work keeps its file";
    EXPECT_TRUE(std::filesystem::exists(other)) << "only unfinished cache files go";
    EXPECT_TRUE(log.Contains("removed 1 unfinished cache file"));

    // Old enough, it goes whoever wrote it.
    std::filesystem::last_write_time(alive, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    // Returns how many files were removed. Only the aged temporary counts: the finished cache file
    // and notes.txt remain.
    EXPECT_EQ(NavMeshCache::RemoveStaleTemporaries(cache_.path()), 1);
    EXPECT_FALSE(std::filesystem::exists(alive));
}

TEST_F(NavCacheTest, UnwritableCacheFolderStillGivesAMesh) {
    // The cache root is a file, so the navmesh folder cannot be made.
    const std::string blocker = cache_.path() + "/blocker";
    std::ofstream(blocker) << "x";
    // Caching stays switched on and only the folder changes, so the build does try to write and
    // has to cope with the failure.
    NavBakeOptions options = Options(true);
    options.cacheFolder = blocker;
    LogCapture log;
    ASSERT_TRUE(System().Build(TestWorld(), TestSettings(), options));
    EXPECT_TRUE(System().hasMesh());
    EXPECT_TRUE(log.Contains("cannot write cache file"));
    // The path is left empty when the write fails, so callers are not pointed to a file that does
    // not exist.
    EXPECT_TRUE(System().lastCacheFile().empty());
}

}  // namespace
