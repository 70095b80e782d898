/*
 * Applies explosion damage in two passes: an overlap query picks player, enemy and car colliders
 * near the blast, then one ray per collider decides who is hurt. Damage goes to whatever the ray
 * strikes, which may be another object than the collider it was cast for. A struck object without
 * the matching component on its rigidbody takes none.
 */
#include "combat/Blast.h"

#include "bots/AIController.h"
#include "combat/PlayerHealthManager.h"
#include "movement/CarController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kBackOff = 0.2f;       // the sight rays start this far behind the blast
constexpr float kNearest = 0.05f;      // metres: closer than this counts as this close
}  // namespace

void Blast::BlastThis() {
    const Vector3 P = transform()->position();
    const Vector3 origin = P - transform()->forward() * kBackOff;
    const std::string& name = gameObject()->name();
    for (Collider* c : Physics::OverlapSphere(P, kRadius, layer, QueryTriggerInteraction::Ignore)) {
        GameObject* go = c->gameObject();
        const Rigidbody* owner = c->attachedRigidbody();
        // A car part may carry no tag of its own, so the rigidbody's object is checked too;
        // players and enemies need the tag on the collider's object.
        const bool car = go->CompareTag("CAR") || (owner && owner->gameObject()->CompareTag("CAR"));
        if (!go->CompareTag("Player") && !go->CompareTag("Enemy") && !car) continue;
        const Vector3 toward = c->ClosestPoint(P) - P;
        RaycastHit hit;
        if (toward == Vector3::zero() ||
            !Physics::Raycast(origin, toward, hit, kRadius, layer, QueryTriggerInteraction::Ignore))
            continue;  // nothing in reach: the collider is sheltered or out of the ray's reach
        GameObject* hitGo = hit.collider ? hit.collider->gameObject() : nullptr;
        if (!hitGo) continue;
        const Vector3 hitPos = hit.transform ? hit.transform->position() : hit.point;
        // Measured to the struck transform's position, not the contact point. At 2 m a player
        // takes 25, a bot 45 and a car 500; the 0.05 floor avoids division by zero and caps a
        // player's damage at 1000.
        const float d = Mathf::Max(Vector3::Distance(P, hitPos), kNearest);
        if (hitGo->CompareTag("Player")) {
            if (PlayerHealthManager* p = hit.rigidbody ? hit.rigidbody->GetComponent<PlayerHealthManager>() : nullptr)
                p->TakeDamage(P, P - hitPos, kPlayerDamage / d, name, feedId);
        } else if (hitGo->CompareTag("Enemy")) {
            if (AIController* bot = hit.rigidbody ? hit.rigidbody->GetComponent<AIController>() : nullptr)
                bot->TakeDamage(P, P - hitPos, kBotDamage / d, name, feedId);
        } else if (CarController* hitCar = hit.rigidbody ? hit.rigidbody->GetComponent<CarController>() : nullptr) {
            hitCar->TakeDamage(kCarDamage / d, hitGo->name());
        }
    }
}
