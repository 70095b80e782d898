/*
 * Works out where interface objects lie on the screen. FrameOf climbs the parents to a root canvas
 * or the screen, and ChildFrame builds each rectangle on the way back down from the anchors,
 * pivot, offset and size, plus the Transform's rotation and scale. Frames are not stored here, so
 * a query sees the current fields and costs a walk up the hierarchy. Hit tests and corner queries
 * read the resulting RectFrame, while the setters only rewrite the fields it is built from.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace {
constexpr float kSingularDeterminant = 1e-12f;
}  // namespace

Vector2 RectFrame::ToScreen(Vector2 local) const {
    const Vector3 p = toScreen.MultiplyPoint3x4(Vector3(local.x, local.y, 0.0f));
    return {p.x, p.y};
}

bool RectFrame::ToLocal(Vector2 screen, Vector2& local) const {
    // The interface is flat: invert the 2D part of the mapping (exact for turns about z and scales).
    const float a = toScreen.at(0, 0), b = toScreen.at(0, 1), tx = toScreen.at(0, 3);
    const float c = toScreen.at(1, 0), d = toScreen.at(1, 1), ty = toScreen.at(1, 3);
    const float det = a * d - b * c;
    // A zero scale on either axis flattens the rectangle to a line, so no single local point
    // matches; `local` is then left untouched.
    if (Mathf::Abs(det) < kSingularDeterminant) return false;
    const float x = screen.x - tx, y = screen.y - ty;
    local = {(d * x - b * y) / det, (-c * x + a * y) / det};
    return true;
}

void RectFrame::Corners(Vector2 out[4]) const {
    out[0] = ToScreen({rect.xMin(), rect.yMin()});
    out[1] = ToScreen({rect.xMin(), rect.yMax()});
    out[2] = ToScreen({rect.xMax(), rect.yMax()});
    out[3] = ToScreen({rect.xMax(), rect.yMin()});
}

Rect RectFrame::ScreenBounds() const {
    Vector2 c[4];
    Corners(c);
    Vector2 mn = c[0], mx = c[0];
    for (int i = 1; i < 4; ++i) {
        mn = Vector2::Min(mn, c[i]);
        mx = Vector2::Max(mx, c[i]);
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

float RectFrame::ScaleX() const {
    const float a = toScreen.at(0, 0), c = toScreen.at(1, 0);
    // The length of the mapped x axis, so a rotation about z does not change it and a mirrored
    // object still gives a positive scale.
    return std::sqrt(a * a + c * c);
}

void RectTransform::SetOffsetMin(Vector2 value) {
    const Vector2 delta = value - offsetMin();
    sizeDelta -= delta;
    // The pivot must shift as the size changes or the upper-right corner would move. With size
    // 100, pivot 0.5 and position 0, raising the offset from -50 to -30 gives size 80 and position
    // 10: the left edge is at -30, the right still at 50.
    anchoredPosition += Vector2::Scale(delta, Vector2::one() - pivot);
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 delta = value - offsetMax();
    sizeDelta += delta;
    anchoredPosition += Vector2::Scale(delta, pivot);
}

void RectTransform::Stretch(float inset) {
    anchorMin = Vector2::zero();
    anchorMax = Vector2::one();
    sizeDelta = Vector2(-2.0f * inset, -2.0f * inset);
    anchoredPosition = Vector2::zero();
}

void RectTransform::Place(Vector2 anchor, Vector2 size, Vector2 position, Vector2 pivotAt) {
    anchorMin = anchorMax = anchor;
    pivot = pivotAt;
    sizeDelta = size;
    anchoredPosition = position;
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const GameObject* go = gameObject();
    const Transform* parent = go ? go->transform()->parent() : nullptr;
    const Rect parentRect = parent ? FrameOf(parent->gameObject()).rect : Canvas::ScreenFrame().rect;
    // Reverses the size formula of ChildFrame: in a parent 400 wide with anchors at 0.25 and 0.75,
    // a size of 300 needs a sizeDelta of 300 - 200 = 100.
    if (axis == RectAxis::Horizontal) sizeDelta.x = size - parentRect.width * (anchorMax.x - anchorMin.x);
    else sizeDelta.y = size - parentRect.height * (anchorMax.y - anchorMin.y);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    Vector2 c[4];
    frame().Corners(c);
    for (int i = 0; i < 4; ++i) corners[i] = Vector3(c[i].x, c[i].y, 0.0f);
}

// Compares in the object's own space, so a rotated rectangle is tested by its real shape and not
// its bounding box. Points on the edges count as inside.
bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    const RectFrame f = frame();
    Vector2 local;
    if (!f.ToLocal(screen, local)) return false;
    return local.x >= f.rect.xMin() && local.x <= f.rect.xMax() && local.y >= f.rect.yMin() && local.y <= f.rect.yMax();
}

RectFrame RectTransform::frame() const { return FrameOf(gameObject()); }

// The climb ends at a null object, a root canvas or an object without a parent. A canvas that is
// not a root is placed like any other child.
RectFrame RectTransform::FrameOf(const GameObject* go) {
    if (!go) return Canvas::ScreenFrame();
    if (const Canvas* canvas = go->GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return canvas->RootFrame();
    const Transform* parent = go->transform()->parent();
    return ChildFrame(go, parent ? FrameOf(parent->gameObject()) : Canvas::ScreenFrame());
}

RectFrame RectTransform::ChildFrame(const GameObject* child, const RectFrame& parent) {
    // These defaults span the parent with no offset, which is how an object without a
    // RectTransform comes to fill it.
    Vector2 aMin = Vector2::zero(), aMax = Vector2::one(), piv(0.5f, 0.5f), pos, delta;
    if (const RectTransform* rt = child->GetComponent<RectTransform>()) {
        aMin = rt->anchorMin;
        aMax = rt->anchorMax;
        piv = rt->pivot;
        pos = rt->anchoredPosition;
        delta = rt->sizeDelta;
    }
    const Rect& pr = parent.rect;
    const Vector2 psize = pr.size();
    const Vector2 size = Vector2::Scale(psize, aMax - aMin) + delta;
    RectFrame out;
    // The origin is the pivot, so the rotation and scale applied below turn and stretch the
    // rectangle around it.
    out.rect = Rect(-piv.x * size.x, -piv.y * size.y, size.x, size.y);
    // The reference point lies between the anchors at the pivot's fraction. In a parent running
    // from -200 to 200 with anchors 0.25 and 0.75 and pivot 0.5, it is -200 + 400 * 0.5 = 0.
    const Vector2 anchorRef(pr.x + psize.x * Mathf::LerpUnclamped(aMin.x, aMax.x, piv.x),
                            pr.y + psize.y * Mathf::LerpUnclamped(aMin.y, aMax.y, piv.y));
    const Vector2 pivotPos = anchorRef + pos;
    const Transform* t = child->transform();
    // The parent's mapping stands on the left so that it is applied after the child's own. The
    // Transform's position is left out; pivotPos takes its place.
    out.toScreen = parent.toScreen * Matrix4x4::TRS(Vector3(pivotPos.x, pivotPos.y, 0.0f), t->localRotation(), t->localScale());
    return out;
}

RectTransform* RectTransform::Ensure(GameObject* go) {
    if (!go) return nullptr;
    if (RectTransform* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}
