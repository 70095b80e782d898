#pragma once
// AnimatorState: one state of a layer's state machine as controller data: timing, tag, events,
// curves, root motion, procedural pose and the transitions leaving it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/anim/AnimatorStateTransition.h"
#include "platform/anim/HumanPose.h"

class Animator;

/// A named call at a normalised time of a state; delivered to the handlers registered for
/// `functionName` on the animator (Animator::AddEventHandler) with `intParameter`.
struct AnimationEvent {
    float time = 0.0f;  // normalised, 0..1
    std::string functionName;
    int intParameter = 0;
    int nameHash = 0;  // resolved by AnimatorController::Finalize
};

/// Root motion of a state: velocity in the character's local space (metres per second, +z forward)
/// and turning about the up axis (degrees per second, positive turns right).
struct RootMotion {
    Vector3 velocity;
    float turnRate = 0.0f;
};

/// Root motion as a function of the animator's parameters (read them with GetFloat and friends).
using RootMotionFunction = std::function<RootMotion(const Animator&)>;
/// Writes the bones the state moves at normalised time t (0..1 within the current loop; held at 1
/// once a non-looping state has ended). Parameters can be read from the animator.
using PoseFunction = std::function<void(float t, const Animator&, HumanPose&)>;

struct AnimatorState {
    std::string name;
    std::string tag;
    /// Length of one pass in seconds at speed 1.
    float length = 1.0f;
    bool loop = false;
    /// Playback rate; multiplied by the float parameter `speedParameter` when that is not empty.
    float speed = 1.0f;
    std::string speedParameter;
    std::vector<AnimationEvent> events;
    /// Float curves over normalised time; the animator writes each into the float parameter of the
    /// same name while the state plays.
    std::vector<std::pair<std::string, AnimationCurve>> curves;
    RootMotionFunction rootMotion;
    PoseFunction pose;
    std::vector<AnimatorStateTransition> transitions;

    // Resolved by AnimatorController::Finalize.
    int nameHash = 0;
    int fullPathHash = 0;  // "Layer.State"
    int tagHash = 0;
    std::string fullPath;
    int speedParameterIndex = -1;
    std::vector<int> curveParameters;  // float parameter index per curve, -1 when missing
    /// Parameters read by the transitions that may leave this state (its own and the any-state
    /// ones), and whether one of its own has an exit time.
    uint64_t transitionParameterMask = 0;
    bool hasExitTimeTransition = false;
};
