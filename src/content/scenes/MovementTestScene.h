#pragma once
// A development yard for the player's movement: flat ground with walls of 0.8, 1.3, 2.0 and 3 m,
// a wall under a low beam, a staircase, a bump, a ramp, and a sea to swim in, with the player, its
// camera and the touch controls. Registered only by the movement tests and the movement sandbox.
#include "platform/core/Core.h"

namespace content {

/// Where things stand in the yard (metres; the ground's top is at y = 0, the player starts at the
/// origin facing +z).
struct MovementYard {
    static constexpr float kWallFaceZ = 6.0f;       // near face of the walls
    static constexpr float kWallHeights[4] = {0.8f, 1.3f, 2.0f, 3.0f};
    static constexpr float kWallX[4] = {-9.0f, -3.0f, 3.0f, 9.0f};
    static constexpr float kBeamWallX = 15.0f;      // a 0.8 m wall with a beam just past it, 1 m higher
    static constexpr float kStairsX = -16.0f;       // stairs of 0.2 m rising along +z from kWallFaceZ
    static constexpr float kStepHeight = 0.2f;
    static constexpr float kBumpX = 21.0f;          // a 0.05 m bump at kWallFaceZ
    static constexpr float kBumpHeight = 0.05f;
    static constexpr float kShoreZ = 30.0f;         // the land ends here; the sea lies beyond
    static constexpr float kWaterLevel = -0.3f;     // "WaterMain"
    static constexpr float kSeabed = -6.0f;
};

void BuildMovementTestScene(Scene& scene);

}  // namespace content
