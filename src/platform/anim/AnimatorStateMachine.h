#pragma once
// AnimatorStateMachine: the states of one layer, the transitions from any state and the default.
#include <string>
#include <vector>

#include "platform/anim/AnimatorState.h"

struct AnimatorStateMachine {
    std::vector<AnimatorState> states;
    /// Checked before the current state's own transitions, in this order.
    std::vector<AnimatorStateTransition> anyStateTransitions;
    /// The state the layer starts in; the first state when empty.
    std::string defaultState;

    // Resolved by AnimatorController::Finalize.
    int defaultStateIndex = -1;

    /// Appends a state and returns it (the reference lasts until the next AddState).
    AnimatorState& AddState(AnimatorState state);
    /// Adds a transition leaving the named state; false (with a warning) when there is no such state.
    bool AddTransition(const std::string& from, AnimatorStateTransition transition);
    void AddAnyStateTransition(AnimatorStateTransition transition);
    /// Index of the state with this name, or -1.
    int FindState(const std::string& name) const;
    AnimatorState* GetState(const std::string& name);
    const AnimatorState* GetState(const std::string& name) const;
};
