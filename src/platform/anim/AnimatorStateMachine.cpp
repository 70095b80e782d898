/*
 * Builds one layer's state list and finds states by name through a linear search shared by the
 * lookups and AddTransition. A state must be added before the transitions that leave it, while
 * destination names are stored unchecked.
 */
#include "platform/anim/AnimatorStateMachine.h"

#include "platform/core/Log.h"

AnimatorState& AnimatorStateMachine::AddState(AnimatorState state) {
    states.push_back(std::move(state));
    return states.back();
}

bool AnimatorStateMachine::AddTransition(const std::string& from, AnimatorStateTransition transition) {
    AnimatorState* s = GetState(from);
    if (!s) {
        Debug::LogWarning("AnimatorStateMachine: no state '", from, "' for the transition to '",
                          transition.destination, "'");
        return false;
    }
    s->transitions.push_back(std::move(transition));
    return true;
}

void AnimatorStateMachine::AddAnyStateTransition(AnimatorStateTransition transition) {
    anyStateTransitions.push_back(std::move(transition));
}

// The first match wins, so a later state with the same name stays hidden behind it.
int AnimatorStateMachine::FindState(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Points into the vector, so it holds only until the next AddState.
AnimatorState* AnimatorStateMachine::GetState(const std::string& name) {
    const int i = FindState(name);
    return i < 0 ? nullptr : &states[static_cast<size_t>(i)];
}

const AnimatorState* AnimatorStateMachine::GetState(const std::string& name) const {
    const int i = FindState(name);
    return i < 0 ? nullptr : &states[static_cast<size_t>(i)];
}
