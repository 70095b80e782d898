#pragma once
// Canvas: the root of an interface drawn over the screen (screen-space overlay). Everything below it
// is laid out in canvas units (pixels divided by the scale factor a CanvasScaler on the same object
// gives) and drawn in hierarchy order: parents before children, later siblings on top. Root canvases
// are drawn by increasing sortOrder (equal orders in the order they were enabled); the one drawn
// last is also the first to receive pointer events. A canvas below another canvas is part of it.
#include <functional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/Vector2.h"
#include "platform/ui/RectTransform.h"

/// One object of a canvas as the walk in drawing order meets it.
struct CanvasNode {
    GameObject* gameObject = nullptr;
    RectFrame frame;
    float alpha = 1.0f;           // product of the CanvasGroup alphas above and on it
    bool interactable = true;     // every CanvasGroup above and on it allows interaction
    bool blocksRaycasts = true;   // every CanvasGroup above and on it blocks raycasts
    bool clipped = false;         // a Mask or RectMask2D above it cuts it to `clip`
    Rect clip;                    // screen pixels
    int depth = 0;                // 0 for the canvas object
};

class Canvas : public Behaviour {
public:
    /// Root canvases with a higher order are drawn later (on top) and receive pointers first.
    int sortOrder = 0;

    /// True when no enabled canvas is above this one.
    bool isRootCanvas() const;
    /// Screen pixels per canvas unit: the CanvasScaler's on this object, else 1.
    float scaleFactor() const;
    /// The canvas rectangle's size in canvas units (the screen size divided by the scale factor).
    Vector2 size() const;
    /// The canvas frame: its rectangle centred on the screen, scaled by the scale factor.
    RectFrame RootFrame() const;
    /// Visits every active object of this canvas in drawing order. The visitor may not create or
    /// destroy objects of the canvas.
    void Walk(const std::function<void(const CanvasNode&)>& visit) const;

    void OnEnable() override;
    void OnDisable() override;

    /// Enabled root canvases of the loaded scenes, in drawing order (bottom first).
    static std::vector<Canvas*> RootCanvases();
    /// The screen size in pixels (the window's drawable size; 1280x720 headless).
    static Vector2 screenSize();
    /// The screen as a frame: rectangle (0, 0, width, height), identity mapping.
    static RectFrame ScreenFrame();
};
