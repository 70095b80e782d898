/*
 * Keeps a transform name and an optional rest pose per humanoid bone, in an array indexed by the
 * enum value. Out-of-range bones are ignored when set and read back as one shared unmapped entry,
 * so HasBone is false for them.
 */
#include "platform/anim/Avatar.h"

namespace {
const Avatar::Bone kNoBone{};

// Chest, UpperChest, Neck and both shoulders are absent, so a rig without them still counts as
// human.
constexpr HumanBodyBones kRequiredBones[] = {
    HumanBodyBones::Hips,          HumanBodyBones::Spine,         HumanBodyBones::Head,
    HumanBodyBones::LeftUpperArm,  HumanBodyBones::RightUpperArm, HumanBodyBones::LeftLowerArm,
    HumanBodyBones::RightLowerArm, HumanBodyBones::LeftHand,      HumanBodyBones::RightHand,
    HumanBodyBones::LeftUpperLeg,  HumanBodyBones::RightUpperLeg, HumanBodyBones::LeftLowerLeg,
    HumanBodyBones::RightLowerLeg, HumanBodyBones::LeftFoot,      HumanBodyBones::RightFoot,
};

bool InRange(HumanBodyBones b) { return static_cast<int>(b) >= 0 && static_cast<int>(b) < kHumanBoneCount; }
}  // namespace

void Avatar::SetBone(HumanBodyBones b, std::string transformName) {
    if (!InRange(b)) return;
    Bone& e = bones_[static_cast<int>(b)];
    e.name = std::move(transformName);
    // Remapping drops an earlier rest pose through this flag alone; the old position and rotation
    // stay in the entry.
    e.hasRest = false;
}

void Avatar::SetBone(HumanBodyBones b, std::string transformName, const Vector3& restPosition,
                     const Quaternion& restRotation) {
    if (!InRange(b)) return;
    Bone& e = bones_[static_cast<int>(b)];
    e.name = std::move(transformName);
    e.restPosition = restPosition;
    e.restRotation = restRotation;
    e.hasRest = true;
}

const Avatar::Bone& Avatar::bone(HumanBodyBones b) const {
    return InRange(b) ? bones_[static_cast<int>(b)] : kNoBone;
}

bool Avatar::isHuman() const {
    for (HumanBodyBones b : kRequiredBones)
        if (!HasBone(b)) return false;
    return true;
}

std::shared_ptr<Avatar> Avatar::DefaultHumanoid() {
    auto a = std::make_shared<Avatar>();
    // Stops before LastBone, which is the count and has no slot.
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const auto b = static_cast<HumanBodyBones>(i);
        a->SetBone(b, std::string(HumanBodyBoneName(b)));
    }
    return a;
}
