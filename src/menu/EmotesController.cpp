/*
 * Plays a dance by setting the animator's \"Dance\" integer and mirroring it in CDance, where 0
 * means none. StartDance and StartEmote both book a timed StopeDance, and in a match Update may
 * call it earlier. The menu path leaves camera and weapons alone.
 */
#include "menu/EmotesController.h"

#include "combat/ShootBehaviour.h"
#include "movement/BasicBehaviour.h"
#include "movement/ThirdPersonOrbitCam.h"
#include "platform/anim/Animator.h"

namespace {
constexpr float kDanceSeconds = 5.0f;
const Vector3 kDanceCamOffset(0.0f, -0.2f, -2.0f);
constexpr const char* kStopName = "StopeDance";
}  // namespace

// The hub's animator is preferred, then one on this object, then one on a child; if all fail, an
// animator already set in anim stays only when the hub gave none.
void EmotesController::Start() {
    if (BasicBehaviour* hub = GetComponent<BasicBehaviour>(); hub && hub->GetAnim()) anim = hub->GetAnim();
    if (!anim) anim = GetComponent<Animator>();
    if (!anim) anim = GetComponentInChildren<Animator>();
    if (anim && !anim->HasParameter("Dance")) Debug::LogWarning("EmotesController: the animator has no \"Dance\"");
}

void EmotesController::SetDance(int value) {
    if (anim && anim->HasParameter("Dance")) anim->SetInteger("Dance", value);
}

void EmotesController::Update() {
    if (isMenu) return;
    // The player's hub and weapons are kept, and looked up again only while missing.
    if (!hub_) hub_ = GetComponent<BasicBehaviour>();
    if (!shoot_) shoot_ = GetComponent<ShootBehaviour>();
    BasicBehaviour* hub = hub_.get();
    ShootBehaviour* shoot = shoot_.get();
    const int weapon = shoot ? shoot->activeWeapon : 0;
    if (CDance != 0) {
        // Only a change to a non-zero weapon ends the dance; putting the weapon away does not.
        if ((hub && hub->IsMoving()) || (weapon != 0 && weapon != activeWepaon)) StopeDance();
    }
    activeWepaon = weapon;
}

void EmotesController::StartDance(int i) {
    if (CDance == i) return;
    SetDance(i);
    CDance = i;
    if (BasicBehaviour* hub = GetComponent<BasicBehaviour>())
        if (ThirdPersonOrbitCam* cam = hub->GetCamScript()) cam->targetCamOffset = kDanceCamOffset;
    if (ShootBehaviour* shoot = GetComponent<ShootBehaviour>()) {
        shoot->SelectWeapon(0);
        // Recorded at once so that the switch made here is not taken for a weapon change by the
        // next Update.
        activeWepaon = shoot->activeWeapon;
    }
    // Without this, changing dance after 4 seconds would let the first timer end the new dance 1
    // second later.
    CancelInvoke(kStopName);
    Invoke(kStopName, [this] { StopeDance(); }, kDanceSeconds);
}

void EmotesController::StartEmote(int a) {
    if (CDance == a) return;
    SetDance(a);
    CDance = a;
    CancelInvoke();
    StopAllCoroutines();
    Invoke(kStopName, [this] { StopeDance(); }, kDanceSeconds);
}

void EmotesController::StopeDance() {
    SetDance(0);
    CDance = 0;
    if (isMenu) return;
    if (BasicBehaviour* hub = GetComponent<BasicBehaviour>())
        if (ThirdPersonOrbitCam* cam = hub->GetCamScript()) cam->ResetTargetOffsets();
}
