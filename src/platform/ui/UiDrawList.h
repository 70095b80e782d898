#pragma once
// UiDrawList: the quads the interface draws in one frame, in screen pixels and drawing order. The
// graphics add to it in their own space; the list maps them to the screen with the frame, colour
// and clip rectangle set for the object being drawn. What it holds mirrors SpriteBatch quads.
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Geometry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

/// One quad: corners in screen pixels in the order lower-left, upper-left, upper-right,
/// lower-right of the uv rectangle. Its two triangles are (0, 1, 2) and (0, 2, 3).
struct UiQuad {
    Vector2 corners[4];
    Rect uv{0, 0, 1, 1};  // texture coordinates, v = 0 at the picture's bottom row
    SpritePtr sprite;     // the picture; null with glyphPage -1: plain colour
    int glyphPage = -1;   // >= 0: a page of the interface glyph atlas (UiFonts)
    Color color;
    bool clipped = false;
    Rect clip;            // screen pixels, when clipped
    /// Set: each corner shows its own point of the picture (uvs, 0..1, v = 0 at the bottom row) and
    /// uv is the whole picture; the quad is then any convex four-cornered shape.
    bool cornerUvs = false;
    Vector2 uvs[4];
};

class UiDrawList {
public:
    void Clear() { quads_.clear(); }
    /// What the following Add calls draw with: the object's frame, a colour multiplied into every
    /// quad (group alpha and transition tint) and the clip rectangle.
    void SetContext(const RectFrame& frame, const Color& multiply, bool clipped, const Rect& clip);
    const RectFrame& frame() const { return frame_; }

    /// A rectangle of the object's own space showing the uv part of the picture.
    void AddRect(const Rect& local, const Rect& uv, const SpritePtr& sprite, const Color& color, int glyphPage = -1);
    /// A triangle with its right angle at `corner`, legs along the axes of the object's space: one
    /// from `a` to `corner`, one from `corner` to `b`. `localRect` and `uvRect` give the picture's
    /// placement so that the triangle shows the matching part of it.
    void AddRightTriangle(Vector2 a, Vector2 corner, Vector2 b, const Rect& localRect, const Rect& uvRect,
                          const SpritePtr& sprite, const Color& color);

    /// Any convex quad of the object's space (corners in order around it), each corner showing its
    /// own point of the picture.
    void AddQuad(const Vector2 local[4], const Vector2 uvs[4], const SpritePtr& sprite, const Color& color);

    const std::vector<UiQuad>& quads() const { return quads_; }

private:
    void Push(const Vector2 local[4], const Rect& uv, const SpritePtr& sprite, const Color& color, int glyphPage);
    std::vector<UiQuad> quads_;
    RectFrame frame_;
    Color multiply_ = Color::white();
    bool clipped_ = false;
    Rect clip_;
};
