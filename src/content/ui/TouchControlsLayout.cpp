#include "content/ui/TouchControlsLayout.h"

#include <string>

#include "content/tables/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchLookPad.h"
#include "platform/ui/TouchStick.h"

namespace content {

namespace {
constexpr int kUiLayer = 5;
constexpr const char* kRootName = "EditableControl";

// Stick (reference pixels of the 1280x720 layout).
constexpr float kStickSize = 230.0f;
constexpr float kStickRadius = 85.0f;  // canvas units to full tilt
constexpr float kHandleSize = 96.0f;
const Vector2 kStickAt{170.0f, 170.0f};  // from the lower-left corner
constexpr float kLookSensitivity = 0.1f;  // look units per pixel, as the mouse
constexpr float kLookPadLeftEdge = 0.45f;  // share of the screen width where the look pad starts
constexpr float kIconShare = 0.62f;        // icon size within its button

const Color kBackdrop(0.05f, 0.06f, 0.08f, 0.38f);
const Color kStickRing(1.0f, 1.0f, 1.0f, 0.35f);
const Color kStickHandle(1.0f, 1.0f, 1.0f, 0.6f);

enum class Shape { Round, Wide };

struct ButtonSpec {
    const char* control;
    Vector2 anchor;    // point of the screen (fractions)
    Vector2 position;  // from that point, reference pixels
    float size;
    Shape shape;
    const char* icon;  // an Icons name, or one of this file's own ("sprint", "drop", "change")
    bool toggle;
    bool active;
};

// Right hand: firing, aiming and moving; left hand: the stick and sprint; bottom: weapon slots;
// top right: view, aura and pause.
// Every centre stands at least 100 reference pixels above the bottom and 40 from the left: the layout
// editor keeps them there.
constexpr ButtonSpec kButtons[] = {
    {"Fire1", {1, 0}, {-150, 250}, 150, Shape::Round, "fire", false, true},
    {"Jump", {1, 0}, {-70, 100}, 110, Shape::Round, "jump", false, true},
    {"Cover", {1, 0}, {-205, 100}, 95, Shape::Round, "crouch", false, true},
    {"Aim", {1, 0}, {-320, 200}, 105, Shape::Round, "aim", false, true},
    {"R", {1, 0}, {-300, 330}, 85, Shape::Round, "reload", false, true},
    {"Q", {1, 0}, {-60, 390}, 80, Shape::Round, "drop", false, true},
    {"Aidkit", {1, 1}, {-290, -160}, 80, Shape::Round, "aidkit", false, true},
    {"Sprint", {0, 0}, {60, 340}, 95, Shape::Round, "sprint", true, true},
    {"Weapon0", {0.5f, 0}, {-120, 100}, 100, Shape::Wide, "slot1", false, true},
    {"Weapon1", {0.5f, 0}, {0, 100}, 100, Shape::Wide, "slot2", false, true},
    {"Weapon2", {0.5f, 0}, {120, 100}, 100, Shape::Wide, "slot3", false, true},
    {"Change", {0.5f, 0}, {230, 100}, 80, Shape::Round, "change", false, true},
    {"ToggelCamera", {1, 1}, {-380, -250}, 80, Shape::Round, "camera", false, true},
    {"Aura", {1, 1}, {-380, -160}, 80, Shape::Round, "aura", false, true},
    {"Pause", {0.5f, 1}, {0, -50}, 70, Shape::Round, "pause", false, true},
    {"CarEnter", {1, 0.5f}, {-170, 40}, 100, Shape::Round, "car_enter", false, false},
    {"CarExit", {1, 0.5f}, {-170, 40}, 100, Shape::Round, "car_exit", false, false},
};

constexpr int kPicture = 128;  // pixels per side of this file's pictures

SpritePtr Disc() {
    static const SpritePtr s = [] {
        SpritePainter p(kPicture, kPicture);
        p.FillCircle({64, 64}, 62, Color::white());
        return p.ToSprite("touch_disc");
    }();
    return s;
}

SpritePtr Plate() {
    static const SpritePtr s = [] {
        SpritePainter p(kPicture, 80);
        p.FillRect({2, 2, kPicture - 4, 76}, Color::white(), 16);
        return p.ToSprite("touch_plate");
    }();
    return s;
}

SpritePtr Ring() {
    static const SpritePtr s = [] {
        SpritePainter p(kPicture, kPicture);
        p.FillCircle({64, 64}, 62, Color(1, 1, 1, 0.25f));
        p.Ring({64, 64}, 62, 6, Color::white());
        return p.ToSprite("touch_ring");
    }();
    return s;
}

/// Pictures the icon set does not have: sprint (chevrons), drop (arrow into the ground), change
/// (two arrows).
SpritePtr OwnIcon(const std::string& name) {
    static const SpritePtr sprint = [] {
        SpritePainter p(kPicture, kPicture);
        for (float x : {34.0f, 64.0f}) {
            p.Line({x, 30}, {x + 30, 64}, 12, Color::white());
            p.Line({x + 30, 64}, {x, 98}, 12, Color::white());
        }
        return p.ToSprite("sprint");
    }();
    static const SpritePtr drop = [] {
        SpritePainter p(kPicture, kPicture);
        p.Arrow({64, 18}, {64, 86}, 12, 34, Color::white());
        p.FillRect({24, 98, 80, 12}, Color::white(), 4);
        return p.ToSprite("drop");
    }();
    static const SpritePtr change = [] {
        SpritePainter p(kPicture, kPicture);
        p.Arrow({24, 46}, {104, 46}, 10, 28, Color::white());
        p.Arrow({104, 84}, {24, 84}, 10, 28, Color::white());
        return p.ToSprite("change");
    }();
    if (name == "sprint") return sprint;
    if (name == "drop") return drop;
    if (name == "change") return change;
    return Icons::Get(name);
}

GameObject* UiObject(Transform* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform::Ensure(go);
    return go;
}

void BuildButton(Transform* parent, const ButtonSpec& spec) {
    GameObject* go = UiObject(parent, spec.control);
    const Vector2 size = spec.shape == Shape::Wide ? Vector2(spec.size, spec.size * 0.62f) : Vector2(spec.size, spec.size);
    RectTransform::Ensure(go)->Place(spec.anchor, size, spec.position);
    Image* backdrop = go->AddComponent<Image>();
    backdrop->sprite = spec.shape == Shape::Wide ? Plate() : Disc();
    backdrop->color = kBackdrop;

    GameObject* iconGo = UiObject(go->transform(), "Icon");
    const float iconSize = size.y * kIconShare;
    RectTransform::Ensure(iconGo)->Place({0.5f, 0.5f}, {iconSize, iconSize});
    Image* icon = iconGo->AddComponent<Image>();
    icon->sprite = OwnIcon(spec.icon);
    icon->preserveAspect = true;
    icon->raycastTarget = false;

    auto* button = go->AddComponent<TouchButton>();
    button->buttonName = spec.control;
    button->toggleMode = spec.toggle;
    button->image = icon;
    go->SetActive(spec.active);
}

}  // namespace

void BuildTouchStick(Transform* parent) {
    GameObject* go = UiObject(parent, "Joystick");
    RectTransform::Ensure(go)->Place({0.0f, 0.0f}, {kStickSize, kStickSize}, kStickAt);
    Image* ring = go->AddComponent<Image>();
    ring->sprite = Ring();
    ring->color = kStickRing;
    GameObject* handleGo = UiObject(go->transform(), "Handle");
    RectTransform* handle = RectTransform::Ensure(handleGo);
    handle->Place({0.5f, 0.5f}, {kHandleSize, kHandleSize});
    Image* knob = handleGo->AddComponent<Image>();
    knob->sprite = Disc();
    knob->color = kStickHandle;
    knob->raycastTarget = false;
    auto* stick = go->AddComponent<TouchStick>();
    stick->radius = kStickRadius;
    stick->handle = handle;
}

void BuildTouchLookPad(Transform* parent) {
    GameObject* go = UiObject(parent, "LookPad");
    RectTransform* rt = RectTransform::Ensure(go);
    rt->SetAnchors({kLookPadLeftEdge, 0.0f}, {1.0f, 1.0f});
    rt->SetOffsetMin({0.0f, 0.0f});
    rt->SetOffsetMax({0.0f, 0.0f});
    Image* area = go->AddComponent<Image>();
    area->color = Color::clear();  // invisible, but it catches the fingers
    go->AddComponent<TouchLookPad>()->sensitivity = kLookSensitivity;
}

namespace {
GameObject* ControlsRoot(Transform* parent) {
    if (parent->gameObject()->name() == kRootName) return parent->gameObject();
    if (Transform* existing = parent->Find(kRootName)) return existing->gameObject();
    // Made hidden: the match controller shows the controls when the match starts.
    GameObject* root = UiObject(parent, kRootName);
    RectTransform::Ensure(root)->Stretch();
    root->SetActive(false);
    return root;
}
}  // namespace

GameObject* BuildTouchControls(Transform* parent) {
    if (!parent) {
        Debug::LogWarning("BuildTouchControls: no parent to build the touch controls into");
        return nullptr;
    }
    GameObject* root = ControlsRoot(parent);
    // The look pad goes first so that every button lies on top of it.
    BuildTouchLookPad(root->transform());
    BuildTouchStick(root->transform());
    for (const ButtonSpec& spec : kButtons) BuildButton(root->transform(), spec);
    return root;
}

}  // namespace content
