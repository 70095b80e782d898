/*
 * Switches the underwater look only when the camera crosses the water's height, using the blur's
 * own depthOfField flag as the memory of which side it was on.
 */
#include "movement/CameraWaterInside.h"

#include "platform/render/PostProcess.h"

namespace {
constexpr float kUnderwaterVignette = 0.5f;
const Vector3 kSurfaceUp{0.0f, 0.0f, 0.0f};
const Vector3 kSurfaceDown{180.0f, 0.0f, 0.0f};
}  // namespace

void CameraWaterInside::Start() {
    if (!water)
        if (GameObject* go = GameObject::Find("WaterMain")) water = go->transform();
    if (!depth) depth = GetComponentInChildren<PostProcess>();
    if (!Eye) Eye = GetComponentInChildren<PostProcess>();
    if (!water || !depth)
        Debug::LogWarning("CameraWaterInside on '", gameObject()->name(), "': ",
                          !water ? "no \"WaterMain\" in the scene" : "no screen effects on the camera");
}

void CameraWaterInside::SetVignette(float intensity) {
    if (PostProcess* eye = Eye.get()) {
        eye->vignette = intensity > 0.0f;
        eye->vignetteStrength = intensity;
    }
}

// Runs after the Update calls, so it compares the height the camera has reached this frame.
void CameraWaterInside::LateUpdate() {
    PostProcess* blur = depth.get();
    Transform* surface = water.get();
    if (!blur || !surface) return;
    const float y = transform()->position().y;
    const float level = surface->position().y;
    // At exactly the surface height neither branch runs, so the last look stays: with the water at
    // 5, y 5.1 clears it and y 4.9 sets it.
    if (blur->depthOfField && y > level) {
        blur->depthOfField = false;
        SetVignette(0.0f);
        surface->SetEulerAngles(kSurfaceUp);
        return;
    }
    if (!blur->depthOfField && y < level) {
        blur->depthOfField = true;
        SetVignette(kUnderwaterVignette);
        surface->SetEulerAngles(kSurfaceDown);
    }
}
