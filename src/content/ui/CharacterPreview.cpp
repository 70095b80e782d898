/*
 * Turns the menu character with the horizontal drag, and slowly by itself once kIdlePause seconds
 * of unscaled time have passed since the last drag event.
 */
#include "content/ui/CharacterPreview.h"

#include "platform/ui/PointerEventData.h"

namespace content {

namespace {
constexpr float kIdlePause = 3.0f;  // seconds after a drag before the idle turn resumes
}

void CharacterPreview::Update() {
    if (!character || Time::unscaledTime() < idleAfter_) return;
    character->Rotate(Vector3(0.0f, idleSpeed * Time::deltaTime(), 0.0f));
}

void CharacterPreview::OnDrag(const PointerEventData& eventData) {
    if (!character) return;
    // Dragging 100 units right turns it -50 degrees at the default 0.5.
    character->Rotate(Vector3(0.0f, -eventData.delta.x * degreesPerPixel, 0.0f));
    idleAfter_ = Time::unscaledTime() + kIdlePause;
}

}  // namespace content
