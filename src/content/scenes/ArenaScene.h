#pragma once
// The team-deathmatch arena: a walled compound about 100 m across with a blue base (the player's
// side) and a red base, cover between them (containers, low walls, crate stacks), the spawn points
// 0 (player) to 7, the match scaffolding in team-deathmatch mode and the navigation mesh.
#include <vector>

#include "platform/core/Core.h"
#include "platform/nav/NavMeshSystem.h"

namespace content {

struct ArenaSettings {
    /// Night: dark sky and ambient light, a faint moon and lamps on poles.
    bool night = false;
    /// Every fighter gets weapon `customWeaponID`.
    bool customWeapon = false;
    int customWeaponID = 2;
    bool navMesh = true;
    NavBakeOptions navOptions;
};

/// Height of the arena floor, metres (above the water level).
constexpr float kArenaFloor = 300.0f;
/// Half the side of the walled compound, metres.
constexpr float kArenaHalfSize = 50.0f;

/// The spawn points 0..7 (0 the player, 1..3 blue, 4..7 red) on the arena floor.
const std::vector<Vector3>& ArenaSpawnPoints();

void BuildArenaScene(Scene& scene, const ArenaSettings& settings);

}  // namespace content
