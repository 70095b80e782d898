/*
 * Collects quads in screen space. SetContext stores the frame, colour and clip of the current
 * object, and the Add methods shape their input into four local corners for Push, which applies
 * that context. The context stays in force until the next SetContext, so it has to be set before
 * an object adds its quads.
 */
#include "platform/ui/UiDrawList.h"

namespace {
constexpr float kAxisTolerance = 1e-4f;

Vector2 UvAt(Vector2 p, const Rect& local, const Rect& uv) {
    // A side of zero size maps to the start of the uv range instead of dividing by zero. With
    // local x 10 and width 40, a point at 30 gives u = 0.5.
    const float u = local.width != 0 ? (p.x - local.x) / local.width : 0.0f;
    const float v = local.height != 0 ? (p.y - local.y) / local.height : 0.0f;
    return {uv.x + u * uv.width, uv.y + v * uv.height};
}
}  // namespace

void UiDrawList::SetContext(const RectFrame& frame, const Color& multiply, bool clipped, const Rect& clip) {
    frame_ = frame;
    multiply_ = multiply;
    clipped_ = clipped;
    clip_ = clip;
}

void UiDrawList::AddRect(const Rect& r, const Rect& uv, const SpritePtr& sprite, const Color& color, int glyphPage) {
    if (r.width == 0 || r.height == 0) return;
    const Vector2 local[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    Push(local, uv, sprite, color, glyphPage);
}

void UiDrawList::AddRightTriangle(Vector2 a, Vector2 corner, Vector2 b, const Rect& localRect, const Rect& uvRect,
                                  const SpritePtr& sprite, const Color& color) {
    // A quad's first triangle (0, 1, 2) takes the uv corners (x0, y0), (x0, y1), (x1, y1): it shows the
    // right part of the picture when 0 -> 1 runs along y and 1 -> 2 along x. The fourth corner repeats
    // the third, so the second triangle is empty.
    if (Mathf::Abs(a.x - corner.x) > kAxisTolerance) std::swap(a, b);
    // If the legs still do not follow the axes after the swap, the triangle is dropped.
    if (Mathf::Abs(a.x - corner.x) > kAxisTolerance || Mathf::Abs(corner.y - b.y) > kAxisTolerance) return;
    const Vector2 ua = UvAt(a, localRect, uvRect), uc = UvAt(corner, localRect, uvRect), ub = UvAt(b, localRect, uvRect);
    // Width and height are signed: from ua.x = 1 to ub.x = 0.5 the width is -0.5, so the third
    // corner still lands on ub.x.
    const Rect uv(ua.x, ua.y, ub.x - ua.x, uc.y - ua.y);
    const Vector2 local[4] = {a, corner, b, b};
    Push(local, uv, sprite, color, -1);
}

void UiDrawList::AddQuad(const Vector2 local[4], const Vector2 uvs[4], const SpritePtr& sprite, const Color& color) {
    const size_t before = quads_.size();
    Push(local, Rect(0, 0, 1, 1), sprite, color, -1);
    // Push drops transparent quads; back() would then be an earlier quad, or none at all.
    if (quads_.size() == before) return;
    UiQuad& q = quads_.back();
    q.cornerUvs = true;
    for (int i = 0; i < 4; ++i) q.uvs[i] = uvs[i];
}

void UiDrawList::Push(const Vector2 local[4], const Rect& uv, const SpritePtr& sprite, const Color& color, int glyphPage) {
    UiQuad q;
    for (int i = 0; i < 4; ++i) q.corners[i] = frame_.ToScreen(local[i]);
    q.uv = uv;
    q.sprite = sprite;
    q.glyphPage = glyphPage;
    q.color = color * multiply_;
    if (q.color.a <= 0.0f) return;
    q.clipped = clipped_;
    q.clip = clip_;
    quads_.push_back(std::move(q));
}
