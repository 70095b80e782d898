#pragma once
// Everything game components need from the animation module.
#include "platform/anim/AimSolver.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorStateInfo.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/anim/AnimatorTransitionInfo.h"
#include "platform/anim/Avatar.h"
#include "platform/anim/HumanBodyBones.h"
#include "platform/anim/HumanPose.h"
#include "platform/anim/HumanoidRig.h"
#include "platform/anim/LimbSolver.h"
