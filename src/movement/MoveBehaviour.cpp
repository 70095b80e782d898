#include "movement/MoveBehaviour.h"

#include "movement/BasicBehaviour.h"
#include "platform/anim/Animator.h"
#include "platform/input/Controls.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/TouchButton.h"

namespace {
// Climb probes (metres, in the player's frame: x right, y up, z forward).
constexpr float kWallProbeLift = 0.2f;        // the wall ray starts this high above the feet
constexpr float kWallProbeLength = 0.6f;
const Vector3 kLedgeProbeOffset{0.0f, 2.0f, 0.2f};  // from the wall hit: up and over the top
constexpr float kLedgeProbeLength = 2.0f;
constexpr float kWindowProbeRadius = 0.15f;
constexpr float kWindowProbeLength = 3.0f;
const Vector3 kLandingProbeOffset{0.0f, 1.0f, 1.0f};  // from the ledge point: beyond it
constexpr float kLandingProbeLength = 10.0f;
constexpr float kLandingAboveLedge = 0.5f;  // landing higher than the ledge by more than this: no climb

// Climb bands by ledge height above the feet: (low, high) -> "climber" value and path depth.
constexpr float kLowClimbMin = 0.4f, kLowClimbMax = 1.0f;
constexpr float kMediumClimbMax = 1.6f;
constexpr float kHighClimbMax = 2.6f;
constexpr float kHighClimbPathDepth = 0.7f;

// Animator layers the climb takes over (arms, pistol holding, shooting).
constexpr int kClimbFreedLayers[] = {2, 3, 4};

// Running jump: horizontal speed per unit of JumpDirection, m/s.
constexpr float kJumpCarry = 5.0f;
constexpr float kGroundFriction = 0.6f;

// Turning while sprinting.
constexpr float kSprintSideInput = 0.3f;  // sideways input below this is ignored while sprinting
constexpr float kSprintSideSmooth = 0.2f;
constexpr float kKeepFacing = 0.9f;  // below this much input the body also turns to the last direction

constexpr float kMaxSpeed = 2.0f;
constexpr float kBlockedSpeed = 1.0f;
constexpr float kBlockedCheckSeconds = 1.0f;
constexpr float kBlockedDistance = 1.0f;

const char* const kCoverButton = "Cover";
const char* const kFinishJump = "finishJump";
const char* const kClimbTag = "Climb";
}  // namespace

void MoveBehaviour::Start() {
    BasicBehaviour* hub = behaviourManager.get();
    if (!hub) {
        Debug::LogWarning("MoveBehaviour on '", gameObject()->name(), "': no BasicBehaviour; disabled");
        SetEnabled(false);
        return;
    }
    hub->START();
    collider = GetComponent<CapsuleCollider>();
    if (Animator* a = hub->GetAnim()) {
        a->SetBool(groundedBool, true);
        a->AddEventHandler(this, "climb", [this](int value) { climb(value); });
        a->AddEventHandler(this, "finish", [this](int value) { finish(value); });
    }
    hub->SubscribeBehaviour(this);
    hub->RegisterDefaultBehaviour(behaviourCode);
    speedSeeker = runSpeed;
    oldPos = transform()->position();
    if (!SprintButton) FindSprintButton();
}

void MoveBehaviour::OnDisable() {
    // A pending check dies with the object's routines; the next Update schedules a fresh one.
    StopAllCoroutines();
    checking = false;
    // The climb's `finish` event would not reach a disabled behaviour: end the climb now, so the
    // body is under physics again and the arm layers hold on.
    if (isClimbing) {
        finish(0);
        if (Animator* a = behaviourManager ? behaviourManager->GetAnim() : nullptr) a->SetInteger(climberInt, 0);
    }
}

void MoveBehaviour::OnDestroy() {
    if (BasicBehaviour* hub = behaviourManager.get())
        if (Animator* a = hub->GetAnim()) a->RemoveEventHandlers(this);
}

void MoveBehaviour::FindSprintButton() {
    const std::string& name = behaviourManager ? behaviourManager->sprintButton : std::string("Sprint");
    for (TouchButton* b : Object::FindObjectsOfType<TouchButton>(true))
        if (b->buttonName == name && b->toggleMode) {
            SprintButton = b;
            return;
        }
}

bool MoveBehaviour::InCharge() const {
    const BasicBehaviour* hub = behaviourManager.get();
    return hub && hub->IsCurrentBehaviour(behaviourCode) && !hub->IsOverriding();
}

bool MoveBehaviour::ClimbStateOnBase() const {
    const Animator* a = behaviourManager ? behaviourManager->GetAnim() : nullptr;
    return a && a->GetCurrentAnimatorStateInfo(0).IsTag(kClimbTag);
}

void MoveBehaviour::Update() {
    BasicBehaviour* hub = behaviourManager.get();
    Animator* a = hub ? hub->GetAnim() : nullptr;
    if (!hub || !a) return;

    if (!checking) {
        checking = true;
        StartCoroutine(checkVel());
    }

    if (Controls::GetButtonDown(jumpButton)) OnJumpPressed();

    if (isClimbing) {
        a->SetInteger(climberInt, 0);
        PlaceOnClimbPath();
        // A climb cut short by another animation never sends its `finish`: end it here.
        const bool stillClimbing = a->GetCurrentAnimatorStateInfo(0).IsTag(kClimbTag) ||
                                   (a->IsInTransition(0) && a->GetNextAnimatorStateInfo(0).IsTag(kClimbTag));
        if (!stillClimbing) finish(0);
    }

    if (Controls::GetButtonDown(kCoverButton)) a->SetBool(crouchBool, !a->GetBool(crouchBool));

    if (a->IsInTransition(0) && a->GetAnimatorTransitionInfo(0).IsName(kFinishJump) && hub->IsGrounded()) {
        a->SetBool(groundedBool, true);
        jump = false;
        a->SetBool(jumpBool, false);
        SetFriction(kGroundFriction);
    }
}

void MoveBehaviour::OnJumpPressed() {
    BasicBehaviour* hub = behaviourManager.get();
    Animator* a = hub->GetAnim();
    // A press during a climb would only queue a jump for the moment the climb ends.
    if (isClimbing || ClimbStateOnBase()) return;

    Transform* t = transform();
    const Vector3 pos = t->position();
    const Vector3 fwd = t->forward();
    const int mask = BasicBehaviour::kProbeMask;
    bool ledge = false, blocked = false, landing = false;
    if (Physics::Raycast(pos + Vector3::up() * kWallProbeLift, fwd, hit0, kWallProbeLength, mask)) {
        ledge = Physics::Raycast(hit0.point + t->TransformDirection(kLedgeProbeOffset), Vector3::down(), hit1,
                                 kLedgeProbeLength, mask);
        if (ledge) {
            RaycastHit window;
            blocked = Physics::SphereCast(hit1.point - fwd + Vector3::up() * MinWindowHeight, kWindowProbeRadius, fwd,
                                          window, kWindowProbeLength, mask);
        }
    }
    if (ledge) {
        landing = Physics::Raycast(hit1.point + t->TransformDirection(kLandingProbeOffset), Vector3::down(), hit2,
                                   kLandingProbeLength, mask);
        GisP = hit1.point;
        if (landing) GisP2 = hit2.point;
        GisP3 = pos;
    }

    if (!InCharge()) return;
    a->SetBool(crouchBool, false);
    const float ledgeHeight = hit1.point.y - pos.y;
    const float landHeight = hit2.point.y - pos.y;
    if (ledge && !blocked && landing && landHeight <= ledgeHeight + kLandingAboveLedge) {
        if (ledgeHeight > kLowClimbMin && ledgeHeight < kLowClimbMax) {
            a->SetInteger(climberInt, 1);
            YPosOnClimb = 0.0f;
        } else if (ledgeHeight > kLowClimbMax && ledgeHeight < kMediumClimbMax) {
            a->SetInteger(climberInt, 2);
            YPosOnClimb = 0.0f;
        } else if (ledgeHeight > kMediumClimbMax && ledgeHeight <= kHighClimbMax) {
            a->SetInteger(climberInt, 3);
            YPosOnClimb = kHighClimbPathDepth;
        }
        // Other heights (exactly 1.0 or 1.6 m included) do nothing.
    } else {
        jump = true;
    }
}

void MoveBehaviour::PlaceOnClimbPath() {
    const Animator* a = behaviourManager->GetAnim();
    const float pos = a->GetFloat(posFloat);
    const Vector3 top = GisP - Vector3::up() * YPosOnClimb;
    const Vector3 at = pos <= 0.5f ? GisP3 + (top - GisP3) * Mathf::Clamp01(2.0f * pos)
                                   : top + (GisP2 - top) * Mathf::Clamp01(2.0f * pos - 1.0f);
    if (Rigidbody* body = behaviourManager->GetRigidBody()) body->SetPosition(at);
    else transform()->SetPosition(at);
}

void MoveBehaviour::climb(int /*value*/) {
    BasicBehaviour* hub = behaviourManager.get();
    if (!hub) return;
    if (Animator* a = hub->GetAnim())
        for (int layer : kClimbFreedLayers)
            if (layer < a->layerCount()) a->SetLayerWeight(layer, 0.0f);
    isClimbing = true;
    // The animation carries the body along the path; contacts with the wall must not fight it.
    if (Rigidbody* body = hub->GetRigidBody()) {
        body->SetUseGravity(false);
        body->SetIsKinematic(true);
    }
}

void MoveBehaviour::finish(int /*value*/) {
    BasicBehaviour* hub = behaviourManager.get();
    if (!hub) return;
    isClimbing = false;
    if (Rigidbody* body = hub->GetRigidBody()) {
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
    }
    if (Animator* a = hub->GetAnim())
        for (int layer : kClimbFreedLayers)
            if (layer < a->layerCount()) a->SetLayerWeight(layer, 1.0f);
}

void MoveBehaviour::LocalFixedUpdate() {
    BasicBehaviour* hub = behaviourManager.get();
    if (!hub || !hub->GetAnim()) return;
    MovementManagement(hub->GetH(), hub->GetV());
    JumpManagement(hub->GetH());
}

void MoveBehaviour::MovementManagement(float h, float v) {
    BasicBehaviour* hub = behaviourManager.get();
    Animator* a = hub->GetAnim();
    Rigidbody* body = hub->GetRigidBody();
    if (hub->IsGrounded() && body) body->SetUseGravity(true);

    if (!ClimbStateOnBase()) Rotating(h, v);

    speedSeeker = Mathf::Clamp(speedSeeker, walkSpeed, runSpeed);
    speed = v * speedSeeker;  // sideways input does not count
    if (hub->IsSprinting() && hub->canSprint)
        speed = Mathf::Min(Mathf::Abs(h) * sprintSpeed + Mathf::Abs(v) * sprintSpeed, kMaxSpeed);
    if (moveBlocked) speed = Mathf::Min(speed, kBlockedSpeed);
    a->SetFloat(speedFloat, speed, speedDampTime, Time::deltaTime());

    if (static_cast<int>(speed * 100.0f) == 0)
        if (TouchButton* b = SprintButton.get(); b && b->pressed()) b->SetToggled(false);
    moveBlocked = false;
}

void MoveBehaviour::Rotating(float h, float v) {
    BasicBehaviour* hub = behaviourManager.get();
    Vector3 forward = hub->playerCamera ? hub->playerCamera->forward() : transform()->forward();
    forward.y = 0.0f;
    forward = forward.normalized();
    // The forward turned 90 degrees clockwise about up (seen from above).
    const Vector3 right(forward.z, 0.0f, -forward.x);

    Vector3 facing = forward;
    if (hub->IsSprinting()) {
        const float side = Mathf::Abs(h) > kSprintSideInput ? h : 0.0f;
        HSmooth = Mathf::Lerp(HSmooth, side, kSprintSideSmooth);
        facing = forward * v + right * HSmooth;
    }
    if (hub->IsMoving() && facing != Vector3::zero()) {
        const Quaternion target = Quaternion::LookRotation(facing);
        if (Rigidbody* body = hub->GetRigidBody())
            body->MoveRotation(Quaternion::Slerp(body->rotation(), target, hub->turnSmoothing));
        else
            transform()->SetRotation(Quaternion::Slerp(transform()->rotation(), target, hub->turnSmoothing));
        hub->SetLastDirection(facing);
    }
    if (!(Mathf::Abs(h) > kKeepFacing || Mathf::Abs(v) > kKeepFacing)) hub->Repositioning();
}

void MoveBehaviour::JumpManagement(float h) {
    BasicBehaviour* hub = behaviourManager.get();
    Animator* a = hub->GetAnim();
    Rigidbody* body = hub->GetRigidBody();
    if (jump && !a->GetBool(jumpBool) && hub->IsGrounded()) {
        a->SetBool(jumpBool, true);
        JumpDirection = transform()->TransformDirection({h, 0.0f, Mathf::Min(speed, jumpSpeed)});
        JumpForce = jumpIntertialForce + speed;
        SetFriction(0.0f);  // slides off walls instead of sticking to them
    }
    if (a->GetBool(jumpBool)) {
        if (body)
            body->SetVelocity({kJumpCarry * JumpDirection.x, kJumpCarry * JumpDirection.y + JumpForce,
                               kJumpCarry * JumpDirection.z});
        JumpForce -= jumpHeight * Time::deltaTime();
        if (JumpForce <= 0.0f && hub->IsGrounded()) {
            a->SetBool(groundedBool, true);
            jump = false;
            a->SetBool(jumpBool, false);
            SetFriction(kGroundFriction);
        }
    }
}

void MoveBehaviour::SetFriction(float friction) {
    CapsuleCollider* c = collider.get();
    if (!c) return;
    PhysicMaterial m = c->material();
    m.dynamicFriction = friction;
    m.staticFriction = friction;
    c->SetMaterial(m);
}

void MoveBehaviour::MoveBlocked() {
    moveBlocked = true;
    if (TouchButton* b = SprintButton.get(); b && b->pressed()) b->SetToggled(false);
    if (BasicBehaviour* hub = behaviourManager.get()) hub->runTime = 0.0f;
}

Routine MoveBehaviour::checkVel() {
    co_await WaitForSeconds(kBlockedCheckSeconds);
    const Vector3 now = transform()->position();
    velo = Vector3::Distance(now, oldPos);
    if (velo <= kBlockedDistance) MoveBlocked();
    oldPos = now;
    checking = false;
}
