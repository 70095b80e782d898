// Navigation on a generated 1.6 km island (rolling hills up to ~380 m, box buildings, one steep
// plateau nobody can climb): bake time on all cores and on two, load time from the cache, and path
// queries per second for reachable goals 50 m and 200 m away and for goals on the plateau (also
// with the library's plain search, which explores everything reachable), and an agent walking.
// Prints "BENCH <name> <value> <unit>" lines.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Core.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavMeshSystem.h"



namespace {

constexpr float kHalfSize = 800.0f;   // the island is 1.6 km across
constexpr float kGridStep = 2.0f;     // terrain sample spacing, metres
// Upper limit, not an exact count: MakeIsland drops any building that would land near the plateau.
constexpr int kBuildings = 400;
constexpr uint64_t kSeed = 20240611;
constexpr int kPairsPerSet = 512;
constexpr double kMinQuerySeconds = 0.5;
// Only x and z count; the plateau's height comes from the terrain under its footprint.
const Vector3 kPlateauCenter(150.0f, 0.0f, -120.0f);
constexpr float kPlateauHalf = 20.0f;
// Measured from the highest ground under the footprint, so every side is a vertical wall at least
// 25 m tall.
constexpr float kPlateauRise = 25.0f;

// Seconds from an arbitrary start on a clock that never goes backwards, so only the difference of
// two calls means anything.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Bench(const char* name, double value, const char* unit) { std::printf("BENCH %s %.3f %s\n", name, value, unit); }

// A pure function of x and z, so MakeIsland, TerrainRange and MakePairs agree on the ground
// without querying the mesh. The wave amplitudes bound it: 230 - 138 = 92 m at the lowest, 230 +
// 138 = 368 m at the highest.
float Height(float x, float z) {
    const float tau = 2.0f * Mathf::PI;
    float h = 230.0f;
    h += 100.0f * std::sin(tau * x / 1600.0f + 0.3f) * std::cos(tau * z / 1400.0f);
    h += 30.0f * std::sin(tau * (x + z) / 500.0f);
    h += 8.0f * std::sin(tau * x / 170.0f) * std::sin(tau * z / 230.0f);
    return h;
}

// Corners 0 to 3 run round the bottom and 4 to 7 round the top in the same order, so corner i + 4
// sits above corner i. The twelve triangles wind so that their normals point outwards, which gives
// the roof the same upward winding as the terrain.
void AddBox(NavBuildInput& in, const Vector3& mn, const Vector3& mx) {
    const std::vector<Vector3> v = {{mn.x, mn.y, mn.z}, {mx.x, mn.y, mn.z}, {mx.x, mn.y, mx.z}, {mn.x, mn.y, mx.z},
                                    {mn.x, mx.y, mn.z}, {mx.x, mx.y, mn.z}, {mx.x, mx.y, mx.z}, {mn.x, mx.y, mx.z}};
    const std::vector<int> idx = {4, 7, 6, 4, 6, 5, 0, 1, 2, 0, 2, 3, 0, 4, 5, 0, 5, 1,
                                  1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
    in.AppendTriangles(v, idx);
}

/// Lowest and highest terrain under a footprint.
void TerrainRange(float x0, float z0, float x1, float z1, float& lo, float& hi) {
    // Inverted limits, so the first sample replaces both of them.
    lo = Mathf::Infinity;
    hi = -Mathf::Infinity;
    for (float x = x0; x <= x1; x += 1.0f)
        for (float z = z0; z <= z1; z += 1.0f) {
            lo = std::min(lo, Height(x, z));
            hi = std::max(hi, Height(x, z));
        }
}

NavBuildInput MakeIsland() {
    NavBuildInput in;
    // Samples sit on both edges, hence the extra one: 1600 / 2 + 1 = 801 per side, or 641,601
    // vertices.
    const int n = static_cast<int>(2.0f * kHalfSize / kGridStep) + 1;
    in.vertices.reserve(static_cast<size_t>(n) * n);
    // Rows run along x and follow each other in z, so sample (i, j) has index j * n + i. The index
    // loop below depends on this order.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float x = -kHalfSize + static_cast<float>(i) * kGridStep;
            const float z = -kHalfSize + static_cast<float>(j) * kGridStep;
            in.vertices.push_back({x, Height(x, z), z});
        }
    in.indices.reserve(static_cast<size_t>(n - 1) * (n - 1) * 6);
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            // Corner b is one step along x, c one step along z and d both. The triangles a-c-d and
            // a-d-b share the diagonal a-d and both face up; swapping two indices would turn the
            // ground upside down.
            const int a = j * n + i, b = a + 1, c = a + n, d = c + 1;
            in.indices.insert(in.indices.end(), {a, c, d, a, d, b});
        }
    // The fixed seed gives the same island on every run, so timings can be compared. Adding,
    // removing or reordering a Random call below changes all the buildings after it.
    Random::InitState(kSeed);
    for (int k = 0; k < kBuildings; ++k) {
        const float cx = Random::Range(-kHalfSize + 30.0f, kHalfSize - 30.0f);
        const float cz = Random::Range(-kHalfSize + 30.0f, kHalfSize - 30.0f);
        // Keeps the plateau's surroundings clear: 60 m less the plateau's 20 m half width and a
        // building's 8 m at most leaves a gap of at least 32 m. The skip comes before the size
        // draws, so a dropped building uses up two random numbers only.
        if (std::fabs(cx - kPlateauCenter.x) < 60.0f && std::fabs(cz - kPlateauCenter.z) < 60.0f) continue;
        const float hx = Random::Range(3.0f, 8.0f), hz = Random::Range(3.0f, 8.0f);
        float lo, hi;
        TerrainRange(cx - hx, cz - hz, cx + hx, cz + hz, lo, hi);
        // The base sinks 1 m below the lowest ground so that no gap opens under a box on a slope,
        // and the roof stands 4 to 10 m above the highest ground.
        AddBox(in, Vector3(cx - hx, lo - 1.0f, cz - hz), Vector3(cx + hx, hi + Random::Range(4.0f, 10.0f), cz + hz));
    }
    float lo, hi;
    TerrainRange(kPlateauCenter.x - kPlateauHalf, kPlateauCenter.z - kPlateauHalf, kPlateauCenter.x + kPlateauHalf,
                 kPlateauCenter.z + kPlateauHalf, lo, hi);
    AddBox(in, Vector3(kPlateauCenter.x - kPlateauHalf, lo - 1.0f, kPlateauCenter.z - kPlateauHalf),
           Vector3(kPlateauCenter.x + kPlateauHalf, hi + kPlateauRise, kPlateauCenter.z + kPlateauHalf));
    return in;
}

// Repeats the footprint and rise MakeIsland uses for the plateau. The two must change together, or
// the goal would no longer lie on the top face.
Vector3 PlateauTop() {
    float lo, hi;
    TerrainRange(kPlateauCenter.x - kPlateauHalf, kPlateauCenter.z - kPlateauHalf, kPlateauCenter.x + kPlateauHalf,
                 kPlateauCenter.z + kPlateauHalf, lo, hi);
    return {kPlateauCenter.x, hi + kPlateauRise, kPlateauCenter.z};
}

// Snaps p to the mesh within 3 m and leaves `out` untouched on failure. Roofs stand at least 4 m
// above the ground beneath them, so they are out of reach from a point at terrain height.
bool OnMesh(const Vector3& p, Vector3& out) {
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(p, hit, 3.0f, NavMesh::AllAreas)) return false;
    out = hit.position;
    return true;
}

/// Start and goal pairs `distance` metres apart (straight line) whose path has the wanted status.
std::vector<std::pair<Vector3, Vector3>> MakePairs(float distance, NavMeshPathStatus want) {
    std::vector<std::pair<Vector3, Vector3>> pairs;
    const Vector3 top = PlateauTop();
    // The cap on tries ends the search when few candidates qualify, so the result may hold fewer
    // than kPairsPerSet pairs.
    for (int tries = 0; tries < 200000 && static_cast<int>(pairs.size()) < kPairsPerSet; ++tries) {
        Vector3 a, b;
        const float angle = Random::Range(0.0f, 2.0f * Mathf::PI);
        if (want == NavMeshPathStatus::PathPartial) {
            // The goal is fixed here, so the start is the part that varies: a point on a circle of
            // radius `distance` round the plateau's centre, measured on the ground plane.
            const Vector3 g(top.x - std::cos(angle) * distance, 0, top.z - std::sin(angle) * distance);
            if (!OnMesh(Vector3(g.x, Height(g.x, g.z), g.z), a)) continue;
            b = top;
        } else {
            // The 50 m margin covers the start only. At 200 m a goal can fall off the island, for
            // example x = 700 + 200 = 900, and OnMesh then rejects the pair.
            const float x = Random::Range(-kHalfSize + 50.0f, kHalfSize - 50.0f);
            const float z = Random::Range(-kHalfSize + 50.0f, kHalfSize - 50.0f);
            const float x2 = x + std::cos(angle) * distance, z2 = z + std::sin(angle) * distance;
            if (!OnMesh(Vector3(x, Height(x, z), z), a) || !OnMesh(Vector3(x2, Height(x2, z2), z2), b)) continue;
        }
        NavMeshPath path;
        // The status filter keeps the sets pure: a goal that can't be reached costs a very
        // different search and would distort the mean of the reachable ones.
        if (!NavMesh::CalculatePath(a, b, NavMesh::AllAreas, path) || path.status != want) continue;
        pairs.emplace_back(a, b);
    }
    return pairs;
}

/// Mean seconds per CalculatePath over the pairs, repeated for at least kMinQuerySeconds.
double TimeQueries(const std::vector<std::pair<Vector3, Vector3>>& pairs, double& cornersPerPath) {
    // One path object serves all queries.
    NavMeshPath path;
    size_t corners = 0;
    long queries = 0;
    const double t0 = Now();
    double elapsed = 0.0;
    // The clock is read after whole passes only, so every pair weighs the same in the mean and the
    // clock's own cost hardly shows. The last pass may run past the minimum time.
    do {
        for (const auto& p : pairs) {
            NavMesh::CalculatePath(p.first, p.second, NavMesh::AllAreas, path);
            corners += path.corners.size();
            ++queries;
        }
        elapsed = Now() - t0;
    } while (elapsed < kMinQuerySeconds);
    cornersPerPath = static_cast<double>(corners) / static_cast<double>(queries);
    return elapsed / static_cast<double>(queries);
}

}  // namespace

int main() {
    Log::SetLevel(LogLevel::Warning);
    Engine engine;
    // The scene's builder does nothing, because the geometry goes straight to nav.Build as a
    // triangle list.
    SceneManager::RegisterScene(0, "island", [](Scene&) {});
    engine.LoadSceneNow(0);
    Scene& scene = *SceneManager::GetActiveScene();
    NavMeshSystem& nav = scene.GetSystem<NavMeshSystem>();

    // mkdtemp writes the unique name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/islandstrike-navbench-XXXXXX";
    if (!mkdtemp(folder)) return 1;

    const double g0 = Now();
    const NavBuildInput island = MakeIsland();
    const double genSeconds = Now() - g0;
    std::printf("island: %zu vertices, %d triangles, generated in %.2f s\n", island.vertices.size(),
                island.triangleCount(), genSeconds);
    const NavMeshBuildSettings settings;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());

    // With the cache off this build has to bake, and it leaves nothing for the next one to load.
    NavBakeOptions noCache;
    noCache.useCache = false;
    noCache.threads = 2;
    double t = Now();
    if (!nav.Build(island, settings, noCache)) return 1;
    Bench("nav_bake_island_2_threads", Now() - t, "s");

    NavBakeOptions cached;
    // The folder is new and empty, so the first build with these options bakes. The second gets
    // the same input, settings and options and is expected to load.
    cached.cacheFolder = folder;
    cached.threads = 0;
    t = Now();
    if (!nav.Build(island, settings, cached)) return 1;
    Bench("nav_bake_island_all_cores", Now() - t, "s");
    std::printf("all cores = %u threads; %d tiles, %d polygons; cache file %.1f MB\n", cores, nav.data().tileCount(),
                nav.data().polygonCount(),
                static_cast<double>(std::filesystem::file_size(nav.lastCacheFile())) / (1024.0 * 1024.0));
    t = Now();
    // Without the source check, a missed cache would be reported as a load time when it was really
    // a bake.
    if (!nav.Build(island, settings, cached) || nav.lastSource() != NavMeshSystem::Source::Cache) return 1;
    Bench("nav_load_island_cached", Now() - t, "s");

    // A fresh seed makes the pairs independent of how many random numbers MakeIsland used.
    Random::InitState(kSeed + 1);
    const auto near = MakePairs(50.0f, NavMeshPathStatus::PathComplete);
    const auto far = MakePairs(200.0f, NavMeshPathStatus::PathComplete);
    const auto unreachable = MakePairs(200.0f, NavMeshPathStatus::PathPartial);
    std::printf("pairs: %zu at 50 m, %zu at 200 m, %zu unreachable at 200 m\n", near.size(), far.size(),
                unreachable.size());
    double corners = 0;
    const double tNear = TimeQueries(near, corners);
    // Seconds become microseconds, and the inverse becomes a rate: 0.00002 s is 20 us, or 50,000
    // queries per second.
    Bench("nav_path_reachable_50m", tNear * 1e6, "us");
    Bench("nav_path_reachable_50m_rate", 1.0 / tNear, "queries/s");
    const double tFar = TimeQueries(far, corners);
    Bench("nav_path_reachable_200m", tFar * 1e6, "us");
    Bench("nav_path_reachable_200m_rate", 1.0 / tFar, "queries/s");
    // Each TimeQueries call overwrites `corners`, so this line must stay before the next one.
    std::printf("200 m paths: %.1f corners on average\n", corners);
    const double tUnreach = TimeQueries(unreachable, corners);
    Bench("nav_path_unreachable_200m", tUnreach * 1e6, "us");
    Bench("nav_path_unreachable_200m_rate", 1.0 / tUnreach, "queries/s");
    // The same queries with the library's plain search, for comparison.
    nav.data().SetPlainSearch(true);
    const double tPlainFar = TimeQueries(far, corners);
    const double tPlain = TimeQueries(unreachable, corners);
    // Switched back before the agent section, which is meant to run with the normal search.
    nav.data().SetPlainSearch(false);
    Bench("nav_path_reachable_200m_plain_search", tPlainFar * 1e6, "us");
    Bench("nav_path_unreachable_200m_plain_search", tPlain * 1e6, "us");

    // An agent walking its path: the position is set by hand and the next corner read each step.
    {
        GameObject* bot = GameObject::Create("bot");
        NavMeshAgent* agent = bot->AddComponent<NavMeshAgent>();
        // Stops the agent from moving the object itself; the loop below feeds it positions through
        // SetNextPosition.
        agent->updatePosition = false;
        long steps = 0;
        double spent = 0.0;
        for (const auto& p : far) {
            if (!agent->Warp(p.first) || !agent->SetDestination(p.second)) continue;
            Vector3 at = agent->nextPosition();
            // The clock starts after Warp and SetDestination, so the figure covers the steps and
            // not the setting of the goal.
            const double s0 = Now();
            // Twenty steps of at most 0.5 m cover 10 m, so the agent stays far from its goal 200 m
            // away.
            for (int k = 0; k < 20; ++k) {
                at = Vector3::MoveTowards(at, agent->steeringTarget(), 0.5f);
                agent->SetNextPosition(at);
                ++steps;
            }
            spent += Now() - s0;
        }
        // If no pair could be used, the divisor of 1 gives 0 instead of a division by zero.
        Bench("nav_agent_step_200m_path", spent / static_cast<double>(std::max(1L, steps)) * 1e6, "us");
    }

    std::error_code ec;
    // With an error code this overload reports failure without throwing, so a folder that can't be
    // removed doesn't change the exit status.
    std::filesystem::remove_all(folder, ec);
    return 0;
}
