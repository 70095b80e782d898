#pragma once
// RawImage: a picture's pixels shown directly with a chosen part of them (uvRect), for pictures that
// change (minimap, camera feeds) or are scrolled.
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

class RawImage : public Graphic {
public:
    /// The pixels shown; after changing them in place call texture->MarkModified(). Null draws a
    /// plain rectangle of the colour.
    SpritePtr texture;
    /// The part of the picture shown (0..1, y up; edges are clamped beyond 0..1).
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void Populate(UiDrawList& out, const Rect& rect) override;
};
