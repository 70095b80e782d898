/*
 * Takes the process from its command line to its exit code. Main parses the options, settles
 * whether the run is headless, creates and seeds the engine, opens the preferences, and lets the
 * setup callback register scenes before the first one loads. The installed windowed loop then runs
 * the game; RunHeadless does so when there is no window. The options and the headless flag are
 * shared by the whole process, and the folder lookups read those options, so their answers depend
 * on parsing having happened.
 */
#include "platform/app/Application.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/app/RunReport.h"
#include "platform/app/RunStats.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {
constexpr const char* kGameFolder = "islandstrike";
constexpr double kSecondsAfterResult = 2.0;  // headless runs stop this long after a match result
constexpr double kDefaultHeadlessLimit = 3600.0;
// With the autopilot playing, a headless run goes on after the result until the player is back in
// the menu (scene 1), and stops this long after that; it gives up this long after the result.
constexpr double kSecondsInMenuAfterResult = 0.5;
constexpr double kAutoplayBackToMenuLimit = 30.0;
constexpr int kMenuScene = 1;

bool MenuLoaded() {
    for (const Scene* s : Engine::Current().loadedScenes())
        if (s->buildIndex() == kMenuScene) return true;
    return false;
}

LaunchOptions gOptions;
bool gHeadless = true;
Application::WindowedLoop gWindowedLoop;
// volatile sig_atomic_t is a type a signal handler may portably write. RunHeadless polls it
// between frames, so the current frame finishes and the normal shutdown follows.
volatile std::sig_atomic_t gStopRequested = 0;

void OnSignal(int) { gStopRequested = 1; }

// An empty variable counts as unset; otherwise an empty XDG_DATA_HOME would put the data folder at
// the file system's root.
std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

std::string HomeFolder() { return EnvOr("HOME", "."); }
}  // namespace

const LaunchOptions& Application::options() { return gOptions; }
bool Application::headless() { return gHeadless; }
void Application::SetWindowedLoop(WindowedLoop loop) { gWindowedLoop = std::move(loop); }

void Application::SetOptionsForTest(const LaunchOptions& options) {
    gOptions = options;
    gHeadless = options.headless;
}

// One non-empty variable is enough to count as a display. Whether a window can really be opened
// shows only when the windowed loop runs.
bool Application::NoDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return !(x && *x) && !(w && *w);
}

std::string Application::dataFolder() {
    if (!gOptions.dataDir.empty()) return gOptions.dataDir;
    // Whoever opened the preferences chose the data folder (a run opens them here; a test opens
    // them in its own folder): saved games and records live beside them, never in the user's
    // folder behind a test's back.
    if (const std::string prefs = PlayerPrefs::path(); !prefs.empty())
        return std::filesystem::path(prefs).parent_path().string();
    return EnvOr("XDG_DATA_HOME", HomeFolder() + "/.local/share") + "/" + kGameFolder;
}

// Unlike dataFolder(), this does not follow the folder of the opened preferences.
std::string Application::cacheFolder() {
    if (!gOptions.dataDir.empty()) return gOptions.dataDir + "/cache";
    return EnvOr("XDG_CACHE_HOME", HomeFolder() + "/.cache") + "/" + kGameFolder;
}

std::string Application::settingsFile() {
    if (!gOptions.configFile.empty()) return gOptions.configFile;
    return dataFolder() + "/settings.json";
}

void Application::RunHeadless(Engine& engine, const LaunchOptions& options) {
    // Zero is a real limit: the loop below then stops before its first frame. A negative value
    // selects the default of 3600 s.
    const double limit = options.simSeconds >= 0 ? options.simSeconds : kDefaultHeadlessLimit;
    // Counted from the clock's present value, so time that passed before this loop does not use up
    // the limit.
    const int64_t end = engine.clock().realTime + Time::ToTicks(limit);
    engine.SetTiming(options.stats);
    double menuSince = -1.0;  // seconds after the result at which the menu was back
    while (!engine.quitRequested() && !gStopRequested) {
        if (engine.clock().realTime >= end) break;
        engine.RunFrame(options.frameDt);
        if (options.stats) RunStats::AfterFrame();
        if (!RunReport::matchEnded()) continue;
        const double since = RunReport::secondsSinceEnd();
        if (!options.autoplay) {
            if (since >= kSecondsAfterResult) break;
            continue;
        }
        if (since >= kAutoplayBackToMenuLimit) {
            Debug::LogWarning("autopilot: not back in the menu ", kAutoplayBackToMenuLimit, " s after the result");
            break;
        }
        // Keeps the first moment the menu was seen. If that is 4.0 s after the result, the run
        // stops at the first frame at or past 4.5 s.
        if (menuSince < 0 && MenuLoaded()) menuSince = since;
        if (menuSince >= 0 && since - menuSince >= kSecondsInMenuAfterResult) break;
    }
}

int Application::Main(int argc, const char* const* argv, const Setup& setup) {
    std::string error;
    // Nothing needs shutting down on these early returns, as the engine does not exist yet.
    if (!LaunchOptions::Parse(argc, argv, gOptions, error)) {
        std::fprintf(stderr, "game: %s\n%s", error.c_str(), LaunchOptions::Usage().c_str());
        return 2;
    }
    if (gOptions.help) {
        std::printf("%s", LaunchOptions::Usage().c_str());
        return 0;
    }
    LogLevel level = LogLevel::Info;
    if (!Log::ParseLevel(gOptions.logLevel, level))
        std::fprintf(stderr, "game: unknown log level '%s'; using info\n", gOptions.logLevel.c_str());
    Log::SetLevel(level);

    // gOptions.headless stays as asked for, while gHeadless holds what applies; code that needs to
    // know should ask headless().
    gHeadless = gOptions.headless;
    if (!gHeadless && NoDisplay()) {
        std::printf("No display found: running headless.\n");
        std::fflush(stdout);
        gHeadless = true;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Engine engine;
    engine.SetHeadless(gHeadless);
    // A given seed wins. A headless run otherwise takes 1, so runs start from the same random
    // state, and a windowed run takes the clock. The choice is made before a window is tried, so a
    // run that falls back to headless later keeps its clock seed. The log line lets such a run be
    // seeded again with --seed.
    const unsigned long long seed =
        gOptions.seedGiven ? gOptions.seed
        : gHeadless        ? 1ull
                           : static_cast<unsigned long long>(
                          std::chrono::system_clock::now().time_since_epoch().count());
    Random::InitState(seed);
    Debug::Log("seed: ", seed);

    std::error_code ec;
    // With the error_code overload a failure to create the folder does not throw, and start-up
    // goes on.
    std::filesystem::create_directories(dataFolder(), ec);
    PlayerPrefs::Open(dataFolder());
    // Registered right after opening; both returns below call engine.Shutdown() first.
    engine.AddShutdownHook([] { PlayerPrefs::Close(); });

    if (setup) setup(engine, gOptions);

    const int scene = gOptions.scene;
    // Has to follow setup, which registers the scenes. Parsing checks only the number's range.
    if (!SceneManager::HasScene(scene)) {
        std::fprintf(stderr, "game: there is no scene %d\n%s", scene, LaunchOptions::Usage().c_str());
        engine.Shutdown();
        return 2;
    }
    // Must come before the load: a reset afterwards would wipe the start time of a match that
    // began while its scene loaded.
    RunReport::Reset();
    engine.LoadSceneNow(scene);

    bool ranWindowed = false;
    if (!gHeadless) {
        if (gWindowedLoop) {
            ranWindowed = gWindowedLoop(engine, gOptions);
            if (!ranWindowed) Debug::LogWarning("no window could be opened; running headless");
        } else {
            Debug::LogWarning("this build has no window yet; running headless");
        }
        // Covers both a missing windowed loop and one that could not open a window; either way
        // RunHeadless takes over with the scene already loaded.
        if (!ranWindowed) {
            gHeadless = true;
            engine.SetHeadless(true);
        }
    }
    // Taken after loading, so the reported simulated time covers the headless loop alone.
    const int64_t headlessStart = engine.clock().realTime;
    if (!ranWindowed) RunHeadless(engine, gOptions);
    const double headlessSeconds = Time::ToSeconds(engine.clock().realTime - headlessStart);

    engine.Shutdown();
    if (gHeadless) {
        // The statistics come first so that the result line is the last one printed here.
        if (gOptions.stats) std::printf("%s", RunStats::Format(engine.frameStats(), headlessSeconds).c_str());
        std::printf("%s\n", RunReport::FormatLine().c_str());
        std::fflush(stdout);
    }
    return 0;
}
