#pragma once
// SpritePainter: draws antialiased shapes into an RGBA picture (for icons made in code) and turns
// it into a Sprite. Coordinates are pixels with the origin at the top-left corner and y down, like
// the picture's rows; shapes are blended over what is already there.
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Geometry.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Sprite.h"

class SpritePainter {
public:
    /// A transparent width x height picture (sides below 1 become 1).
    SpritePainter(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    void Clear(const Color& color = Color::clear());
    /// Rectangle given by its top-left corner and size; `radius` rounds its corners.
    void FillRect(const Rect& rect, const Color& color, float radius = 0.0f);
    /// Outline `thickness` pixels wide, inside the rectangle.
    void StrokeRect(const Rect& rect, float thickness, const Color& color, float radius = 0.0f);
    void FillCircle(Vector2 centre, float radius, const Color& color);
    /// Circle outline whose outer edge is at `radius`.
    void Ring(Vector2 centre, float radius, float thickness, const Color& color);
    /// Part of a ring (outer edge at `radius`) from `startDegrees` to `endDegrees`, clockwise on the
    /// screen with 0 pointing right, with round ends.
    void Arc(Vector2 centre, float radius, float thickness, float startDegrees, float endDegrees, const Color& color);
    /// A line `width` pixels wide with round ends.
    void Line(Vector2 from, Vector2 to, float width, const Color& color);
    /// A line with a triangular head of `headSize` pixels at `to`.
    void Arrow(Vector2 from, Vector2 to, float width, float headSize, const Color& color);
    /// A closed polygon (any winding; self-crossings fill by the even-odd rule).
    void FillPolygon(const std::vector<Vector2>& points, const Color& color);
    void FillTriangle(Vector2 a, Vector2 b, Vector2 c, const Color& color) { FillPolygon({a, b, c}, color); }

    /// x from the left, y from the top; transparent outside the picture.
    Color GetPixel(int x, int y) const;
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// A sprite holding a copy of the picture.
    SpritePtr ToSprite(std::string name) const;

private:
    /// Blends `color` over the pixels of the box, each covered by how far inside the shape its centre
    /// lies: `distance(p)` is the signed distance to the shape's edge (negative inside).
    template <class Distance>
    void Shade(float x0, float y0, float x1, float y1, const Color& color, Distance&& distance);
    void Blend(int x, int y, const Color& color, float coverage);

    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};
