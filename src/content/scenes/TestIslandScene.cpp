/*
 * Builds a flat match scene for development by translating its settings into MatchSettings,
 * running the shared scaffolding, and then adding an optional drop phase, an optional floor and
 * the loot grid. The player's position and the zones must be set before the scaffolding runs, and
 * WireDropPhase needs the objects it returns. Heights are all derived from groundHeight, so
 * changing it moves the whole scene together.
 */
#include "content/scenes/TestIslandScene.h"

#include "content/scenes/MatchScaffold.h"
#include "content/templates/VehicleTemplates.h"
#include "loot/ItemPlacer.h"
#include "platform/physics/BoxCollider.h"

namespace content {

namespace {
constexpr float kFloorSize = 4000.0f;  // metres across
constexpr float kFloorThickness = 1.0f;
constexpr float kFlightStart = 1000.0f;  // metres west of the centre
constexpr float kFlightHeight = 400.0f;  // metres above the floor
}  // namespace

void BuildTestIsland(Scene& scene, const TestIslandSettings& s) {
    MatchSettings match;
    match.totalEnemyCount = s.totalEnemyCount;
    match.startOnGround = s.startOnGround;
    match.playerPosition = {0, s.groundHeight, 0};
    // The same point as AirPoint_0 below; with the default ground that is x = -1000, y = 700.
    // Change both together.
    if (s.aircraft) match.playerPosition = {-kFlightStart, s.groundHeight + kFlightHeight, 0};
    match.zones = s.zones;
    // With the defaults the radius is 8 * 40 / 2 = 160 m, half a spacing beyond the outer rows.
    if (match.zones.empty()) match.zones = {{Vector2(0, 0), s.gridSide * s.spacing * 0.5f}};
    const MatchObjects m = BuildMatchScaffold(scene, match);
    if (s.aircraft) {
        GameObject* points = scene.CreateGameObject("AirSpwningPoints");
        GameObject* start = GameObject::Create("AirPoint_0", points->transform());
        // A yaw of 90 degrees turns +z to +x, so the aircraft faces the centre.
        start->transform()->SetPositionAndRotation({-kFlightStart, s.groundHeight + kFlightHeight, 0},
                                                   Quaternion::Euler(0, 90, 0));
        GameObject* centre = scene.CreateGameObject("JumpArea");
        centre->transform()->SetPosition({0, s.groundHeight, 0});
        GameObject* aircraft =
            Object::Instantiate(AircraftTemplate(), start->transform()->position(), start->transform()->rotation());
        aircraft->SetName("AirCraft");
        WireDropPhase(m, aircraft, points->transform(), centre->transform(), s.jumpRadius, s.flightEnd);
    }

    // A flat floor for everybody to stand on.
    if (s.floor) {
        GameObject* floor = scene.CreateGameObject("Ground");
        floor->SetTag("Ground");
        // Lowered by half its thickness so that the top face, not the middle, lies at
        // groundHeight.
        floor->transform()->SetPosition({0, s.groundHeight - kFloorThickness * 0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({kFloorSize, kFloorThickness, kFloorSize});
    }

    // Loot spawn points on a grid around the centre.
    GameObject* points = scene.CreateGameObject("SpawnPoints");
    // Centres the grid: 8 points 40 m apart span 280 m, so they run from -140 to 140. A single
    // point gives 0 and lands on the centre.
    const float half = (s.gridSide - 1) * s.spacing * 0.5f;
    for (int x = 0; x < s.gridSide; ++x)
        for (int z = 0; z < s.gridSide; ++z) {
            GameObject* p =
                GameObject::Create("Spawn_" + std::to_string(x) + "_" + std::to_string(z), points->transform());
            p->transform()->SetPosition({x * s.spacing - half, s.groundHeight, z * s.spacing - half});
            p->AddComponent<ItemPlacer>();
        }
}

}  // namespace content
