/*
 * Wraps the repeated steps of making interface objects: create the object, put it on the interface
 * layer, place its RectTransform and add the visible parts. MakeButton uses MakeText for its
 * caption; the other helpers stand alone. The returned pointers let callers go on changing
 * colours, listeners or children.
 */
#include "content/ui/UiBuild.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "profile/SavePlayerData.h"

namespace content {

namespace {
constexpr int kUiLayer = 5;
const Color kButtonColor(0.95f, 0.62f, 0.1f, 0.95f);
const Color kCaptionColor(0.1f, 0.08f, 0.05f, 1.0f);
}  // namespace

GameObject* MakeCanvas(Scene& scene, const std::string& name, int sortOrder) {
    GameObject* go = scene.CreateGameObject(name);
    go->SetLayer(kUiLayer);
    go->AddComponent<Canvas>()->sortOrder = sortOrder;
    go->AddComponent<CanvasScaler>();
    RectTransform::Ensure(go);
    return go;
}

Text* MakeText(Transform* parent, const std::string& name, const std::string& text, Vector2 anchor, Vector2 size,
               Vector2 position, int fontSize) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    // The anchor also serves as the pivot, so the label's matching corner or edge is what gets
    // placed: {0, 1} with {40, -70} puts its top-left corner 40 right of and 70 below the
    // parent's.
    RectTransform::Ensure(go)->Place(anchor, size, position, anchor);
    Text* t = go->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    // Lets presses pass through to whatever lies under the label, such as its button.
    t->raycastTarget = false;
    return t;
}

Button* MakeButton(Transform* parent, const std::string& name, const std::string& caption,
                   std::function<void()> onClick, Vector2 anchor, Vector2 size, Vector2 position) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform::Ensure(go)->Place(anchor, size, position, anchor);
    go->AddComponent<Image>()->color = kButtonColor;
    Button* b = go->AddComponent<Button>();
    // An empty callback is allowed; the caller can add a listener later.
    if (onClick) b->AddListener(std::move(onClick));
    Text* label = MakeText(go->transform(), "Text", caption, {0.5f, 0.5f}, size, {0.0f, 0.0f}, 26);
    // Replaces the size passed above, so the caption follows the button if that is resized.
    RectTransform::Ensure(label->gameObject())->Stretch();
    label->color = kCaptionColor;
    return b;
}

GameObject* MakePanel(Transform* parent, const std::string& name, bool active, float inset, Color backdrop) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform::Ensure(go)->Stretch(inset);
    // A fully transparent backdrop, the default, adds no Image, so code that fetches one from such
    // a panel finds none.
    if (backdrop.a > 0.0f) go->AddComponent<Image>()->color = backdrop;
    go->SetActive(active);
    return go;
}

void AddPlayerData(Scene& scene) { scene.CreateGameObject("PlayerData")->AddComponent<SavePlayerData>(); }

}  // namespace content
