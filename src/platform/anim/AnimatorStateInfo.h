#pragma once
// AnimatorStateInfo: what an animator layer is playing, as returned by the Animator's queries.
#include <string_view>

#include "platform/anim/AnimatorHash.h"

struct AnimatorStateInfo {
    int shortNameHash = 0;  // hash of "State"
    int fullPathHash = 0;   // hash of "Layer.State"
    int tagHash = 0;
    /// Integer part: completed loops; fraction: progress of the current pass. Keeps growing past 1
    /// for non-looping states too (their pose holds the last frame).
    float normalizedTime = 0.0f;
    /// Length of one pass in seconds at speed 1.
    float length = 0.0f;
    float speed = 1.0f;
    float speedMultiplier = 1.0f;
    bool loop = false;
    /// False for the info of a layer that plays nothing (or no next state outside a transition).
    bool valid = false;

    /// True for the state's short name ("Jump") or its full path ("Base Layer.Jump").
    bool IsName(std::string_view name) const {
        const int h = AnimatorStringToHash(name);
        return valid && (h == shortNameHash || h == fullPathHash);
    }
    bool IsTag(std::string_view tag) const { return valid && tagHash != 0 && AnimatorStringToHash(tag) == tagHash; }
};
