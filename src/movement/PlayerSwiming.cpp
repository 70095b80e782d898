/*
 * Each physics step compares the player's feet with the height of the water surface and switches
 * between swimming and walking. FixedUpdate calls OnWater or OffWater, and InWater makes their
 * one-time changes run only when the state flips. Floating and stick movement are then written
 * straight to the body's velocity, and the weapon is put away last, once InWater is up to date.
 */
#include "movement/PlayerSwiming.h"

#include "combat/ShootBehaviour.h"
#include "movement/BasicBehaviour.h"
#include "movement/ThirdPersonOrbitCam.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kInWaterDepth = 1.0f;   // water this far above the feet (and not grounded): swimming
constexpr float kFloatDepth = 1.5f;     // the body is pushed up while the feet are deeper than this
constexpr float kFloatSpring = 100.0f;  // upward speed per metre too deep, per second of step
constexpr float kSplashFallSpeed = 5.0f;  // falling at least this fast (m/s) into the water splashes
constexpr int kSwimmingLayer = 5;
const Vector3 kSwimCamOffset{0.0f, 0.5f, -3.0f};
}  // namespace

void PlayerSwiming::Start() {
    if (!water)
        if (GameObject* go = GameObject::Find("WaterMain")) water = go->transform();
    if (!water) Debug::LogWarning("PlayerSwiming on '", gameObject()->name(), "': no \"WaterMain\" in the scene");
    if (!audio1) audio1 = GetComponent<AudioSource>();
    if (BasicBehaviour* hub = behaviourManager.get()) {
        hub->START();
        if (!cam) cam = hub->GetCamScript();
    }
}

void PlayerSwiming::FixedUpdate() {
    BasicBehaviour* hub = behaviourManager.get();
    if (!water || !hub) return;
    const float surface = water->position().y;
    const Vector3 pos = transform()->position();
    if (surface - pos.y > kInWaterDepth && !hub->IsGrounded()) OnWater();
    else OffWater();

    // Tested apart from the swimming state: between 1 and 1.5 m the player can swim but gets no
    // push, so gravity draws him back towards 1.5 m.
    if (surface - pos.y > kFloatDepth) {
        if (Rigidbody* body = hub->GetRigidBody()) {
            const float dt = Time::deltaTime();
            // Replaces the old velocity, so fall speed does not build up. With feet 2 m deep and a
            // 0.02 s step, the lift is 0.02 x 0.5 x 100 = 1 m/s; full stick gives 190 x 0.02 = 3.8
            // m/s.
            Vector3 velocity(0.0f, dt * (surface - (pos.y + kFloatDepth)) * kFloatSpring, 0.0f);
            velocity += transform()->TransformDirection({hub->GetH() * dt * Speed, 0.0f, hub->GetV() * dt * Speed});
            body->SetVelocity(velocity);
        }
    }

    // Repeated every step, so a weapon drawn while swimming is holstered too. The slot check keeps
    // OldWeaponID untouched once the hands are empty.
    if (InWater)
        if (ShootBehaviour* shooter = hub->getShooter(); shooter && shooter->activeWeapon != 0)
            OldWeaponID = shooter->SelectWeapon(0);
}

void PlayerSwiming::OnWater() {
    BasicBehaviour* hub = behaviourManager.get();
    if (AudioSource* a = audio1.get(); a && swiming) {
        const bool swimSounding = a->clip == swiming && a->isPlaying();
        if (hub && hub->IsMoving()) {
            if (!swimSounding) {
                a->clip = swiming;
                a->loop = true;
                a->Play();
            }
        } else if (swimSounding) {
            a->Stop();
        }
    }
    // The sound above must follow the stick on every step; what comes below happens on entry only.
    if (InWater) return;
    InWater = true;
    Rigidbody* body = hub ? hub->GetRigidBody() : nullptr;
    // Still sees the speed of the fall, because FixedUpdate overwrites the velocity only after
    // this call.
    if (body && splashWater && body->velocity().y <= -kSplashFallSpeed)
        AudioSource::PlayClipAtPoint(splashWater, transform()->position());
    if (Animator* a = hub ? hub->GetAnim() : nullptr) {
        if (kSwimmingLayer < a->layerCount()) a->SetLayerWeight(kSwimmingLayer, 1.0f);
        a->applyRootMotion = false;
    }
    if (cam) cam->targetCamOffset = kSwimCamOffset;
}

void PlayerSwiming::OffWater() {
    if (!InWater) return;
    InWater = false;
    BasicBehaviour* hub = behaviourManager.get();
    if (Animator* a = hub ? hub->GetAnim() : nullptr) {
        if (kSwimmingLayer < a->layerCount()) a->SetLayerWeight(kSwimmingLayer, 0.0f);
        a->applyRootMotion = true;
    }
    if (ShootBehaviour* shooter = hub ? hub->getShooter() : nullptr; shooter && OldWeaponID > 0) {
        // Selecting the slot already drawn would holster it.
        if (shooter->activeWeapon != OldWeaponID) shooter->SelectWeapon(OldWeaponID);
        OldWeaponID = 0;
    }
    if (AudioSource* a = audio1.get()) a->Stop();
    if (cam) cam->ResetTargetOffsets();
}
