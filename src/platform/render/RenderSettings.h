#pragma once
// RenderSettings: the look of the world shared by every camera: fog, ambient light, sky colours
// and the sun. Scenes set these in their builders; Reset() restores the defaults.
#include "platform/math/Color.h"

class Light;

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings {
public:
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::Linear;
    static inline Color fogColor{0.70f, 0.78f, 0.86f, 1.0f};
    /// Exponential modes: density per metre.
    static inline float fogDensity = 0.01f;
    /// Linear mode: metres where fog starts and where it is total.
    static inline float fogStartDistance = 50.0f;
    static inline float fogEndDistance = 400.0f;

    /// Light reaching every surface regardless of the sun.
    static inline Color ambientLight{0.38f, 0.42f, 0.50f, 1.0f};

    /// Sky gradient: straight up, at the horizon and below it.
    static inline Color skyTopColor{0.22f, 0.45f, 0.80f, 1.0f};
    static inline Color skyHorizonColor{0.70f, 0.82f, 0.95f, 1.0f};
    static inline Color skyGroundColor{0.36f, 0.38f, 0.36f, 1.0f};
    /// Angular radius of the sun's disc in degrees (0: no disc).
    static inline float sunSize = 1.5f;

    /// The light used as the sun; null picks the first directional light.
    static Light* sun();
    static void SetSun(Light* light);

    /// Fog left to the far distance `distance` metres away: 1 clear .. 0 all fog.
    static float FogFactor(float distance);
    static void Reset();
};
