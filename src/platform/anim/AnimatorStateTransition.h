#pragma once
// AnimatorStateTransition: a way out of a state (or out of any state) with its conditions, exit
// time and crossfade, as controller data.
#include <cstdint>
#include <string>
#include <vector>

enum class AnimatorConditionMode {
    If,        // bool or trigger set
    IfNot,     // bool clear
    Greater,   // float or int parameter > threshold
    Less,      // float or int parameter < threshold
    Equals,    // int parameter == threshold
    NotEqual,  // int parameter != threshold
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

struct AnimatorStateTransition {
    /// Destination state name (same layer).
    std::string destination;
    /// Every condition must hold. Triggers among them are consumed when the transition is taken.
    std::vector<AnimatorCondition> conditions;
    /// Optional name reported by Animator::GetAnimatorTransitionInfo(...).IsName (e.g. "finishJump").
    std::string name;
    /// With an exit time the transition may only start once the source state reaches exitTime
    /// (normalised). For looping states with exitTime < 1 that moment comes once per loop (the
    /// conditions are checked in the frame the time passes it); otherwise from exitTime on.
    /// Ignored on any-state transitions.
    bool hasExitTime = false;
    float exitTime = 0.0f;
    /// Crossfade length in seconds (animator-speed scaled); 0 switches at once.
    float duration = 0.1f;
    /// Normalised time at which the destination starts.
    float offset = 0.0f;
    /// Any-state transitions only: whether it may restart the state that is already playing.
    bool canTransitionToSelf = false;

    // Resolved by AnimatorController::Finalize.
    int destinationIndex = -1;
    std::vector<int> conditionParameters;  // parameter index per condition
    int userNameHash = 0;
    bool valid = false;
    uint64_t parameterMask = 0;  // AnimatorParameterBit of each condition's parameter
};

/// The bit standing for a parameter index in the masks of parameters that transitions read; the
/// parameters from index 63 on share the top bit.
constexpr uint64_t AnimatorParameterBit(int index) {
    return uint64_t{1} << (index >= 0 && index < 63 ? index : 63);
}
