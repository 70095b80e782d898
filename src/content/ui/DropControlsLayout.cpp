/*
 * Builds the touch controls for the drop under one hidden root and returns the objects for the
 * caller to switch on. The root and the two buttons are hidden separately, so a button appears
 * only when both it and the root are active.
 */
#include "content/ui/DropControlsLayout.h"

#include "content/ui/TouchControlsLayout.h"
#include "content/ui/UiBuild.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TouchButton.h"

namespace content {

namespace {
constexpr int kUiLayer = 5;
const Vector2 kButtonSize{190.0f, 84.0f};
const Vector2 kButtonAt{-150.0f, 150.0f};  // from the lower-right corner
const Color kJumpColor(0.95f, 0.65f, 0.1f, 0.85f);
const Color kOpenColor(0.2f, 0.7f, 0.3f, 0.85f);

GameObject* UiObject(Transform* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform::Ensure(go);
    return go;
}

// Both buttons share the size, the corner position and the input name, and differ in object name,
// caption and colour. They overlap exactly if both are active.
GameObject* JumpStyleButton(Transform* parent, const std::string& name, const std::string& caption, const Color& c) {
    GameObject* go = UiObject(parent, name);
    RectTransform::Ensure(go)->Place({1.0f, 0.0f}, kButtonSize, kButtonAt);
    go->AddComponent<Image>()->color = c;
    Text* label = MakeText(go->transform(), "Label", caption, {0.5f, 0.5f}, kButtonSize, {0, 0}, 30);
    label->alignment = TextAnchor::MiddleCenter;
    // Lets touches pass through the caption to the button's own image.
    label->raycastTarget = false;
    auto* button = go->AddComponent<TouchButton>();
    button->buttonName = "Jump";
    button->showControlColor = false;  // keeps its own colour
    go->SetActive(false);
    return go;
}
}  // namespace

DropControls BuildDropControls(Transform* hud) {
    DropControls out;
    GameObject* root = UiObject(hud, "PerachuteRIG");
    RectTransform::Ensure(root)->Stretch();
    out.root = root;

    // The look pad comes first so that the stick and the buttons, as later siblings, lie over it.
    BuildTouchLookPad(root->transform());
    BuildTouchStick(root->transform());

    out.jumpButton = JumpStyleButton(root->transform(), "JumpButton", "JUMP", kJumpColor);
    out.openButton = JumpStyleButton(root->transform(), "OpenButton", "OPEN", kOpenColor);
    root->SetActive(false);
    return out;
}

}  // namespace content
