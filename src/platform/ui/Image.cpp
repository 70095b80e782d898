#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UiDrawList.h"

namespace {
constexpr float kFullTurnDegrees = 360.0f;
constexpr float kQuarterDegrees = 90.0f;
// Hollow pictures: the clear middle must reach this share of the half size to be worth leaving
// out, the picture must show at least its own size on screen (no minification, so bilinear
// sampling reads only texels next to a pixel); it is drawn as this many segments around (a
// multiple of 8, so that rays pass through the square's corners).
// Texels within this many texel widths of a visible one may still be blended into a pixel.
constexpr float kHollowMinInner = 0.35f;
constexpr int kHollowSegments = 32;
constexpr float kHollowTexelMargin = 1.5f;

Rect Span(Vector2 p, Vector2 q) {
    const Vector2 mn = Vector2::Min(p, q), mx = Vector2::Max(p, q);
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}
}  // namespace

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite || !sprite->hasPixels()) return;
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = Vector2(static_cast<float>(sprite->width), static_cast<float>(sprite->height));
}

Rect Image::DrawRect(const Rect& rect) const {
    if (!preserveAspect || !sprite || !sprite->hasPixels() || type == Type::Sliced) return rect;
    if (rect.width <= 0 || rect.height <= 0) return rect;
    const float spriteAspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
    const float rectAspect = rect.width / rect.height;
    Rect r = rect;
    if (spriteAspect > rectAspect) {
        r.height = rect.width / spriteAspect;
        r.y = rect.y + (rect.height - r.height) * 0.5f;
    } else {
        r.width = rect.height * spriteAspect;
        r.x = rect.x + (rect.width - r.width) * 0.5f;
    }
    return r;
}

void Image::Populate(UiDrawList& out, const Rect& rect) {
    const Rect r = DrawRect(rect);
    const SpritePtr pic = sprite && sprite->hasPixels() ? sprite : nullptr;
    switch (type) {
        case Type::Simple:
            if (!pic || !PopulateHollow(out, r, pic)) out.AddRect(r, Rect(0, 0, 1, 1), pic, color);
            break;
        case Type::Sliced: PopulateSliced(out, r, color); break;
        case Type::Filled: PopulateFilled(out, r, color); break;
    }
}

bool Image::PopulateHollow(UiDrawList& out, const Rect& r, const SpritePtr& pic) const {
    const Sprite::Extent extent = pic->OpaqueExtent();
    const float margin = kHollowTexelMargin / std::min(pic->width * 0.5f, pic->height * 0.5f);
    const float hollowInner = extent.inner - margin, hollowOuter = extent.outer + margin;
    if (hollowInner < kHollowMinInner || r.width <= 0 || r.height <= 0) return false;
    // Screen length of the rectangle's sides: below the picture's own size it may be sampled
    // from smaller copies, which blend texels from farther away.
    const RectFrame& f = out.frame();
    const Vector2 o = f.ToScreen({r.xMin(), r.yMin()});
    const float sw = (f.ToScreen({r.xMax(), r.yMin()}) - o).magnitude();
    const float sh = (f.ToScreen({r.xMin(), r.yMax()}) - o).magnitude();
    if (sw < pic->width || sh < pic->height) return false;

    // An annulus of segments between the clear middle and the drawn extent, in the unit square of
    // the picture (an ellipse on a rectangle that is not square). Inner corners sit on the clear
    // circle, so the chords between them stay inside it; outer corners lie far enough out that the
    // chords clear the drawn part, or on the square's sides (rays through its corners keep each
    // segment on one side) when that is nearer. Neighbours share corners: no seams.
    const float step = 2.0f * Mathf::PI / kHollowSegments;
    const float ri = hollowInner;
    const float ring = hollowOuter / std::cos(step * 0.5f);
    const bool onSquare = ring > 1.0f;
    if (ri >= 1.0f) return false;
    const auto toLocal = [&r](Vector2 n) { return Vector2(r.x + (n.x + 1.0f) * 0.5f * r.width, r.y + (n.y + 1.0f) * 0.5f * r.height); };
    const auto toUv = [](Vector2 n) { return Vector2((n.x + 1.0f) * 0.5f, (n.y + 1.0f) * 0.5f); };
    Vector2 inner[kHollowSegments + 1], outer[kHollowSegments + 1];
    for (int k = 0; k <= kHollowSegments; ++k) {
        const float a = step * (k % kHollowSegments);
        const Vector2 d(std::cos(a), std::sin(a));
        inner[k] = d * ri;
        outer[k] = onSquare ? d / std::max(std::abs(d.x), std::abs(d.y)) : d * ring;
    }
    for (int k = 0; k < kHollowSegments; ++k) {
        const Vector2 n[4] = {inner[k], outer[k], outer[k + 1], inner[k + 1]};
        const Vector2 local[4] = {toLocal(n[0]), toLocal(n[1]), toLocal(n[2]), toLocal(n[3])};
        const Vector2 uvs[4] = {toUv(n[0]), toUv(n[1]), toUv(n[2]), toUv(n[3])};
        out.AddQuad(local, uvs, pic, color);
    }
    return true;
}

void Image::PopulateSliced(UiDrawList& out, const Rect& r, const Color& c) {
    const SpritePtr pic = sprite && sprite->hasPixels() ? sprite : nullptr;
    if (!pic || !pic->border.any()) {
        out.AddRect(r, Rect(0, 0, 1, 1), pic, c);
        return;
    }
    const SpriteBorder& b = pic->border;
    const float w = static_cast<float>(pic->width), h = static_cast<float>(pic->height);
    // Borders shrink together when the rectangle is smaller than both of them.
    const float sx = b.left + b.right > r.width && b.left + b.right > 0 ? r.width / (b.left + b.right) : 1.0f;
    const float sy = b.bottom + b.top > r.height && b.bottom + b.top > 0 ? r.height / (b.bottom + b.top) : 1.0f;
    const float xs[4] = {r.xMin(), r.xMin() + b.left * sx, r.xMax() - b.right * sx, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b.bottom * sy, r.yMax() - b.top * sy, r.yMax()};
    const float us[4] = {0.0f, b.left / w, 1.0f - b.right / w, 1.0f};
    const float vs[4] = {0.0f, b.bottom / h, 1.0f - b.top / h, 1.0f};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            out.AddRect(Rect(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]),
                        Rect(us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]), pic, c);
        }
}

void Image::PopulateFilled(UiDrawList& out, const Rect& r, const Color& c) {
    const SpritePtr pic = sprite && sprite->hasPixels() ? sprite : nullptr;
    const float fill = Mathf::Clamp01(fillAmount);
    if (fill <= 0.0f) return;
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            const float w = r.width * fill;
            if (fillOrigin == kOriginRight) out.AddRect(Rect(r.xMax() - w, r.y, w, r.height), Rect(1 - fill, 0, fill, 1), pic, c);
            else out.AddRect(Rect(r.x, r.y, w, r.height), Rect(0, 0, fill, 1), pic, c);
            return;
        }
        case FillMethod::Vertical: {
            const float h = r.height * fill;
            if (fillOrigin == kOriginTop) out.AddRect(Rect(r.x, r.yMax() - h, r.width, h), Rect(0, 1 - fill, 1, fill), pic, c);
            else out.AddRect(Rect(r.x, r.y, r.width, h), Rect(0, 0, 1, fill), pic, c);
            return;
        }
        case FillMethod::Radial360: break;
    }
    // Radial: the sweep starts along the origin's axis and crosses the four quarters of the picture
    // in turn. A quarter is whole, empty, or cut by the sweep's edge; a cut quarter is drawn as at most
    // one rectangle and one right triangle with legs along the axes (in the unit square, then mapped).
    static const Vector2 kStart[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    Vector2 d = kStart[((fillOrigin % 4) + 4) % 4];
    const auto turn = [this](Vector2 v) { return fillClockwise ? Vector2(v.y, -v.x) : Vector2(-v.y, v.x); };
    const auto toLocal = [&r](Vector2 n) { return Vector2(r.x + n.x * r.width, r.y + n.y * r.height); };
    const Vector2 centre(0.5f, 0.5f);
    const float sweep = fill * kFullTurnDegrees;
    for (int k = 0; k < 4; ++k) {
        const Vector2 e = d, f = turn(d);
        d = f;
        const float phi = Mathf::Clamp(sweep - kQuarterDegrees * k, 0.0f, kQuarterDegrees);
        if (phi <= 0.0f) break;
        const auto at = [&](float s, float t) { return centre + e * s + f * t; };
        if (phi >= kQuarterDegrees) {
            const Rect n = Span(at(0, 0), at(0.5f, 0.5f));
            out.AddRect(Span(toLocal(at(0, 0)), toLocal(at(0.5f, 0.5f))), n, pic, c);
            continue;
        }
        const float rad = phi * Mathf::Deg2Rad;
        if (phi <= kQuarterDegrees * 0.5f) {
            out.AddRightTriangle(toLocal(at(0, 0)), toLocal(at(0.5f, 0)), toLocal(at(0.5f, 0.5f * std::tan(rad))), r,
                                 Rect(0, 0, 1, 1), pic, c);
        } else {
            const float k0 = 0.5f / std::tan(rad);
            const Rect n = Span(at(k0, 0), at(0.5f, 0.5f));
            out.AddRect(Span(toLocal(at(k0, 0)), toLocal(at(0.5f, 0.5f))), n, pic, c);
            out.AddRightTriangle(toLocal(at(0, 0)), toLocal(at(k0, 0)), toLocal(at(k0, 0.5f)), r, Rect(0, 0, 1, 1), pic, c);
        }
    }
}
