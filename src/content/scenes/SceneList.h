#pragma once
// The game's scene list: registers every scene builder with the scene manager.
#include "content/scenes/ArenaScene.h"
#include "content/scenes/IslandScene.h"
#include "platform/app/LaunchOptions.h"

namespace content {
/// Scene indices: 0 start-up, 1 menu, then the match scene of each game mode (mode + 2 for modes
/// 0 to 4, 7 for mode 5): 2 battle-royale island, 3 team-deathmatch arena, 4 custom-weapon
/// deathmatch, 5 night arena, 6 small island, 7 large-zone island. The flat test island is a
/// development scene outside the menu's list.
enum SceneIndex {
    kStartupScene = 0,
    kMenuScene = 1,
    kIslandScene = 2,
    kArenaScene = 3,
    kCustomWeaponArenaScene = 4,
    kNightArenaScene = 5,
    kSmallIslandScene = 6,
    kLargeZoneIslandScene = 7,
    kTestIslandScene = 9,
};

/// The island of each battle-royale scene.
IslandSettings MainIslandSettings();
IslandSettings SmallIslandSettings();
IslandSettings LargeZoneIslandSettings();
/// The arena of each team-deathmatch scene.
ArenaSettings ArenaSettingsFor(int sceneIndex);

void RegisterScenes(const LaunchOptions& options);
}  // namespace content
