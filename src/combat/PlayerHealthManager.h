#pragma once
// PlayerHealthManager: the human player's health and helmet points, the one entry through which
// anything hurts the player, healing with aid kits, team-deathmatch regeneration, and the
// player's death.
#include <string>

#include "movement/GenericBehaviour.h"
#include "platform/audio/AudioClip.h"

class Animator;
class AudioSource;
class GameController;
class ShootBehaviour;
class Slider;
class Text;

class PlayerHealthManager : public GenericBehaviour {
public:
    /// Hit points: 100 is full; the player dies when it drops below 0.
    float Health = 100.0f;
    /// Armour points of the worn helmet (0 without one).
    float ExtraHelth = 0.0f;
    AudioClipPtr painClip1, painClip2, painClip3;
    AudioClipPtr DyingClip;
    AudioClipPtr DestroyHelment;
    AudioClipPtr Medcian;
    AudioClipPtr auraTake;
    Ref<Slider> healthBar;
    Ref<Text> AidkitCountText;
    /// A button hidden while healing.
    Ref<GameObject> BagButton;
    /// Deaths in this match.
    int DieCount = 0;
    /// Health one aid kit restores.
    int AidKitPower = 90;
    bool KILLED = false;
    Ref<Animator> playerAnim;
    Ref<AudioSource> Audio;
    Ref<ShootBehaviour> weapons;
    /// Slot drawn before healing, drawn again afterwards.
    int weapaonID = 0;
    Ref<GameController> controller;
    /// The healing animation is running.
    bool addingMedkit = false;
    /// Seconds until the next team-deathmatch regeneration tick.
    float tdmHealTimer = 0.0f;
    /// Health never falls below 2.
    bool TestMode = false;
    std::string KillerName;
    int Killer_WEPAON_ID = 0;
    /// Aid kits carried (the inventory's count).
    int AidKits = 0;
    /// Nothing hurts the player while set (an aura plays).
    bool auraPlaying = false;

    void Start() override;
    void Update() override;

    /// Damage from a shot, an explosion, the zone or a car (location and direction are not used).
    void TakeDamage(const Vector3& location, const Vector3& direction, float damage, const std::string& name,
                    int weaponId);
    /// Zone damage: attributed to "ZONE" with weapon id 100.
    void TakeZoneDamage(float damage);
    /// Healing animation event: one aid kit restores AidKitPower, up to 100.
    void addHealth();
    /// Respawn (team deathmatch): full health, behaviours back on.
    void ResetK();
    ShootBehaviour* getshooter() const { return weapons.get(); }

    int GetAidCount() const { return AidKits; }

private:
    void Die();
    void ShowHealth();
    void SetPlayerBehavioursEnabled(bool on);
    bool InHealingState() const;
};
