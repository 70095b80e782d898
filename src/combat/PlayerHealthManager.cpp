#include "combat/PlayerHealthManager.h"

#include "match/GameController.h"
#include "match/Killer.h"
#include "platform/prefs/PlayerPrefs.h"

void PlayerHealthManager::Start() {
    if (!controller)
        if (GameObject* go = GameObject::Find("GameController")) controller = go->GetComponent<GameController>();
    DieCount = 0;
}

void PlayerHealthManager::TakeDamage(const Vector3& /*location*/, const Vector3& /*direction*/, float damage,
                                     const std::string& name, int weaponId) {
    KillerName = name;
    Killer_WEPAON_ID = weaponId;
    if (!controller || !controller->CanDie) return;
    if (ExtraHelth > 0.0f) ExtraHelth -= damage;  // the helmet takes the whole hit
    else Health -= damage;
    if (TestMode && Health <= 2.0f) Health = 2.0f;
    if (Health < 0.0f && !KILLED) Die();
}

void PlayerHealthManager::TakeZoneDamage(float damage) {
    if (!controller || !controller->CanDie) return;
    KillerName = "ZONE";
    Killer_WEPAON_ID = 100;
    TakeDamage(Vector3::zero(), Vector3::zero(), damage, "ZONE", 100);
}

void PlayerHealthManager::Die() {
    ++DieCount;
    KILLED = true;
    if (controller->killFeed) {
        if (controller->TDM_Mode) {
            controller->killFeed->addFeed(KillerName, gameObject()->name(), Killer_WEPAON_ID, Color::red(),
                                          Color::blue(), true);
        } else {
            controller->killFeed->addFeed(KillerName, PlayerPrefs::GetString("NAME"), Killer_WEPAON_ID,
                                          Color::clear(), Color::clear(), false);
        }
    }
    if (controller->TDM_Mode) controller->killledEnemy(1, KillerName);
    controller->playerDie();
}
