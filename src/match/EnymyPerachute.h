#pragma once
// EnymyPerachute: a bot's fall from the sky: free fall at once, the parachute near the ground, a
// glide towards a house, and the landing that hands the bot back to its own controller.
#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"

class AIController;
class Animator;
class AudioSource;
class NavMeshAgent;
class Rigidbody;
class SlopeController;

class EnymyPerachute : public Behaviour {
public:
    /// The parachute model.
    Ref<GameObject> Perachute;
    float OpenDistance = 250.0f;
    float CanOpenDistance = 550.0f;
    float CanJumpRadius = 0.0f;
    Vector3 MapCenter;
    /// The bot and its parts (found at start).
    Ref<AIController> Ai;
    Ref<NavMeshAgent> agent;
    Ref<SlopeController> slope;
    Ref<AudioSource> sound;
    Ref<Animator> anim;
    Ref<Rigidbody> rigid;
    /// Glide destination.
    Vector3 Target;
    bool Jumped = false;
    bool OPEN = false;
    bool Enter = false;
    bool AutoJump = false;
    /// 0 not yet falling, 1 free fall, 2 parachute, 3 landed.
    int Step = 0;
    Vector3 velocity;
    float rx = 0.0f;
    /// Touched something.
    bool Ground = false;
    AudioClipPtr PeraOpen;
    AudioClipPtr PeraLand;

    void Start() override;
    void Update() override;
    /// Touched anything: `Ground` (staying contacts began with an entered one).
    void OnCollisionEnter(const Collision& collision) override;

    /// Ends the fall: the bot's own controller takes over.
    void Landed();

private:
    Routine SetLayersLater();
    void ScriptsOn(bool on);
    void SetLayerWeights(std::initializer_list<float> weights);
};
