#pragma once
// Avatar: how a humanoid skeleton maps onto an object's transforms: the transform name of each
// bone and, when known, the bone's rest pose (local position and rotation).
#include <array>
#include <memory>
#include <string>

#include "platform/anim/HumanBodyBones.h"
#include "platform/math/Quaternion.h"

class Avatar {
public:
    struct Bone {
        std::string name;  // transform name under the animator's object; empty: not mapped
        Vector3 restPosition;
        Quaternion restRotation = Quaternion::identity();
        bool hasRest = false;  // false: the animator takes the rest pose from the transform at bind
    };

    /// Maps the bone to a transform name; the rest pose is read from the transform when bound.
    void SetBone(HumanBodyBones bone, std::string transformName);
    /// Maps the bone with a known rest pose (local to the parent transform).
    void SetBone(HumanBodyBones bone, std::string transformName, const Vector3& restPosition,
                 const Quaternion& restRotation);
    /// The mapping of a bone; an unmapped entry for LastBone or out-of-range values.
    const Bone& bone(HumanBodyBones bone) const;
    bool HasBone(HumanBodyBones b) const { return !bone(b).name.empty(); }

    /// A humanoid avatar maps at least the hips, spine, head, upper and lower arms and legs, hands
    /// and feet.
    bool isHuman() const;
    bool isValid() const { return HasBone(HumanBodyBones::Hips); }

    /// Standing height in metres (from the feet to the top of the head).
    float humanHeight = 1.8f;

    /// Every bone mapped to the transform of its own name ("Hips", "Spine"...), rest poses read at bind.
    static std::shared_ptr<Avatar> DefaultHumanoid();

private:
    std::array<Bone, kHumanBoneCount> bones_{};
};
