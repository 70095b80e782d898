#pragma once
// AimSolver: turns a chain of bones (e.g. spine, chest, neck) so that an aim transform carried by
// the chain (a gun's muzzle, the head) points at a target. Stepped by hand (usually from
// OnAnimatorIK or LateUpdate, after the animator posed the bones).
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"

class Transform;

class AimSolver {
public:
    struct Bone {
        Ref<Transform> transform;
        /// Share of the correction this bone takes relative to the others (0 leaves it alone).
        float weight = 1.0f;
    };

    /// The chain from the root end (spine) to the tip (head); each bone should be an ancestor of
    /// the aim transform (or the aim transform itself).
    std::vector<Bone> bones;
    /// The transform whose `axis` should point at the target.
    Ref<Transform> aimTransform;
    /// Aim axis in the aim transform's local space.
    Vector3 axis = Vector3::forward();
    /// World point to aim at.
    Vector3 target;
    /// 0: leave the pose as animated, 1: aim fully.
    float weight = 1.0f;
    /// Largest turn (degrees) of the aim axis away from its animated direction; beyond it the
    /// chain stops at this angle towards the target.
    float maxAngle = 90.0f;
    /// Passes over the chain per Solve (more passes converge better when the aim transform sits
    /// far from the bones' pivots).
    int iterations = 4;

    void AddBone(Transform* t, float boneWeight = 1.0f) { bones.push_back(Bone{t, boneWeight}); }

    /// Rotates the chain. Returns false (changing nothing) when the set-up is unusable: no aim
    /// transform, no bones, no weight, or the target at the aim transform's position.
    bool Solve();
    /// Angle in degrees between the aim axis and the direction to the target right now.
    float AngleToTarget() const;
};
