#pragma once
// TouchLookPad: an on-screen area of the touch controls that turns finger drags into look
// movement (Controls::AddLookDelta: "Mouse X" right, "Mouse Y" up).
#include "platform/core/Behaviour.h"
#include "platform/ui/EventHandlers.h"

class TouchLookPad : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    /// Look units per screen pixel of finger movement.
    float sensitivity = 0.1f;

    bool held() const { return pointer_ != kNoPointer; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    bool DragThresholdApplies() const override { return false; }
    void OnDisable() override { pointer_ = kNoPointer; }

private:
    static constexpr int kNoPointer = -1000;
    int pointer_ = kNoPointer;
};
