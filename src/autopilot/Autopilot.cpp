#include "autopilot/Autopilot.h"

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

Autopilot* Autopilot::Install() {
    GameObject* go = GameObject::Create("Autopilot");
    Object::DontDestroyOnLoad(go);
    EventSystem::Install();
    return go->AddComponent<Autopilot>();
}

namespace {
// The screen point a finger would press to hit the button, or false when the button cannot be
// pressed there (hidden behind something, not interactable).
bool TapPoint(Button* b, Vector2& point) {
    if (!b->IsInteractable() || !b->isActiveAndEnabled()) return false;
    auto* rt = b->GetComponent<RectTransform>();
    if (!rt) return false;
    point = rt->screenRect().center();
    GameObject* hit = EventSystem::RaycastAt(point);
    return hit && (hit == b->gameObject() || hit->transform()->IsChildOf(b->transform()));
}
}  // namespace

void Autopilot::Update() {
    Vector2 point;
    std::string targetName;
    for (const std::string& name : buttons) {
        GameObject* go = GameObject::Find(name);
        Button* b = go ? go->GetComponent<Button>() : nullptr;
        if (b && TapPoint(b, point)) {
            targetName = name;
            break;
        }
    }
    if (targetName.empty()) {
        waitingFor_.clear();
        return;
    }
    const float now = Time::realtimeSinceStartup();
    if (targetName != waitingFor_) {
        waitingFor_ = targetName;
        seenAt_ = now;
        return;
    }
    if (now - seenAt_ < reactionTime) return;
    Debug::Log("autopilot: taps ", targetName);
    waitingFor_.clear();
    EventSystem::Tap(point);
}
