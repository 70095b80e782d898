#pragma once
// The battle-royale island scene: the generated island (terrain, sea, villages, fences, roads,
// trees, rocks, cars, loot spawn points, off-mesh links, flight and jump area, zone chain and
// minimap) as scene objects, with the match scaffolding and the navigation mesh.
#include "content/world/IslandLayout.h"
#include "platform/core/Core.h"
#include "platform/nav/NavMeshSystem.h"

namespace content {

struct IslandSceneSettings {
    IslandSettings island;
    int totalEnemyCount = 49;
    /// The player starts on the ground near the middle of the island (as if it had jumped).
    bool startOnGround = false;
    /// Bake (or load) the navigation mesh when the scene comes up.
    bool navMesh = true;
    NavBakeOptions navOptions;
};

/// What an island scene holds, as its builder logs it ("island: 62 houses, 661 spawn points,
/// 16 cars, 7 zones").
struct IslandCounts {
    int houses = 0, spawnPoints = 0, cars = 0, zones = 0;
    int trees = 0, rocks = 0, fences = 0, links = 0, aircraftStarts = 0;
};

/// The layout for these settings: generated on first use, then kept (generation is deterministic,
/// so reloading a scene does not generate again).
const IslandLayout& IslandLayoutFor(const IslandSettings& settings);
/// The counts the island scene of this layout has.
IslandCounts CountsOf(const IslandLayout& layout);

/// Builds the island scene.
void BuildIslandScene(Scene& scene, const IslandSceneSettings& settings);

}  // namespace content
