/*
 * Creates game objects in a scene, finds them by name, path or tag, and attaches components to
 * them. Name lookups walk the loaded scenes' object lists, while tag lookups ask the engine's
 * listings, which is why tag changes and new components are reported there. Running the callbacks
 * that activation or a new component calls for is left to the engine.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

GameObject::~GameObject() {
    // Components go first, the transform (always the first component) last.
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

// A parent decides the scene, even while another scene is being built.
GameObject* GameObject::Create(std::string name, Transform* parent) {
    Scene* scene = parent ? parent->gameObject()->scene() : Engine::Current().sceneForNewObjects();
    return scene->CreateGameObject(std::move(name), parent);
}

namespace {
GameObject* FindRootByName(std::string_view name) {
    for (Scene* s : Engine::Current().loadedScenes())
        for (const auto& go : s->objects())
            if (!go->destroyRequested() && go->activeInHierarchy() && !go->transform()->parent() && go->name() == name)
                return go.get();
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    const size_t slash = name.find('/');
    if (slash != std::string_view::npos) {
        // Splits at the first slash: "a/b/c" takes root "a" and hands "b/c" to its transform. Just
        // the first matching root is tried.
        GameObject* root = FindRootByName(name.substr(0, slash));
        if (!root) return nullptr;
        Transform* t = root->transform()->Find(name.substr(slash + 1));
        return t && t->gameObject()->activeInHierarchy() ? t->gameObject() : nullptr;
    }
    for (Scene* s : Engine::Current().loadedScenes())
        for (const auto& go : s->objects())
            if (!go->destroyRequested() && go->activeInHierarchy() && go->name() == name) return go.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    Engine& engine = Engine::Current();
    for (GameObject* go : engine.listings().Tagged(std::string(tag), engine.loadedScenes()))
        if (!go->destroyRequested() && go->activeInHierarchy()) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Engine& engine = Engine::Current();
    for (GameObject* go : engine.listings().Tagged(std::string(tag), engine.loadedScenes()))
        if (!go->destroyRequested() && go->activeInHierarchy()) out.push_back(go);
    return out;
}

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    // Must run before tag_ is overwritten, as the listings need both the old and the new tag.
    if (Engine* engine = Engine::TryCurrent()) engine->listings().TagChanged(tag_, tag);
    tag_ = std::move(tag);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Debug::LogError("SetLayer: layer ", layer, " is outside 0..31 on '", name_, "'");
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    // layer_ is already set here, so components that read it back get the new value.
    for (const auto& c : components_) c->OnLayerChanged();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // During construction just the flag is stored; activeInHierarchy_ stays as it was.
    if (!constructing_) Engine::Current().RefreshActivation(this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component, uint32_t hooks) {
    Component* c = component.get();
    c->gameObject_ = this;
    c->transform_ = transform_;
    if (Behaviour* b = c->AsBehaviour()) {
        b->hooks_ = hooks;
        componentHooks_ |= hooks;
    }
    components_.push_back(std::move(component));
    Engine::Current().listings().ComponentAdded(c);
    // Comes last because it may run Awake, which needs the back pointers, hooks and listings in
    // place.
    Engine::Current().OnComponentAdded(this, c);
    return c;
}
