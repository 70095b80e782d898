#pragma once
// Slider: a value between minValue and maxValue set by dragging a handle along the slider (or
// pressing anywhere on it), shown by a fill and a handle whose anchors it moves.
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    /// Rounds the value to whole numbers.
    bool wholeNumbers = false;
    /// Called with the new value whenever it changes (not by SetValueWithoutNotify).
    UiEvent<float> onValueChanged;
    /// Stretched from the start to the value (its anchors are set by the slider).
    Ref<RectTransform> fillRect;
    /// Placed at the value (its anchors are set by the slider). Its parent is the area a pointer
    /// maps onto values; without a handle the fill's parent is, else the slider itself.
    Ref<RectTransform> handleRect;

    float value() const { return value_; }
    /// Clamps (and rounds with wholeNumbers), then calls onValueChanged when the value changed.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    /// The value as 0..1 between minValue and maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnInitializePotentialDrag(const PointerEventData&) override {}
    bool DragThresholdApplies() const override { return false; }

    void OnEnable() override;
    /// Keeps the fill and handle in step with the value (and with min/max edits).
    void Update() override;

private:
    void Set(float value, bool notify);
    float Clamp(float value) const;
    void UpdateVisuals();
    /// Moves the value to the pointer; false when the pointer cannot be mapped.
    bool UpdateDrag(const PointerEventData& eventData);
    const RectTransform* Container() const;
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

    float value_ = 0.0f;
    Vector2 grabOffset_;  // where on the handle the pointer went down, handle-container units
};
