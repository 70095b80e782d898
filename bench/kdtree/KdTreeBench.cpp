// Nearest spawn point: KdTree::FindClosest against a linear scan over the same Transforms and
// against nanoflann, on random spawn points over the island; also with points inserted sorted by x.
// Prints "BENCH <name> <value> <unit>" lines after Google Benchmark's own table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <nanoflann.hpp>
#include <string>
#include <vector>

#include "bots/KdTree.h"
#include "platform/core/Core.h"

namespace {

constexpr float kIslandHalfSize = 800.0f;  // the island is 1.6 km across
constexpr float kMinHeight = 290.0f;
constexpr float kMaxHeight = 380.0f;
constexpr uint64_t kPointSeed = 20240611;
constexpr uint64_t kQuerySeed = 977;
// The benchmarks step through the queries with `i++ & (kQueryCount - 1)`. With 4096 the mask is
// 4095, so i = 4095 gives the last query and i = 4096 gives query 0 again. A value that is not a
// power of two would skip some queries. Agree reads the first 256, so it must not drop below that
// either.
constexpr int kQueryCount = 4096;  // power of two: cycled with a mask
constexpr double kMinSeconds = 0.2;
constexpr int kRepetitions = 3;  // the median is reported
const int kSizes[] = {1000, 10000};

// The braces fix the order of the draws as x, y, z, so one seed gives the same points with any
// compiler. As plain function arguments the order would be unspecified.
Vector3 IslandPoint() {
    return {Random::Range(-kIslandHalfSize, kIslandHalfSize), Random::Range(kMinHeight, kMaxHeight),
            Random::Range(-kIslandHalfSize, kIslandHalfSize)};
}

/// nanoflann data set over a contiguous copy of the positions (its usual set-up).
struct PointCloud {
    std::vector<Vector3> points;
    // Must match the dimension of the index built over the cloud, since it decides what dimension
    // 1 means.
    bool just2D = false;
    size_t kdtree_get_point_count() const { return points.size(); }
    float kdtree_get_pt(size_t i, size_t dim) const {
        const Vector3& p = points[i];
        // In 2D, dimension 1 is z, not y: the ground plane is x and z. FlannNearest lays out its
        // 2D query in the same order.
        if (just2D) return dim == 0 ? p.x : p.z;
        return dim == 0 ? p.x : (dim == 1 ? p.y : p.z);
    }
    template <class Box>
    bool kdtree_get_bbox(Box&) const {
        // False tells nanoflann that no box is at hand, so it works out the bounds from the points
        // itself.
        return false;
    }
};

/// nanoflann data set reading the live Transforms, like KdTree does.
struct TransformCloud {
    std::vector<Transform*> points;
    bool just2D = false;
    size_t kdtree_get_point_count() const { return points.size(); }
    float kdtree_get_pt(size_t i, size_t dim) const {
        // The position is fetched again for each coordinate nanoflann asks for, so the cost of
        // going through the Transform is part of what this variant measures.
        const Vector3 p = points[i]->position();
        if (just2D) return dim == 0 ? p.x : p.z;
        return dim == 0 ? p.x : (dim == 1 ? p.y : p.z);
    }
    template <class Box>
    bool kdtree_get_bbox(Box&) const {
        return false;
    }
};

// The dimension is a template argument, so the 2D and 3D indexes are different types and Scenario
// needs a pointer for each. The metric gives squared distances.
template <class Cloud, int Dim>
using FlannIndex = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, Cloud>, Cloud, Dim>;

/// One point set and every structure built over it.
struct Scenario {
    int count = 0;
    bool just2D = false;
    std::vector<Transform*> transforms;
    std::vector<Vector3> queries;
    std::unique_ptr<KdTree<Transform>> tree;
    std::unique_ptr<KdTree<Transform>> sortedTree;
    // The indexes keep a reference to their cloud. The clouds are declared before them, so they
    // are destroyed after them, and the Scenario stays at one heap address, so the references
    // hold.
    PointCloud cloud;
    TransformCloud transformCloud;
    // Only the two indexes that fit just2D are built; the other two stay null and must not be
    // dereferenced.
    std::unique_ptr<FlannIndex<PointCloud, 3>> flann3;
    std::unique_ptr<FlannIndex<PointCloud, 2>> flann2;
    std::unique_ptr<FlannIndex<TransformCloud, 3>> flannT3;
    std::unique_ptr<FlannIndex<TransformCloud, 2>> flannT2;
};

Transform* LinearScan(const std::vector<Transform*>& items, const Vector3& q, bool just2D) {
    Transform* best = nullptr;
    // The largest finite float, so the first point at any smaller squared distance replaces it. An
    // empty list returns null, and on a tie the strict comparison below keeps the earlier item.
    float bestD = 3.4028235e38f;
    for (Transform* t : items) {
        const Vector3 p = t->position();
        const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
        const float d = just2D ? dx * dx + dz * dz : dx * dx + dy * dy + dz * dz;
        if (d < bestD) {
            bestD = d;
            best = t;
        }
    }
    return best;
}

template <class Index>
uint32_t FlannNearest(const Index& index, const Vector3& q, bool just2D) {
    const float query3[3] = {q.x, q.y, q.z};
    const float query2[2] = {q.x, q.z};
    uint32_t idx = 0;
    float dist = 0.0f;
    // The pointer must hold as many values as the index has dimensions, so just2D has to agree
    // with the index passed in. The answer is a position in the cloud, not a Transform.
    index.knnSearch(just2D ? query2 : query3, 1, &idx, &dist);
    return idx;
}

std::unique_ptr<Scenario> MakeScenario(int count, bool just2D) {
    auto s = std::make_unique<Scenario>();
    s->count = count;
    s->just2D = just2D;
    // The count is part of the seed, so the two sizes get different point sets, while the 2D and
    // 3D scenarios of one size share the same points.
    Random::InitState(kPointSeed + static_cast<uint64_t>(count));
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("spawn");
        go->transform()->SetPosition(IslandPoint());
        s->transforms.push_back(go->transform());
    }
    // Seeding again makes the queries independent of how many points were drawn before, so all
    // scenarios are asked the same 4096 questions.
    Random::InitState(kQuerySeed);
    for (int i = 0; i < kQueryCount; ++i) s->queries.push_back(IslandPoint());

    s->tree = std::make_unique<KdTree<Transform>>(just2D);
    s->tree->AddAll(s->transforms);
    std::vector<Transform*> sorted = s->transforms;
    // The same Transforms in another insertion order: comparing the two trees shows how much the
    // order matters. The stable sort keeps points with equal x in their original order, so the
    // input is repeatable.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](Transform* a, Transform* b) { return a->position().x < b->position().x; });
    s->sortedTree = std::make_unique<KdTree<Transform>>(just2D);
    s->sortedTree->AddAll(sorted);

    s->cloud.just2D = just2D;
    // Copied in the order of transforms, and before the indexes below are constructed over the
    // cloud.
    for (Transform* t : s->transforms) s->cloud.points.push_back(t->position());
    s->transformCloud.just2D = just2D;
    s->transformCloud.points = s->transforms;
    const nanoflann::KDTreeSingleIndexAdaptorParams params(10);
    if (just2D) {
        s->flann2 = std::make_unique<FlannIndex<PointCloud, 2>>(2, s->cloud, params);
        s->flannT2 = std::make_unique<FlannIndex<TransformCloud, 2>>(2, s->transformCloud, params);
    } else {
        s->flann3 = std::make_unique<FlannIndex<PointCloud, 3>>(3, s->cloud, params);
        s->flannT3 = std::make_unique<FlannIndex<TransformCloud, 3>>(3, s->transformCloud, params);
    }
    return s;
}

/// Checks that every structure answers the same (at the same distance) before timing anything.
bool Agree(Scenario& s) {
    bool ok = true;
    for (int i = 0; i < 256; ++i) {
        const Vector3& q = s.queries[i];
        Transform* scan = LinearScan(s.transforms, q, s.just2D);
        // Distances are compared, not Transforms, because two points may be equally near. Each
        // answer's distance is worked out here by one formula from the same position, so an exact
        // float comparison is fair.
        auto dist = [&](const Vector3& p) {
            const Vector3 d = p - q;
            return s.just2D ? d.x * d.x + d.z * d.z : d.sqrMagnitude();
        };
        const float wantD = dist(scan->position());
        const float treeD = dist(s.tree->FindClosest(q)->position());
        const float sortedD = dist(s.sortedTree->FindClosest(q)->position());
        const uint32_t f = s.just2D ? FlannNearest(*s.flann2, q, true) : FlannNearest(*s.flann3, q, false);
        const float flannD = dist(s.cloud.points[f]);
        if (treeD != wantD || sortedD != wantD || flannD != wantD) {
            std::fprintf(stderr, "bench_kdtree: answers differ for query %d (%d points%s)\n", i, s.count,
                         s.just2D ? ", 2D" : "");
            // The loop goes on, so every differing query is printed.
            ok = false;
        }
    }
    return ok;
}

/// Mean number of nodes a search visits over all queries.
double MeanVisited(KdTree<Transform>& tree, const std::vector<Vector3>& queries) {
    double total = 0.0;
    for (const Vector3& q : queries) total += static_cast<double>(tree.FindClose(q).size());
    return total / static_cast<double>(queries.size());
}

/// Collects the median real time per iteration of every benchmark by name, next to the usual
/// console table.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
                nanos[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nanos;
};

template <class Fn>
void Register(const std::string& name, Fn fn) {
    // The median exists only because the benchmark is repeated; MinTime applies to each
    // repetition. The nanosecond unit is also what Collector stores and main prints.
    benchmark::RegisterBenchmark(name.c_str(), fn)
        ->Unit(benchmark::kNanosecond)
        ->MinTime(kMinSeconds)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
}

// The benchmarks capture the raw pointer and run later, so the Scenario must outlive
// RunSpecifiedBenchmarks.
void RegisterScenario(Scenario* s) {
    // For 1000 points this gives "_1000" in 3D and "2d_1000" in 2D. main builds the same names
    // again to look up the results, so both places must change together.
    const std::string suffix = (s->just2D ? "2d_" : "_") + std::to_string(s->count);
    const std::string tag = s->just2D ? "2d" : "";
    Register("kdtree" + tag + "_findclosest_" + std::to_string(s->count), [s](benchmark::State& state) {
        uint32_t i = 0;
        // DoNotOptimize keeps the compiler from dropping a search whose result is unused.
        for (auto _ : state) benchmark::DoNotOptimize(s->tree->FindClosest(s->queries[i++ & (kQueryCount - 1)]));
    });
    Register("kdtree" + tag + "_sorted_findclosest_" + std::to_string(s->count), [s](benchmark::State& state) {
        uint32_t i = 0;
        for (auto _ : state) benchmark::DoNotOptimize(s->sortedTree->FindClosest(s->queries[i++ & (kQueryCount - 1)]));
    });
    Register("linear_scan" + suffix, [s](benchmark::State& state) {
        uint32_t i = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize(LinearScan(s->transforms, s->queries[i++ & (kQueryCount - 1)], s->just2D));
    });
    Register("nanoflann" + suffix, [s](benchmark::State& state) {
        uint32_t i = 0;
        for (auto _ : state) {
            const Vector3& q = s->queries[i++ & (kQueryCount - 1)];
            benchmark::DoNotOptimize(s->just2D ? FlannNearest(*s->flann2, q, true)
                                               : FlannNearest(*s->flann3, q, false));
        }
    });
    Register("nanoflann_transforms" + suffix, [s](benchmark::State& state) {
        uint32_t i = 0;
        for (auto _ : state) {
            const Vector3& q = s->queries[i++ & (kQueryCount - 1)];
            benchmark::DoNotOptimize(s->just2D ? FlannNearest(*s->flannT2, q, true)
                                               : FlannNearest(*s->flannT3, q, false));
        }
    });
}

void PrintLine(const std::string& name, double value, const char* unit) {
    std::printf("BENCH %s %.2f %s\n", name.c_str(), value, unit);
}

}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags, such as --benchmark_filter, out of argv.
    benchmark::Initialize(&argc, argv);
    Engine engine;
    // An empty scene is made active before the scenarios create their spawn objects.
    SceneManager::RegisterScene(0, "bench_kdtree", [](Scene&) {});
    engine.LoadSceneNow(0);

    std::vector<std::unique_ptr<Scenario>> scenarios;
    for (bool just2D : {false, true})
        for (int n : kSizes) scenarios.push_back(MakeScenario(n, just2D));
    bool ok = true;
    // Agree stands on the left of &&, so later scenarios are still checked after one has failed.
    for (auto& s : scenarios) ok = Agree(*s) && ok;
    if (!ok) return 1;
    for (auto& s : scenarios) RegisterScenario(s.get());

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const auto& t = collector.nanos;
    auto get = [&](const std::string& name) {
        auto it = t.find(name);
        // Zero marks a benchmark that did not run; the check below relies on it.
        return it == t.end() ? 0.0 : it->second;
    };
    for (auto& s : scenarios) {
        const std::string n = std::to_string(s->count);
        const std::string tag = s->just2D ? "2d" : "";
        const std::string suffix = tag + "_" + n;
        const double tree = get("kdtree" + tag + "_findclosest_" + n);
        const double sorted = get("kdtree" + tag + "_sorted_findclosest_" + n);
        const double scan = get("linear_scan" + suffix);
        const double flann = get("nanoflann" + suffix);
        const double flannT = get("nanoflann_transforms" + suffix);
        // One missing figure drops the whole block for this scenario, which also keeps zeros out
        // of the divisions below.
        if (tree <= 0.0 || sorted <= 0.0 || scan <= 0.0 || flann <= 0.0 || flannT <= 0.0) continue;  // filtered out
        PrintLine("kdtree" + tag + "_findclosest_" + n, tree, "ns");
        PrintLine("kdtree" + tag + "_sorted_findclosest_" + n, sorted, "ns");
        PrintLine("linear_scan" + suffix, scan, "ns");
        PrintLine("nanoflann" + suffix, flann, "ns");
        PrintLine("nanoflann_transforms" + suffix, flannT, "ns");
        // Ratios are the other method's time over the tree's, so above 1 the tree is faster: a
        // 5000 ns scan against a 250 ns search prints 20.00 x.
        PrintLine("kdtree" + tag + "_vs_linear_" + n, scan / tree, "x");
        PrintLine("kdtree" + tag + "_vs_nanoflann_" + n, flann / tree, "x");
        PrintLine("kdtree" + tag + "_vs_nanoflann_transforms_" + n, flannT / tree, "x");
        PrintLine("kdtree" + tag + "_sorted_vs_linear_" + n, scan / sorted, "x");
        PrintLine("kdtree" + tag + "_sorted_vs_nanoflann_" + n, flann / sorted, "x");
        // Counted after the timed runs, so collecting the visited nodes does not affect them.
        PrintLine("kdtree" + tag + "_visited_" + n, MeanVisited(*s->tree, s->queries), "nodes");
        PrintLine("kdtree" + tag + "_sorted_visited_" + n, MeanVisited(*s->sortedTree, s->queries), "nodes");
    }
    return 0;
}
