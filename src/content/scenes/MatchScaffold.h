#pragma once
// The match scaffolding every match scene shares: the profile, the water level, the music, the loot
// spawner, the player, the safe zone, the HUD with the minimap, the match controller with its bot
// template, and the development ground start.
#include <vector>

#include "content/world/IslandLayout.h"
#include "platform/core/Core.h"
#include "platform/ui/Sprite.h"

class GameController;
class MapController;
class MinimapLayout;
class NavMeshBaker;
class PerachuteControl;
class GroundStart;
class PlayerHealthManager;
class WeaponItemSpawner;
class Zone;

namespace content {

struct MatchSettings {
    /// Team deathmatch (the match controller's TDM_Mode); battle royale otherwise.
    bool teamDeathmatch = false;
    /// Bots of a battle-royale match.
    int totalEnemyCount = 49;
    /// The player starts on the ground (as if it had jumped).
    bool startOnGround = false;
    /// Where the player appears and which way it faces (degrees about the up axis).
    Vector3 playerPosition{0.0f, 300.0f, 0.0f};
    float playerYaw = 0.0f;
    /// Height of "WaterMain"; a sea is drawn there when `drawSea` is set.
    float waterLevel = 290.0f;
    bool drawSea = false;
    /// Every fighter gets weapon `customWeaponID` (team deathmatch).
    bool customWeapon = false;
    int customWeaponID = 0;
    /// Minimap: the picture (null: a plain backdrop), the metres it covers, and the safe-zone chain
    /// (battle royale; the first circle is also where the red wall starts).
    SpritePtr mapPicture;
    float mapSize = 1600.0f;
    /// Zoom of the small map (MainGroup's scale): screen units per metre.
    float minimapScale = 0.3f;
    std::vector<LayoutZone> zones;
    /// Team deathmatch spawn points 0 (the player) to 7.
    std::vector<Ref<Transform>> spawnPoints;
};

/// What the scaffolding made, for the scene builder to finish wiring.
struct MatchObjects {
    GameController* controller = nullptr;
    PlayerHealthManager* player = nullptr;
    WeaponItemSpawner* spawner = nullptr;
    Zone* zone = nullptr;  // null in team deathmatch
    MapController* map = nullptr;
    MinimapLayout* minimap = nullptr;
    GameObject* hud = nullptr;
    GameObject* water = nullptr;
    PerachuteControl* drop = nullptr;  // null when the match starts on the ground or in deathmatch
    GroundStart* groundStart = nullptr;  // only when the match starts on the ground
    GameObject* hintPanel = nullptr;   // the panel every hint area of the scene shows its text in
};

/// Builds the scaffolding into `scene` (root objects in this order: PlayerData, WaterMain, Musics,
/// ItemSpawner, Player, Zone, ScreenHUD, GameController, EnemysGroup, EnemySample, GroundStart).
MatchObjects BuildMatchScaffold(Scene& scene, const MatchSettings& settings);

/// The drop phase of a battle-royale scene: the aircraft's flight component on `aircraft` (start
/// points under `startPoints`, map centre and jump area radius, flight end distance), the controller's
/// aircraft, and the player's jump area.
void WireDropPhase(const MatchObjects& m, GameObject* aircraft, Transform* startPoints, Transform* mapCenter,
                   float jumpRadius, float flightEnd);

/// The player of a match: "Player" tagged "Player" on layer Player with its health, and the main
/// camera following it. Every match scene makes its player here (and only here).
PlayerHealthManager* SpawnMatchPlayer(Scene& scene, const Vector3& position, float yaw);

/// The on-screen controls of a match under the HUD: returns the control layer ("EditableControl",
/// hidden until the match controller shows it at start). The scaffolding's one call site for them.
GameObject* BuildMatchControls(Transform* hud);

/// The scene's navigation mesh, baked for the characters' 0.3 m radius: a NavMeshBaker on a root
/// object made now. Call it last, after every static collider and off-mesh link of the scene exists.
NavMeshBaker* AddNavMeshBake(Scene& scene);

/// Resets the shared look of the world (fog, ambient light, sky) before a scene sets its own.
void ResetWorldLook();

}  // namespace content
