/*
 * Aims a bone using the rotation from down to a direction.
 */
#include "platform/anim/HumanPose.h"

void HumanPose::PointDown(HumanBodyBones bone, const Vector3& direction) {
    // A near-zero vector gives no direction, so the bone keeps its pose.
    if (direction.sqrMagnitude() < 1e-12f) return;
    SetRotation(bone, Quaternion::FromToRotation(Vector3::down(), direction));
}
