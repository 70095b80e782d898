#pragma once
// The run's one seeded random generator (xoshiro128**), identical on every platform.
#include <cstdint>

#include "platform/math/Quaternion.h"

class Random {
public:
    /// Restarts the sequence from a seed.
    static void InitState(uint64_t seed);
    /// Integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    /// Float in [min, max], both ends included.
    static float Range(float min, float max);
    /// Float in [0, 1], both ends included.
    static float value();
    /// Uniform point of the unit disc.
    static Vector2 insideUnitCircle();
    /// Uniform point of the unit ball.
    static Vector3 insideUnitSphere();
    /// Uniform point of the unit sphere's surface.
    static Vector3 onUnitSphere();
    static Quaternion rotation();
    /// Raw 32 random bits.
    static uint32_t NextUInt();
};
