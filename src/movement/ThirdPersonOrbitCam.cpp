/*
 * Turns look input, recoil and aimed-weapon state into the camera's pose and field of view each
 * frame. SetTargetOffsets and ResetTargetOffsets mostly set targets (offsets, field of view,
 * overlays, Aim), and LateUpdate then eases towards them, so a change shows over several frames.
 * While Aim is off the camera orbits the player and is pulled in by the two ray probes; while it
 * is on the camera sits at the weapon's anchor instead. Start needs the player assigned, because
 * the probe reach, starting yaw and animator all come from it.
 */
#include "movement/ThirdPersonOrbitCam.h"

#include "combat/InteractiveWeapon.h"
#include "platform/anim/Animator.h"
#include "platform/input/Controls.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "profile/SavePlayerData.h"

namespace {
constexpr float kProbeShortening = 0.5f;  // the line-of-sight probe stops this short of the start distance
// At 0.02 s a frame the pitch takes 0.2 of the kick, so a recoilAngle of 4 adds 0.8 degrees.
constexpr float kRecoilFollow = 10.0f;    // per second: how fast the pitch takes the recoil kick
constexpr float kRecoilDecay = 5.0f;      // degrees per second
constexpr float kFovFollow = 5.0f;        // per second
constexpr float kPullInStep = 0.5f;       // metres per obstacle candidate
constexpr float kAimAssistGain = 2.0f;
constexpr float kAimAssistDistanceUnit = 10.0f;  // metres
constexpr float kFallbackFocusHeight = 0.9f;     // half a player's height without a capsule
constexpr float kFallbackSensitivity = 0.4f;     // the profile's first-start look sensitivity

const Vector3 kCloseCamOffset{0.3f, 0.43f, -0.6f};
const Vector3 kNormalCamOffset{0.5f, 0.2f, -1.4f};

// Where the animation set keeps its states. The aiming states (tag "Aim") are on the base layer or,
// in the human set, on the arms layer above it.
const char* const kBaseLayer = "Base Layer";
const char* const kArmsLayer = "Arms";
const char* const kShootingLayer = "Shooting";
constexpr int kWeaponLayer = 4;
constexpr int kUpperBodyLayer = 1;
const char* const kAimTag = "Aim";
const char* const kChangingTag = "WeaponChanging";
const char* const kPickupTag = "Pickup";
}  // namespace

void ThirdPersonOrbitCam::Start() {
    cam = transform();
    main = GetComponent<Camera>();
    // LateUpdate also does nothing while the player is null, so leaving the rest of the set-up
    // undone is harmless until one is assigned.
    if (!player) {
        Debug::LogWarning("ThirdPersonOrbitCam on '", gameObject()->name(), "': no player to follow");
        return;
    }
    cam->SetPositionAndRotation(player->position() + pivotOffset + camOffset, Quaternion::identity());
    // With the header's offsets this is (0.4, 1.5, -2.0), length about 2.53, which gives a probe
    // reach of about 2.03 metres.
    relCameraPos = cam->position() - player->position();
    relCameraPosMag = relCameraPos.magnitude() - kProbeShortening;
    smoothPivotOffset = pivotOffset;
    smoothCamOffset = camOffset;
    // Must be read before ResetTargetOffsets, which copies defaultFOV into targetFOV.
    if (main) defaultFOV = main->fieldOfView;
    // Starting from the player's yaw puts the first orbit behind the player, whichever way they
    // face.
    angleH = player->eulerAngles().y;
    ResetTargetOffsets();
    targetFOV = defaultFOV;
    targetMaxVerticalAngle = maxVerticalAngle;
    if (GameObject* go = GameObject::Find("PlayerData")) playerData = go->GetComponent<SavePlayerData>();
    if (playerData) playerData->load();
    else Debug::LogWarning("ThirdPersonOrbitCam: no \"PlayerData\" profile; using the default look sensitivity");
    playerAnim = player->GetComponent<Animator>();
}

float ThirdPersonOrbitCam::Sensitivity() const {
    const SavePlayerData* p = playerData.get();
    if (!p) return kFallbackSensitivity;
    switch (CurrentScope) {
        case kIronSight: return p->AimIron;
        case kRedDot: return p->AimHD;
        case kScope2X: return p->Aim2X;
        case kScope4X: return p->Aim4X;
        default: return p->Cam;
    }
}

// Reads playerAnim without a null check, so callers test it first, as LateUpdate does. A layer the
// controller lacks has a negative index and is passed over.
bool ThirdPersonOrbitCam::AimStateOnAnyAimLayer() const {
    const Animator* a = playerAnim.get();
    for (const char* layerName : {kBaseLayer, kArmsLayer}) {
        const int layer = a->GetLayerIndex(layerName);
        if (layer >= 0 && a->GetCurrentAnimatorStateInfo(layer).IsTag(kAimTag)) return true;
    }
    return false;
}

// The order of the steps matters: the sight state is settled before the sensitivity is read, and
// the camera is turned before the weapon copies its rotation. Without an animator step 1 is
// skipped, and the sight view lasts until a caller or the camera toggle ends it.
void ThirdPersonOrbitCam::LateUpdate() {
    Transform* target = player.get();
    if (!target || !cam) return;
    const float dt = Time::deltaTime();

    // 1. The sight view ends when the player leaves the aim state or a weapon change starts.
    if (Aim) {
        if (const Animator* a = playerAnim.get()) {
            const int shooting = a->GetLayerIndex(kShootingLayer);
            const bool changing = shooting >= 0 && a->GetCurrentAnimatorStateInfo(shooting).IsTag(kChangingTag);
            if (!AimStateOnAnyAimLayer() || changing) {
                Aim = false;
                ResetTargetOffsets();
            }
        }
    }

    // 2. Normal and close third-person distance.
    if (Controls::GetButtonDown("ToggelCamera")) {
        // From the first press on, camOffset is one of the two constants rather than its starting
        // value.
        if (CamMode == 0) {
            CamMode = -1;
            camOffset = kCloseCamOffset;
        } else if (CamMode == -1) {
            CamMode = 0;
            camOffset = kNormalCamOffset;
        } else {
            CamMode = CamMode + 1 >= 1 ? -1 : CamMode + 1;
        }
        // Passes the new camOffset on to targetCamOffset; it also ends a running sight view, since
        // the reset clears Aim.
        ResetTargetOffsets();
    }

    // 3. Look input: per frame, not scaled by the frame time.
    const float s = Sensitivity();
    // The clamp caps the turn per frame: at speed 6 and sensitivity 0.4 it is at most 2.4 degrees,
    // however fast the mouse moves.
    angleH += Mathf::Clamp(Controls::GetAxis("Mouse X"), -1.0f, 1.0f) * horizontalAimingSpeed * s;
    angleV += Mathf::Clamp(Controls::GetAxis("Mouse Y"), -1.0f, 1.0f) * verticalAimingSpeed * s;
    angleV = Mathf::Clamp(angleV, minVerticalAngle, targetMaxVerticalAngle);

    // 4. Recoil, after the clamp: it may lift the pitch past the top bound until the next frame.
    angleV = Mathf::LerpAngle(angleV, angleV + recoilAngle, kRecoilFollow * dt);

    // 5. Rotation.
    const Quaternion camYRotation = Quaternion::AngleAxis(angleH, Vector3::up());
    // The pitch is negated because a positive angleV looks up. The pivot uses the yaw-only
    // rotation, so looking up or down does not swing it around the player.
    const Quaternion aimRotation = Quaternion::Euler(-angleV, angleH, 0.0f);
    cam->SetRotation(aimRotation);

    // 6. Field of view.
    if (Camera* c = main.get()) {
        c->fieldOfView = Mathf::Lerp(c->fieldOfView, targetFOV, kFovFollow * dt);
        if (Camera* nearCam = NearClipCamera.get(); nearCam && nearCam->enabled()) nearCam->fieldOfView = c->fieldOfView;
    }

    // 7. Pull in towards the player while something stands between.
    const Vector3 base = target->position() + camYRotation * targetPivotOffset;
    // Tries ever closer distances, using the target offsets rather than the smoothed ones. From
    // -2.0 the candidates are -2.0, -1.5, -1.0, -0.5 and 0, the last accepted without a probe.
    // From -1.4 they are -1.4, -0.9 and -0.4; another step would pass zero and put the camera in
    // front of the pivot, so -0.4 is kept even when blocked.
    float z = targetCamOffset.z;
    if (z <= 0.0f) {
        for (;;) {
            const Vector3 candidate = base + aimRotation * Vector3(targetCamOffset.x, targetCamOffset.y, z);
            if (z == 0.0f || DoubleViewingPosCheck(candidate, Mathf::Abs(z))) break;
            if (z + kPullInStep > 0.0f) break;
            z += kPullInStep;
        }
    }

    // 8. Follow.
    const float f = Mathf::Clamp01(smooth * dt);
    // At smooth 10 and 0.02 s a frame, a fifth of the gap closes. This goes on during the sight
    // view too, so on leaving it the camera returns to offsets that have kept up.
    smoothPivotOffset = Vector3::Lerp(smoothPivotOffset, targetPivotOffset, f);
    smoothCamOffset = Vector3::Lerp(smoothCamOffset, Vector3(targetCamOffset.x, targetCamOffset.y, z), f);

    // 9. Placement outside the sight view.
    if (!Aim) cam->SetPosition(target->position() + camYRotation * smoothPivotOffset + aimRotation * smoothCamOffset);

    // 10. Recoil decay (it swings about zero rather than snapping to it).
    if (recoilAngle > 0.0f) recoilAngle -= kRecoilDecay * dt;
    else if (recoilAngle < 0.0f) recoilAngle += kRecoilDecay * dt;

    // 11. Sight view: the weapon follows the view, the camera sits at the weapon's anchor.
    if (Aim) {
        const Animator* a = playerAnim.get();
        // During a weapon change or pickup the weapon keeps the pose its hand gives it. The layer
        // counts are checked first because an animator may have fewer layers.
        bool handsBusy = false;
        if (a && kWeaponLayer < a->layerCount()) {
            const AnimatorStateInfo weaponLayer = a->GetCurrentAnimatorStateInfo(kWeaponLayer);
            handsBusy = weaponLayer.IsTag(kChangingTag) || weaponLayer.IsTag(kPickupTag);
        }
        if (a && kUpperBodyLayer < a->layerCount() && a->GetCurrentAnimatorStateInfo(kUpperBodyLayer).IsTag(kPickupTag))
            handsBusy = true;
        if (Transform* w = Weapon.get(); w && !handsBusy) w->SetRotation(cam->rotation());
        // Read after the weapon is turned, so an anchor carried by the weapon gives its new
        // position. Without an anchor the camera stays where it was, as step 9 is skipped.
        if (Transform* anchor = WeaponCam.get()) cam->SetPosition(anchor->position());
    } else if (Transform* w = Weapon.get()) {
        // Runs once after the sight view ends: clearing Weapon keeps later frames from overriding
        // its rotation.
        w->SetLocalRotation(Quaternion::identity());  // straight in the hand again
        Weapon = nullptr;
    }
}

void ThirdPersonOrbitCam::ShowOverlay(const Ref<GameObject>& overlay, bool show) {
    if (GameObject* go = overlay.get(); go && go->activeSelf() != show) go->SetActive(show);
}

void ThirdPersonOrbitCam::SetTargetOffsets(InteractiveWeapon* aimed) {
    if (!aimed) {
        // Weapon is left set on purpose of the next LateUpdate, which straightens it and then lets
        // go of it.
        Aim = false;
        targetFOV = defaultFOV;
        ShowOverlay(RedDot, false);
        ShowOverlay(Scope2X, false);
        ShowOverlay(Scope4X, false);
        return;
    }
    Transform* weapon = aimed->transform();
    int weaponScope = aimed->CurrentScope;
    Transform* weaponCam = aimed->getCam();
    if (weaponScope < 0 || weaponScope > 3) {
        Debug::LogWarning("ThirdPersonOrbitCam: unknown sight ", weaponScope, " on '", weapon->name(),
                          "'; aiming over the iron sight");
        // Falling back to 0 also keeps CurrentScope within kIronSight to kScope4X.
        weaponScope = 0;
    }
    switch (weaponScope) {
        case 0: targetFOV = defaultFOV; break;
        case 1: targetFOV = RedDotFOV; break;
        case 2: targetFOV = Scope2XFOV; break;
        default: targetFOV = Scope4XFOV; break;
    }
    // Sight 2 becomes 3, kScope2X, which makes Sensitivity return Aim2X.
    CurrentScope = weaponScope + 1;
    if (NearClipCamera) NearClipCamera->SetEnabled(true);
    ShowOverlay(Scope2X, weaponScope == 2);
    ShowOverlay(Scope4X, weaponScope == 3);
    if (!weaponCam) Debug::LogWarning("ThirdPersonOrbitCam: '", weapon->name(), "' has no camera anchor");
    WeaponCam = weaponCam;
    Weapon = weapon;
    // With an animator present, the player must be in an "Aim" state by the next LateUpdate, or
    // its first step switches the view off again.
    Aim = true;
}

// Overwrites whatever others wrote to targetCamOffset, but leaves targetMaxVerticalAngle alone;
// ResetMaxVerticalAngle restores that.
void ThirdPersonOrbitCam::ResetTargetOffsets() {
    CurrentScope = kNoSight;
    Aim = false;
    ShowOverlay(RedDot, false);
    ShowOverlay(Scope2X, false);
    ShowOverlay(Scope4X, false);
    if (NearClipCamera) NearClipCamera->SetEnabled(false);
    targetFOV = defaultFOV;
    targetPivotOffset = pivotOffset;
    targetCamOffset = camOffset;
}

// Works in camera space, so the turn shrinks as the point nears the view's centre. With AimAsist
// 0.5 at 20 metres k is 0.25, and a point 0.4 to the right adds 0.2 degrees of yaw. Distances
// under 1 count as 1, which bounds k. The turn is per call, not scaled by time, and LateUpdate
// clamps the pitch later.
void ThirdPersonOrbitCam::setAim(const Vector3& point, float distance) {
    if (!cam || !std::isfinite(distance) || !point.IsFinite()) return;
    const Vector3 p = cam->InverseTransformPoint(point - Vector3::up() * AimAsistOffset);
    const float assist = playerData ? playerData->AimAsist : 0.0f;
    const float k = assist / (Mathf::Max(distance, 1.0f) / kAimAssistDistanceUnit);
    angleH += kAimAssistGain * k * p.x;
    angleV += kAimAssistGain * k * p.y;
}

// Needs a non-null player, which DoubleViewingPosCheck ensures. A 1.8 metre capsule at scale 1
// gives 0.9.
float ThirdPersonOrbitCam::PlayerFocusHeight() const {
    if (const CapsuleCollider* c = player->GetComponent<CapsuleCollider>())
        return 0.5f * c->height() * player->lossyScale().y;
    return kFallbackFocusHeight;
}

// Decides whether a hit leaves the view open: the player, anything parented under the player, and
// triggers do not block. The camera itself is excused only for the reverse probe, which runs out
// towards it.
bool ThirdPersonOrbitCam::HitPasses(const Transform* hit, const Collider* collider, bool cameraCounts) const {
    if (!hit) return true;
    if (hit == player.get() || hit->IsChildOf(player.get())) return true;
    if (cameraCounts && hit == transform()) return true;
    return collider && collider->isTrigger();
}

bool ThirdPersonOrbitCam::ViewingPosCheck(const Vector3& checkPos, float playerFocusHeight) const {
    RaycastHit hit;
    const Vector3 focus = player->position() + Vector3::up() * playerFocusHeight;
    // Without a positive reach or a direction there is no ray to cast, so the position passes.
    if (!(relCameraPosMag > 0.0f) || focus == checkPos) return true;
    if (Physics::Raycast(checkPos, focus - checkPos, hit, relCameraPosMag, Physics::DefaultRaycastLayers))
        return HitPasses(hit.transform, hit.collider, false);
    return true;
}

bool ThirdPersonOrbitCam::ReverseViewingPosCheck(const Vector3& checkPos, float playerFocusHeight,
                                                 float maxDistance) const {
    RaycastHit hit;
    const Vector3 origin = player->position() + Vector3::up() * playerFocusHeight;
    const Vector3 direction = checkPos - player->position();
    if (direction == Vector3::zero() || !(maxDistance > 0.0f)) return true;
    if (Physics::Raycast(origin, direction, hit, maxDistance, Physics::DefaultRaycastLayers))
        return HitPasses(hit.transform, hit.collider, true);
    return true;
}

// The reverse ray is cast only if the first one passes. Its reach is the distance being tried, so
// it shortens as the camera is pulled in, while the first ray's reach stays fixed.
bool ThirdPersonOrbitCam::DoubleViewingPosCheck(const Vector3& checkPos, float distance) const {
    if (!player) return true;
    const float h = PlayerFocusHeight();
    return ViewingPosCheck(checkPos, h) && ReverseViewingPosCheck(checkPos, h, distance);
}
