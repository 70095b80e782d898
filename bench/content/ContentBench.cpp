// The world content: island generation, and loading the match scenes with the navigation mesh
// baked (empty cache) and loaded from the cache. The first frame of the island (where the loot
// spawner puts a template on every spawn point) is timed too. Prints "BENCH <name> <value> <unit>".
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/scenes/ArenaScene.h"
#include "content/scenes/IslandScene.h"
#include "content/scenes/SceneList.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

constexpr int kGenerateRuns = 3;
constexpr int kLoadRuns = 3;
constexpr double kFrame = 1.0 / 60.0;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void Bench(const char* name, double value, const char* unit) { std::printf("BENCH %s %.3f %s\n", name, value, unit); }

// Loads scene `index` and returns the seconds it took; `firstFrame` gets the first frame's.
double Load(Engine& engine, int index, double* firstFrame = nullptr) {
    const double t0 = Now();
    engine.LoadSceneNow(index);
    const double load = Now() - t0;
    if (firstFrame) {
        const double t1 = Now();
        engine.RunFrame(kFrame);
        *firstFrame = Now() - t1;
    }
    return load;
}

}  // namespace

int main() {
    Log::SetLevel(LogLevel::Error);
    char folder[] = "/tmp/islandstrike-contentbench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string root = folder;
    PlayerPrefs::Open(root + "/prefs");
    Engine engine;

    // Generation alone (fresh every time: the scene builders keep the last layouts).
    double best = 1e9;
    size_t objects = 0;
    for (int k = 0; k < kGenerateRuns; ++k) {
        const double t = Now();
        const content::IslandLayout layout = content::GenerateIsland(content::MainIslandSettings());
        best = std::min(best, Now() - t);
        objects = layout.houses.size();
    }
    Bench("island_generate", best * 1e3, "ms");
    std::printf("island: %zu houses\n", objects);

    int run = 0;
    auto registerIsland = [&](const std::string& cache, bool useCache) {
        content::IslandSceneSettings s;
        s.navOptions.cacheFolder = cache;
        s.navOptions.useCache = useCache;
        SceneManager::RegisterScene(2, "Island", [s](Scene& scene) { content::BuildIslandScene(scene, s); });
    };
    auto registerArena = [&](const std::string& cache, bool useCache) {
        content::ArenaSettings s;
        s.navOptions.cacheFolder = cache;
        s.navOptions.useCache = useCache;
        SceneManager::RegisterScene(3, "Arena", [s](Scene& scene) { content::BuildArenaScene(scene, s); });
    };
    SceneManager::RegisterScene(0, "Empty", [](Scene&) {});

    // Without the cache: every load bakes. The first load also generates the layout.
    registerIsland(root + "/none", false);
    const double first = Load(engine, 2);
    Bench("island_load_first_generate_and_bake", first, "s");
    std::printf("island scene: %d objects\n", SceneManager::GetActiveScene()->objectCount());
    best = 1e9;
    for (int k = 0; k < kLoadRuns; ++k) {
        engine.LoadSceneNow(0);
        best = std::min(best, Load(engine, 2));
    }
    Bench("island_load_bake", best, "s");

    // With the cache: the first load writes it, later ones read it.
    const std::string cache = root + "/cache" + std::to_string(run++);
    registerIsland(cache, true);
    engine.LoadSceneNow(0);
    Load(engine, 2);
    best = 1e9;
    double frame = 0.0, bestFrame = 1e9;
    for (int k = 0; k < kLoadRuns; ++k) {
        engine.LoadSceneNow(0);
        best = std::min(best, Load(engine, 2, &frame));
        bestFrame = std::min(bestFrame, frame);
    }
    Bench("island_load_cached", best, "s");
    Bench("island_first_frame_with_loot", bestFrame * 1e3, "ms");

    registerArena(root + "/none", false);
    best = 1e9;
    for (int k = 0; k < kLoadRuns; ++k) {
        engine.LoadSceneNow(0);
        best = std::min(best, Load(engine, 3));
    }
    Bench("arena_load_bake", best * 1e3, "ms");
    registerArena(cache, true);
    engine.LoadSceneNow(0);
    Load(engine, 3);
    best = 1e9;
    for (int k = 0; k < kLoadRuns; ++k) {
        engine.LoadSceneNow(0);
        best = std::min(best, Load(engine, 3));
    }
    Bench("arena_load_cached", best * 1e3, "ms");

    engine.LoadSceneNow(0);
    PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
