#pragma once
// Shared pieces of the animation tests: one engine per test and small controllers built in place.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Anim.h"
#include "platform/core/Core.h"

/// Readable test parameter names in failure messages.
inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

namespace animtest {

constexpr double kFrame = 1.0 / 60.0;

/// A state with a name, a length and a loop flag; the rest is filled in by the test.
inline AnimatorState MakeState(const std::string& name, float length = 1.0f, bool loop = false,
                               const std::string& tag = {}) {
    AnimatorState s;
    s.name = name;
    s.length = length;
    s.loop = loop;
    s.tag = tag;
    return s;
}

inline AnimatorStateTransition To(const std::string& destination, std::vector<AnimatorCondition> conditions = {},
                                  float duration = 0.0f) {
    AnimatorStateTransition t;
    t.destination = destination;
    t.conditions = std::move(conditions);
    t.duration = duration;
    return t;
}

/// Finalizes the controller (expecting clean data) and shares it.
inline AnimatorControllerRef Share(AnimatorController& c) {
    EXPECT_TRUE(c.Finalize()) << "controller '" << c.name << "' has problems";
    return std::make_shared<const AnimatorController>(c);
}

/// One engine per test and a helper that puts an animator on a fresh object.
class AnimTest : public ::testing::Test {
protected:
    AnimTest() { Random::InitState(1234); }

    Animator* MakeAnimator(const AnimatorControllerRef& controller, bool withRig = false,
                           const std::string& name = "character") {
        GameObject* go = GameObject::Create(name);
        Animator* a = go->AddComponent<Animator>();
        a->runtimeAnimatorController = controller;
        if (withRig) BuildHumanoidRig(*go);
        return a;
    }

    Engine engine;
};

/// Angle in degrees between two rotations.
inline float AngleBetween(const Quaternion& a, const Quaternion& b) { return Quaternion::Angle(a, b); }

}  // namespace animtest
