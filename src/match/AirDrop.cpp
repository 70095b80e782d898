/*
 * Lowers the crate at the constant velo until its first contact, then leaves it to gravity and
 * drifts the parachute along airDirection until DeletePera removes it. isGrounded switches Update
 * from one job to the other.
 */
#include "match/AirDrop.h"

#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kParachuteStep = 0.2f;   // metres along its forward axis ...
constexpr float kParachuteShare = 0.1f;  // ... of which this share each frame
constexpr float kParachuteLinger = 5.0f; // seconds the loose parachute drifts
}  // namespace

void AirDrop::Start() {
    if (!rigidbody) rigidbody = GetComponent<Rigidbody>();
    if (rigidbody) rigidbody->SetUseGravity(false);
    airDirection = wind ? wind->eulerAngles() : Vector3(0, static_cast<float>(Random::Range(0, 360)), 0);
}

void AirDrop::Update() {
    if (!isGrounded) {
        // Rewritten every frame, so the sinking speed holds whatever physics did in between.
        if (rigidbody) rigidbody->SetVelocity(velo);
        return;
    }
    if (Pera) {
        Transform* p = Pera->transform();
        p->SetRotation(Quaternion::Euler(airDirection));
        p->SetPosition(p->position() + p->forward() * (kParachuteStep * kParachuteShare));
    }
}

void AirDrop::OnCollisionEnter(const Collision&) {
    if (isGrounded) return;
    Invoke("DeletePera", [this] { DeletePera(); }, kParachuteLinger);
    // Detached with its world position kept, so the drift is not tied to the crate's own movement.
    if (Pera) Pera->transform()->SetParent(nullptr, true);
    if (rigidbody) rigidbody->SetUseGravity(true);
    if (Smoke) Smoke->SetActive(true);
    isGrounded = true;
    const Vector3 p = transform()->position();
    Debug::Log("supply crate: landed at ", static_cast<int>(p.x), ", ", static_cast<int>(p.z));
}

void AirDrop::DeletePera() {
    if (Pera) Object::Destroy(Pera.get());
    // With the parachute gone Update has nothing left to do.
    SetEnabled(false);
}
