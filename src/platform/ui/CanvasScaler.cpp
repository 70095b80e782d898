/*
 * Turns a screen size into pixels per canvas unit, either fixed or from the width and height
 * ratios to the reference resolution.
 */
#include "platform/ui/CanvasScaler.h"

#include <cmath>

namespace {
constexpr float kMinScale = 1e-4f;
}  // namespace

float CanvasScaler::ScaleFor(float width, float height) const {
    float scale = scaleFactor;
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize) {
        const float refW = referenceResolution.x > 0 ? referenceResolution.x : 1.0f;
        const float refH = referenceResolution.y > 0 ? referenceResolution.y : 1.0f;
        const float rw = (width > 0 ? width : 1.0f) / refW;
        const float rh = (height > 0 ? height : 1.0f) / refH;
        switch (screenMatchMode) {
            case MatchMode::MatchWidthOrHeight: {
                const float t = Mathf::Clamp01(matchWidthOrHeight);
                // Blending logarithms treats doubling and halving alike: ratios 2 and 0.5 at t =
                // 0.5 give 1, where a linear blend gives 1.25.
                scale = std::exp2(Mathf::LerpUnclamped(std::log2(rw), std::log2(rh), t));
                break;
            }
            case MatchMode::Expand: scale = Mathf::Min(rw, rh); break;
            case MatchMode::Shrink: scale = Mathf::Max(rw, rh); break;
        }
    }
    // Canvas divides by this result, so zero, negative and NaN scales become kMinScale.
    return Mathf::IsFinite(scale) && scale > kMinScale ? scale : kMinScale;
}
