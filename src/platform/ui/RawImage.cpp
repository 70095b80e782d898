/*
 * Draws one rectangle in the colour, textured through uvRect only when the picture has pixels.
 */
#include "platform/ui/RawImage.h"

#include "platform/ui/UiDrawList.h"

void RawImage::Populate(UiDrawList& out, const Rect& rect) {
    const bool pictured = texture && texture->hasPixels();
    out.AddRect(rect, pictured ? uvRect : Rect(0, 0, 1, 1), pictured ? texture : nullptr, color);
}
