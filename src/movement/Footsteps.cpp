#include "movement/Footsteps.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"

namespace {
constexpr float kHearingDistance = 40.0f;  // metres from the main camera
constexpr float kStepSpeed = 1.6f;         // the animator must move faster than this (m/s)
constexpr float kFootDown = 0.15f;         // a foot this low above the root is down (metres)
constexpr float kFootDownCrouched = 0.11f;
}  // namespace

void Footsteps::Start() {
    if (!anim) anim = GetComponent<Animator>();
    if (Animator* a = anim.get()) {
        if (!lFoot) lFoot = a->GetBoneTransform(HumanBodyBones::LeftFoot);
        if (!rFoot) rFoot = a->GetBoneTransform(HumanBodyBones::RightFoot);
        grounded = a->GetBool(groundedBool);
    }
    if (!cam)
        if (Camera* main = Camera::main()) cam = main->transform();
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    if (!lFoot || !rFoot) Debug::LogWarning("Footsteps on '", gameObject()->name(), "': the feet bones are missing");
}

void Footsteps::Update() {
    Animator* a = anim.get();
    if (!a) return;
    if (!cam)
        if (Camera* main = Camera::main()) cam = main->transform();
    const Vector3 pos = transform()->position();
    if (cam && Vector3::Distance(cam->position(), pos) > kHearingDistance) return;

    const bool nowGrounded = a->GetBool(groundedBool);
    if (!grounded && nowGrounded) PlayFootStep();  // landing
    grounded = nowGrounded;

    if (!grounded || a->velocity().magnitude() <= kStepSpeed) return;
    Transform* foot = step == Foot::LEFT ? lFoot.get() : rFoot.get();
    if (!foot) return;
    dist = foot->position().y - pos.y;
    oldDist = maxDist;
    maxDist = Mathf::Max(maxDist, dist);
    const float down = a->GetBool(crouchBool) ? kFootDownCrouched : kFootDown;
    if (dist <= down) {
        // The watched foot is down: its step sounds if it had stopped rising, and the other foot
        // is watched next either way.
        PlayFootStep();
        step = step == Foot::LEFT ? Foot::RIGHT : Foot::LEFT;
    }
}

bool Footsteps::PlayFootStep() {
    if (oldDist < maxDist) return false;  // still rising
    oldDist = 0.0f;
    maxDist = 0.0f;
    const int n = static_cast<int>(stepClips.size());
    if (n == 0) return true;
    // Any clip but the last one; with a single clip there is no other to pick.
    const int next = n == 1 ? 0 : (Mathf::Clamp(index, 0, n - 1) + Random::Range(1, n)) % n;
    index = next;
    if (AudioSource* source = audioSource.get(); source && stepClips[next]) source->PlayOneShot(stepClips[next]);
    return true;
}
