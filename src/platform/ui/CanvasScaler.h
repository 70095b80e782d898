#pragma once
// CanvasScaler: sets the scale factor of the canvas on its object so that a layout made for a
// reference resolution keeps its proportions on other screens.
#include "platform/core/Behaviour.h"
#include "platform/math/Vector2.h"

class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    /// With ScaleWithScreenSize: MatchWidthOrHeight blends the width and height ratios (in log
    /// space) by matchWidthOrHeight; Expand takes the smaller ratio (the whole reference area stays
    /// visible); Shrink takes the larger one.
    enum class MatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    /// The factor used with ConstantPixelSize.
    float scaleFactor = 1.0f;
    /// Pixels the layout was made for.
    Vector2 referenceResolution{1280.0f, 720.0f};
    MatchMode screenMatchMode = MatchMode::MatchWidthOrHeight;
    /// 0 follows the width ratio, 1 the height ratio, in between a blend.
    float matchWidthOrHeight = 0.5f;

    /// Screen pixels per canvas unit on a screen of width x height pixels (always above 0).
    float ScaleFor(float width, float height) const;
};
