#pragma once
// Engine time. Kept in integer nanosecond ticks; read by game code as float seconds.
// Inside FixedUpdate, deltaTime is the fixed step and time is the fixed-step clock.
#include <cstdint>

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    /// Fixed step length in seconds (0.02 by default; graphics quality changes it).
    static void SetFixedDeltaTime(float seconds);
    /// Game time since start-up (scaled; does not advance while timeScale is 0).
    static float time();
    static float unscaledTime();
    static float fixedTime();
    /// Real time since start-up (simulated when headless).
    static float realtimeSinceStartup();
    /// Game time since the active scene was loaded.
    static float timeSinceLevelLoad();
    static float timeScale();
    static void SetTimeScale(float scale);
    /// Frames started so far (1 during the first frame).
    static int frameCount();
    /// The longest frame and the longest catch-up of fixed steps, in seconds (1/3).
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;
    /// True while the engine runs fixed steps.
    static bool inFixedTimeStep();

    static constexpr int64_t kTicksPerSecond = 1'000'000'000;
    /// The longest span the clocks hold (about 73 years); conversions saturate there, so sums of a
    /// few such spans still fit in 64 bits.
    static constexpr int64_t kMaxTicks = INT64_MAX / 4;
    static constexpr double kMaxSeconds = static_cast<double>(kMaxTicks / kTicksPerSecond);
    /// The largest time scale: game time at most this many times faster than real time.
    static constexpr float kMaxTimeScale = 1000.0f;
    /// Seconds to ticks, rounded to whole microseconds first so float inputs such as 0.3f count as 0.3.
    /// Saturates at +-kMaxTicks (infinity included); NaN and negative infinity give 0.
    static int64_t ToTicks(double seconds);
    static double ToSeconds(int64_t ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }
};
