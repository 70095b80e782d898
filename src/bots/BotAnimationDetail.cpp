#include "bots/BotAnimationDetail.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"

namespace {
// Distances as seen through the usual 60-degree view: a sight that halves the view's width makes a
// bot look as near as one at half the distance.
constexpr float kReferenceFieldOfView = 60.0f;
// Posed every frame within this distance (metres)...
constexpr float kEveryFrameDistance = 25.0f;
// ...every 2nd frame within this one, every 3rd within the next, every 4th beyond.
constexpr float kEverySecondDistance = 50.0f;
constexpr float kEveryThirdDistance = 90.0f;
constexpr int kFarthestInterval = 4;
}  // namespace

int BotAnimationDetail::IntervalFor(float distance, float fieldOfView) {
    if (!std::isfinite(distance) || !std::isfinite(fieldOfView) || !(fieldOfView > 0.0f)) return 1;
    // Every bot asks with the same view each frame: its zoom is worked out once per view angle.
    static float lastFieldOfView = 0.0f, lastZoom = 1.0f;
    if (fieldOfView != lastFieldOfView) {
        lastFieldOfView = fieldOfView;
        lastZoom = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad) / std::tan(kReferenceFieldOfView * 0.5f * Mathf::Deg2Rad);
    }
    const float zoom = lastZoom;
    const float seen = distance * Mathf::Min(zoom, 1.0f);  // a wider view than usual counts as usual
    if (seen < kEveryFrameDistance) return 1;
    if (seen < kEverySecondDistance) return 2;
    if (seen < kEveryThirdDistance) return 3;
    return kFarthestInterval;
}

void BotAnimationDetail::Awake() { animator_ = GetComponent<Animator>(); }

void BotAnimationDetail::Update() {
    Animator* animator = animator_.get();
    if (!animator) return;
    Camera* camera = camera_.get();
    if (!camera || !camera->isActiveAndEnabled()) {
        camera = Camera::main();
        camera_ = camera;
    }
    // Without a camera nothing tells how near the bot looks: every frame.
    if (!camera || camera->orthographic) {
        animator->poseInterval = 1;
        return;
    }
    const float distance = Vector3::Distance(transform()->position(), camera->transform()->position());
    animator->poseInterval = IntervalFor(distance, camera->fieldOfView);
}

void BotAnimationDetail::OnDisable() {
    if (Animator* animator = animator_.get()) animator->poseInterval = 1;
}
