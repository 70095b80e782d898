#pragma once
// CharacterPreview: the area of the store screen over the menu character; dragging across it turns
// the character, and it turns slowly by itself while left alone.
#include "platform/core/Core.h"
#include "platform/ui/EventHandlers.h"

namespace content {
class CharacterPreview : public Behaviour, public IDragHandler {
public:
    Ref<Transform> character;
    /// Degrees per reference pixel dragged, and the idle turn in degrees per second.
    float degreesPerPixel = 0.5f;
    float idleSpeed = 12.0f;

    void Update() override;
    void OnDrag(const PointerEventData& eventData) override;

private:
    float idleAfter_ = 0.0f;
};
}  // namespace content
