#pragma once
// Application: start-up of the game process: command line, log, seed, data folder and preferences,
// scene registration, and the main loop (headless: simulated time, as fast as the CPU allows).
#include <functional>
#include <string>

#include "platform/app/LaunchOptions.h"

class Engine;

class Application {
public:
    /// Registers the game's scenes and engine modules once the engine exists.
    using Setup = std::function<void(Engine& engine, const LaunchOptions& options)>;
    /// A windowed main loop provided by the renderer: runs frames until the engine quits; returns
    /// false when no window could be opened (the run then goes on headless).
    using WindowedLoop = std::function<bool(Engine& engine, const LaunchOptions& options)>;

    /// Runs the whole program; returns the process exit code.
    static int Main(int argc, const char* const* argv, const Setup& setup);
    /// Installs the windowed main loop (the renderer does this from its setup).
    static void SetWindowedLoop(WindowedLoop loop);

    /// The options of this run (defaults before Main).
    static const LaunchOptions& options();
    /// Whether this run has no window (set before the first scene loads).
    static bool headless();
    /// Folder of saves and settings: --data-dir, else the folder the preferences were opened in,
    /// else $XDG_DATA_HOME/islandstrike, else ~/.local/share/islandstrike.
    static std::string dataFolder();
    /// Folder of caches (navigation meshes): <data-dir>/cache with --data-dir, else
    /// $XDG_CACHE_HOME/islandstrike, else ~/.cache/islandstrike.
    static std::string cacheFolder();
    /// The settings file: --config, else settings.json in the data folder.
    static std::string settingsFile();
    /// True when the environment names no display (no DISPLAY and no WAYLAND_DISPLAY).
    static bool NoDisplay();
    /// Runs headless frames until quit, the time limit, or a little after a match result.
    static void RunHeadless(Engine& engine, const LaunchOptions& options);
    /// For tests: set the options without running Main.
    static void SetOptionsForTest(const LaunchOptions& options);
};
