// Match figures on the island (scene 2) on one core (the first bake on two), headless: loading the island (first bake and
// cached), one physics step of the still island, the cost of a frame of game logic with 20 bots
// alive (the peak the spawner allows from zone phase 3 on, raised from the start through the
// controller's benchmark switch) and the added cost per active bot (20 bots against 5), then a
// few whole autopilot battle royales from the aircraft with that limit: simulated seconds per wall
// second from landing to the result, over all of them, and the peak resident memory.
// Every island load starts from an empty profile: a match credits the profile, and the player's
// rank changes how the bots look and play, so without this each run would measure another match.
// The navigation mesh is cached in <build>/bench-data; the first-bake figure bakes into a fresh folder.
// Prints "BENCH <name> <value> <unit>" lines.
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "autopilot/Autopilot.h"
#include "combat/PlayerHealthManager.h"
#include "content/scenes/SceneList.h"
#include "match/BotCensus.h"
#include "match/GameController.h"
#include "match/PerachuteControl.h"
#include "platform/app/Application.h"
#include "platform/app/RunReport.h"
#include "platform/core/Core.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

constexpr int kIslandScene = 2;
constexpr uint64_t kSeed = 7;
// The autopilot matches measured: one alone may end in 40 s or last minutes, so the figure is taken
// over several.
constexpr uint64_t kMatchSeeds[] = {7, 8, 9};
constexpr double kFrameDt = 1.0 / 60.0;
constexpr int kPeakBots = 20;
constexpr int kFewBots = 5;
constexpr double kMaxFillSeconds = 90.0;   // simulated time allowed for the spawner to reach its limit
constexpr double kSettleSeconds = 2.0;     // after the limit is reached, before measuring
constexpr double kMeasureSeconds = 30.0;   // simulated time measured per run
constexpr double kStillSeconds = 2.0;      // the player is taken out after this
constexpr double kMaxRestSeconds = 300.0;  // cars parked on slopes may roll a while before they sleep
constexpr int kStillSteps = 500;
constexpr int kRepetitions = 5;
constexpr double kMaxMatchSeconds = 3600.0;  // simulated time an autopilot match may take
constexpr int kLanded = 3;                   // the parachute's step once the player stands on the ground

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// Keeps the benchmark on `cores` cores from the one it started on (the first bake's threads are
/// made after this, so they share the same cores).
void PinToCores(int cores) {
    static const int first = sched_getcpu();
    if (first < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    const int count = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    for (int i = 0; i < cores; ++i) CPU_SET((first + i) % count, &set);
    if (sched_setaffinity(0, sizeof(set), &set) != 0)
        std::fprintf(stderr, "bench_match: could not pin to %d core(s)\n", cores);
}

GameController* LoadIsland(Engine& engine, uint64_t seed = kSeed) {
    PlayerPrefs::DeleteAll();
    Random::InitState(seed);
    engine.LoadSceneNow(kIslandScene);
    GameObject* go = GameObject::Find("GameController");
    return go ? go->GetComponent<GameController>() : nullptr;
}

int ActiveBots(const GameController* gc) { return BotCensus::Count(*gc); }

struct Throughput {
    double simPerWall = 0;  // simulated seconds per wall second
    double frameMs = 0;     // wall milliseconds per frame
    double bots = 0;        // active bots, averaged over the measured frames
};

/// Loads the island with this bot limit, waits until the spawner reached it, then measures.
bool MeasureWithBots(Engine& engine, int limit, Throughput& out) {
    GameController* gc = LoadIsland(engine);
    if (!gc) {
        std::fprintf(stderr, "bench_match: the island has no GameController\n");
        return false;
    }
    gc->benchmarkBotLimit = limit;
    const int64_t fillEnd = engine.clock().realTime + Time::ToTicks(kMaxFillSeconds);
    while (ActiveBots(gc) < limit && engine.clock().realTime < fillEnd) engine.RunFrame(kFrameDt);
    if (ActiveBots(gc) < limit)
        std::fprintf(stderr, "bench_match: only %d of %d bots spawned in %.0f s\n", ActiveBots(gc), limit,
                     kMaxFillSeconds);
    engine.RunFor(kSettleSeconds, kFrameDt);

    const int frames = static_cast<int>(kMeasureSeconds / kFrameDt + 0.5);
    long botSum = 0;
    const auto start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        engine.RunFrame(kFrameDt);
        botSum += ActiveBots(gc);
    }
    const double wall = Seconds(start, Clock::now());
    out.simPerWall = frames * kFrameDt / wall;
    out.frameMs = wall * 1000.0 / frames;
    out.bots = static_cast<double>(botSum) / frames;
    return true;
}

bool AllAsleep(const std::vector<Rigidbody*>& bodies) {
    return std::all_of(bodies.begin(), bodies.end(), [](const Rigidbody* rb) { return rb->IsSleeping(); });
}

/// Microseconds of one physics step of the island with nothing moving (no bots, the player gone,
/// every car asleep).
bool MeasureStillStep(Engine& engine, double& stepUs, int& statics) {
    GameController* gc = LoadIsland(engine);
    if (!gc) return false;
    gc->SpawnEnemy = false;
    engine.RunFor(kStillSeconds, kFrameDt);
    if (gc->player) gc->player->gameObject()->SetActive(false);
    const std::vector<Rigidbody*> bodies = Object::FindObjectsOfType<Rigidbody>();
    const int64_t restEnd = engine.clock().realTime + Time::ToTicks(kMaxRestSeconds);
    while (!AllAsleep(bodies) && engine.clock().realTime < restEnd) engine.RunFrame(kFrameDt);
    if (!AllAsleep(bodies)) std::fprintf(stderr, "bench_match: some bodies never fell asleep\n");
    PhysicsWorld& world = SceneManager::GetActiveScene()->GetSystem<PhysicsWorld>();
    statics = static_cast<int>(world.staticColliders().size());
    const float dt = static_cast<float>(Time::ToSeconds(engine.clock().fixedDelta));
    std::vector<double> runs;
    for (int r = 0; r < kRepetitions; ++r) {
        const auto start = Clock::now();
        for (int s = 0; s < kStillSteps; ++s) world.FixedStep(dt);
        runs.push_back(Seconds(start, Clock::now()) * 1e6 / kStillSteps);
    }
    stepUs = Median(runs);
    return true;
}

/// Wall seconds from the switch to the island to the end of its first frame.
double MeasureLoad(Engine& engine) {
    PlayerPrefs::DeleteAll();
    Random::InitState(kSeed);
    const auto start = Clock::now();
    engine.LoadSceneNow(kIslandScene);
    engine.RunFrame(kFrameDt);
    return Seconds(start, Clock::now());
}

struct MatchRun {
    double wallSeconds = 0;  // from landing to the result
    double simSeconds = 0;
    std::string result;
};

/// An autopilot battle royale from the aircraft, 20 bots allowed at once from the start.
bool MeasureAutopilotMatch(Engine& engine, uint64_t seed, MatchRun& out) {
    RunReport::Reset();
    GameController* gc = LoadIsland(engine, seed);
    if (!gc) return false;
    gc->benchmarkBotLimit = kPeakBots;
    Autopilot::Install();
    const int64_t end = engine.clock().realTime + Time::ToTicks(kMaxMatchSeconds);
    auto landed = [] {
        const auto* drop = Object::FindObjectOfType<PerachuteControl>();
        return drop && drop->Step == kLanded;
    };
    while (!landed() && !RunReport::matchEnded() && engine.clock().realTime < end) engine.RunFrame(kFrameDt);
    const int64_t from = engine.clock().realTime;
    const auto start = Clock::now();
    while (!RunReport::matchEnded() && engine.clock().realTime < end) engine.RunFrame(kFrameDt);
    out.wallSeconds = Seconds(start, Clock::now());
    out.simSeconds = Time::ToSeconds(engine.clock().realTime - from);
    out.result = RunReport::result();
    // The autopilot outlives scenes: the next match gets its own.
    if (Autopilot* pilot = Object::FindObjectOfType<Autopilot>()) Object::Destroy(pilot->gameObject());
    engine.RunFrame(kFrameDt);
    return RunReport::matchEnded();
}

double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;  // kilobytes on Linux
}

}  // namespace

int main(int argc, char** argv) {
    // --match-only: just the autopilot match (for profiling it alone).
    const bool matchOnly = argc > 1 && std::string(argv[1]) == "--match-only";
    PinToCores(1);
    const std::string dataDir = GAME_BENCH_DATA_DIR;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    LaunchOptions options;
    options.headless = true;
    options.startOnGround = true;
    options.dataDir = dataDir;
    options.logLevel = "warning";
    Application::SetOptionsForTest(options);
    Log::SetLevel(LogLevel::Warning);
    if (!PlayerPrefs::Open(dataDir)) {
        std::fprintf(stderr, "bench_match: cannot open the preferences in %s\n", dataDir.c_str());
        return 1;
    }

    int status = 0;
    {
        Engine engine;
        engine.SetHeadless(true);
        content::RegisterScenes(options);

        // The first bake: a fresh cache folder, then the cached load from the benchmark's own.
        if (!matchOnly) {
            LaunchOptions fresh = options;
            fresh.dataDir = dataDir + "/first-bake";
            std::filesystem::remove_all(fresh.dataDir, ec);
            std::filesystem::create_directories(fresh.dataDir, ec);
            Application::SetOptionsForTest(fresh);
            PinToCores(2);  // the goal is set for a two-core phone
            std::printf("BENCH match_load_first_bake %.2f s\n", MeasureLoad(engine));
            PinToCores(1);
            Application::SetOptionsForTest(options);
            MeasureLoad(engine);  // makes sure the benchmark's cache holds this island
            std::printf("BENCH match_load_cached %.2f s\n", MeasureLoad(engine));
            std::filesystem::remove_all(fresh.dataDir, ec);

            double stepUs = 0;
            int statics = 0;
            if (MeasureStillStep(engine, stepUs, statics)) {
                std::printf("BENCH match_step_static_colliders %.1f us\n", stepUs);
                std::printf("BENCH match_static_colliders %d colliders\n", statics);
            } else {
                status = 1;
            }

            Throughput few, peak;
            if (MeasureWithBots(engine, kFewBots, few) && MeasureWithBots(engine, kPeakBots, peak)) {
                std::printf("BENCH match_island_ground_sim_per_wall %.1f x\n", peak.simPerWall);
                std::printf("BENCH match_logic_frame_%d_bots %.3f ms\n", kPeakBots, peak.frameMs);
                std::printf("BENCH match_active_bots %.1f bots\n", peak.bots);
                const double extra = peak.bots - few.bots;
                if (extra > 0.5)
                    std::printf("BENCH match_frame_per_bot %.2f us\n", (peak.frameMs - few.frameMs) * 1000.0 / extra);
                else
                    std::fprintf(stderr, "bench_match: %.1f and %.1f active bots; no per-bot figure\n", few.bots,
                                 peak.bots);
            } else {
                status = 1;
            }
        }

        // The whole match as a player plays it: from the aircraft, through the menu's choices.
        LaunchOptions airborne = options;
        airborne.startOnGround = false;
        airborne.autoplay = true;
        Application::SetOptionsForTest(airborne);
        content::RegisterScenes(airborne);
        double sim = 0, wall = 0;
        for (const uint64_t seed : kMatchSeeds) {
            MatchRun run;
            if (!MeasureAutopilotMatch(engine, seed, run)) {
                std::fprintf(stderr, "bench_match: the autopilot match of seed %llu had no result in %.0f s\n",
                             static_cast<unsigned long long>(seed), kMaxMatchSeconds);
                status = 1;
                continue;
            }
            std::fprintf(stderr, "bench_match: seed %llu: %.0f s simulated in %.2f s (%.1fx), %s\n",
                         static_cast<unsigned long long>(seed), run.simSeconds, run.wallSeconds,
                         run.wallSeconds > 0 ? run.simSeconds / run.wallSeconds : 0.0, run.result.c_str());
            sim += run.simSeconds;
            wall += run.wallSeconds;
        }
        if (wall > 0) {
            std::printf("BENCH match_island_sim_per_wall %.1f x\n", sim / wall);
            std::printf("BENCH match_island_autopilot_seconds %.0f s\n", sim);
        }
        std::printf("BENCH match_peak_rss %.0f MB\n", PeakRssMb());
        engine.Shutdown();
    }
    PlayerPrefs::Close();
    std::fflush(stdout);
    return status;
}
