#pragma once
// RunStats: the short statistics block a headless run prints at its end with --stats: frames,
// fixed steps, active bots at the end and at their peak, and milliseconds per frame by part.
#include <functional>
#include <string>

#include "platform/core/FrameStats.h"

class RunStats {
public:
    /// How many bots are active now; the game installs it (the engine layer knows no bots).
    static void SetActiveBotsSource(std::function<int()> source);
    /// After each headless frame while the block is wanted: samples the active bots.
    static void AfterFrame();
    static int activeBots();
    static int peakActiveBots();
    /// The block's lines (each ends with a newline); `simulatedSeconds` of game time ran.
    static std::string Format(const FrameStats& stats, double simulatedSeconds);
    static void Reset();
};
