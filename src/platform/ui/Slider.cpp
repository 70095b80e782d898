/*
 * Converts between a pointer position, a value in a range and the anchors of the fill and handle.
 * A press or drag is mapped by UpdateDrag to a fraction of the container, then passes through
 * SetNormalizedValue to Set, which clamps, stores, redraws and notifies. Update checks the stored
 * value against the current bounds, so edits to the public fields take effect without a setter.
 * The press fixes grabOffset_, which the drags after it rely on.
 */
#include "platform/ui/Slider.h"

#include "platform/core/GameObject.h"

float Slider::Clamp(float v) const {
    // Ordering the bounds lets minValue be the larger one, for a slider that counts down.
    const float lo = Mathf::Min(minValue, maxValue), hi = Mathf::Max(minValue, maxValue);
    // NaN and both infinities become the lower bound, so positive infinity does not give the upper
    // one.
    if (!Mathf::IsFinite(v)) v = lo;
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = Mathf::Round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = Clamp(v);
    // The comparison uses the clamped value: setting 1.5 on a slider already at its maximum of 1
    // calls no listener.
    if (v == value_) {
        UpdateVisuals();
        return;
    }
    // Stored before the listeners run, so one that reads value() gets the new value.
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // Equal bounds leave no span to divide by.
    if (Mathf::Approximately(minValue, maxValue)) return 0.0f;
    return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::SetNormalizedValue(float n) { SetValue(Mathf::Lerp(minValue, maxValue, n)); }

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Written directly rather than through Set, so enabling does not call onValueChanged.
    value_ = Clamp(value_);
    UpdateVisuals();
}

void Slider::Update() {
    Selectable::Update();
    const float clamped = Clamp(value_);
    // Lowering maxValue to 5 while the value is 8 moves it to 5 here and notifies listeners.
    if (clamped != value_) Set(clamped, true);
    else UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int a = axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        Vector2 mn = Vector2::zero(), mx = Vector2::one();
        // At n = 0.25 the fill spans 0 to 0.25 of the axis, or 0.75 to 1 when reversed. The other
        // axis stays fully stretched.
        if (reversed()) (a == 0 ? mn.x : mn.y) = 1.0f - n;
        else (a == 0 ? mx.x : mx.y) = n;
        fill->anchorMin = mn;
        fill->anchorMax = mx;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 mn = Vector2::zero(), mx = Vector2::one();
        // Both anchors on the axis get this same number, so the handle is pinned to a point and
        // keeps its own size there.
        const float at = reversed() ? 1.0f - n : n;
        (a == 0 ? mn.x : mn.y) = at;
        (a == 0 ? mx.x : mx.y) = at;
        handle->anchorMin = mn;
        handle->anchorMax = mx;
    }
}

const RectTransform* Slider::Container() const {
    if (const RectTransform* h = handleRect.get(); h && h->transform()->parent())
        if (const RectTransform* p = h->transform()->parent()->gameObject()->GetComponent<RectTransform>()) return p;
    if (const RectTransform* f = fillRect.get(); f && f->transform()->parent())
        if (const RectTransform* p = f->transform()->parent()->gameObject()->GetComponent<RectTransform>()) return p;
    return GetComponent<RectTransform>();
}

bool Slider::UpdateDrag(const PointerEventData& e) {
    const RectTransform* container = Container();
    const RectFrame frame = container ? container->frame() : RectTransform::FrameOf(gameObject());
    Vector2 local;
    if (!frame.ToLocal(e.position, local)) return false;
    // Turns the pointer position into the place where the handle's centre belongs.
    local -= grabOffset_;
    const int a = axis();
    const float size = a == 0 ? frame.rect.width : frame.rect.height;
    if (size <= 0.0f) return false;
    // For a rectangle starting at -100 and 200 wide, a local x of 50 gives 150 / 200 = 0.75, or
    // 0.25 once reversed.
    float n = ((a == 0 ? local.x - frame.rect.x : local.y - frame.rect.y)) / size;
    n = Mathf::Clamp01(n);
    if (reversed()) n = 1.0f - n;
    SetNormalizedValue(n);
    return true;
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    // Cleared first so that an offset from an earlier grab does not shift a jump to a new spot.
    grabOffset_ = Vector2::zero();
    // Pressing on the handle keeps the spot grabbed; pressing elsewhere jumps there.
    if (const RectTransform* handle = handleRect.get(); handle && handle->ContainsScreenPoint(e.position)) {
        const RectTransform* container = Container();
        const RectFrame frame = container ? container->frame() : RectTransform::FrameOf(gameObject());
        Vector2 local;
        const RectFrame hf = handle->frame();
        const Vector2 handleCentre = hf.ToScreen(hf.rect.center());
        Vector2 centreLocal;
        // Grabbing 7 units right of the centre stores 7, and later drags subtract it. The press
        // itself returns without changing the value, so the handle does not jump under the
        // pointer.
        if (frame.ToLocal(e.position, local) && frame.ToLocal(handleCentre, centreLocal)) grabOffset_ = local - centreLocal;
        return;
    }
    UpdateDrag(e);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (!IsInteractable()) return;
    UpdateDrag(e);
}
