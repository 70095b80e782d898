#pragma once
// FrameStats: where the frames' time went, counted by the engine while timing is on (--stats).
#include <cstdint>

struct FrameStats {
    /// The parts a frame's time is split into. Physics holds the physics step with its contact
    /// callbacks, animation the animators with their IK pass, behaviours the FixedUpdate, Update and
    /// LateUpdate hooks with the Start calls, routines the resumed routines and invokes.
    enum Part : int { Physics, Animation, Behaviours, Routines, Other, PartCount };

    uint64_t frames = 0;
    uint64_t fixedSteps = 0;
    /// Wall seconds per part, and of whole frames (Other is what the parts leave of the frames).
    double seconds[PartCount] = {};
    double frameSeconds = 0;
};
