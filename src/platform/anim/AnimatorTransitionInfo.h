#pragma once
// AnimatorTransitionInfo: how far a layer's crossfade is and which transition it is, as returned by
// Animator::GetAnimatorTransitionInfo.
#include <string_view>

#include "platform/anim/AnimatorHash.h"

struct AnimatorTransitionInfo {
    /// Hash of "Layer.Source -> Layer.Destination" ("AnyState -> Layer.Destination" from any state).
    int nameHash = 0;
    /// Hash of the transition's own name (0 when it has none).
    int userNameHash = 0;
    /// Progress of the crossfade, 0..1.
    float normalizedTime = 0.0f;
    /// Crossfade length in seconds.
    float duration = 0.0f;
    bool anyState = false;
    bool valid = false;

    /// True for the transition's own name ("finishJump") or its "A -> B" form.
    bool IsName(std::string_view name) const {
        const int h = AnimatorStringToHash(name);
        return valid && (h == nameHash || (userNameHash != 0 && h == userNameHash));
    }
    bool IsUserName(std::string_view name) const {
        return valid && userNameHash != 0 && AnimatorStringToHash(name) == userNameHash;
    }
};
