/*
 * Stateless scalar maths shared by the other maths types: clamping, interpolation, wrapping,
 * angles in degrees and smoothing. The angle helpers build on Repeat, which brings a difference
 * into one turn before the shorter way round is chosen. Smoothing keeps its state in a velocity
 * owned by the caller, so each smoothed value needs its own variable kept between calls.
 */
#pragma once
// Scalar helpers with the conventions the game's behaviours were tuned for (degrees, clamped lerps).
#include <algorithm>
#include <cmath>
#include <limits>

struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest normal float, not the rounding step near 1, so it is no use by itself as a
    // general tolerance.
    static constexpr float Epsilon = 1.17549435e-38f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    static constexpr float MaxValue = 3.40282347e38f;

    static float Abs(float v) { return std::fabs(v); }
    static int Abs(int v) { return v < 0 ? -v : v; }
    // If either value is NaN the comparison fails and b is returned, so argument order matters
    // there.
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    static float Sqrt(float v) { return std::sqrt(v); }
    static float Pow(float a, float b) { return std::pow(a, b); }
    static float Exp(float v) { return std::exp(v); }
    static float Sin(float r) { return std::sin(r); }
    static float Cos(float r) { return std::cos(r); }
    static float Tan(float r) { return std::tan(r); }
    static float Asin(float v) { return std::asin(v); }
    static float Acos(float v) { return std::acos(v); }
    static float Atan(float v) { return std::atan(v); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Floor(float v) { return std::floor(v); }
    static float Ceil(float v) { return std::ceil(v); }
    static float Round(float v) { return std::nearbyint(v); }  // half to even, like the engines
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
    /// 1 for zero and positive values, -1 for negative ones.
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    static bool IsFinite(float v) { return std::isfinite(v); }

    // NaN fails both comparisons and passes through unchanged. The limits must be in order, lo <=
    // hi.
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

    /// a + (b - a) * t with t clamped to [0, 1].
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    /// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
    static float InverseLerp(float a, float b, float v) {
        // Works for descending ranges too: a = 10, b = 0, v = 2.5 gives -7.5 / -10 = 0.75. The
        // test avoids dividing by zero.
        return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
    }
    /// t wrapped into [0, length].
    static float Repeat(float t, float length) {
        // Using floor makes negative input wrap upwards: -30 with length 360 gives -30 + 360 =
        // 330. The clamp catches rounding just outside the range. The length must be positive.
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        // Rises to length and falls back: t = 7 with length 5 gives 5 - |7 - 5| = 3.
        return length - std::fabs(t - length);
    }
    /// Shortest difference between two angles in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float d = Repeat(target - current, 360.0f);
        // Differences over half a turn go the other way: from 10 to 350 is 340, which becomes -20.
        // Exactly 180 stays positive.
        if (d > 180.0f) d -= 360.0f;
        return d;
    }
    /// Lerp between angles in degrees along the shortest way.
    static float LerpAngle(float a, float b, float t) {
        float d = Repeat(b - a, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        // The result isn't wrapped: halfway from 350 to 10 is 360, not 0.
        return a + d * Clamp01(t);
    }
    /// current moved towards target by at most maxDelta.
    static float MoveTowards(float current, float target, float maxDelta) {
        // Returning the target itself prevents overshoot and lets callers compare for arrival. A
        // negative maxDelta moves away from the target.
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float d = DeltaAngle(current, target);
        // Within reach, the target is returned as given: 350 towards 10 with maxDelta 30 gives 10.
        // Otherwise the step continues from current, so maxDelta 5 gives 355.
        if (-maxDelta < d && d < maxDelta) return target;
        return MoveTowards(current, current + d, maxDelta);
    }
    static bool Approximately(float a, float b) {
        // The tolerance grows with the larger magnitude, about 0.001 at 1000. Near zero it is
        // tiny, so 0 and 1e-7 count as different.
        return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }
    /// Critically damped spring towards target; velocity is the caller's state (units per second).
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float deltaTime) {
        // An infinite speed limit makes the clamp on distance have no effect.
        return SmoothDamp(current, target, velocity, smoothTime, Infinity, deltaTime);
    }
    static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                 float maxSpeed, float deltaTime) {
        // Moves the target to its nearest equivalent, so 350 towards 10 aims at 370 and the result
        // may pass 360.
        target = current + DeltaAngle(current, target);
        return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
    }
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        // The curve 3t² - 2t³ is flat at both ends, easing in and out: t = 0.25 becomes 0.15625.
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
};
