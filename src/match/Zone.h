#pragma once
// Zone: the shrinking safe zone of a battle-royale match: the red wall and the green target circle in
// the world and on the minimap, the countdown clock, the warning, the timed shrinks onto the chain of
// target circles laid out on the minimap, and the damage to a player standing outside.
#include "platform/core/Core.h"

class AudioSource;
class GameController;
class MapController;
class Material;
class MeshCollider;
class PlayerHealthManager;

class Zone : public Behaviour {
public:
    /// Current diameter of the red wall, metres (the scene sets the starting circle).
    float Dia = 10.0f;
    /// Texture tiling of the wall material.
    float tileX = 1.0f;
    float tileY = 1.0f;
    /// Red full-screen overlay shown while the player is outside.
    Ref<GameObject> screen;
    /// The player.
    Ref<Transform> player;
    /// Found at start by the object name "GameController".
    Ref<GameController> game;
    /// Warning message shown when a shrink begins.
    Ref<GameObject> ZoneWarningMsg;
    /// Diameter of the current target (green) circle, metres.
    float Dia2 = 500.0f;
    /// Height scale of the red wall.
    float Height = 200.0f;
    /// Map position of the current target circle (x, y = world x, z).
    Vector3 Pos2;
    /// The red wall and the green target circle: cylinder meshes with mesh colliders.
    Ref<GameObject> redObj;
    Ref<GameObject> greenObj;
    /// Phase number: index of the current target circle in the minimap's RedZones.
    int CZone = 0;
    /// The player was inside at the last check.
    bool playerInZone = true;
    /// Centre of the red wall on the ground plane (y = 0).
    Vector3 ZoneP;
    /// Frame counter 0..9.
    int i = 0;
    /// Seconds left before the next shrink.
    int SEC = 60;
    /// Waits before the shrinks of phases 1, 2, 3 and 4 and later, seconds.
    int Zone1Time = 30;
    int Zone2Time = 60;
    int Zone3Time = 60;
    int Zone4Time = 60;
    /// Current radius of the red wall and of the green circle, from their colliders' bounds (metres).
    float ZoneRad = 0.0f;
    float ZoneGreen = 0.0f;
    /// The damage routine keeps running.
    bool RUN = true;

    void Start() override;
    void Update() override;

    /// Damage of one tick for the current phase: 1, 2, 4, then 8 health points.
    int zoneDemage() const;
    /// Ends the damage at once; no zone damage is dealt afterwards.
    void StopDamage();
    /// The clock text for `seconds` left ("01:00", "00:09").
    static std::string ClockText(int seconds);

private:
    void LayOutChain();
    void SetTarget(int index);
    void PlayerCheck();
    Routine DamageRoutine();
    Routine ZontTimer();
    Routine Warning();
    Routine StartShrink();

    Ref<MeshCollider> redCollider_;
    Ref<MeshCollider> greenCollider_;
    Ref<AudioSource> sound_;
    Ref<PlayerHealthManager> health_;
    Ref<MapController> Map;
    Coroutine damage_;
};
