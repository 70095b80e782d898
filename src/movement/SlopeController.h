#pragma once
// SlopeController: keeps a character's feet on steps and down-slopes while it walks. The player's
// runs every frame by itself; a bot's is stepped from the bot's think step (Update1).
#include "platform/anim/AnimatorHash.h"
#include "platform/core/Core.h"

class Animator;
class NavMeshAgent;
class Rigidbody;

class SlopeController : public Behaviour {
public:
    Ref<Rigidbody> rig;
    Ref<Animator> anim;
    /// How far ahead the step probe looks at full input, metres.
    float r = 0.5f;
    /// Height above the feet the step probe starts from, and its length, metres.
    float Height = 0.3f;
    float D = 0.3f;
    /// Bots climb a step by lerping with this factor per second (the player is lifted at once).
    float upPower = 10.0f;
    /// The step is skipped while this is odd.
    int i = 0;
    /// Serves a bot: stepped by Update1 from the bot, not every frame.
    bool ForEnemy = false;
    /// The bot's navigation agent.
    Ref<NavMeshAgent> agent;

    // Animator parameter handles.
    int hFloat = AnimatorStringToHash("H");
    int vFloat = AnimatorStringToHash("V");
    int groundedBool = AnimatorStringToHash("Grounded");
    int jumpBool = AnimatorStringToHash("Jump");

    /// Takes the body and animator to work with.
    void START(Rigidbody* body, Animator* animator);
    /// One step: lifts the character onto a step ahead, or lowers it onto a down-slope.
    void Update1();

    void Start() override;
    void Update() override;

private:
    bool OnGroundLocomotion() const;
    void MoveToHeight(float y);
};
