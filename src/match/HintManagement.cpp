#include "match/HintManagement.h"

#include "combat/PlayerReach.h"
#include "localization/LanguageManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void HintManagement::Awake() {
    if (GameObject* p = GameObject::FindWithTag("Player")) player = p;
    if (InfoUI) txt = InfoUI->GetComponentInChildren<Text>(true);
    if (!messageKey.empty() && LanguageManager::instance) {
        const std::string text = LanguageManager::instance->GetText(messageKey);
        if (!text.empty()) message = text;
    }
}

namespace {
// The area's collider is in the world while the player is within this of its edge, metres: far
// more than the player moves in a frame. Bots standing in a village would otherwise cost a
// trigger call every step while only the player matters.
constexpr float kAwakeMargin = 5.0f;
}  // namespace

void HintManagement::Update() {
    GameObject* p = player.get();
    if (!p) return;
    if (!area_) {
        area_ = GetComponent<Collider>();
        if (!area_) return;
    }
    Collider* area = area_.get();
    if (area->enabled() || reach_ < 0.0f) {
        const Bounds b = area->bounds();
        centre_ = b.center;
        reach_ = b.extents.magnitude();
    }
    const double travelled = PlayerReach::Travelled(p->transform());
    if (travelled < lookAgainAt_) return;
    const float beyond = Vector3::Distance(p->transform()->position(), centre_) - reach_ - kAwakeMargin;
    const bool near = beyond < 0.0f;
    if (area->enabled() != near) area->SetEnabled(near);
    lookAgainAt_ = near ? travelled : travelled + beyond;
}

void HintManagement::OnTriggerStay(Collider* other) {
    if (!other || !player) return;
    GameObject* who = other->attachedRigidbody() ? other->attachedRigidbody()->gameObject() : other->gameObject();
    if (who != player.get()) return;
    if (!show) {
        show = true;
        StartCoroutine(CloseLater());
    }
    if (txt) txt->SetText(message);
    if (InfoUI) InfoUI->SetActive(true);
    if (otherObj) otherObj->SetActive(true);
}

Routine HintManagement::CloseLater() {
    co_await WaitForSecondsRealtime(Deley);
    if (InfoUI) InfoUI->SetActive(false);
    gameObject()->SetActive(false);
}
