#pragma once
// Scene 2 for now: a flat test island with loot spawn points, the player and the match controller.
#include "platform/core/Core.h"

namespace content {
struct TestIslandSettings {
    int gridSide = 8;          // spawn points per side of the grid
    float spacing = 40.0f;     // metres between spawn points
    float groundHeight = 300.0f;
    int totalEnemyCount = 49;
    bool startOnGround = false;  // the player starts on the ground (as if it had jumped)
};
void BuildTestIsland(Scene& scene, const TestIslandSettings& settings);
}  // namespace content
