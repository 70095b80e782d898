#include "movement/WheelAlign.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace {
constexpr float kForwardSlipShare = 0.5f;
constexpr float kFadeRate = 5.0f;        // volume change per second, times the distance to go
constexpr float kMovingSpeed = 1.0f;     // m/s above which a slipping tyre squeals
constexpr float kPitchDrop = 0.2f;       // pitch = 1 - this x volume
constexpr float kSilentVolume = 0.05f;   // the sound stops at or below this volume
// A model this near its wheel's pose is left where it is (a parked car's wheels do not move):
// |dot| of the rotations above this is within about 0.06 degrees; positions within 10 micrometres.
constexpr float kSameTurn = 1.0f - 1e-7f;
}  // namespace

void WheelAlign::Start() {
    if (!rigid) rigid = gameObject()->GetComponentInParent<Rigidbody>();
    if (audioSource && skidSound) {
        audioSource->clip = skidSound;
        audioSource->loop = true;
        audioSource->volume = 0.0f;
    }
}

void WheelAlign::Update() {
    WheelCollider* wheel = CorrespondingCollider.get();
    if (!wheel) {
        SetEnabled(false);
        return;
    }
    Vector3 position;
    Quaternion rotation;
    wheel->GetWorldPose(position, rotation);
    Transform* t = transform();
    if (t->position() != position || std::fabs(Quaternion::Dot(t->rotation(), rotation)) < kSameTurn)
        t->SetPositionAndRotation(position, rotation);
    if (audioSource && skidSound) Skid(Time::deltaTime());
}

void WheelAlign::Skid(float dt) {
    AudioSource* src = audioSource.get();
    WheelHit hit;
    if (CorrespondingCollider->GetGroundHit(hit)) {
        wheelSlipAmountForward = hit.forwardSlip;
        wheelSlipAmountSideways = hit.sidewaysSlip;
        totalSlip = std::fabs(wheelSlipAmountSideways) + std::fabs(wheelSlipAmountForward) * kForwardSlipShare;
    } else {
        wheelSlipAmountForward = wheelSlipAmountSideways = totalSlip = 0.0f;
    }
    if (totalSlip > startSlipValue) {
        if (!src->isPlaying()) src->Play();
        const float speed = rigid ? rigid->velocity().magnitude() : 0.0f;
        if (speed > kMovingSpeed) {
            const float want = Mathf::Clamp01(totalSlip - startSlipValue);
            src->volume = Mathf::Lerp(src->volume, want, kFadeRate * dt);
            src->pitch = 1.0f - kPitchDrop * src->volume;
        } else {
            src->volume = Mathf::Lerp(src->volume, 0.0f, kFadeRate * dt);
        }
        return;
    }
    src->volume = Mathf::Lerp(src->volume, 0.0f, kFadeRate * dt);
    if (src->volume <= kSilentVolume && src->isPlaying()) src->Stop();
}
