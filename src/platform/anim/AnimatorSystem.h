#pragma once
// AnimatorSystem: the per-scene list of enabled animators, stepped after the Update hooks and
// routines of every frame (AnimatePhysics ones in the fixed steps), in the order they were enabled.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

class Animator;

class AnimatorSystem : public SceneSystem {
public:
    explicit AnimatorSystem(Scene& scene) : scene_(scene) {}

    /// Adds the animator (once); animators enabled during a step start with the next one.
    void Register(Animator* animator);
    void Unregister(const Animator* animator);
    /// Animators currently listed.
    int animatorCount() const;
    /// 0, 1, 2... for the animators of this scene in the order they ask (spreads level-of-detail work).
    int NextStagger() { return staggerCount_++; }

    void AfterUpdate(float dt) override;
    void FixedStep(float dt) override;
    void OnUnload() override { animators_.clear(); }
    FrameStats::Part statsPart() const override { return FrameStats::Animation; }

private:
    void Step(bool fixedStep, float dt);
    Scene& scene_;
    std::vector<Ref<Animator>> animators_;
    bool stepping_ = false;
    int staggerCount_ = 0;
};
