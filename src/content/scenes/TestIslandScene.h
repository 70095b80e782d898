#pragma once
// The development island: flat and empty, with the match scaffolding and a grid of loot spawn
// points (no terrain, no navigation mesh). The match tests play on it.
#include <vector>

#include "content/world/IslandLayout.h"
#include "platform/core/Core.h"

namespace content {
struct TestIslandSettings {
    int gridSide = 8;          // spawn points per side of the grid
    float spacing = 40.0f;     // metres between spawn points
    float groundHeight = 300.0f;
    int totalEnemyCount = 49;
    bool startOnGround = false;  // the player starts on the ground (as if it had jumped)
    std::vector<LayoutZone> zones;  // the safe-zone chain; empty: one circle over the grid
};
void BuildTestIsland(Scene& scene, const TestIslandSettings& settings);
}  // namespace content
