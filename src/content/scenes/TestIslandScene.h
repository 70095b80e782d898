#pragma once
// The development island: a flat floor with the match scaffolding and a grid of loot spawn points
// (no terrain, no navigation mesh). The match tests play on it.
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
    /// A drop phase: the aircraft starts 1000 m west of the centre, 400 m up, flying east over a
    /// jump area of `jumpRadius` around the centre; flights end `flightEnd` metres from it.
    bool aircraft = false;
    float jumpRadius = 200.0f;
    float flightEnd = 1500.0f;
    /// A flat floor 4 km across at `groundHeight`; off for scenes that lay their own ground.
    bool floor = true;
};
void BuildTestIsland(Scene& scene, const TestIslandSettings& settings);
}  // namespace content
