#include "platform/anim/HumanoidRig.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {
// Proportions of a 1.8 m adult; every length scales with height / kReferenceHeight.
constexpr float kReferenceHeight = 1.8f;
constexpr float kHipsHeight = 1.00f;        // hips bone above the feet
constexpr float kSpineRise = 0.10f;         // hips -> spine
constexpr float kChestRise = 0.12f;         // spine -> chest
constexpr float kUpperChestRise = 0.14f;    // chest -> upper chest
constexpr float kNeckRise = 0.14f;          // upper chest -> neck (1.50 m)
constexpr float kHeadRise = 0.16f;          // neck -> head bone (1.66 m, middle of the head ~1.72)
constexpr float kShoulderRise = 0.10f;      // upper chest -> shoulder joints (1.46 m)
constexpr float kShoulderWidth = 0.04f;     // shoulder bone out from the middle
constexpr float kUpperArmOut = 0.16f;       // shoulder -> upper arm (arm at 0.20 m from the middle)
constexpr float kUpperArmLength = 0.28f;    // shoulder joint -> elbow
constexpr float kLowerArmLength = 0.26f;    // elbow -> wrist (hands hang at ~0.92 m)
constexpr float kHipWidth = 0.10f;          // hips -> thigh joint, sideways
constexpr float kHipDrop = 0.06f;           // hips -> thigh joint, down
constexpr float kUpperLegLength = 0.44f;    // hip joint -> knee
constexpr float kLowerLegLength = 0.42f;    // knee -> ankle (ankles 0.08 m above the ground)

struct RigBone {
    HumanBodyBones bone;
    Vector3 local;  // position relative to the parent bone at the reference height
};

// Parents come before their children.
constexpr RigBone kRig[] = {
    {HumanBodyBones::Hips, {0.0f, kHipsHeight, 0.0f}},
    {HumanBodyBones::Spine, {0.0f, kSpineRise, 0.0f}},
    {HumanBodyBones::Chest, {0.0f, kChestRise, 0.0f}},
    {HumanBodyBones::UpperChest, {0.0f, kUpperChestRise, 0.0f}},
    {HumanBodyBones::Neck, {0.0f, kNeckRise, 0.0f}},
    {HumanBodyBones::Head, {0.0f, kHeadRise, 0.0f}},
    {HumanBodyBones::LeftShoulder, {-kShoulderWidth, kShoulderRise, 0.0f}},
    {HumanBodyBones::RightShoulder, {kShoulderWidth, kShoulderRise, 0.0f}},
    {HumanBodyBones::LeftUpperArm, {-kUpperArmOut, 0.0f, 0.0f}},
    {HumanBodyBones::RightUpperArm, {kUpperArmOut, 0.0f, 0.0f}},
    {HumanBodyBones::LeftLowerArm, {0.0f, -kUpperArmLength, 0.0f}},
    {HumanBodyBones::RightLowerArm, {0.0f, -kUpperArmLength, 0.0f}},
    {HumanBodyBones::LeftHand, {0.0f, -kLowerArmLength, 0.0f}},
    {HumanBodyBones::RightHand, {0.0f, -kLowerArmLength, 0.0f}},
    {HumanBodyBones::LeftUpperLeg, {-kHipWidth, -kHipDrop, 0.0f}},
    {HumanBodyBones::RightUpperLeg, {kHipWidth, -kHipDrop, 0.0f}},
    {HumanBodyBones::LeftLowerLeg, {0.0f, -kUpperLegLength, 0.0f}},
    {HumanBodyBones::RightLowerLeg, {0.0f, -kUpperLegLength, 0.0f}},
    {HumanBodyBones::LeftFoot, {0.0f, -kLowerLegLength, 0.0f}},
    {HumanBodyBones::RightFoot, {0.0f, -kLowerLegLength, 0.0f}},
};
static_assert(sizeof(kRig) / sizeof(kRig[0]) == kHumanBoneCount, "every humanoid bone is in the rig");
}  // namespace

std::shared_ptr<const Avatar> BuildHumanoidRig(GameObject& root, float height) {
    if (!(height > 0.0f) || !std::isfinite(height)) {
        Debug::LogWarning("BuildHumanoidRig: height ", height, " of '", root.name(), "' is not a positive number; using ",
                          kReferenceHeight, " m");
        height = kReferenceHeight;
    }
    const float scale = height / kReferenceHeight;
    auto avatar = std::make_shared<Avatar>();
    avatar->humanHeight = height;

    Transform* made[kHumanBoneCount] = {};
    for (const RigBone& rb : kRig) {
        const HumanBodyBones parentBone = HumanBodyBoneParent(rb.bone);
        Transform* parent = parentBone == HumanBodyBones::LastBone ? root.transform()
                                                                    : made[static_cast<int>(parentBone)];
        const std::string name(HumanBodyBoneName(rb.bone));
        GameObject* go = GameObject::Create(name, parent);
        const Vector3 local = rb.local * scale;
        go->transform()->SetLocalPositionAndRotation(local, Quaternion::identity());
        made[static_cast<int>(rb.bone)] = go->transform();
        avatar->SetBone(rb.bone, name, local, Quaternion::identity());
    }

    if (Animator* animator = root.GetComponent<Animator>()) {
        animator->avatar = avatar;
        animator->Rebind();
    }
    return avatar;
}
