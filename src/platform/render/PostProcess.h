#pragma once
// PostProcess: screen effects of the camera on the same object: exposure and colour grading,
// vignette, bloom and depth of field. Applied right after that camera draws.
#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"

class PostProcess : public Behaviour {
public:
    /// Colour grading on: exposure, saturation, contrast and tint apply. Off: they are left out.
    bool colorGrading = true;
    /// Multiplies the picture's colours (1: unchanged).
    float exposure = 1.0f;
    /// 1 unchanged, 0 grey, above 1 more vivid.
    float saturation = 1.0f;
    /// 1 unchanged; above 1 stretches colours away from mid grey.
    float contrast = 1.0f;
    /// Multiplies the graded colours.
    Color tint = Color::white();

    bool vignette = false;
    /// 0..1: how dark the corners get.
    float vignetteStrength = 0.35f;

    bool bloom = false;
    /// Brightness (0..1) above which pixels glow.
    float bloomThreshold = 0.75f;
    float bloomIntensity = 0.6f;

    bool depthOfField = false;
    /// Metres from the camera that stay sharp, and the distance over which blur grows to full.
    float focusDistance = 10.0f;
    float focusRange = 20.0f;
    /// 0..1 share of the blurred picture at full blur.
    float blurStrength = 1.0f;

    /// Whether anything but the identity would be drawn.
    bool HasEffect() const;
};
