#include "autopilot/Autopilot.h"

#include "autopilot/MatchPilot.h"

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

Autopilot* Autopilot::Install(int mode, int difficulty) {
    GameObject* go = GameObject::Create("Autopilot");
    Object::DontDestroyOnLoad(go);
    EventSystem::Install();
    go->AddComponent<MatchPilot>();
    auto* pilot = go->AddComponent<Autopilot>();
    pilot->onceButtons = {"Modes/Tab" + std::to_string(mode), "Difficulty/Tab" + std::to_string(difficulty)};
    return pilot;
}

std::vector<std::string> Autopilot::AllNames() const {
    std::vector<std::string> all = onceButtons;
    all.insert(all.end(), buttons.begin(), buttons.end());
    return all;
}

namespace {
// While a named button is nowhere to be found, the scenes are searched again when objects were
// added or removed, at most this often (real seconds): a search walks every object of the island.
// A new scene is searched at once.
constexpr float kLookUpAgainAfter = 10.0f;

// "Row/Name": the name and the name its parent must have; a plain name takes any parent.
bool NameMatches(const GameObject& go, const std::string& wanted) {
    const size_t slash = wanted.find('/');
    if (slash == std::string::npos) return go.name() == wanted;
    if (go.name().compare(0, std::string::npos, wanted, slash + 1) != 0) return false;
    Transform* parent = go.transform()->parent();
    return parent && parent->gameObject()->name().compare(0, std::string::npos, wanted, 0, slash) == 0;
}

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
    const std::vector<std::string> names = AllNames();
    if (ScenesChanged() || tappedOnce_.size() != onceButtons.size()) tappedOnce_.assign(onceButtons.size(), false);
    found_.assign(names.size(), {});
    foundFor_ = names;
    scenes_.clear();
    for (Scene* s : Engine::Current().loadedScenes()) scenes_.emplace_back(s, s->buildIndex());
    // Only objects holding a button can be tapped: the engine's kept list of them, in the scenes'
    // object order, spares a walk over every object of the island.
    GameObject* last = nullptr;
    for (Button* b : Object::FindObjectsOfType<Button>(true)) {
        GameObject* go = b->gameObject();
        if (go == last) continue;  // an object with two buttons is listed once
        last = go;
        for (size_t i = 0; i < names.size(); ++i)
            if (NameMatches(*go, names[i])) found_[i].emplace_back(go);
    }
    lookedUpAt_ = Time::realtimeSinceStartup();
    objectsAtLookUp_ = ObjectCount();
}

Button* Autopilot::ActiveButton(size_t index) const {
    for (const Ref<GameObject>& ref : found_[index]) {
        GameObject* go = ref.get();
        if (go && !go->destroyRequested() && go->activeInHierarchy() && NameMatches(*go, foundFor_[index]))
            return go->GetComponent<Button>();
    }
    return nullptr;
}

bool Autopilot::NamesChanged() const {
    if (foundFor_.size() != onceButtons.size() + buttons.size()) return true;
    for (size_t i = 0; i < foundFor_.size(); ++i) {
        const std::string& name = i < onceButtons.size() ? onceButtons[i] : buttons[i - onceButtons.size()];
        if (foundFor_[i] != name) return true;
    }
    return false;
}

void Autopilot::Update() {
    // The buttons are looked up when the scenes change, never by searching every frame.
    if (NamesChanged() || ScenesChanged()) LookUpButtons();
    const size_t once = onceButtons.size();
    bool missing = false;
    for (size_t i = once; i < foundFor_.size() && !missing; ++i) missing = ActiveButton(i) == nullptr;
    if (missing && Time::realtimeSinceStartup() - lookedUpAt_ >= kLookUpAgainAfter && ObjectCount() != objectsAtLookUp_)
        LookUpButtons();

    Vector2 point;
    std::string targetName;
    size_t target = 0;
    for (size_t i = 0; i < foundFor_.size(); ++i) {
        if (i < once && tappedOnce_[i]) continue;
        Button* b = ActiveButton(i);
        if (b && TapPoint(b, point)) {
            targetName = foundFor_[i];
            target = i;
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
    if (target < once) tappedOnce_[target] = true;
    waitingFor_.clear();
    EventSystem::Tap(point);
}
