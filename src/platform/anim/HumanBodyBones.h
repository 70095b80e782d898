#pragma once
// HumanBodyBones: the humanoid bones the animator poses and behaviours look up.
#include <string_view>

enum class HumanBodyBones : int {
    Hips = 0,
    Spine,
    Chest,
    UpperChest,
    Neck,
    Head,
    LeftShoulder,
    RightShoulder,
    LeftUpperArm,
    RightUpperArm,
    LeftLowerArm,
    RightLowerArm,
    LeftHand,
    RightHand,
    LeftUpperLeg,
    RightUpperLeg,
    LeftLowerLeg,
    RightLowerLeg,
    LeftFoot,
    RightFoot,
    LastBone,
};

constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::LastBone);

/// The bone's own name ("Hips", "LeftUpperArm"...), also the transform name the default rig uses;
/// "LastBone" for LastBone and "" for values out of range.
constexpr std::string_view HumanBodyBoneName(HumanBodyBones bone) {
    constexpr std::string_view kNames[] = {
        "Hips",          "Spine",         "Chest",        "UpperChest",    "Neck",
        "Head",          "LeftShoulder",  "RightShoulder", "LeftUpperArm", "RightUpperArm",
        "LeftLowerArm",  "RightLowerArm", "LeftHand",     "RightHand",     "LeftUpperLeg",
        "RightUpperLeg", "LeftLowerLeg",  "RightLowerLeg", "LeftFoot",     "RightFoot",
        "LastBone",
    };
    const int i = static_cast<int>(bone);
    return i >= 0 && i <= kHumanBoneCount ? kNames[i] : std::string_view();
}

/// The parent bone in the humanoid hierarchy; LastBone for the hips (the root of the skeleton).
constexpr HumanBodyBones HumanBodyBoneParent(HumanBodyBones bone) {
    using B = HumanBodyBones;
    switch (bone) {
        case B::Hips: return B::LastBone;
        case B::Spine: return B::Hips;
        case B::Chest: return B::Spine;
        case B::UpperChest: return B::Chest;
        case B::Neck: return B::UpperChest;
        case B::Head: return B::Neck;
        case B::LeftShoulder:
        case B::RightShoulder: return B::UpperChest;
        case B::LeftUpperArm: return B::LeftShoulder;
        case B::RightUpperArm: return B::RightShoulder;
        case B::LeftLowerArm: return B::LeftUpperArm;
        case B::RightLowerArm: return B::RightUpperArm;
        case B::LeftHand: return B::LeftLowerArm;
        case B::RightHand: return B::RightLowerArm;
        case B::LeftUpperLeg:
        case B::RightUpperLeg: return B::Hips;
        case B::LeftLowerLeg: return B::LeftUpperLeg;
        case B::RightLowerLeg: return B::RightUpperLeg;
        case B::LeftFoot: return B::LeftLowerLeg;
        case B::RightFoot: return B::RightLowerLeg;
        case B::LastBone: break;
    }
    return B::LastBone;
}
