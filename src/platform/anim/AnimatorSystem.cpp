/*
 * Steps a scene's animators in list order, with separate frame and fixed passes that each pick the
 * animators whose update mode matches. Entries dropped during a pass are nulled and erased at its
 * end, so the indices in use stay stable.
 */
#include "platform/anim/AnimatorSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void AnimatorSystem::Register(Animator* animator) {
    if (!animator) return;
    for (const Ref<Animator>& a : animators_)
        if (a.get() == animator) return;
    animators_.emplace_back(animator);
}

void AnimatorSystem::Unregister(const Animator* animator) {
    for (Ref<Animator>& a : animators_)
        if (a.get() == animator) a = nullptr;
    // Erasing in the middle of a step would shift entries under Step's index loop, so the nulled
    // slot waits there.
    if (!stepping_) std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

int AnimatorSystem::animatorCount() const {
    return static_cast<int>(std::count_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& a) { return bool(a); }));
}

void AnimatorSystem::Step(bool fixedStep, float dt) {
    stepping_ = true;
    // Taken up front: with 3 animators listed, one registered by Evaluate lands at index 3 and
    // waits for the next pass.
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i].get();
        if (!a) continue;
        // An object moved to another scene is stepped by that scene's system.
        if (a->gameObject()->scene() != &scene_) {
            animators_[i] = nullptr;
            continue;
        }
        if (a->destroyRequested() || !a->isActiveAndEnabled()) continue;
        const bool physics = a->updateMode == AnimatorUpdateMode::AnimatePhysics;
        if (physics != fixedStep) continue;
        a->Evaluate(a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : dt);
    }
    stepping_ = false;
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

void AnimatorSystem::AfterUpdate(float dt) { Step(false, dt); }

void AnimatorSystem::FixedStep(float dt) { Step(true, dt); }
