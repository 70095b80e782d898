/*
 * Creates the basic interface objects for the scene builders. Text, buttons and panels are each
 * made as a child of the given parent and put on layer 5; the player data object goes into the
 * scene itself.
 */
#include "content/UiBuild.h"

#include "profile/SavePlayerData.h"

namespace content {

Text* MakeText(Transform* parent, const std::string& name, const std::string& text) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(5);
    Text* t = go->AddComponent<Text>();
    t->SetText(text);
    return t;
}

Button* MakeButton(Transform* parent, const std::string& name, const std::string& caption,
                   std::function<void()> onClick) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(5);
    Button* b = go->AddComponent<Button>();
    // An empty function is not registered, so a button can be made without an action.
    if (onClick) b->AddListener(std::move(onClick));
    // The caption is a child object of its own, so it moves and hides with the button.
    MakeText(go->transform(), "Text", caption);
    return b;
}

GameObject* MakePanel(Transform* parent, const std::string& name, bool active) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(5);
    go->SetActive(active);
    return go;
}

void AddPlayerData(Scene& scene) { scene.CreateGameObject("PlayerData")->AddComponent<SavePlayerData>(); }

}  // namespace content
