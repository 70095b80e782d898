/*
 * Adds the fighting displays to a HUD that already holds the touch controls, and stores the new
 * objects in the fields of the player and match controller. BuildWeaponHud finds the controls by
 * name, decorates the slot and aid-kit buttons, then adds the health bar and, if needed, the
 * pickup list. Missing controls, player or match controller each skip or move only their own part;
 * a missing HUD stops the build.
 */
#include "content/ui/WeaponHud.h"

#include "combat/PlayerHealthManager.h"
#include "combat/ShootBehaviour.h"
#include "content/tables/Icons.h"
#include "content/ui/UiBuild.h"
#include "match/GameController.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace content {

namespace {
constexpr int kUiLayer = 5;
const Vector2 kPictureSize{92.0f, 40.0f};
const Vector2 kHealthBarSize{360.0f, 16.0f};
const Vector2 kHealthBarAt{0.0f, 120.0f};     // from the bottom centre, above the weapon slots
const Vector2 kPickListSize{240.0f, 260.0f};
const Vector2 kPickListAt{-300.0f, 40.0f};    // left of the screen centre, a little up
const Vector2 kPickButtonSize{220.0f, 56.0f};
const Color kHealthFill(0.85f, 0.9f, 0.85f, 0.9f);
const Color kHealthBack(0.0f, 0.0f, 0.0f, 0.45f);
const Color kPickBack(0.05f, 0.06f, 0.08f, 0.55f);

GameObject* UiObject(Transform* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform::Ensure(go);
    return go;
}

void WeaponPanel(Transform* slotButton) {
    // The picture and the count go directly under the slot button with fixed names, so code that
    // looks them up by name depends on both.
    GameObject* picture = UiObject(slotButton, "Image");
    RectTransform::Ensure(picture)->Place({0.5f, 0.5f}, kPictureSize);
    Image* img = picture->AddComponent<Image>();
    img->preserveAspect = true;
    img->raycastTarget = false;
    // Starts disabled because it has no sprite yet and an Image without one would show as a plain
    // rectangle.
    img->SetEnabled(false);
    Text* count = MakeText(slotButton, "BulletCount", "", {0.5f, 1.0f}, {120, 26}, {0, 14}, 20);
    count->raycastTarget = false;
}

Slider* HealthBar(Transform* parent) {
    GameObject* go = UiObject(parent, "HealthBar");
    RectTransform::Ensure(go)->Place({0.5f, 0.0f}, kHealthBarSize, kHealthBarAt);
    Image* back = go->AddComponent<Image>();
    back->color = kHealthBack;
    back->raycastTarget = false;
    GameObject* fill = UiObject(go->transform(), "Fill");
    RectTransform::Ensure(fill)->Stretch();
    Image* fillImage = fill->AddComponent<Image>();
    fillImage->color = kHealthFill;
    fillImage->raycastTarget = false;
    auto* bar = go->AddComponent<Slider>();
    // The bar only displays health; the player cannot drag it.
    bar->interactable = false;
    bar->minValue = 0.0f;
    bar->maxValue = 100.0f;
    bar->fillRect = RectTransform::Ensure(fill);
    // Starts full on the 0 to 100 scale set above.
    bar->SetValue(100.0f);
    return bar;
}

const PrefabRef& PickupButtonTemplate() {
    static const PrefabRef p = Prefab::Make("PickupButton", [](GameObject& root) {
        root.SetLayer(kUiLayer);
        RectTransform::Ensure(&root)->sizeDelta = kPickButtonSize;
        Image* back = root.AddComponent<Image>();
        back->color = kPickBack;
        root.AddComponent<Button>();
        GameObject* label = GameObject::Create("Label", root.transform());
        label->SetLayer(kUiLayer);
        // An inset of 6 on each side leaves 208 by 44 of the 220 by 56 button for the text.
        RectTransform::Ensure(label)->Stretch(6.0f);
        Text* t = label->AddComponent<Text>();
        t->SetText("TAKE");
        t->raycastTarget = false;
    });
    return p;
}

void PickupList(Transform* hud, GameController* gc) {
    GameObject* root = UiObject(hud, "PickView");
    RectTransform::Ensure(root)->Place({0.5f, 0.5f}, kPickListSize, kPickListAt);
    auto* scroll = root->AddComponent<ScrollRect>();
    GameObject* content = UiObject(root->transform(), "Content");
    RectTransform* rt = RectTransform::Ensure(content);
    rt->Stretch();
    auto* rows = content->AddComponent<VerticalLayoutGroup>();
    rows->spacing = 6.0f;
    scroll->content = rt;
    // The sample hangs under the HUD, not under Content, so the layout group does not count it as
    // a row. It is hidden because it serves only as the model for list buttons.
    GameObject* sample = Object::Instantiate(PickupButtonTemplate(), hud);
    sample->SetName("PickupButtonSample");
    sample->SetActive(false);
    // PickViewRoot doubles as the mark that a list exists: BuildWeaponHud skips this function once
    // it is set.
    gc->PickViewRoot = root;
    gc->ButtomSample = sample;
}
}  // namespace

void BuildWeaponHud(Transform* hud, GameController* gc, PlayerHealthManager* player) {
    if (!hud) {
        Debug::LogWarning("BuildWeaponHud: no HUD to build into");
        return;
    }
    Transform* controls = hud->FindDeep("EditableControl");
    if (controls) {
        // A slot button that is not there is passed over without a warning.
        for (const char* slot : {"Weapon0", "Weapon1", "Weapon2"})
            if (Transform* b = controls->Find(slot)) WeaponPanel(b);
        if (Transform* aid = controls->Find("Aidkit")) {
            // The escape takes exactly four hex digits, so the text is a multiplication sign
            // followed by the digit 0.
            Text* count = MakeText(aid, "HealthText", "\u00D70", {1.0f, 0.0f}, {40, 30}, {4, 4}, 22);
            count->raycastTarget = false;
            if (player) player->AidkitCountText = count;
        }
    } else {
        Debug::LogWarning("BuildWeaponHud: no match controls under '", hud->name(), "'");
    }
    if (player) {
        // Under the controls, the bar is shown and hidden together with them; without controls it
        // goes straight on the HUD.
        player->healthBar = HealthBar(controls ? controls : hud);
        // Without controls this stores null, so the shooting code has no panel to fill.
        if (ShootBehaviour* s = player->GetComponent<ShootBehaviour>()) s->controlPanel = controls;
    }
    if (gc && !gc->PickViewRoot) PickupList(hud, gc);
}

}  // namespace content
