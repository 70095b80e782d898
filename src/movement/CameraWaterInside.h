#pragma once
// CameraWaterInside: the underwater look of the player's camera: blur and a dark vignette while the
// camera is below the water surface, and the surface turned to face down.
#include "platform/core/Core.h"

class PostProcess;

class CameraWaterInside : public Behaviour {
public:
    /// The water surface object ("WaterMain", found at start when not set).
    Ref<Transform> water;
    /// The depth-of-field effect and the colour-grading effect (with the vignette), found on the
    /// camera or its children at start when not set.
    Ref<PostProcess> depth;
    Ref<PostProcess> Eye;

    void Start() override;
    void LateUpdate() override;

private:
    void SetVignette(float intensity);
};
