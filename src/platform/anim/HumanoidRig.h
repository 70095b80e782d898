#pragma once
// Builds the humanoid bone tree of a character under its root object (feet at the root's origin,
// facing +z) with human proportions scaled to the given height.
#include <memory>

#include "platform/anim/Avatar.h"

class GameObject;

/// Creates child objects "Hips", "Spine", ... "RightFoot" (named as HumanBodyBoneName) under
/// `root`, every bone with an identity rest rotation, arms hanging down. For 1.8 m the hips are at
/// 1.0 m, the head bone at about 1.66 m and the hands at about 0.9 m. Returns the avatar of the rig
/// (with rest poses); when `root` carries an Animator, that animator gets the avatar and is rebound.
/// A height that is not a positive number logs a warning and builds a 1.8 m rig.
std::shared_ptr<const Avatar> BuildHumanoidRig(GameObject& root, float height = 1.8f);
