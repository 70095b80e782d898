#include "content/ui/DropControlsLayout.h"

#include "content/ui/UiBuild.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchLookPad.h"
#include "platform/ui/TouchStick.h"

namespace content {

namespace {
constexpr int kUiLayer = 5;
constexpr int kPicture = 128;
constexpr float kStickSize = 230.0f, kStickRadius = 85.0f, kHandleSize = 96.0f;
const Vector2 kStickAt{170.0f, 170.0f};
constexpr float kLookSensitivity = 0.1f;
constexpr float kLookPadLeftEdge = 0.45f;
const Vector2 kButtonSize{190.0f, 84.0f};
const Vector2 kButtonAt{-150.0f, 150.0f};  // from the lower-right corner
const Color kJumpColor(0.95f, 0.65f, 0.1f, 0.85f);
const Color kOpenColor(0.2f, 0.7f, 0.3f, 0.85f);

SpritePtr Disc() {
    static const SpritePtr s = [] {
        SpritePainter p(kPicture, kPicture);
        p.FillCircle({64, 64}, 62, Color::white());
        return p.ToSprite("drop_disc");
    }();
    return s;
}

SpritePtr Ring() {
    static const SpritePtr s = [] {
        SpritePainter p(kPicture, kPicture);
        p.FillCircle({64, 64}, 62, Color(1, 1, 1, 0.25f));
        p.Ring({64, 64}, 62, 6, Color::white());
        return p.ToSprite("drop_ring");
    }();
    return s;
}

GameObject* UiObject(Transform* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform::Ensure(go);
    return go;
}

GameObject* JumpStyleButton(Transform* parent, const std::string& name, const std::string& caption, const Color& c) {
    GameObject* go = UiObject(parent, name);
    RectTransform::Ensure(go)->Place({1.0f, 0.0f}, kButtonSize, kButtonAt);
    go->AddComponent<Image>()->color = c;
    Text* label = MakeText(go->transform(), "Label", caption, {0.5f, 0.5f}, kButtonSize, {0, 0}, 30);
    label->alignment = TextAnchor::MiddleCenter;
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

    GameObject* pad = UiObject(root->transform(), "LookPad");
    RectTransform* padRect = RectTransform::Ensure(pad);
    padRect->SetAnchors({kLookPadLeftEdge, 0.0f}, {1.0f, 1.0f});
    padRect->SetOffsetMin({0.0f, 0.0f});
    padRect->SetOffsetMax({0.0f, 0.0f});
    pad->AddComponent<Image>()->color = Color::clear();
    pad->AddComponent<TouchLookPad>()->sensitivity = kLookSensitivity;

    GameObject* stickGo = UiObject(root->transform(), "Joystick");
    RectTransform::Ensure(stickGo)->Place({0.0f, 0.0f}, {kStickSize, kStickSize}, kStickAt);
    Image* ring = stickGo->AddComponent<Image>();
    ring->sprite = Ring();
    ring->color = Color(1, 1, 1, 0.35f);
    GameObject* handleGo = UiObject(stickGo->transform(), "Handle");
    RectTransform* handle = RectTransform::Ensure(handleGo);
    handle->Place({0.5f, 0.5f}, {kHandleSize, kHandleSize});
    Image* knob = handleGo->AddComponent<Image>();
    knob->sprite = Disc();
    knob->color = Color(1, 1, 1, 0.6f);
    knob->raycastTarget = false;
    auto* stick = stickGo->AddComponent<TouchStick>();
    stick->radius = kStickRadius;
    stick->handle = handle;

    out.jumpButton = JumpStyleButton(root->transform(), "JumpButton", "JUMP", kJumpColor);
    out.openButton = JumpStyleButton(root->transform(), "OpenButton", "OPEN", kOpenColor);
    root->SetActive(false);
    return out;
}

}  // namespace content
