/*
 * Gathers the active bot count frame by frame and formats it with the engine's frame timings for
 * --stats. The count comes from an installed callback that AfterFrame calls; Format uses only the
 * stored numbers, so it still works after the engine has shut down.
 */
#include "platform/app/RunStats.h"

#include <algorithm>
#include <cstdio>

namespace {
struct State {
    std::function<int()> source;
    int now = 0;
    int peak = 0;
};
State& S() {
    static State s;
    return s;
}

std::string Printf(const char* format, auto... args) {
    // snprintf cuts a longer line to 255 characters, which would also lose its newline.
    char line[256];
    std::snprintf(line, sizeof(line), format, args...);
    return line;
}
}  // namespace

void RunStats::SetActiveBotsSource(std::function<int()> source) { S().source = std::move(source); }

void RunStats::AfterFrame() {
    State& s = S();
    if (!s.source) return;
    s.now = s.source();
    s.peak = std::max(s.peak, s.now);
}

int RunStats::activeBots() { return S().now; }
int RunStats::peakActiveBots() { return S().peak; }

// The source stays installed, so counting goes on with the next frame.
void RunStats::Reset() {
    S().now = 0;
    S().peak = 0;
}

std::string RunStats::Format(const FrameStats& stats, double simulatedSeconds) {
    const double wall = stats.frameSeconds;
    double parts = 0.0;
    // Depends on the enum's order: parts numbered below Other are summed.
    for (int p = 0; p < FrameStats::Other; ++p) parts += stats.seconds[p];
    const double other = std::max(0.0, wall - parts) + stats.seconds[FrameStats::Other];
    // Turns total seconds into milliseconds per frame: with 500 frames the factor is 2, so 2 s in
    // total prints 4.0000. With no frames it is 0, which avoids a division by zero.
    const double perFrame = stats.frames ? 1000.0 / static_cast<double>(stats.frames) : 0.0;
    std::string out;
    // Speed is simulated over wall time: 60 s simulated in 1.5 s prints 40.0x.
    out += Printf("stats: frames=%llu fixed-steps=%llu simulated=%.1fs wall=%.3fs speed=%.1fx\n",
                  static_cast<unsigned long long>(stats.frames), static_cast<unsigned long long>(stats.fixedSteps),
                  simulatedSeconds, wall, wall > 0.0 ? simulatedSeconds / wall : 0.0);
    out += Printf("stats: active-bots end=%d peak=%d\n", activeBots(), peakActiveBots());
    out += Printf(
        "stats: ms-per-frame total=%.4f physics=%.4f animation=%.4f behaviours=%.4f routines=%.4f other=%.4f\n",
        wall * perFrame, stats.seconds[FrameStats::Physics] * perFrame, stats.seconds[FrameStats::Animation] * perFrame,
        stats.seconds[FrameStats::Behaviours] * perFrame, stats.seconds[FrameStats::Routines] * perFrame,
        other * perFrame);
    return out;
}
