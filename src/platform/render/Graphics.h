#pragma once
// Graphics: the renderer's engine-wide switches: the windowed main loop, frame-rate cap, vsync,
// the interface pass hook and frame statistics.
#include <functional>

#include "platform/render/RenderStats.h"

class Engine;
struct LaunchOptions;

class Graphics {
public:
    using UiPass = std::function<void(int width, int height)>;

    /// Installs the windowed main loop into Application (call from the game's setup).
    static void InstallWindowedLoop();
    /// The loop: opens the window ("Island Strike", 1280x720), then pumps events, runs frames and
    /// shows them until the window closes or the engine quits. Handles --screenshot/--at and --stats;
    /// minimising the window delivers OnApplicationPause(true), restoring it OnApplicationPause(false).
    /// False, touching neither SDL video nor GL, when there is no display or no window could be
    /// opened.
    static bool RunWindowed(Engine& engine, const LaunchOptions& options);

    /// Frames per second the loop waits for at most; 1000 or more (or 0 and below) is uncapped.
    static void SetTargetFrameRate(int fps);
    static int targetFrameRate();
    /// Waits for the display's refresh when showing a frame (applied at once when a window is open).
    static void SetVSync(bool on);
    static bool vSync();

    /// Adds a pass run every frame after the 3D scene and before the overlay, with the surface size
    /// in pixels (the interface draws here, through SpriteBatch). Passes run in the order added.
    /// Returns an id for RemoveUiPass.
    static int AddUiPass(UiPass pass);
    static void RemoveUiPass(int id);
    /// Engine side: runs the interface passes.
    static void RunUiPasses(int width, int height);

    static const RenderStats& stats();
    static RenderStats& MutableStats();
    /// True while a window with a GL context is running.
    static bool hasGpu();
};
