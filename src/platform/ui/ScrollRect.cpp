/*
 * Scrolls a content rectangle behind a view by changing its anchoredPosition. Dragging, the wheel
 * and LateUpdate each work out a wanted position and hand it to SetContentPosition, which respects
 * the locked axes and reports changes; the normalized setters write the position themselves.
 * Bounds measures the content in the view's space, and Offset turns that into the correction
 * needed to cover the view again. LateUpdate measures velocity during a drag and spends it
 * afterwards on inertia or on springing back.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace {
constexpr float kRubberFactor = 0.55f;
constexpr float kStopSpeed = 1.0f;        // canvas units per second under which movement stops
constexpr float kVelocityBlend = 10.0f;   // per second: how fast the drag speed follows the finger

// Maps an overshoot to a shorter stretch that grows ever more slowly and stays below the view's
// size. With a view of 400, an overshoot of 200 gives (1 - 1 / 1.275) * 400, about 86. The sign is
// kept.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / (Mathf::Abs(overStretching) * kRubberFactor / viewSize + 1.0f)) * viewSize *
           Mathf::Sign(overStretching);
}

float& Axis(Vector2& v, int a) { return a == 0 ? v.x : v.y; }
float Axis(const Vector2& v, int a) { return a == 0 ? v.x : v.y; }
}  // namespace

// Without a viewport, the object's own rectangle serves as the view; this may be null, and callers
// then use FrameOf.
RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

bool ScrollRect::ToView(Vector2 screen, Vector2& local) const {
    const RectTransform* v = ViewRect();
    const RectFrame f = v ? v->frame() : RectTransform::FrameOf(gameObject());
    return f.ToLocal(screen, local);
}

// Content corners go through the screen into the view's space, so both boxes share units even when
// the content is scaled or rotated. Returns false without content or when the view's mapping
// cannot be inverted.
bool ScrollRect::Bounds(Box& view, Box& box) const {
    const RectTransform* c = content.get();
    if (!c) return false;
    const RectTransform* v = ViewRect();
    const RectFrame vf = v ? v->frame() : RectTransform::FrameOf(gameObject());
    view.min = Vector2(vf.rect.xMin(), vf.rect.yMin());
    view.max = Vector2(vf.rect.xMax(), vf.rect.yMax());
    Vector2 corners[4];
    c->frame().Corners(corners);
    box.min = Vector2(Mathf::Infinity, Mathf::Infinity);
    box.max = Vector2(Mathf::NegativeInfinity, Mathf::NegativeInfinity);
    for (const Vector2& s : corners) {
        Vector2 l;
        if (!vf.ToLocal(s, l)) return false;
        box.min = Vector2::Min(box.min, l);
        box.max = Vector2::Max(box.max, l);
    }
    // Content smaller than the view counts as the view's size, kept around the content's pivot.
    const Vector2 size = box.size(), viewSize = view.size();
    for (int a = 0; a < 2; ++a) {
        const float excess = Axis(viewSize, a) - Axis(size, a);
        if (excess > 0.0f) {
            // With a view 300 high, content 200 high and pivot y 1, the excess of 100 is all added
            // below, so short content rests at the top of the view.
            const float p = Axis(c->pivot, a);
            Axis(box.min, a) -= excess * p;
            Axis(box.max, a) += excess * (1.0f - p);
        }
    }
    return true;
}

// The extra shift needed after moving by `delta` so that the content covers the view, or zero if
// it already does. With a view of 0 to 100 and content of -50 to 150, a delta of 80 puts the lower
// edge at 30 and gives -30.
Vector2 ScrollRect::Offset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Box view, box;
    if (!Bounds(view, box)) return offset;
    for (int a = 0; a < 2; ++a) {
        if (a == 0 ? !horizontal : !vertical) continue;
        const float mn = Axis(box.min, a) + Axis(delta, a), mx = Axis(box.max, a) + Axis(delta, a);
        if (mn > Axis(view.min, a)) Axis(offset, a) = Axis(view.min, a) - mn;
        else if (mx < Axis(view.max, a)) Axis(offset, a) = Axis(view.max, a) - mx;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    // An unchanged position ends here, so listeners are not called for it.
    if (position == c->anchoredPosition) return;
    c->anchoredPosition = position;
    onValueChanged.Invoke(normalizedPosition());
}

float ScrollRect::NormalizedOn(int a) const {
    Box view, box;
    if (!Bounds(view, box)) return 0.0f;
    const float hidden = Axis(box.size(), a) - Axis(view.size(), a);
    if (hidden <= 0.0f) return Axis(view.min, a) > Axis(box.min, a) ? 1.0f : 0.0f;
    // The share of the hidden length lying below or left of the view: with 200 hidden and 50 of it
    // on that side the result is 0.25. 0 shows the left or bottom end, 1 the right or top.
    return (Axis(view.min, a) - Axis(box.min, a)) / hidden;
}

void ScrollRect::SetNormalizedOn(int a, float value) {
    RectTransform* c = content.get();
    Box view, box;
    if (!c || !Bounds(view, box) || !Mathf::IsFinite(value)) return;
    const float hidden = Axis(box.size(), a) - Axis(view.size(), a);
    // The inverse of NormalizedOn: finds where the content's lower edge must lie for `value`, then
    // moves by the difference.
    const float wantedMin = Axis(view.min, a) - value * hidden;
    // Viewport units equal the content's parent units when the content sits in the viewport.
    Vector2 pos = c->anchoredPosition;
    const float move = wantedMin - Axis(box.min, a);
    if (Mathf::Abs(move) < 1e-4f) return;
    Axis(pos, a) += move;
    c->anchoredPosition = pos;
    // Leftover inertia would otherwise carry the content away from the position just set.
    velocity = Vector2::zero();
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetNormalizedOn(0, value.x);
    SetNormalizedOn(1, value.y);
}

void ScrollRect::OnInitializePotentialDrag(const PointerEventData&) { velocity = Vector2::zero(); }

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    if (!content || !isActiveAndEnabled()) return;
    // From where the pointer went down, so that the content keeps under the finger.
    if (!ToView(e.pressPosition, pointerStart_)) return;
    contentStart_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    RectTransform* c = content.get();
    if (!dragging_ || !c || !isActiveAndEnabled()) return;
    Vector2 cursor;
    if (!ToView(e.position, cursor)) return;
    // Measured from the start of the drag, not from the previous sample, so rounding does not
    // build up and the content returns when the finger does.
    Vector2 position = contentStart_ + (cursor - pointerStart_);
    const Vector2 offset = Offset(position - c->anchoredPosition);
    // Pulls the position fully back to the edge; the elastic branch then gives part of the
    // overshoot back. With a view of 400 and 100 too far right, offset is -100 and the content
    // ends about 48 past the edge.
    position += offset;
    if (movementType == MovementType::Elastic) {
        Box view, box;
        if (Bounds(view, box)) {
            if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, view.size().x);
            if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, view.size().y);
        }
    }
    SetContentPosition(position);
}

// Velocity is kept, since LateUpdate uses it to let the content glide on.
void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(const PointerEventData& e) {
    RectTransform* c = content.get();
    if (!c || !isActiveAndEnabled()) return;
    Vector2 delta = e.scrollDelta;
    delta.y = -delta.y;  // turning the wheel away from the user shows what is above
    if (vertical && !horizontal) {
        // A view that scrolls one way follows the stronger wheel axis, so a sideways wheel also
        // moves a vertical list: (3, 1) becomes (0, 3).
        if (Mathf::Abs(delta.x) > Mathf::Abs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    } else if (horizontal && !vertical) {
        if (Mathf::Abs(delta.y) > Mathf::Abs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vector2 position = c->anchoredPosition + delta * scrollSensitivity;
    // Only Clamped is corrected at once; an Elastic view may overshoot here and is drawn back by
    // LateUpdate.
    if (movementType == MovementType::Clamped) position += Offset(position - c->anchoredPosition);
    SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    // Besides having nothing to advance, a zero step would divide by zero in the velocity below.
    if (dt <= 0.0f) return;
    const Vector2 offset = Offset(Vector2::zero());
    if (!dragging_ && (offset != Vector2::zero() || velocity != Vector2::zero())) {
        Vector2 position = c->anchoredPosition;
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && Axis(offset, a) != 0.0f) {
                float speed = Axis(velocity, a);
                // SmoothDamp updates `speed` as it goes, so a fling that passes the edge flows
                // into the spring without a jump. The target is the current position plus the
                // correction, which is the edge itself.
                Axis(position, a) = Mathf::SmoothDamp(Axis(c->anchoredPosition, a), Axis(c->anchoredPosition, a) + Axis(offset, a),
                                                      speed, elasticity, Mathf::Infinity, dt);
                if (Mathf::Abs(speed) < kStopSpeed) speed = 0.0f;
                Axis(velocity, a) = speed;
            } else if (inertia) {
                // decelerationRate is the share of speed left after one second, and the power
                // makes it independent of frame rate: a rate of 0.25 leaves half the speed after
                // 0.5 seconds.
                Axis(velocity, a) *= std::pow(decelerationRate, dt);
                if (Mathf::Abs(Axis(velocity, a)) < kStopSpeed) Axis(velocity, a) = 0.0f;
                Axis(position, a) += Axis(velocity, a) * dt;
            } else {
                Axis(velocity, a) = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) position += Offset(position - c->anchoredPosition);
        SetContentPosition(position);
    }
    // The first frame has no earlier position to compare with, hence hasPrevious_.
    if (dragging_ && inertia && hasPrevious_) {
        const Vector2 v = (c->anchoredPosition - previousPosition_) / dt;
        // Blending evens out jerky samples: at 60 frames per second each frame moves the velocity
        // a sixth of the way to the newest one.
        velocity = Vector2::Lerp(velocity, v, dt * kVelocityBlend);
    }
    // Stored outside drags too, so a new drag does not measure its speed from where the last one
    // ended.
    previousPosition_ = c->anchoredPosition;
    hasPrevious_ = true;
}

// With dragging_ cleared, later OnDrag calls are ignored until a new drag begins, and no old glide
// resumes on enabling.
void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = Vector2::zero();
}
