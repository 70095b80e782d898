/*
 * Tells whether running the effects could change the picture, so that neutral settings cost no
 * passes.
 */
#include "platform/render/PostProcess.h"

bool PostProcess::HasEffect() const {
    const bool graded = colorGrading && (exposure != 1.0f || saturation != 1.0f || contrast != 1.0f || tint != Color::white());
    return graded || (vignette && vignetteStrength > 0.0f) || (bloom && bloomIntensity > 0.0f) ||
           (depthOfField && blurStrength > 0.0f);
}
