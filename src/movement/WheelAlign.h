#pragma once
// WheelAlign: keeps a wheel model on its physics wheel and plays the tyre's skid sound while the
// wheel slips.
#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"

class AudioSource;
class Rigidbody;
class WheelCollider;

class WheelAlign : public Behaviour {
public:
    /// The physics wheel this model follows; without one the component switches itself off.
    Ref<WheelCollider> CorrespondingCollider;
    /// Slip above which the skid sound plays.
    float startSlipValue = 0.25f;
    /// |sideways slip| + |forward slip| x 0.5 of the last ground contact.
    float totalSlip = 0.0f;
    float wheelSlipAmountForward = 0.0f;
    float wheelSlipAmountSideways = 0.0f;
    /// Skid sound source (optional) and its clip.
    Ref<AudioSource> audioSource;
    AudioClipPtr skidSound;
    /// The car's body.
    Ref<Rigidbody> rigid;

    void Start() override;
    void Update() override;

private:
    void Skid(float dt);
};
