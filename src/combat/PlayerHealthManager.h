#pragma once
// PlayerHealthManager: the human player's health and helmet points, the one entry through which
// anything hurts the player, and the player's death.
#include <string>

#include "platform/core/Core.h"

class GameController;

class PlayerHealthManager : public Behaviour {
public:
    float Health = 100.0f;
    float ExtraHelth = 0.0f;
    int DieCount = 0;
    int AidKitPower = 90;
    bool KILLED = false;
    bool TestMode = false;
    std::string KillerName;
    int Killer_WEPAON_ID = 0;
    Ref<GameController> controller;

    void Start() override;
    /// Damage from a shot, an explosion, the zone or a car.
    void TakeDamage(const Vector3& location, const Vector3& direction, float damage, const std::string& name,
                    int weaponId);
    /// Zone damage: attributed to "ZONE" with weapon id 100.
    void TakeZoneDamage(float damage);

private:
    void Die();
};
