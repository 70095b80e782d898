#include "autopilot/Autopilot.h"

#include "autopilot/MatchPilot.h"

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

Autopilot* Autopilot::Install() {
    GameObject* go = GameObject::Create("Autopilot");
    Object::DontDestroyOnLoad(go);
    EventSystem::Install();
    go->AddComponent<MatchPilot>();
    return go->AddComponent<Autopilot>();
}

namespace {
// While a named button is nowhere to be found, the scenes are searched again when objects were
// added or removed, at most this often (real seconds): a search walks every object of the island.
// A new scene is searched at once.
constexpr float kLookUpAgainAfter = 10.0f;

size_t ObjectCount() {
    size_t n = 0;
    for (const Scene* s : Engine::Current().loadedScenes()) n += s->objects().size();
    return n;
}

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

bool Autopilot::ScenesChanged() const {
    const std::vector<Scene*>& loaded = Engine::Current().loadedScenes();
    if (loaded.size() != scenes_.size()) return true;
    for (size_t i = 0; i < loaded.size(); ++i)
        if (loaded[i] != scenes_[i].first || loaded[i]->buildIndex() != scenes_[i].second) return true;
    return false;
}

void Autopilot::LookUpButtons() {
    found_.assign(buttons.size(), {});
    foundFor_ = buttons;
    scenes_.clear();
    for (Scene* s : Engine::Current().loadedScenes()) {
        scenes_.emplace_back(s, s->buildIndex());
        for (const auto& go : s->objects())
            for (size_t i = 0; i < buttons.size(); ++i)
                if (go->name() == buttons[i]) found_[i].emplace_back(go.get());
    }
    lookedUpAt_ = Time::realtimeSinceStartup();
    objectsAtLookUp_ = ObjectCount();
}

Button* Autopilot::ActiveButton(size_t index) const {
    for (const Ref<GameObject>& ref : found_[index]) {
        GameObject* go = ref.get();
        if (go && !go->destroyRequested() && go->activeInHierarchy() && go->name() == buttons[index])
            return go->GetComponent<Button>();
    }
    return nullptr;
}

void Autopilot::Update() {
    // The buttons are looked up when the scenes change, never by searching every frame.
    if (foundFor_ != buttons || ScenesChanged()) LookUpButtons();
    bool missing = false;
    for (size_t i = 0; i < buttons.size() && !missing; ++i) missing = ActiveButton(i) == nullptr;
    if (missing && Time::realtimeSinceStartup() - lookedUpAt_ >= kLookUpAgainAfter && ObjectCount() != objectsAtLookUp_)
        LookUpButtons();

    Vector2 point;
    std::string targetName;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Button* b = ActiveButton(i);
        if (b && TapPoint(b, point)) {
            targetName = buttons[i];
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
