/*
 * Converts the engine clock's integer ticks to float seconds for readers, and seconds back to
 * ticks for the fixed step. Nothing is cached: each read goes to the current engine's clock, and
 * deltaTime, time and timeSinceLevelLoad switch to the fixed-step fields while inFixedStep is set.
 */
#include "platform/core/Time.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {
Engine::Clock& C() { return Engine::Current().clock(); }
float Sec(int64_t ticks) { return static_cast<float>(Time::ToSeconds(ticks)); }
}  // namespace

int64_t Time::ToTicks(double seconds) {
    if (!std::isfinite(seconds)) return seconds > 0 ? kMaxTicks : 0;
    // Clamp before converting: a double beyond int64's range cast to an integer is undefined.
    constexpr double kMaxMicroseconds = static_cast<double>(kMaxTicks / 1000);
    // 0.3f arrives as about 0.300000012, rounds to 300000 microseconds and becomes exactly
    // 300000000 ticks.
    const double micro = std::round(seconds * 1e6);
    if (micro >= kMaxMicroseconds) return kMaxTicks;
    if (micro <= -kMaxMicroseconds) return -kMaxTicks;
    return static_cast<int64_t>(micro) * 1000;
}

float Time::deltaTime() { return C().inFixedStep ? Sec(C().fixedDelta) : Sec(C().delta); }
float Time::unscaledDeltaTime() { return Sec(C().unscaledDelta); }
float Time::fixedDeltaTime() { return Sec(C().fixedDelta); }

void Time::SetFixedDeltaTime(float seconds) {
    // The negated comparison also catches NaN, which a plain "seconds < 0.0001f" would let
    // through.
    if (!(seconds >= 0.0001f) || !std::isfinite(seconds)) {
        Debug::LogWarning("Time.fixedDeltaTime ", seconds, " is not a usable step; kept ", fixedDeltaTime());
        return;
    }
    C().fixedDelta = ToTicks(seconds);
}

float Time::time() { return C().inFixedStep ? Sec(C().fixedTime) : Sec(C().time); }
float Time::unscaledTime() { return Sec(C().unscaledTime); }
float Time::fixedTime() { return Sec(C().fixedTime); }
float Time::realtimeSinceStartup() { return Sec(C().realTime); }
float Time::timeSinceLevelLoad() {
    const int64_t now = C().inFixedStep ? C().fixedTime : C().time;
    // Subtracting in ticks keeps the difference exact; two large floats would already have lost
    // small steps.
    return Sec(now - C().levelLoadTime);
}
float Time::timeScale() { return C().timeScale; }

void Time::SetTimeScale(float scale) {
    // Written negated so that NaN is refused too.
    if (!(scale >= 0.0f) || !(scale <= kMaxTimeScale)) {
        Debug::LogWarning("Time.timeScale ", scale, " is not allowed; kept ", C().timeScale);
        return;
    }
    C().timeScale = scale;
}

int Time::frameCount() { return C().frameCount; }
bool Time::inFixedTimeStep() { return C().inFixedStep; }
