#pragma once
// SpinWheelManager: the lucky wheel: weighted slices, a fast then slowing spin that stops in the
// middle of the drawn slice, a ticking handle, and the slice's reward when it stops.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/math/Color.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiEvent.h"

class Button;
class ParticleSystem;
class AudioSource;

/// One slice of the wheel.
struct SpinItem {
    std::string text;
    SpritePtr icon;
    int chance = 1;
    Color color = Color(1, 1, 1, 1);
    UiEvent<> action;
};

class SpinWheelManager : public Behaviour {
public:
    std::vector<SpinItem> items;
    Ref<Transform> wheel;
    Ref<Transform> handle;
    Ref<Button> startButton;
    Ref<ParticleSystem> happyParticle;
    Ref<ParticleSystem> par2;
    Ref<AudioSource> beepAudio;
    Ref<AudioSource> winAudio;
    bool reverseWheelRotation = false;
    bool reverseHandleRotation = false;
    float spinSpeed = 400.0f;
    float minSpinSpeed = 40.0f;
    int spinRounds = 7;

    bool isSpinning = false;
    bool isSpinningFianl = false;
    float itemDegree = 0.0f;
    int mSpinCount = 0;
    float rotationSpin = 0.0f;
    bool tickSFXPlayed = false;
    float finalRotation = 0.0f;
    float mFinalSpinSpeed = 0.0f;
    int selectedItem = -1;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    void OnSpinButtonClick();
    bool IsWheelSpinning() const { return isSpinning || isSpinningFianl; }
    /// The slice a draw r (0..999) lands on: the first whose running share of 1000 exceeds r.
    int PickSlice(int r) const;
    /// The current angle of the handle, degrees.
    float handleAngle() const { return handleAngle_; }

private:
    void Spin();
    void OnFinishedSpin();
    void ApplyRotation();
    float handleAngle_ = 0.0f;
};
