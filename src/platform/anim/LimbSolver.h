#pragma once
// LimbSolver: two-bone IK for an arm or a leg: turns the upper and lower bones so that the end
// bone (hand, foot) reaches a target, bending towards a hint. Stepped by hand (usually from
// OnAnimatorIK, after the animator posed the bones).
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"

class Transform;

class LimbSolver {
public:
    Ref<Transform> upper;  // shoulder / thigh bone
    Ref<Transform> lower;  // elbow / knee bone, child of upper
    Ref<Transform> end;    // hand / foot bone, child of lower
    /// Where the end bone should be (and, with rotationWeight, how it should be turned).
    Ref<Transform> target;
    /// Optional point the middle joint bends towards (in front of the knee, behind the elbow).
    /// Without one the limb keeps bending the way it is bent now.
    Ref<Transform> bendHint;
    /// 0: leave the limb as animated, 1: reach the target fully.
    float weight = 1.0f;
    /// 0: keep the end bone's animated rotation, 1: give it the target's rotation.
    float rotationWeight = 0.0f;

    /// Target position used when `target` is empty.
    Vector3 targetPosition;

    /// Solves the limb. A reachable target is reached exactly; an unreachable one makes the limb
    /// point straight at it, fully stretched. Returns false (changing nothing) without the three
    /// bones, or when the bones have no length.
    bool Solve();
};
