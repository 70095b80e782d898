/*
 * Shapes are drawn from signed distances. A shape method hands Shade a box and a function giving
 * the distance to the shape's edge; Shade samples it at pixel centres and turns it into coverage,
 * and Blend mixes the colour into pixels_. Arrow has no distance of its own and goes through Line
 * and FillTriangle. Later shapes are blended over earlier ones, so the order of calls matters.
 */
#include "platform/ui/SpritePainter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kEdgeSoftness = 1.0f;  // pixels over which an edge fades (antialiasing)
constexpr float kMargin = 2.0f;        // pixels added around a shape's box

// Projects p onto the segment and clamps to its ends, which is what makes line ends round. With a
// = (0, 0), b = (10, 0) and p = (13, 4), t is clamped from 1.3 to 1 and the distance is 5. A
// segment of zero length is measured as the point a.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    const float t = len2 > 0.0f ? Mathf::Clamp01(Vector2::Dot(p - a, ab) / len2) : 0.0f;
    return Vector2::Distance(p, a + ab * t);
}

// Measures to the box shrunk by the radius, then subtracts the radius, which rounds the corners.
// For a 10 x 10 box at the origin with radius 2, p = (5, 1) gives q = (-3, 1) and 1 - 2 = -1: one
// pixel inside.
float RoundedBoxDistance(Vector2 p, const Rect& r, float radius) {
    radius = Mathf::Clamp(radius, 0.0f, Mathf::Min(r.width, r.height) * 0.5f);
    const Vector2 c = r.center();
    const Vector2 half(r.width * 0.5f - radius, r.height * 0.5f - radius);
    const Vector2 q(Mathf::Abs(p.x - c.x) - half.x, Mathf::Abs(p.y - c.y) - half.y);
    const Vector2 outside(Mathf::Max(q.x, 0.0f), Mathf::Max(q.y, 0.0f));
    return outside.magnitude() + Mathf::Min(Mathf::Max(q.x, q.y), 0.0f) - radius;
}
}  // namespace

SpritePainter::SpritePainter(int width, int height)
    : width_(width < 1 ? 1 : width), height_(height < 1 ? 1 : height),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0) {}

void SpritePainter::Clear(const Color& color) {
    for (size_t i = 0; i < pixels_.size(); i += 4)
        for (int c = 0; c < 4; ++c) pixels_[i + c] = color.byte(c);
}

void SpritePainter::Blend(int x, int y, const Color& color, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0f) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    const float sa = Mathf::Clamp01(color.a * coverage);
    const float da = p[3] / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    // There is nothing to store, and the division below would be by zero.
    if (oa <= 0.0f) return;
    const float src[3] = {color.r, color.g, color.b};
    for (int c = 0; c < 3; ++c) {
        const float d = p[c] / 255.0f;
        // Stored colours are not multiplied by alpha, so the mix is divided by the resulting
        // alpha. Half-covered opaque white over opaque black gives 0.5, stored as 128; over a
        // clear pixel the colour stays white and only alpha is halved.
        const float v = (Mathf::Clamp01(src[c]) * sa + d * da * (1.0f - sa)) / oa;
        p[c] = static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f);
    }
    p[3] = static_cast<uint8_t>(Mathf::Clamp01(oa) * 255.0f + 0.5f);
}

template <class Distance>
void SpritePainter::Shade(float x0, float y0, float x1, float y1, const Color& color, Distance&& distance) {
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0 - kMargin)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0 - kMargin)));
    const int ix1 = std::min(width_ - 1, static_cast<int>(std::ceil(x1 + kMargin)));
    const int iy1 = std::min(height_ - 1, static_cast<int>(std::ceil(y1 + kMargin)));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            const float d = distance(Vector2(x + 0.5f, y + 0.5f));
            // Coverage is 1 from half a pixel inside, 0.5 on the edge and 0 from half a pixel
            // outside.
            Blend(x, y, color, Mathf::Clamp01(0.5f - d / kEdgeSoftness));
        }
}

void SpritePainter::FillRect(const Rect& r, const Color& color, float radius) {
    if (r.width <= 0 || r.height <= 0) return;
    Shade(r.xMin(), r.yMin(), r.xMax(), r.yMax(), color, [&](Vector2 p) { return RoundedBoxDistance(p, r, radius); });
}

void SpritePainter::StrokeRect(const Rect& r, float thickness, const Color& color, float radius) {
    if (r.width <= 0 || r.height <= 0 || thickness <= 0) return;
    const float h = thickness * 0.5f;
    // The outline is a band reaching h to each side of this centre line. For a 10 x 10 box at the
    // origin and thickness 2 it is 8 x 8 at (1, 1), so the band ends at the box's edge; the corner
    // radius shrinks by h to match.
    const Rect mid(r.x + h, r.y + h, r.width - thickness, r.height - thickness);
    Shade(r.xMin(), r.yMin(), r.xMax(), r.yMax(), color,
          [&](Vector2 p) { return Mathf::Abs(RoundedBoxDistance(p, mid, Mathf::Max(0.0f, radius - h))) - h; });
}

void SpritePainter::FillCircle(Vector2 c, float radius, const Color& color) {
    if (radius <= 0) return;
    Shade(c.x - radius, c.y - radius, c.x + radius, c.y + radius, color,
          [&](Vector2 p) { return Vector2::Distance(p, c) - radius; });
}

void SpritePainter::Ring(Vector2 c, float radius, float thickness, const Color& color) {
    if (radius <= 0 || thickness <= 0) return;
    const float mid = radius - thickness * 0.5f;
    Shade(c.x - radius, c.y - radius, c.x + radius, c.y + radius, color,
          [&](Vector2 p) { return Mathf::Abs(Vector2::Distance(p, c) - mid) - thickness * 0.5f; });
}

void SpritePainter::Arc(Vector2 c, float radius, float thickness, float startDeg, float endDeg, const Color& color) {
    if (radius <= 0 || thickness <= 0) return;
    if (endDeg < startDeg) std::swap(startDeg, endDeg);
    const float sweep = Mathf::Min(endDeg - startDeg, 360.0f);
    const float mid = radius - thickness * 0.5f;
    const auto pointAt = [&](float deg) {
        const float a = deg * Mathf::Deg2Rad;
        return c + Vector2(std::cos(a), std::sin(a)) * mid;  // y down: growing angles turn clockwise
    };
    const Vector2 e0 = pointAt(startDeg), e1 = pointAt(startDeg + sweep);
    Shade(c.x - radius, c.y - radius, c.x + radius, c.y + radius, color, [&](Vector2 p) {
        const Vector2 d = p - c;
        float ang = std::atan2(d.y, d.x) * Mathf::Rad2Deg - startDeg;
        // fmod keeps the sign, so negative angles are lifted by a full turn. For an arc from 350
        // to 370, a pixel at 5 degrees gives -345, then 15, which is within the sweep of 20.
        ang = std::fmod(ang, 360.0f);
        if (ang < 0) ang += 360.0f;
        if (ang <= sweep) return Mathf::Abs(d.magnitude() - mid) - thickness * 0.5f;
        // Beyond the sweep the nearer end point counts, which draws the round ends.
        return Mathf::Min(Vector2::Distance(p, e0), Vector2::Distance(p, e1)) - thickness * 0.5f;
    });
}

void SpritePainter::Line(Vector2 a, Vector2 b, float width, const Color& color) {
    if (width <= 0) return;
    const float h = width * 0.5f;
    Shade(Mathf::Min(a.x, b.x) - h, Mathf::Min(a.y, b.y) - h, Mathf::Max(a.x, b.x) + h, Mathf::Max(a.y, b.y) + h, color,
          [&](Vector2 p) { return SegmentDistance(p, a, b) - h; });
}

void SpritePainter::Arrow(Vector2 from, Vector2 to, float width, float headSize, const Color& color) {
    const Vector2 d = to - from;
    const float len = d.magnitude();
    // Too short to give a direction; the division by len needs this check first.
    if (len < 1e-3f) return;
    const Vector2 dir = d / len, side(-dir.y, dir.x);
    const float head = Mathf::Min(headSize, len);
    const Vector2 base = to - dir * head;
    // The shaft runs 30% into the head so that no gap shows where they meet.
    Line(from, base + dir * (head * 0.3f), width, color);
    FillTriangle(to, base + side * (head * 0.6f), base - side * (head * 0.6f), color);
}

void SpritePainter::FillPolygon(const std::vector<Vector2>& pts, const Color& color) {
    if (pts.size() < 3) return;
    Vector2 mn = pts[0], mx = pts[0];
    for (const Vector2& p : pts) {
        mn = Vector2::Min(mn, p);
        mx = Vector2::Max(mx, p);
    }
    const size_t n = pts.size();
    Shade(mn.x, mn.y, mx.x, mx.y, color, [&](Vector2 p) {
        bool inside = false;
        float best = Mathf::Infinity;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const Vector2 a = pts[j], b = pts[i];
            // Counts the edges crossed by a ray to the right; an odd count means inside. The first
            // test also skips horizontal edges, for which a.y - b.y would be zero.
            if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
            best = Mathf::Min(best, SegmentDistance(p, a, b));
        }
        return inside ? -best : best;
    });
}

Color SpritePainter::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

SpritePtr SpritePainter::ToSprite(std::string name) const { return Sprite::FromPixels(std::move(name), width_, height_, pixels_); }
