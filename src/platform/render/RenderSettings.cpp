/*
 * Computes fog by distance and holds the sun reference; the settings are static, so they carry
 * over between scenes until changed or Reset.
 */
#include "platform/render/RenderSettings.h"

#include <cmath>

#include "platform/core/Ref.h"
#include "platform/render/Light.h"

namespace {
Ref<Light>& SunRef() {
    static Ref<Light> sun;
    return sun;
}
}  // namespace

Light* RenderSettings::sun() { return SunRef().get(); }
void RenderSettings::SetSun(Light* light) { SunRef() = light; }

float RenderSettings::FogFactor(float distance) {
    if (!fog) return 1.0f;
    distance = Mathf::Max(0.0f, distance);
    switch (fogMode) {
        case FogMode::Linear: {
            const float span = fogEndDistance - fogStartDistance;
            // A zero or reversed span becomes a hard edge at the start distance, avoiding a
            // division by zero.
            if (span <= 1e-6f) return distance < fogStartDistance ? 1.0f : 0.0f;
            // With the defaults, 225 m gives (400 - 225) / 350 = 0.5.
            return Mathf::Clamp01((fogEndDistance - distance) / span);
        }
        case FogMode::Exponential: return Mathf::Clamp01(std::exp(-fogDensity * distance));
        case FogMode::ExponentialSquared: {
            // At density 0.01, 200 m gives exp(-4), about 0.02, against 0.14 in the plain
            // exponential mode.
            const float d = fogDensity * distance;
            return Mathf::Clamp01(std::exp(-d * d));
        }
    }
    return 1.0f;
}

// These values repeat the header's initialisers; change both together.
void RenderSettings::Reset() {
    fog = false;
    fogMode = FogMode::Linear;
    fogColor = {0.70f, 0.78f, 0.86f, 1.0f};
    fogDensity = 0.01f;
    fogStartDistance = 50.0f;
    fogEndDistance = 400.0f;
    ambientLight = {0.38f, 0.42f, 0.50f, 1.0f};
    skyTopColor = {0.22f, 0.45f, 0.80f, 1.0f};
    skyHorizonColor = {0.70f, 0.82f, 0.95f, 1.0f};
    skyGroundColor = {0.36f, 0.38f, 0.36f, 1.0f};
    sunSize = 1.5f;
    SetSun(nullptr);
}
