/*
 * Runs the aim as a small state machine shared by frame updates and two coroutines. Update turns
 * button edges, the shot timer and requests left by Shoot into AimOn or AimOff, then copies the
 * aim flag to the animator. The coroutines flip that flag first and, after a short wait, take or
 * give back the override on the behaviour hub. The Local methods do the work of an aim in
 * progress: walking speed, camera offsets, assisted aim and turning the body. Shooting, AutoAim
 * and aimTimer carry a shot from Shoot through Update into AimOn.
 */
#include "combat/AimBehaviour.h"

#include "bots/AIController.h"
#include "combat/InteractiveWeapon.h"
#include "combat/ShootBehaviour.h"
#include "movement/BasicBehaviour.h"
#include "movement/MoveBehaviour.h"
#include "movement/ThirdPersonOrbitCam.h"
#include "platform/anim/Animator.h"
#include "platform/input/Controls.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Overlay.h"
#include "platform/render/Texture.h"

namespace {
constexpr float kShotAimTime = 0.5f;     // seconds the aim stays up after a shot
constexpr float kTimerFloor = -1.0f;
constexpr float kRaiseTime = 0.1f;
constexpr float kSettleTime = 0.01f;
constexpr float kLowerTime = 0.1f;
constexpr float kProbeRadius = 1.0f;
constexpr int kProbeEvery = 2;
// The box in front of the camera (its local frame) within which a locked bot is steered to.
constexpr float kBoxBelow = -2.0f, kBoxAbove = 1.0f, kBoxSide = 2.0f;
constexpr int kPlayerTeam = 1;
constexpr int kWeaponLayer = 4;
constexpr float kAimWalkSpeed = 1.0f;    // "Speed" at full stick while aiming (a run, never a sprint)
constexpr float kSpeedDamp = 0.1f;
}  // namespace

void AimBehaviour::Start() {
    shooter = GetComponent<ShootBehaviour>();
    if (!shooter) shooter = gameObject()->GetComponentInChildren<ShootBehaviour>();
    if (behaviourManager) behaviourManager->SubscribeBehaviour(this);
}

ThirdPersonOrbitCam* AimBehaviour::Cam() const { return behaviourManager ? behaviourManager->GetCamScript() : nullptr; }

// Looks at the state playing on the weapon layer, whereas Update and LocalFixedUpdate also read
// the "Reload" parameter; the two need not change in the same frame. The layer count is checked
// first because an animator may have fewer than five layers.
bool AimBehaviour::InReload() const {
    const Animator* a = behaviourManager ? behaviourManager->GetAnim() : nullptr;
    return a && kWeaponLayer < a->layerCount() && a->GetCurrentAnimatorStateInfo(kWeaponLayer).IsTag("Reload");
}

// The flag is kept here and on the hub; the local copy lets Update see that sprinting is still
// blocked and has to be given back.
void AimBehaviour::ForbidSprint() {
    canSprint = false;
    if (behaviourManager) behaviourManager->canSprint = false;
}

void AimBehaviour::AllowSprint() {
    canSprint = true;
    if (behaviourManager) behaviourManager->canSprint = true;
}

// Only leaves a request: AutoAim makes the next Update raise the weapon without the button. A shot
// out of a sprint also sets Shooting, which AimOn turns into one scripted shot once the weapon is
// up. With the aim already up there is nothing to do.
void AimBehaviour::Shoot() {
    if (aim) return;
    if (behaviourManager && behaviourManager->IsSprinting()) Shooting = true;
    AutoAim = true;
    aimTimer = kShotAimTime;
    ForbidSprint();
}

void AimBehaviour::Update() {
    Animator* a = behaviourManager ? behaviourManager->GetAnim() : nullptr;
    if (!a) return;
    const float dt = Time::deltaTime();
    // Counting stops once the timer has dropped below -1, so it does not run down endlessly while
    // idle.
    if (aimTimer >= kTimerFloor) aimTimer -= dt;
    // Every shot keeps the weapon up for a while after it.
    if (shooter && shooter->isShotAlive) aimTimer = Mathf::Max(aimTimer, kShotAimTime);

    const bool down = Controls::GetButtonDown(aimButton);
    const bool up = Controls::GetButtonUp(aimButton);
    if (down) Aiming = true;
    if (up) Aiming = false;
    if (Aiming) AutoAim = false;

    // (The animation set poses its aim on layer 2, "Arms", so that layer keeps its weight.)
    AimButton = Controls::GetButton(aimButton);
    const bool reloading = a->GetBool(AnimatorStringToHash("Reload"));
    const bool armed = shooter && shooter->getWeapon();

    // Tested every frame rather than on the press, so a button still held when a reload ends, or
    // after AimOn backed out, raises the weapon again.
    if (AimButton && !reloading && !aim && armed) StartCoroutine(AimOn());
    if ((down || AutoAim) && !aim) {
        AutoAim = false;
        if (armed) StartCoroutine(AimOn());
    } else if (aim && (up || !AutoAim) && aimTimer <= 0.0f) {
        AllowSprint();
        // A pending Shooting holds the weapon up until AimOn has fired the queued shot or a reload
        // has dropped it.
        if (!Aiming && !Shooting) StartCoroutine(AimOff());
    }

    // Only an aim state of the base layer keeps the weapon up by itself; the arms layer's aiming
    // poses are the raised weapon itself and come down with it.
    const bool aimState = a->GetCurrentAnimatorStateInfo(0).IsTag("Aim");
    bool weaponBusy = false;
    if (kWeaponLayer < a->layerCount()) {
        const AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo(kWeaponLayer);
        weaponBusy = s.IsTag("Reload") || s.IsTag("WeaponChanging");
    }
    const bool sprinting = behaviourManager && behaviourManager->IsSprinting();
    // Has to come after the branches above, which use up the request from Shoot; set earlier, it
    // would overwrite that request. The value serves the next Update, where true delays lowering
    // unless the aim button was just released.
    AutoAim = aimState && !sprinting && !weaponBusy;

    // Comes after the AllowSprint above, so a held aim or fire button or a running reload has the
    // last word in the frame.
    if (AimButton || Controls::GetButton("Fire1") || InReload()) ForbidSprint();
    else if (!canSprint && aimTimer <= 0.0f) AllowSprint();
    if (InReload()) Shooting = false;
    a->SetBool(aimBool, aim);
}

Routine AimBehaviour::AimOn() {
    BasicBehaviour* hub = behaviourManager.get();
    // Backs out with aim still false while the hub reports a lock or this behaviour as already
    // overriding, as it can shortly after AimOff began.
    if (!hub || hub->GetTempLockStatus(behaviourCode) || hub->IsOverriding(this)) {
        co_await NextFrame();
        co_await WaitForSeconds(kSettleTime);
        co_return;
    }
    // Set before the wait, so Update passes it to the animator and does not start another raise
    // meanwhile.
    aim = true;
    co_await WaitForSeconds(kRaiseTime);
    if (!aim) co_return;  // lowered again meanwhile
    // The hub is fetched again because it may have gone during the wait.
    if (BasicBehaviour* h = behaviourManager.get()) h->OverrideWithBehaviour(this);
    if (Shooting) {
        if (ShootBehaviour* s = shooter.get()) {
            // The aim is up now: the animator's "Aim" reads true from this frame on.
            s->isAiming = true;
            s->ShootByScript();
        }
        Shooting = false;
    }
    co_await WaitForSeconds(kSettleTime);
}

// The camera is reset at once, but the override is kept for another 0.1 s and stays if aim is set
// again by then.
Routine AimBehaviour::AimOff() {
    aim = false;
    if (ThirdPersonOrbitCam* cam = Cam()) {
        cam->ResetTargetOffsets();
        cam->ResetMaxVerticalAngle();
    }
    co_await WaitForSeconds(kLowerTime);
    if (aim) co_return;  // raised again meanwhile
    if (BasicBehaviour* hub = behaviourManager.get()) hub->RevokeOverridingBehaviour(this);
}

void AimBehaviour::LocalFixedUpdate() {
    Animator* a = behaviourManager ? behaviourManager->GetAnim() : nullptr;
    if (!a) return;
    // While aiming the player walks and runs with the stick (never sprints).
    if (behaviourManager) {
        // Both axes add up and are capped at 1: 0.3 and -0.4 give 0.7, while 0.7 and 0.7 give 1,
        // not 1.4.
        const float stick = Mathf::Clamp01(Mathf::Abs(behaviourManager->GetH()) + Mathf::Abs(behaviourManager->GetV()));
        a->SetFloat(AnimatorStringToHash("Speed"), stick * kAimWalkSpeed, kSpeedDamp, Time::fixedDeltaTime());
    }
    const bool reloading = a->GetBool(AnimatorStringToHash("Reload"));
    if (aim) {
        // Aiming is false with the button still down after offAim, so the weapon comes down
        // without a release.
        if (!Aiming && AimButton) StartCoroutine(AimOff());
        else if (Aiming && !reloading) {
            if (ThirdPersonOrbitCam* cam = Cam()) cam->SetTargetOffsets(shooter ? shooter->getWeapon() : nullptr);
        } else if (reloading && AimButton) {
            StartCoroutine(AimOff());
        }
    }
    if (Controls::GetButton("Fire1")) AutoAimSet();
}

void AimBehaviour::AutoAimSet() {
    InteractiveWeapon* w = shooter ? shooter->getWeapon() : nullptr;
    if (!w || !w->muzzle) return;
    const Vector3 origin = w->muzzle->position();
    const Vector3 dir = w->muzzle->forward();
    // LOAD grows by one per call and is reset only when the cast strikes something: the first
    // probe is on the third call, then every second call after a hit, but every call after a miss.
    // A miss, or a hit on something not tagged "Enemy", keeps the previous CurrentEnemy.
    if (LOAD >= kProbeEvery) {
        RaycastHit hit;
        if (Physics::SphereCast(origin, kProbeRadius, dir, hit, autoAimDistance, AimMask)) {
            if (hit.collider && hit.collider->gameObject()->CompareTag("Enemy")) {
                Rigidbody* body = hit.collider->attachedRigidbody();
                AIController* bot = body ? body->GetComponent<AIController>() : nullptr;
                CurrentEnemy = bot && bot->team != kPlayerTeam ? bot : nullptr;
                hitDist = hit.distance;
            }
            LOAD = 0;
        }
    }
    ++LOAD;
    AIController* bot = CurrentEnemy.get();
    Camera* main = Camera::main();
    if (!bot || !main) return;
    // In the camera's frame a bot 1.5 below and 1 to the side passes the box test; one 2.5 to the
    // side does not.
    const Vector3 local = main->transform()->InverseTransformPoint(bot->transform()->position());
    const float dist = Vector3::Distance(bot->transform()->position(), transform()->position());
    if (local.y >= kBoxBelow && local.y <= kBoxAbove && local.z > 0.0f && local.x > -kBoxSide && local.x < kBoxSide &&
        dist <= autoAimDistance && bot->HEALTH >= 0.0f) {
        if (!MyCam) MyCam = main->GetComponent<ThirdPersonOrbitCam>();
        const Animator* botAnim = bot->GetComponent<Animator>();
        const Transform* head = botAnim ? botAnim->GetBoneTransform(HumanBodyBones::Head) : nullptr;
        const Vector3 headPos = head ? head->position() : bot->transform()->position();
        if (ThirdPersonOrbitCam* cam = MyCam.get()) cam->setAim(headPos, hitDist);
    }
}

void AimBehaviour::LocalLateUpdate() {
    BasicBehaviour* hub = behaviourManager.get();
    ThirdPersonOrbitCam* cam = Cam();
    if (!hub || !cam || !hub->playerCamera) return;
    const Quaternion target = Quaternion::AngleAxis(cam->angleH, Vector3::up());
    Vector3 forward = hub->playerCamera->forward();
    forward.y = 0.0f;
    if (forward != Vector3::zero()) hub->SetLastDirection(forward.normalized());
    Rigidbody* body = hub->GetRigidBody();
    const Quaternion current = body ? body->rotation() : transform()->rotation();
    // The step grows with the remaining angle: at 0.02 s per frame and smoothing 0.15, 90 degrees
    // gives 0.27 and 10 degrees 0.03, so the turn eases out.
    const float t = Quaternion::Angle(current, target) * aimTurnSmoothing * Time::deltaTime();
    const Quaternion next = Quaternion::Slerp(current, target, t);
    if (body) body->MoveRotation(next);
    else transform()->SetRotation(next);
}

void AimBehaviour::OnOverlay() {
    const Texture* tex = crosshair.get();
    if (!tex) return;
    const float w = DotSize * static_cast<float>(tex->width());
    const float h = DotSize * static_cast<float>(tex->height());
    const float cx = static_cast<float>(Overlay::width() / 2), cy = static_cast<float>(Overlay::height() / 2);
    // Half the scaled size is taken off to centre the image: a 64 pixel texture at 0.5 is drawn 32
    // wide, starting 16 left of the centre.
    Overlay::DrawTexture(Rect(cx - w * 0.5f, cy - h * 0.5f, w, h), tex);
}
