/*
 * Each frame applies spin, travel, the optional jump back and the optional scale, in that order.
 */
#include "menu/UIMoveRotate.h"

void UIMoveRotate::Start() { stPos = transform()->position(); }

void UIMoveRotate::Update() {
    const float dt = Time::deltaTime();
    transform()->Rotate(roateSpeed * dt);
    transform()->Translate(moveSpeed * dt);
    if (ResetDist && Vector3::Distance(transform()->position(), stPos) > resetDist) transform()->SetPosition(stPos);
    if (useScale) {
        // Swings around 1: a scale of 0.2 gives sizes from 0.8 to 1.2.
        const float s = Mathf::Sin(v) * scale + 1.0f;
        transform()->SetLocalScale(Vector3(s, s, 0.0f));
        v += scaleSpeed * dt;
    }
}
