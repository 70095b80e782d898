#include "movement/SlopeController.h"

#include "movement/BasicBehaviour.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kFullInput = 0.1f;     // a probe offset this large counts as full reach
constexpr float kMinInput = 0.1f;      // |a| + |c| at most this: standing, nothing to do
constexpr float kMinStep = 0.1f;       // a step lower than this is a bump, ignored
constexpr float kFlatTop = 0.9f;       // a step's top must face up this much (normal y)
constexpr float kDownProbe = 0.4f;     // how far below the feet a down-slope is followed, metres
constexpr float kDownFollowRate = 20.0f;  // lerp factor per second towards the ground below
// A body within this of the height it is asked to take already has it, metres: moving it anyway
// would only cost a physics sync.
constexpr float kSameHeight = 0.001f;
// Base-layer states in which the feet are on the ground and walking.
const char* const kGroundStates[] = {"Locomotion", "CrouchLoco"};
}  // namespace

void SlopeController::START(Rigidbody* body, Animator* animator) {
    rig = body;
    anim = animator;
}

void SlopeController::Start() {
    if (ForEnemy) return;
    if (!rig) rig = GetComponent<Rigidbody>();
    if (!anim) anim = GetComponent<Animator>();
}

void SlopeController::Update() {
    if (!ForEnemy) Update1();
}

bool SlopeController::OnGroundLocomotion() const {
    const AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
    for (const char* name : kGroundStates)
        if (info.IsName(name)) return true;
    return false;
}

void SlopeController::Update1() {
    if (i % 2 != 0) return;
    Animator* a = anim.get();
    if (!a) return;
    float side = a->GetFloat(hFloat) * r;
    float ahead = a->GetFloat(vFloat) * r;
    if (Mathf::Abs(side) >= kFullInput) side = Mathf::Sign(side) * r;
    if (Mathf::Abs(ahead) >= kFullInput) ahead = Mathf::Sign(ahead) * r;
    if (Mathf::Abs(side) + Mathf::Abs(ahead) <= kMinInput) return;
    if (!a->GetBool(groundedBool) || a->GetBool(jumpBool) || !OnGroundLocomotion()) return;

    Transform* t = transform();
    const Vector3 pos = t->position();
    const int mask = BasicBehaviour::kProbeMask;
    RaycastHit hit;
    if (Physics::Raycast(pos + t->TransformDirection({side, Height, ahead}), Vector3::down(), hit, D, mask)) {
        const bool stepCollider = hit.collider && !hit.collider->CompareTag("Ground") && !hit.collider->CompareTag("Player");
        if (stepCollider && hit.normal.y > kFlatTop && hit.point.y - pos.y >= kMinStep) {
            if (ForEnemy) MoveToHeight(Mathf::Lerp(pos.y, hit.point.y, upPower * Time::deltaTime()));
            else MoveToHeight(hit.point.y);
        }
    } else if (Physics::Raycast(pos, Vector3::down(), hit, kDownProbe, mask)) {
        MoveToHeight(Mathf::Lerp(pos.y, hit.point.y, Time::deltaTime() * kDownFollowRate));
    }
}

void SlopeController::MoveToHeight(float y) {
    Vector3 p = transform()->position();
    if (Mathf::Abs(y - p.y) < kSameHeight) return;
    p.y = y;
    // Only the transform moves: the next physics step takes the new height along with every other
    // moved body (for a bot, whose step runs inside the fixed step, that is the step right after),
    // instead of a sync of the whole world for this one body now.
    transform()->SetPosition(p);
}
