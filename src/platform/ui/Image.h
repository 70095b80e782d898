#pragma once
// Image: a sprite drawn in the interface, tinted by a colour, whole, sliced (nine parts with fixed
// borders) or filled partly (horizontally, vertically or radially). A large round picture with a
// clear middle (a ring) is drawn as a band of segments around it, leaving the middle out.
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    /// Where filling starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    /// Radial360: 0 bottom, 1 right, 2 top, 3 left.
    enum FillOrigin : int { kOriginLeft = 0, kOriginRight = 1, kOriginBottom = 0, kOriginTop = 1 };
    enum Origin360 : int { kRadialBottom = 0, kRadialRight = 1, kRadialTop = 2, kRadialLeft = 3 };

    /// Null (or a sprite without pixels) draws a plain rectangle of the colour.
    SpritePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// 0..1 share of the image drawn when filled.
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    /// Radial fills turn clockwise from their origin when set.
    bool fillClockwise = true;
    /// Keeps the sprite's proportions inside the rectangle (simple and filled images).
    bool preserveAspect = false;
    /// Sliced images draw their middle part when set.
    bool fillCenter = true;

    /// Gives the object's RectTransform the sprite's size in pixels.
    void SetNativeSize();
    void Populate(UiDrawList& out, const Rect& rect) override;

private:
    Rect DrawRect(const Rect& rect) const;
    /// Draws a simple image as segments of an annulus that leave out its fully clear middle;
    /// false (nothing added) when the picture has no such middle or is drawn too small for it.
    bool PopulateHollow(UiDrawList& out, const Rect& rect, const SpritePtr& pic) const;
    void PopulateSliced(UiDrawList& out, const Rect& rect, const Color& c);
    void PopulateFilled(UiDrawList& out, const Rect& rect, const Color& c);
};
