#pragma once
// Light: the sun (directional, shining along its object's +z) or a point light with a range.
#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"

class RenderWorld;

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    /// Multiplies the colour.
    float intensity = 1.0f;
    /// Point lights: metres beyond which they light nothing.
    float range = 10.0f;
    /// Kept for scene set-up; this renderer draws no shadows.
    LightShadows shadows = LightShadows::None;

    /// The sun of the scene: RenderSettings' sun when set and enabled, else the first enabled
    /// directional light of the loaded scenes, else null.
    static Light* sun();
    /// Direction the light travels (world space, unit length).
    Vector3 direction() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnSceneChanged() override;

private:
    friend class RenderWorld;
    RenderWorld* world_ = nullptr;
};
