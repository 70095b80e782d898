#pragma once
// MeleeFight: the player's punches with empty hands: the fire button starts one of three combo
// blows; a blow that reaches a bot inside its hit window hurts it through MeleeHit.
#include <array>

#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"

class AudioSource;
class ShootBehaviour;

class MeleeFight : public Behaviour {
public:
    Ref<ShootBehaviour> shotB;
    /// Index of the animator layer "PistolHolding".
    int AnimLayer = -1;
    /// One sound per blow.
    std::array<AudioClipPtr, 3> handHit;
    Ref<AudioSource> audioPlayer;
    /// Every layer except "Ignore Shot", "Ignore Raycast" and "Player".
    int shotMask = ~((1 << 9) | (1 << 2) | (1 << 8));
    /// A blow is running.
    bool Attack = false;
    /// Blow number 1..3.
    int d = 1;
    /// Combo timer, seconds.
    float tm = 0.0f;
    /// The current blow has hit.
    bool Hited = false;
    /// The hit window is open.
    bool StartRay = false;

    void Start() override;
    void Update() override;

    /// Animation events of the blows.
    void attackFinish();
    void EnableCollider(int value = 0);
    void DesableCollider(int value = 0);

    /// Damage of blows 1, 2 and 3.
    static constexpr float kBlowDamage[3] = {20.0f, 30.0f, 60.0f};
};
