#pragma once
// PlayerReach: how far the player has travelled so far, kept once a frame, so that things lying
// about can sleep until the player may have come near them.
#include <cstdint>

#include "platform/core/Core.h"

class PlayerReach {
public:
    /// Metres `player` has moved up to this frame, summed from frame to frame (jumps, rides and
    /// teleports included). A change of player or of engine adds a distance larger than the island,
    /// so every sleeper wakes. Sleepers compare it with the figure they saw plus their spare distance.
    static double Travelled(Transform* player);

    /// Takes `sleeper` out of the Update pass (`Behaviour::SleepUpdate`, woken by a move of its
    /// transform too) until `player` has travelled `until` metres (a `Travelled` figure): before
    /// the Update pass of the first frame that reaches it, it is woken. A player gone wakes it.
    static void SleepUntil(Behaviour* sleeper, Transform* player, double until);

    /// More than any distance on the island, metres.
    static constexpr double kFar = 1.0e7;
};
