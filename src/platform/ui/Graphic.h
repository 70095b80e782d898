#pragma once
// Graphic: base of what the interface draws (Image, RawImage, Text). Has a colour, takes part in
// pointer hits when raycastTarget is set, and carries the tint a Selectable's transition gives it.
#include "platform/core/GameObject.h"
#include "platform/math/Color.h"
#include "platform/ui/RectTransform.h"

class UiDrawList;

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    /// Whether pointers hit this graphic (its rectangle, cut by masks above it).
    bool raycastTarget = true;

    /// Adds this graphic's quads to `out`, whose context is this object's frame, in local units of
    /// `rect` (the object's rectangle, origin at the pivot).
    virtual void Populate(UiDrawList& out, const Rect& rect) = 0;
    /// Whether the point (local units) hits, once it is known to lie inside the rectangle.
    virtual bool HitLocal(Vector2 /*local*/, const Rect& /*rect*/) const { return true; }

    /// The colour a transition multiplies in (white by default).
    const Color& tint() const { return tint_; }
    void SetTint(const Color& tint) { tint_ = tint; }

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }

private:
    Color tint_ = Color::white();
};
