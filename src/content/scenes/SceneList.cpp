/*
 * Ties each scene index to the builder that fills the scene and to the settings it is built from.
 * The start-up and menu builders are registered as plain functions, while the islands and arenas
 * are closures around a settings value. Island variants share one builder and arena variants
 * another, so they differ only in their settings.
 */
#include "content/scenes/SceneList.h"

#include "content/scenes/MenuScene.h"
#include "content/scenes/StartupScene.h"
#include "content/scenes/TestIslandScene.h"
#include "platform/core/Core.h"

namespace content {

namespace {
// The custom-weapon deathmatch hands everyone the M416.
constexpr int kCustomMatchWeapon = 2;
// A wider first circle: the first phases leave most of the island inside.
constexpr float kLargeFirstZone = 0.95f;

void RegisterIsland(int index, const char* name, const IslandSettings& island, const LaunchOptions& options) {
    IslandSceneSettings s;
    s.island = island;
    s.startOnGround = options.startOnGround;
    // The settings are captured by value because the closure outlives this function and its local
    // variables.
    SceneManager::RegisterScene(index, name, [s](Scene& scene) { BuildIslandScene(scene, s); });
}

void RegisterArena(int index, const char* name) {
    const ArenaSettings s = ArenaSettingsFor(index);
    SceneManager::RegisterScene(index, name, [s](Scene& scene) { BuildArenaScene(scene, s); });
}
}  // namespace

IslandSettings MainIslandSettings() { return IslandSettings{}; }

// Fields not set here keep the defaults of IslandSettings, so a changed default reaches this
// island too.
IslandSettings SmallIslandSettings() {
    IslandSettings s;
    s.seed = 2;
    s.size = 1000.0f;
    s.resolution = 251;
    s.villages = 4;
    s.minHousesPerVillage = 5;
    s.maxHousesPerVillage = 8;
    s.trees = 600;
    s.rocks = 120;
    s.aircraftStarts = 12;
    s.minLootPoints = 300;
    return s;
}

IslandSettings LargeZoneIslandSettings() {
    IslandSettings s;
    s.firstZoneShare = kLargeFirstZone;
    // Gives 0.95 + 0.05 = 1.0; deriving it from the constant keeps the margin when the first
    // circle is resized.
    s.jumpShare = kLargeFirstZone + 0.05f;  // the jump area still covers the first circle
    return s;
}

// Every arena carries the weapon number, but only index 4 turns customWeapon on. Index 5 gets
// night alone, and index 3 gets neither flag.
ArenaSettings ArenaSettingsFor(int sceneIndex) {
    ArenaSettings s;
    s.customWeapon = sceneIndex == kCustomWeaponArenaScene;
    s.customWeaponID = kCustomMatchWeapon;
    s.night = sceneIndex == kNightArenaScene;
    return s;
}

// The startOnGround launch option reaches the three islands and the test island; the arenas take
// nothing from the options.
void RegisterScenes(const LaunchOptions& options) {
    SceneManager::RegisterScene(kStartupScene, "Startup", BuildStartupScene);
    SceneManager::RegisterScene(kMenuScene, "Menu", BuildMenuScene);
    RegisterIsland(kIslandScene, "Island", MainIslandSettings(), options);
    RegisterArena(kArenaScene, "Arena");
    RegisterArena(kCustomWeaponArenaScene, "ArenaCustomWeapon");
    RegisterArena(kNightArenaScene, "ArenaNight");
    RegisterIsland(kSmallIslandScene, "SmallIsland", SmallIslandSettings(), options);
    RegisterIsland(kLargeZoneIslandScene, "LargeZoneIsland", LargeZoneIslandSettings(), options);
    TestIslandSettings test;
    test.startOnGround = options.startOnGround;
    SceneManager::RegisterScene(kTestIslandScene, "TestIsland", [test](Scene& scene) { BuildTestIsland(scene, test); });
}

}  // namespace content
