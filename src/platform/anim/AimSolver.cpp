#include "platform/anim/AimSolver.h"

#include <array>
#include <cmath>
#include <vector>

#include "platform/core/Transform.h"

namespace {
constexpr float kMinTargetDistance = 1e-4f;  // metres: closer targets have no direction
constexpr float kDoneAngle = 0.01f;          // degrees: stop iterating below this error
constexpr int kMaxIterations = 16;
constexpr size_t kChainOnStack = 8;          // bones whose animated rotations stay off the heap
}  // namespace

float AimSolver::AngleToTarget() const {
    const Transform* aim = aimTransform.get();
    if (!aim) return 0.0f;
    return Vector3::Angle(aim->rotation() * axis, target - aim->position());
}

bool AimSolver::Solve() {
    Transform* aim = aimTransform.get();
    if (!aim || bones.empty() || !target.IsFinite() || axis.sqrMagnitude() < 1e-12f) return false;
    const float w = std::isfinite(weight) ? Mathf::Clamp01(weight) : 0.0f;
    if (w <= 0.0f) return false;

    const Vector3 startDir = (aim->rotation() * axis).normalized();
    const Vector3 toTarget = target - aim->position();
    const float distance = toTarget.magnitude();
    if (distance < kMinTargetDistance) return false;

    // Aim at the target, or at the point the largest allowed turn reaches, at the same distance.
    const float limit = std::isfinite(maxAngle) ? Mathf::Clamp(maxAngle, 0.0f, 180.0f) : 180.0f;
    Vector3 goal = target;
    if (Vector3::Angle(startDir, toTarget) > limit) {
        const Vector3 clamped =
            Vector3::RotateTowards(startDir, toTarget.normalized(), limit * Mathf::Deg2Rad, 0.0f).normalized();
        goal = aim->position() + clamped * distance;
    }

    float totalWeight = 0.0f;
    for (const Bone& b : bones)
        if (b.transform && b.weight > 0.0f) totalWeight += b.weight;
    if (totalWeight <= 0.0f) return false;

    // Animated local rotations, to blend back to when the weight is partial (a short chain keeps
    // them on the stack: the weight is partial nearly every frame while it eases in).
    std::array<Quaternion, kChainOnStack> near{};
    std::vector<Quaternion> far;
    Quaternion* animated = near.data();
    if (w < 1.0f) {
        if (bones.size() > near.size()) {
            far.resize(bones.size());
            animated = far.data();
        }
        for (size_t i = 0; i < bones.size(); ++i)
            animated[i] = bones[i].transform ? bones[i].transform->localRotation() : Quaternion::identity();
    }

    const int passes = Mathf::Clamp(iterations, 1, kMaxIterations);
    for (int pass = 0; pass < passes; ++pass) {
        float remaining = totalWeight;
        for (const Bone& b : bones) {
            Transform* t = b.transform.get();
            if (!t || !(b.weight > 0.0f)) continue;
            const float share = b.weight / remaining;  // the last bone takes what is left
            remaining -= b.weight;
            const Vector3 dir = aim->rotation() * axis;
            const Vector3 want = goal - aim->position();
            if (want.sqrMagnitude() < kMinTargetDistance * kMinTargetDistance) continue;
            const Quaternion fix = Quaternion::FromToRotation(dir, want);
            const Quaternion part = Quaternion::Slerp(Quaternion::identity(), fix, share);
            t->SetRotation((part * t->rotation()).normalized());
        }
        if (Vector3::Angle(aim->rotation() * axis, goal - aim->position()) < kDoneAngle) break;
    }

    if (w < 1.0f)
        for (size_t i = 0; i < bones.size(); ++i)
            if (Transform* t = bones[i].transform.get())
                t->SetLocalRotation(Quaternion::Slerp(animated[i], t->localRotation(), w));
    return true;
}
