#pragma once
// TouchStick: an on-screen stick of the touch controls. The finger that went down on it drags the
// handle within `radius`; the offset over the radius drives two Controls axes ("Horizontal" and
// "Vertical" by default), back to 0 when the finger lifts.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectTransform.h"

class TouchStick : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    /// Canvas units from the stick's centre to full tilt.
    float radius = 80.0f;
    /// Tilts below this share of the radius read 0.
    float deadZone = 0.1f;
    /// Moved with the finger (its anchoredPosition), back to the centre when it lifts.
    Ref<RectTransform> handle;

    /// The tilt now, each axis -1..1, inside the unit circle.
    Vector2 value() const { return value_; }
    /// Whether a finger holds the stick.
    bool held() const { return pointer_ != kNoPointer; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    bool DragThresholdApplies() const override { return false; }
    void OnDisable() override;

private:
    static constexpr int kNoPointer = -1000;
    void MoveTo(Vector2 screen);
    void Release();
    void Send(Vector2 v);

    int pointer_ = kNoPointer;
    Vector2 value_;
};
