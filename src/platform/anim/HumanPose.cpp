#include "platform/anim/HumanPose.h"

void HumanPose::SetRotation(HumanBodyBones bone, const Quaternion& rotation) {
    if (static_cast<int>(bone) < 0 || static_cast<int>(bone) >= kHumanBoneCount || !rotation.IsFinite()) return;
    BonePose& b = bones_[Index(bone)];
    b.rotation = rotation.normalized();
    b.hasRotation = true;
}

void HumanPose::PointDown(HumanBodyBones bone, const Vector3& direction) {
    if (direction.sqrMagnitude() < 1e-12f) return;
    SetRotation(bone, Quaternion::FromToRotation(Vector3::down(), direction));
}

void HumanPose::SetOffset(HumanBodyBones bone, const Vector3& offset) {
    if (static_cast<int>(bone) < 0 || static_cast<int>(bone) >= kHumanBoneCount || !offset.IsFinite()) return;
    BonePose& b = bones_[Index(bone)];
    b.offset = offset;
    b.hasOffset = true;
}
