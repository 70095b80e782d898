/*
 * Compares the water level with the bot's height at each physics step and keeps the outcome in
 * InWater. OnWater and OffWater handle animation and sound; FixedUpdate then sets the body's
 * velocity. Swimming and pushing have separate depth limits, so between them the bot swims without
 * a push.
 */
#include "bots/AiSwimController.h"

#include "bots/AIController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kInWaterDepth = 1.0f;     // water this far above the feet (and not grounded): swimming
constexpr float kFloatDepth = 1.5f;       // the body is pushed up while the feet are deeper than this
constexpr float kFloatSpring = 100.0f;    // upward speed per metre too deep, per second of step
constexpr float kSplashFallSpeed = -5.0f; // vertical speed (m/s) at or below which entering splashes
constexpr int kSwimmingLayer = 5;
}  // namespace

void AiSwimController::Start() {
    if (!water)
        if (GameObject* go = GameObject::Find("WaterMain")) water = go->transform();
    if (!rigid) rigid = GetComponent<Rigidbody>();
    if (!anim) anim = GetComponent<Animator>();
    if (!ai) ai = GetComponent<AIController>();
    if (!audio1) audio1 = GetComponent<AudioSource>();
}

void AiSwimController::FixedUpdate() {
    if (!water) return;
    const float level = water->position().y;
    const Vector3 pos = transform()->position();
    const bool grounded = ai && ai->isGrounded;
    if (level - pos.y > kInWaterDepth && !grounded) OnWater();
    else OffWater();

    if (level - pos.y > kFloatDepth && rigid) {
        const float dt = Time::fixedDeltaTime();
        // Feet 2 m under and a 0.02 s step give 0.02 x (2 - 1.5) x 100 = 1 m/s upward, shrinking
        // to nothing at kFloatDepth.
        Vector3 v(0.0f, dt * (level - (pos.y + kFloatDepth)) * kFloatSpring, 0.0f);
        const float h = anim ? anim->GetFloat("H") : 0.0f;
        const float vv = anim ? anim->GetFloat("V") : 0.0f;
        v += transform()->TransformDirection({h * dt * Speed, 0.0f, vv * dt * Speed});
        // Replaces the whole velocity, fall speed included, so OnWater has to read the fall speed
        // for its splash before this.
        rigid->SetVelocity(v);
    }
}

void AiSwimController::OnWater() {
    Animator* a = anim.get();
    if (AudioSource* src = audio1.get(); src && swiming && !src->isPlaying()) {
        src->clip = swiming;
        src->loop = true;
        src->Play();
    }
    if (a && kSwimmingLayer < a->layerCount() && a->GetLayerWeight(kSwimmingLayer) == 0.0f)
        a->SetLayerWeight(kSwimmingLayer, 1.0f);
    // InWater still holds the previous step's state here, so the block runs once per entry;
    // setting the flag earlier would skip it.
    if (!InWater) {
        if (rigid && splashWater && rigid->velocity().y <= kSplashFallSpeed)
            AudioSource::PlayClipAtPoint(splashWater, transform()->position());
        if (a) {
            if (kSwimmingLayer < a->layerCount()) a->SetLayerWeight(kSwimmingLayer, 1.0f);
            a->applyRootMotion = false;
        }
    }
    InWater = true;
}

void AiSwimController::OffWater() {
    // Dry steps come here too; without this return each would stop the sound and force root motion
    // on.
    if (!InWater) return;
    if (Animator* a = anim.get()) {
        if (kSwimmingLayer < a->layerCount()) a->SetLayerWeight(kSwimmingLayer, 0.0f);
        a->applyRootMotion = true;
    }
    if (AudioSource* src = audio1.get()) {
        src->Stop();
        src->clip = splashWater;
        src->loop = false;
    }
    InWater = false;
}
