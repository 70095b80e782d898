#pragma once
// LaunchOptions: the game's command line.
#include <optional>
#include <string>
#include <vector>

struct LaunchOptions {
    bool headless = false;
    bool autoplay = false;
    int scene = 0;
    bool seedGiven = false;
    unsigned long long seed = 1;
    std::string dataDir;     // empty: the user's data folder
    std::string configFile;  // empty: settings.json in the data folder
    double simSeconds = -1;  // headless: stop after this much simulated time (negative: run on)
    double frameDt = 1.0 / 60.0;
    std::string screenshotFile;
    double screenshotAt = -1;
    int screenshotFrames = 1;  // the screenshot waits for at least this many frames as well
    std::string logLevel = "info";
    bool help = false;
    bool startOnGround = false;
    bool stats = false;
    int autoplayMode = 0;        // the menu's mode tab the autopilot picks (0 battle royale, 1 team deathmatch)
    int autoplayDifficulty = 0;  // the menu's difficulty tab the autopilot picks (0 easy .. 2 hard)

    /// Parses argv; on a bad option fills `error` and returns false.
    static bool Parse(int argc, const char* const* argv, LaunchOptions& out, std::string& error);
    static std::string Usage();
};
