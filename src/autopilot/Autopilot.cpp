#include "autopilot/Autopilot.h"

#include "platform/ui/Button.h"

Autopilot* Autopilot::Install() {
    GameObject* go = GameObject::Create("Autopilot");
    Object::DontDestroyOnLoad(go);
    return go->AddComponent<Autopilot>();
}

void Autopilot::Update() {
    Button* target = nullptr;
    std::string targetName;
    for (const std::string& name : buttons) {
        GameObject* go = GameObject::Find(name);
        if (!go) continue;
        Button* b = go->GetComponent<Button>();
        if (b && b->interactable && b->isActiveAndEnabled()) {
            target = b;
            targetName = name;
            break;
        }
    }
    if (!target) {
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
    target->Click();
}
