#pragma once
// MoveBehaviour: the player's default behaviour: walking, running, sprinting, turning with the
// camera, jumping, and climbing over walls of about 1, 1.5 and 2 m.
#include <string>

#include "movement/GenericBehaviour.h"
#include "platform/anim/AnimatorHash.h"
#include "platform/physics/RaycastHit.h"

class CapsuleCollider;
class TouchButton;

class MoveBehaviour : public GenericBehaviour {
public:
    /// "Speed" values of walking, running and sprinting.
    float walkSpeed = 0.15f;
    float runSpeed = 1.0f;
    float sprintSpeed = 2.0f;
    /// Damping time of "Speed", seconds.
    float speedDampTime = 0.1f;
    std::string jumpButton = "Jump";
    /// How fast the jump's lift decays, per second.
    float jumpHeight = 1.5f;
    /// Lift at the start of a jump (plus the speed), m/s.
    float jumpIntertialForce = 10.0f;
    /// Free height needed above a ledge to climb it, metres.
    float MinWindowHeight = 1.0f;
    /// Current "Speed" value (before damping).
    float speed = 0.0f;
    /// Speed factor between walkSpeed and runSpeed (runSpeed at start).
    float speedSeeker = 0.0f;
    /// A jump was asked for and starts once grounded.
    bool jump = false;
    /// Where the player stood at the last blocked-movement check.
    Vector3 oldPos;
    Ref<CapsuleCollider> collider;
    /// Ledge point, landing point and start point of the climb being made.
    Vector3 GisP;
    Vector3 GisP2;
    Vector3 GisP3;
    /// Between the climb animation's `climb` and `finish` events.
    bool isClimbing = false;
    /// The climb probes of the last jump press: the wall, the top of it, where the player lands.
    RaycastHit hit0;
    RaycastHit hit1;
    RaycastHit hit2;
    /// How far below the ledge point the climb path passes, metres.
    float YPosOnClimb = 0.0f;
    /// Distance moved in the last blocked-movement check's second, metres.
    float velo = 0.0f;
    /// A blocked-movement check is pending.
    bool checking = false;
    /// Direction of the running jump (player space turned to world), and its current lift (m/s).
    Vector3 JumpDirection;
    float JumpForce = 0.0f;
    /// Cap of the jump's forward speed factor.
    float jumpSpeed = 1.0f;
    /// The on-screen sprint toggle (found by its control name at start when not set).
    Ref<TouchButton> SprintButton;
    /// Set by MoveBlocked: the speed is capped at run speed for this physics step.
    bool moveBlocked = false;
    /// Smoothed sideways input while sprinting.
    float HSmooth = 0.0f;

    // Animator parameter handles.
    int jumpBool = AnimatorStringToHash("Jump");
    int groundedBool = AnimatorStringToHash("Grounded");
    int crouchBool = AnimatorStringToHash("Crouch");
    int climberInt = AnimatorStringToHash("climber");
    int posFloat = AnimatorStringToHash("pos");

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LocalFixedUpdate() override;

    /// The way ahead is blocked: caps this step's speed at run speed, switches the sprint toggle off
    /// and ends a sprint started by holding the stick forward.
    void MoveBlocked();
    /// One second after it starts: records the distance moved and calls MoveBlocked when it is at
    /// most 1 m.
    Routine checkVel();
    /// Animation event at the start of a climb: the arm layers let go, the body follows the path.
    void climb(int value);
    /// Animation event at the end of a climb: the body is under physics again.
    void finish(int value);

private:
    bool InCharge() const;
    bool ClimbStateOnBase() const;
    void OnJumpPressed();
    void PlaceOnClimbPath();
    void MovementManagement(float h, float v);
    void Rotating(float h, float v);
    void JumpManagement(float h);
    void SetFriction(float friction);
    void FindSprintButton();
};
