#pragma once
// AIController: one computer-controlled fighter: identity, think step, damage and death.
#include <string>

#include "bots/MeleeHit.h"

class GameController;
class SavePlayerData;

class AIController : public MeleeHit {
public:
    // Links.
    Ref<GameController> controller;
    Ref<SavePlayerData> playerData;
    Ref<Transform> tar;

    // Identity and score.
    float HEALTH = 100.0f;
    int team = 0;
    int HardMode = 0;
    std::string KillerName;
    int Killer_WEPAON_ID = 0;
    int coin = 15;
    int DieCount = 0;
    int Kill = 0;

    // Weapon state.
    bool NoWeapon = true;
    bool action = false;
    float h = 0.0f;
    float distP = 0.0f;
    float angleZ = 0.0f;
    bool inSky = true;
    bool EnableEnemy = false;
    float WaitFor = 0.0f;
    float moveDist = 0.0f;
    Vector3 oldVelo;
    Vector3 target;

    /// Think steps run so far (one per scheduled physics step).
    int thinkSteps = 0;

    void Start() override;
    void Update() override;

    /// The decision step; the match controller calls it for one bot per physics step.
    void Update1();
    /// Damage entry for bullets, explosions and car impacts; `direction` is not used.
    void TakeDamage(const Vector3& location, const Vector3& direction, float damage, const std::string& name,
                    int weaponID);
    void IaAmHited(float damage, const std::string& name, const Vector3& pos, int weaponID) override;
    /// 1 front, 2 right-side hit, 3 back, 4 left-side hit, or 0.
    static int DetectSide(const Transform* Ttransform, const Vector3& objectPos);
    /// Ground spawn kit: arms an unarmed bot from the weapon templates it carries.
    void GiveWeapon();
    /// A landing destination for the parachute; finds the match controller by name when unset.
    Vector3 GetHousPos(float R);
    /// Timed routine the parachute starts on landing: the bot starts thinking.
    Routine SkyToGround();
    /// The animator's "die" parameter (0 alive, 1 fell forward, 2 fell backward).
    int dieState() const { return die_; }

private:
    Routine DeathRoutine();
    int die_ = 0;
};
