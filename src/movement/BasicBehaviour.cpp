/*
 * Routes the player's input and engine callbacks to one behaviour in charge, chosen by its code,
 * or to the overriding ones. Update filters the stick, then works out sprint and ground state;
 * FixedUpdate and LateUpdate pass their step on to the chosen behaviours. Behaviours subscribe
 * first, then become current through the Register calls. A temporary lock outranks overriding:
 * while it is held, the current behaviour runs even if others override.
 */
#include "movement/BasicBehaviour.h"

#include <algorithm>

#include "combat/ShootBehaviour.h"
#include "movement/MoveBehaviour.h"
#include "movement/ThirdPersonOrbitCam.h"
#include "platform/anim/Animator.h"
#include "platform/input/Controls.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kStickDeadZone = 0.1f;       // |h| below this reads 0
constexpr float kFullStick = 0.5f;           // |v| above this reads as full forward / back
constexpr float kWideSideInput = 0.7f;       // "H" is damped over HorizontalSmooth below this
constexpr float kWideSideDamp = 0.1f;        // ... and over this many seconds above it
constexpr float kBackwardsBlocks = -0.5f;    // walking back this hard cancels a sprint
constexpr float kRunTimeToSprint = 1.0f;     // seconds of full forward that start a sprint
constexpr float kGroundRayLift = 0.1f;       // the fall-height ray starts this high above the feet
constexpr float kGroundRayLength = 50.0f;
constexpr float kGroundReachBelowFeet = 0.6f;  // ground this close below the feet counts
}  // namespace

void BasicBehaviour::Start() { START(); }

void BasicBehaviour::START() {
    // Start, Update, FixedUpdate and other behaviours may all call this in any order; the flag
    // makes the lookups run once.
    if (started_) return;
    started_ = true;
    anim = GetComponent<Animator>();
    if (!anim) Debug::LogWarning("BasicBehaviour on '", gameObject()->name(), "': no Animator");
    if (playerCamera) camScript = playerCamera->GetComponent<ThirdPersonOrbitCam>();
    else Debug::LogWarning("BasicBehaviour on '", gameObject()->name(), "': no playerCamera");
    rBody = GetComponent<Rigidbody>();
    if (!rBody) Debug::LogWarning("BasicBehaviour on '", gameObject()->name(), "': no Rigidbody");
    Shooter = GetComponent<ShootBehaviour>();
    MoverS = GetComponent<MoveBehaviour>();
    if (Collider* c = GetComponent<Collider>()) colExtents = c->bounds().extents;
}

void BasicBehaviour::Update() {
    START();
    // Stick: a small sideways tilt is nothing, more than half forward or back is full.
    h = Controls::GetAxis("Horizontal");
    v = Controls::GetAxis("Vertical");
    if (h > -kStickDeadZone && h < kStickDeadZone) h = 0.0f;
    // A push of 0.6 becomes 1, while 0.4 passes unchanged.
    if (v > kFullStick) v = 1.0f;
    if (v < -kFullStick) v = -1.0f;

    sprint = Controls::GetButton(sprintButton);

    if (Animator* a = anim.get()) {
        const float damp = Mathf::Abs(h) < kWideSideInput ? HorizontalSmooth : kWideSideDamp;
        a->SetFloat(hFloat, h, damp, Time::deltaTime());
        // Sent before the sprint button forces v to 1, so the animator gets the filtered stick
        // value.
        a->SetFloat(vFloat, v);
    }

    // Walking backwards cancels a sprint; a sprint always runs forward.
    if (v <= kBackwardsBlocks)
        if (MoveBehaviour* mover = MoverS.get()) mover->MoveBlocked();
    // Has to follow the backwards test, which needs the stick's own value: with v at -1 and the
    // button held, MoveBlocked is called first and v then becomes 1.
    if (sprint) v = 1.0f;

    // Comes after v is final and before IsSprinting, which reads runTime. Holding the sprint
    // button therefore builds up run time too.
    UpdateRunTime();

    if (IsSprinting()) {
        changedFOV = true;
        if (camScript) camScript->targetFOV = sprintFOV;
    } else if (changedFOV) {
        // changedFOV lets the reset run once when the sprint ends, so the camera's field of view
        // is not overwritten on every later frame.
        if (camScript) camScript->ResetFOV();
        changedFOV = false;
    }

    GroundCheck();
    if (anim) anim->SetBool(groundedBool, isGround);
}

void BasicBehaviour::UpdateRunTime() {
    // Between 0 and 1 the time is kept, neither growing nor cleared. After 1.2 seconds at full
    // forward, easing to 0.3 leaves it at 1.2, so a sprint can go on.
    if (v >= 1.0f) runTime += Time::deltaTime();
    else if (v <= 0.0f) runTime = 0.0f;
}

void BasicBehaviour::GroundCheck() {
    // isGround still holds the previous frame's result here. In the landing frame the greatest
    // height thus survives and reaches the animator below; it is cleared one frame later.
    if (isGround) Gheight = 0.0f;
    const Vector3 pos = transform()->position();
    RaycastHit hit;
    if (Physics::Raycast(pos + Vector3::up() * kGroundRayLift, Vector3::down(), hit, kGroundRayLength, kProbeMask)) {
        // The distance counts from the lifted start of the ray, so standing on flat ground reads
        // about 0.1, not 0.
        Gheight = Mathf::Max(Gheight, hit.distance);
        if (anim) anim->SetFloat(gHeightFloat, Gheight);
    }
    const float r = colExtents.x;
    if (r > 0.0f) {
        // The sphere's centre starts 2r above the feet and travels r + 0.6. With r = 0.3 it goes
        // from 0.6 to -0.3, so its underside ends 0.6 below the feet. Starting raised keeps it
        // from beginning inside the floor.
        isGround = Physics::SphereCast(pos + Vector3::up() * (2.0f * r), r, Vector3::down(), hit,
                                       r + kGroundReachBelowFeet, kProbeMask);
    } else {
        // No collider to size the sweep: a plain ray from the same height does.
        isGround = Physics::Raycast(pos + Vector3::up() * kGroundRayLift, Vector3::down(), hit,
                                    kGroundRayLift + kGroundReachBelowFeet, kProbeMask);
    }
    if (isGround && anim) anim->SetFloat(gHeightFloat, Gheight);
}

void BasicBehaviour::FixedUpdate() {
    START();
    bool anyRan = false;
    if (behaviourLocked != 0 || overridingBehaviours.empty()) {
        const auto list = behaviours;  // a behaviour may subscribe or leave while it runs
        for (const auto& ref : list) {
            GenericBehaviour* b = ref.get();
            // Several behaviours may be subscribed, but only enabled ones whose code is current
            // get the step.
            if (b && b->isActiveAndEnabled() && currentBehaviour == b->GetBehaviourCode()) {
                anyRan = true;
                b->LocalFixedUpdate();
            }
        }
    } else {
        const auto list = overridingBehaviours;
        for (const auto& ref : list)
            if (GenericBehaviour* b = ref.get()) b->LocalFixedUpdate();
    }
    // With no active behaviour to steer and nothing overriding, the hub itself finishes the turn
    // towards the last direction.
    if (!anyRan && overridingBehaviours.empty()) Repositioning();
}

void BasicBehaviour::LateUpdate() {
    // Must choose by the same rule as FixedUpdate, or a behaviour would get one half of its work
    // without the other.
    if (behaviourLocked != 0 || overridingBehaviours.empty()) {
        const auto list = behaviours;
        for (const auto& ref : list) {
            GenericBehaviour* b = ref.get();
            if (b && b->isActiveAndEnabled() && currentBehaviour == b->GetBehaviourCode()) b->LocalLateUpdate();
        }
    } else {
        const auto list = overridingBehaviours;
        for (const auto& ref : list)
            if (GenericBehaviour* b = ref.get()) b->LocalLateUpdate();
    }
}

void BasicBehaviour::SubscribeBehaviour(GenericBehaviour* behaviour) {
    if (!behaviour) return;
    // A second entry would make the behaviour run twice in each step, so repeats are dropped.
    for (const auto& ref : behaviours)
        if (ref.get() == behaviour) return;
    behaviours.emplace_back(behaviour);
}

void BasicBehaviour::RegisterDefaultBehaviour(int code) {
    defaultBehaviour = code;
    currentBehaviour = code;
}

void BasicBehaviour::RegisterBehaviour(int code) {
    // Only the default gives way. With default 1 and current 2, registering 3 leaves 2 in charge,
    // and the caller is not told.
    if (currentBehaviour == defaultBehaviour) currentBehaviour = code;
}

void BasicBehaviour::UnregisterBehaviour(int code) {
    if (currentBehaviour == code) currentBehaviour = defaultBehaviour;
}

bool BasicBehaviour::OverrideWithBehaviour(GenericBehaviour* behaviour) {
    if (!behaviour || IsOverriding(behaviour)) return false;
    // Destroyed behaviours are cleared first; otherwise the list would not count as empty and the
    // current behaviour would miss its OnOverride call.
    std::erase_if(overridingBehaviours, [](const Ref<GenericBehaviour>& r) { return !r; });
    if (overridingBehaviours.empty()) {
        for (const auto& ref : behaviours) {
            GenericBehaviour* b = ref.get();
            if (b && b->isActiveAndEnabled() && currentBehaviour == b->GetBehaviourCode()) {
                // Called before the new behaviour is added, so IsOverriding does not yet report
                // it. The break leaves the loop at once, so a change to the list during the call
                // does not upset the iteration.
                b->OnOverride();
                break;
            }
        }
    }
    overridingBehaviours.emplace_back(behaviour);
    return true;
}

bool BasicBehaviour::RevokeOverridingBehaviour(GenericBehaviour* behaviour) {
    const auto before = overridingBehaviours.size();
    // Entries of destroyed behaviours are swept out along the way.
    std::erase_if(overridingBehaviours,
                  [behaviour](const Ref<GenericBehaviour>& r) { return !r || r.get() == behaviour; });
    return behaviour && overridingBehaviours.size() < before;
}

bool BasicBehaviour::IsOverriding(const GenericBehaviour* behaviour) const {
    for (const auto& ref : overridingBehaviours) {
        // Destroyed entries do not count as overriding, even while they are still in the list.
        if (!ref) continue;
        if (!behaviour || ref.get() == behaviour) return true;
    }
    return false;
}

void BasicBehaviour::LockTempBehaviour(int code) {
    // Code 0 means free, so it cannot hold the lock. A request while another code holds it is
    // dropped, not queued; GetTempLockStatus(code) shows whether that happened.
    if (behaviourLocked == 0) behaviourLocked = code;
}

void BasicBehaviour::UnlockTempBehaviour(int code) {
    if (behaviourLocked == code) behaviourLocked = 0;
}

bool BasicBehaviour::IsSprinting() const {
    // Read back from the animator's own flag; without an animator no jump is assumed.
    const bool jumping = anim && anim->GetBool(jumpBool);
    return (sprint || runTime >= kRunTimeToSprint) && IsMoving() && CanSprint() && !jumping;
}

// One refusal is enough, and disabled behaviours are asked as well. The canSprint field is not
// read here.
bool BasicBehaviour::CanSprint() const {
    for (const auto& ref : behaviours)
        if (ref && !ref->AllowSprint()) return false;
    for (const auto& ref : overridingBehaviours)
        if (ref && !ref->AllowSprint()) return false;
    return true;
}

void BasicBehaviour::Repositioning() {
    if (lastDirection == Vector3::zero()) return;
    // Flattened in the stored direction itself, so the body stays upright. A direction straight up
    // or down becomes zero, which has no heading to turn to, hence the second test.
    lastDirection.y = 0.0f;
    if (lastDirection == Vector3::zero()) return;
    Rigidbody* body = rBody.get();
    const Quaternion target = Quaternion::LookRotation(lastDirection);
    // Each call covers a fixed share of the remaining angle. At 0.06, ten steps towards a steady
    // target leave about 54 % of it (0.94 to the tenth power).
    if (body) body->MoveRotation(Quaternion::Slerp(body->rotation(), target, turnSmoothing));
    else transform()->SetRotation(Quaternion::Slerp(transform()->rotation(), target, turnSmoothing));
}
