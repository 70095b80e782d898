/*
 * Casts a ray down each frame until it hits, then rests the crate there; starting 1 m up finds the
 * surface even for a crate sunk slightly into it. Enabling it again repeats the settling.
 */
#include "match/CaratBox.h"

#include "platform/physics/Physics.h"

namespace {
constexpr float kRayLift = 1.0f;
constexpr float kRayLength = 200.0f;
constexpr int kRayMask = ~((1 << 2) | (1 << 8) | (1 << 10) | (1 << 11));
}  // namespace

void CaratBox::OnEnable() { ground = false; }

void CaratBox::Start() { Object::Destroy(gameObject(), destroyTimer); }

void CaratBox::Update() {
    if (ground) return;
    RaycastHit hit;
    if (Physics::Raycast(transform()->position() + Vector3::up() * kRayLift, Vector3::down(), hit, kRayLength, kRayMask)) {
        transform()->SetPosition(hit.point + Vector3::up() * collHeight);
        ground = true;
    }
}
