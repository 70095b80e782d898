#pragma once
// AiSwimController: keeps a bot afloat in deep water and swims it along its animator's stick.
#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"

class AIController;
class Animator;
class AudioSource;
class Rigidbody;

class AiSwimController : public Behaviour {
public:
    /// The scene object "WaterMain"; its height is the water level (found at start when unset).
    Ref<Transform> water;
    /// Swim push: metres per second = Speed x physics step length at full stick.
    float Speed = 190.0f;
    Ref<AudioSource> audio1;
    AudioClipPtr splashWater;
    AudioClipPtr swiming;
    Ref<Rigidbody> rigid;
    Ref<Animator> anim;
    Ref<AIController> ai;
    /// The bot is swimming.
    bool InWater = false;

    void Start() override;
    void FixedUpdate() override;

    bool inWater() const { return InWater; }
    /// Every physics step in deep water: the swimming loop and layer; on entering, the splash and
    /// no root motion.
    void OnWater();
    /// Leaving the water: the swimming layer off, root motion back, the sound stopped.
    void OffWater();
};
