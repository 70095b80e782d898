#include "content/scenes/TestIslandScene.h"

#include "content/scenes/MatchScaffold.h"
#include "loot/ItemPlacer.h"

namespace content {

void BuildTestIsland(Scene& scene, const TestIslandSettings& s) {
    MatchSettings match;
    match.totalEnemyCount = s.totalEnemyCount;
    match.startOnGround = s.startOnGround;
    match.playerPosition = {0, s.groundHeight, 0};
    match.zones = s.zones;
    if (match.zones.empty()) match.zones = {{Vector2(0, 0), s.gridSide * s.spacing * 0.5f}};
    BuildMatchScaffold(scene, match);

    // Loot spawn points on a grid around the centre.
    GameObject* points = scene.CreateGameObject("SpawnPoints");
    const float half = (s.gridSide - 1) * s.spacing * 0.5f;
    for (int x = 0; x < s.gridSide; ++x)
        for (int z = 0; z < s.gridSide; ++z) {
            GameObject* p = GameObject::Create("Spawn_" + std::to_string(x) + "_" + std::to_string(z), points->transform());
            p->transform()->SetPosition({x * s.spacing - half, s.groundHeight, z * s.spacing - half});
            p->AddComponent<ItemPlacer>();
        }
}

}  // namespace content
