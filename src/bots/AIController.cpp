#include "bots/AIController.h"

#include "combat/PlayerHealthManager.h"
#include "loot/WeaponItemSpawner.h"
#include "match/DeathEffect.h"
#include "match/GameController.h"
#include "match/Killer.h"
#include "profile/SavePlayerData.h"

void AIController::Start() {
    if (controller) {
        playerData = controller->getPlayerData();
        HardMode = controller->HardMode;
    }
}

void AIController::Update() {
    if (WaitFor > 0.0f) WaitFor -= Time::deltaTime();
}

void AIController::Update1() {
    ++thinkSteps;
    moveDist = Vector3::Distance(transform()->position(), oldVelo);
    if (!tar) {
        if (controller && controller->player) tar = controller->player->transform();
        return;
    }
    distP = Vector3::Distance(transform()->position(), tar->position());
}

void AIController::TakeDamage(const Vector3& location, const Vector3& /*direction*/, float damage,
                              const std::string& name, int weaponID) {
    if (NoWeapon) h = static_cast<float>(Random::Range(-1, 1));
    if (!controller || !controller->CanDie) return;
    Killer_WEPAON_ID = weaponID;
    KillerName = name;
    HEALTH -= damage;
    if (!NoWeapon) target = location;
    action = true;
    if (HEALTH < 0.0f && die_ == 0) {
        ++DieCount;
        die_ = angleZ > 0.0f ? 1 : 2;
        controller->killledEnemy(team, KillerName);
        StartCoroutine(DeathRoutine());
    }
}

Routine AIController::DeathRoutine() {
    const bool battleRoyale = controller && !controller->TDM_Mode;
    if (battleRoyale) std::erase_if(controller->enemy, [this](const Ref<AIController>& b) { return b == this; });
    co_await WaitForSeconds(2);
    if (controller && controller->killFeed)
        controller->killFeed->addFeed(KillerName, gameObject()->name(), Killer_WEPAON_ID, Color::clear(),
                                      Color::clear(), false);
    const bool byPlayer = playerData && KillerName == playerData->Name;
    if (byPlayer && battleRoyale)
        if (auto* effect = GetComponent<DeathEffect>()) effect->Death();
    if (controller && byPlayer) {
        if (battleRoyale) controller->addCoin(coin);
        else controller->EnemyKilledByPlayer();
    }
    co_await WaitForSeconds(1);
    if (battleRoyale) Object::Destroy(gameObject());
}

void AIController::IaAmHited(float damage, const std::string& name, const Vector3& pos, int weaponID) {
    TakeDamage(pos, Vector3::zero(), damage, name, weaponID);
}

int AIController::DetectSide(const Transform* Ttransform, const Vector3& objectPos) {
    const float a = Vector3::SignedAngle(objectPos - Ttransform->position(), Ttransform->forward(), Vector3::up());
    if (a >= -45.0f && a <= 45.0f) return 1;
    if (a >= -135.0f && a < -45.0f) return 2;
    if (a <= -135.0f || a >= 135.0f) return 3;
    if (a > 45.0f && a < 135.0f) return 4;
    return 0;
}

void AIController::GiveWeapon() {
    // Weapons, bags and helmets come with the looting and weapon systems; until then a bot stays
    // unarmed and keeps searching.
    if (!NoWeapon) return;
}

Vector3 AIController::GetHousPos(float R) {
    if (!controller)
        if (GameObject* go = GameObject::Find("GameController")) controller = go->GetComponent<GameController>();
    const Vector2 r = Random::insideUnitCircle() * R;
    const Vector3 p = transform()->position() + Vector3(r.x, 0.0f, r.y);
    WeaponItemSpawner* spawner = controller ? controller->getItemSpawner() : nullptr;
    Transform* nearest = spawner ? spawner->itemPlacer.FindClosest(p) : nullptr;
    return nearest ? nearest->position() : p;
}

Routine AIController::SkyToGround() {
    co_await WaitForSeconds(1.5);
    inSky = false;
}
