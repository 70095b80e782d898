#pragma once
// BasicBehaviour: the player's behaviour hub. Reads the movement stick and the sprint button every
// frame, feeds the animator, decides whether the player is grounded and sprinting, and runs the
// physics-step and after-frame work of whichever behaviour is in charge (or overriding).
#include <string>
#include <vector>

#include "movement/GenericBehaviour.h"
#include "platform/anim/AnimatorHash.h"
#include "platform/core/Core.h"

class Animator;
class MoveBehaviour;
class Rigidbody;
class ShootBehaviour;
class ThirdPersonOrbitCam;

class BasicBehaviour : public Behaviour {
public:
    /// Layers the ground and climb probes ignore: 2 "Ignore Raycast" and 8 "Player".
    static constexpr int kProbeMask = ~((1 << 2) | (1 << 8));

    /// The camera rig; its ThirdPersonOrbitCam is the player's camera.
    Ref<Transform> playerCamera;
    /// Slerp factor per physics step when turning.
    float turnSmoothing = 0.06f;
    /// Camera field of view while sprinting, degrees.
    float sprintFOV = 100.0f;
    std::string sprintButton = "Sprint";
    /// Stick input after filtering (see Update); v is forced to 1 while the sprint button is held.
    float h = 0.0f;
    float v = 0.0f;
    /// Code of the behaviour in charge, of the default (movement) one, and of the behaviour holding
    /// the temporary lock (0: none).
    int currentBehaviour = 0;
    int defaultBehaviour = 0;
    int behaviourLocked = 0;
    Vector3 lastDirection;
    Ref<Animator> anim;
    Ref<ThirdPersonOrbitCam> camScript;
    /// The sprint button is held this frame.
    bool sprint = false;
    /// The sprint field of view is applied.
    bool changedFOV = false;
    std::vector<Ref<GenericBehaviour>> behaviours;
    std::vector<Ref<GenericBehaviour>> overridingBehaviours;
    Ref<Rigidbody> rBody;
    /// Half-size of the player's collider, taken at start.
    Vector3 colExtents;
    Ref<ShootBehaviour> Shooter;
    Ref<MoveBehaviour> MoverS;

    // Animator parameter handles.
    int reloadAnimInt = AnimatorStringToHash("reloadAnim");
    int weaponTypeFloat = AnimatorStringToHash("WeaponType");
    int pickupTrigger = AnimatorStringToHash("Pickup");
    int pickupFloat = AnimatorStringToHash("PickupFloat");
    int changeWeaponTrigger = AnimatorStringToHash("ChangeWeapon");
    int weaponInt = AnimatorStringToHash("Weapon");
    int hFloat = AnimatorStringToHash("H");
    int vFloat = AnimatorStringToHash("V");
    int speedFloat = AnimatorStringToHash("Speed");
    int aimBool = AnimatorStringToHash("Aim");
    int gHeightFloat = AnimatorStringToHash("GHeight");
    int jumpBool = AnimatorStringToHash("Jump");
    int shootingBool = AnimatorStringToHash("Shooting");
    int reloadBool = AnimatorStringToHash("Reload");
    int crouchBool = AnimatorStringToHash("Crouch");
    int dieInt = AnimatorStringToHash("die");
    int groundedBool = AnimatorStringToHash("Grounded");

    /// Cleared by aiming and shooting: no sprint speed while clear.
    bool canSprint = true;
    /// Damping time of "H" for small sideways input, seconds.
    float HorizontalSmooth = 0.1f;
    /// Seconds the stick has been held fully forward.
    float runTime = 0.0f;
    /// Grounded (the last ground check found ground within 0.6 m below the feet).
    bool isGround = false;
    /// Greatest height above the ground since last grounded, metres.
    float Gheight = 0.0f;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    /// Runs the start step now if it has not run yet (for behaviours that need the hub first).
    void START();

    void SubscribeBehaviour(GenericBehaviour* behaviour);
    /// Current and default behaviour become `code`.
    void RegisterDefaultBehaviour(int code);
    /// `code` becomes current if the default is current.
    void RegisterBehaviour(int code);
    /// The default becomes current if `code` is current.
    void UnregisterBehaviour(int code);
    /// False when `behaviour` already overrides; otherwise tells the current behaviour (if nothing
    /// overrode yet) and adds `behaviour` to the overriding ones.
    bool OverrideWithBehaviour(GenericBehaviour* behaviour);
    /// Removes `behaviour` from the overriding ones; false when it was not there.
    bool RevokeOverridingBehaviour(GenericBehaviour* behaviour);
    /// Without a behaviour: whether anything overrides; else whether that behaviour does.
    bool IsOverriding(const GenericBehaviour* behaviour = nullptr) const;
    bool IsCurrentBehaviour(int code) const { return currentBehaviour == code; }
    /// A lock is held by another behaviour than `code`.
    bool GetTempLockStatus(int code = 0) const { return behaviourLocked != 0 && behaviourLocked != code; }
    /// Takes the lock for `code` if it is free.
    void LockTempBehaviour(int code);
    /// Releases the lock if `code` holds it.
    void UnlockTempBehaviour(int code);

    /// Sprint button held (or the stick held fully forward for 1 s), moving, every behaviour allows
    /// sprinting and no jump is running.
    virtual bool IsSprinting() const;
    /// Every subscribed and every overriding behaviour allows sprinting.
    bool CanSprint() const;
    bool IsMoving() const { return h != 0.0f || v != 0.0f; }
    bool IsHorizontalMoving() const { return h != 0.0f; }
    Vector3 GetLastDirection() const { return lastDirection; }
    void SetLastDirection(const Vector3& direction) { lastDirection = direction; }
    bool IsGrounded() const { return isGround; }
    /// Turns the body towards lastDirection (flattened) by turnSmoothing.
    void Repositioning();

    float GetH() const { return h; }
    float GetV() const { return v; }
    ThirdPersonOrbitCam* GetCamScript() const { return camScript.get(); }
    Rigidbody* GetRigidBody() const { return rBody.get(); }
    Animator* GetAnim() const { return anim.get(); }
    ShootBehaviour* getShooter() const { return Shooter.get(); }
    int GetDefaultBehaviour() const { return defaultBehaviour; }
    MoveBehaviour* getMoveScript() const { return MoverS.get(); }

private:
    void UpdateRunTime();
    void GroundCheck();
    bool started_ = false;
};
