/*
 * Sets the controller's PlayerJumped once, when the aircraft's horizontal distance from MapCenter
 * is within CanJumpRadius, or immediately without an aircraft.
 */
#include "content/scenes/GroundStart.h"

#include "match/GameController.h"

void GroundStart::Update() {
    if (jumped || !controller) return;
    if (Transform* plane = aircraft.get()) {
        const Vector3 p = plane->position();
        if (Vector2(p.x - MapCenter.x, p.z - MapCenter.z).magnitude() > CanJumpRadius) return;
    }
    jumped = true;
    controller->PlayerJumped = true;
}
