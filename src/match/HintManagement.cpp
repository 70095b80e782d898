#include "match/HintManagement.h"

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
