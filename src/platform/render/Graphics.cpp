/*
 * Holds the frame-rate, vsync and statistics state and runs the windowed main loop. RunWindowed,
 * handed to Application by InstallWindowedLoop, opens a window and GPU device, adds a render
 * module to the engine, then repeats: pump events, run a frame, perhaps capture it, swap, update
 * statistics and wait. The settings are file-level variables, so they can be set before a window
 * exists. Interface passes wait in a list that RunUiPasses walks in the order they were added.
 */
#include "platform/render/Graphics.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/LaunchOptions.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/GpuDevice.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Screen.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"

namespace {
constexpr const char* kTitle = "Island Strike";
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
constexpr int kUncapped = 1000;
constexpr int kDefaultFrameRate = 60;
// The first frame has no earlier timestamp to measure from, so it is given this step.
constexpr double kFirstFrameSeconds = 1.0 / 60.0;
constexpr double kStatsPeriod = 1.0;

int gTargetFrameRate = kDefaultFrameRate;
bool gVSync = true;
RenderStats gStats;

struct UiPassEntry {
    int id;
    Graphics::UiPass pass;
};
// A function-local static is built on first use, so passes can be added even during static
// initialisation.
std::vector<UiPassEntry>& UiPasses() {
    static std::vector<UiPassEntry> passes;
    return passes;
}
// Ids start at 1, which leaves 0 to mean that an empty pass was refused.
int gNextUiPass = 1;

// The handler only sets a flag of the type the standard lets signal handlers write; the loop polls
// it once per frame.
volatile std::sig_atomic_t gStop = 0;
void OnStopSignal(int) { gStop = 1; }
}  // namespace

void Graphics::InstallWindowedLoop() { Application::SetWindowedLoop(&Graphics::RunWindowed); }

void Graphics::SetTargetFrameRate(int fps) { gTargetFrameRate = fps; }
int Graphics::targetFrameRate() { return gTargetFrameRate; }

void Graphics::SetVSync(bool on) {
    // The wish is stored even without a window, and RunWindowed applies it after opening one.
    gVSync = on;
    if (Window* w = Window::current())
        if (!w->SetSwapInterval(on ? 1 : 0)) Debug::LogWarning("Graphics: the driver would not ", on ? "enable" : "disable", " vsync");
}
bool Graphics::vSync() { return gVSync; }

int Graphics::AddUiPass(UiPass pass) {
    // Calling an empty std::function throws, so one is never stored.
    if (!pass) return 0;
    const int id = gNextUiPass++;
    UiPasses().push_back({id, std::move(pass)});
    return id;
}

void Graphics::RemoveUiPass(int id) {
    std::erase_if(UiPasses(), [id](const UiPassEntry& e) { return e.id == id; });
}

void Graphics::RunUiPasses(int width, int height) {
    const std::vector<UiPassEntry> passes = UiPasses();  // a pass may add or remove passes
    // Walking the copy means a pass removed during the walk still runs this time, and one added
    // then first runs on the next call.
    for (const UiPassEntry& e : passes) e.pass(width, height);
}

const RenderStats& Graphics::stats() { return gStats; }
RenderStats& Graphics::MutableStats() { return gStats; }
bool Graphics::hasGpu() { return GpuDevice::current() != nullptr; }

bool Graphics::RunWindowed(Engine& engine, const LaunchOptions& options) {
    using Clock = std::chrono::steady_clock;
    // Setting SDL_VIDEODRIVER overrides the missing display, so a driver that needs none can still
    // be used.
    if (Application::NoDisplay() && !std::getenv("SDL_VIDEODRIVER")) {
        Debug::Log("Graphics: no display; no window");
        return false;
    }
    Window window;
    if (!window.Open(kTitle, kWindowWidth, kWindowHeight)) return false;
    auto device = std::make_unique<GpuDevice>(window.profile() == Window::Profile::ES30);
    if (!device->Init()) {
        Debug::LogError("Graphics: the shaders could not be built; no window");
        // The device goes before the window, because its GL objects need the context the window
        // provides.
        device.reset();
        window.Close();
        return false;
    }
    if (!window.SetSwapInterval(gVSync ? 1 : 0) && gVSync) Debug::LogWarning("Graphics: vsync is not available");

    // Locals are destroyed in reverse order: the module, then the device it refers to, then the
    // window.
    RenderModule module(*device);
    engine.AddModule(&module);
    engine.SetHeadless(false);
    // Minimising the window pauses the application (behaviours save and mute); restoring resumes it.
    bool minimised = false;
    // The listener captures locals by reference, so it must be removed before this function
    // returns.
    const int pauseListener = Window::AddEventListener([&engine, &minimised](const SDL_Event& e) {
        if (e.type != SDL_WINDOWEVENT) return;
        const bool nowMinimised = e.window.event == SDL_WINDOWEVENT_MINIMIZED;
        const bool nowRestored = e.window.event == SDL_WINDOWEVENT_RESTORED;
        // Only real changes of state pass: a repeated minimise, or a restore from maximised, does
        // not reach the engine.
        if ((nowMinimised && !minimised) || (nowRestored && minimised)) {
            minimised = nowMinimised;
            engine.SetApplicationPaused(minimised);
        }
    });
    // Clears a stop left by an earlier run before the handlers go in.
    gStop = 0;
    auto previousInt = std::signal(SIGINT, OnStopSignal);
    auto previousTerm = std::signal(SIGTERM, OnStopSignal);

    const bool wantShot = !options.screenshotFile.empty();
    const double shotAt = options.screenshotAt >= 0.0 ? options.screenshotAt : 0.0;
    Clock::time_point last = Clock::now();
    Clock::time_point statsStart = last;
    int statsFrames = 0;
    double swapSeconds = 0.0;
    bool first = true;
    gStats = RenderStats{};

    while (!engine.quitRequested() && !gStop) {
        const Clock::time_point frameStart = Clock::now();
        const double dt = first ? kFirstFrameSeconds : std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        first = false;
        if (!window.PumpEvents()) break;
        engine.RunFrame(dt);

        // Both the time and the frame count must be reached. The picture is read before Swap,
        // since the back buffer's contents are undefined afterwards. The loop ends even if saving
        // fails.
        if (wantShot && Time::realtimeSinceStartup() >= shotAt && Time::frameCount() >= options.screenshotFrames) {
            std::vector<uint8_t> pixels;
            const int w = Screen::width(), h = Screen::height();
            if (device->ReadFrame(w, h, pixels) && Screenshot::WritePng(options.screenshotFile, w, h, pixels))
                Debug::Log("screenshot saved: ", options.screenshotFile);
            engine.Quit();
            break;
        }
        // Timed apart from the rest because with vsync on the swap may include waiting for the
        // display.
        const Clock::time_point swapStart = Clock::now();
        window.Swap();
        swapSeconds += std::chrono::duration<double>(Clock::now() - swapStart).count();

        ++statsFrames;
        const double sinceStats = std::chrono::duration<double>(Clock::now() - statsStart).count();
        if (sinceStats >= kStatsPeriod) {
            // Averages over wall time, including the wait of the frame cap: 50 frames in 1.0 s
            // give 20 ms and 50 fps.
            gStats.frameMs = static_cast<float>(sinceStats * 1000.0 / statsFrames);
            gStats.fps = static_cast<float>(statsFrames / sinceStats);
            gStats.swapMs = static_cast<float>(swapSeconds * 1000.0 / statsFrames);
            if (options.stats) {
                std::printf("stats: frame=%.2f ms draws=%d tris=%d cameras=%d visible=%d culled=%d render=%.2f ms swap=%.2f ms\n",
                            gStats.frameMs, gStats.drawCalls, gStats.triangles, gStats.cameras,
                            gStats.visibleRenderers, gStats.culledRenderers, gStats.renderMs, gStats.swapMs);
                std::fflush(stdout);
            }
            statsStart = Clock::now();
            statsFrames = 0;
            swapSeconds = 0.0;
        }

        const int target = gTargetFrameRate;
        // The deadline counts from the frame's start: at a target of 50, a frame that took 12 ms
        // sleeps about 8 more. A late frame is not made up for by shortening later ones.
        if (target > 0 && target < kUncapped) {
            const auto due = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
            if (Clock::now() < due) std::this_thread::sleep_until(due);
        }
    }

    Window::RemoveEventListener(pauseListener);
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    // The engine was given a pointer to a local, so the module is taken out before it goes out of
    // scope.
    engine.RemoveModule(&module);
    return true;
}
