/*
 * Adds the store items' controls to the match HUD: an aura count with a timer ring, and a toggle
 * that opens a panel of emote buttons. BuildMatchStoreHud creates the objects and hands them to
 * AuraFinder and EmoteButton, which use them during play. The aura part hangs on the touch control
 * named "Aura" if there is one, otherwise on the HUD itself. ArrangeHud later finds the toggle by
 * its name "EmoteToggle", so the two must agree.
 */
#include "content/ui/MatchStoreHud.h"

#include "content/tables/StoreCatalogue.h"
#include "content/ui/StoreGrid.h"
#include "content/ui/UiBuild.h"
#include "menu/AuraFinder.h"
#include "menu/EmoteButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"

namespace content {

namespace {
constexpr int kUiLayer = 5;
constexpr float kEmoteSize = 72.0f;
const Vector2 kAuraButton(-380.0f, -160.0f);  // where the touch layout puts the "Aura" button
const Color kPanel(0.05f, 0.07f, 0.12f, 0.75f);
// Painted once and shared. The ring is white so that the Image colour alone decides its tint.
SpritePtr RingPicture() {
    static const SpritePtr sprite = [] {
        SpritePainter p(96, 96);
        p.Clear();
        p.Ring({48, 48}, 42, 8, Color::white());
        return p.ToSprite("aura_ring");
    }();
    return sprite;
}
}  // namespace

// The icon must remain the first child, as the template's users look for it there. It ignores
// raycasts so that a press lands on the button behind it.
const PrefabRef& EmoteButtonTemplate() {
    static const PrefabRef prefab = Prefab::Make("EmoteButton", [](GameObject& root) {
        root.SetLayer(kUiLayer);
        RectTransform::Ensure(&root)->sizeDelta = {kEmoteSize, kEmoteSize};
        root.AddComponent<Image>()->color = Color(0.2f, 0.26f, 0.36f, 0.9f);
        root.AddComponent<Button>();
        GameObject* icon = GameObject::Create("Icon", root.transform());
        icon->SetLayer(kUiLayer);
        RectTransform::Ensure(icon)->Stretch(6.0f);
        Image* img = icon->AddComponent<Image>();
        img->raycastTarget = false;
        img->preserveAspect = true;
    });
    return prefab;
}

void BuildMatchStoreHud(Transform* hud, GameObject* controls) {
    // Aura: the time left as a ring over the button, the charges left under it (on the button, so
    // both follow the layout editor and hide with the touch controls).
    Transform* button = controls ? controls->transform()->FindDeep("Aura") : nullptr;
    // Both controls and the "Aura" button may be missing; the finder then gets a fixed place at
    // the top right instead of stretching over the button.
    auto* finder = GameObject::Create("AuraHud", button ? button : hud)->AddComponent<AuraFinder>();
    finder->gameObject()->SetLayer(kUiLayer);
    if (button) RectTransform::Ensure(finder->gameObject())->Stretch();
    else RectTransform::Ensure(finder->gameObject())->Place({1, 1}, {80, 80}, kAuraButton, {0.5f, 0.5f});
    finder->auraText = MakeText(finder->transform(), "AuraCount", "0", {0.5f, 0.0f}, {80, 28}, {0, -28}, 22);
    GameObject* timer = GameObject::Create("AuraTimer", finder->transform());
    timer->SetLayer(kUiLayer);
    // The negative inset makes the ring reach 6 units past the button on each side, so it frames
    // the button.
    RectTransform::Ensure(timer)->Stretch(-6.0f);
    Image* ring = timer->AddComponent<Image>();
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    // Empty at the start, so no ring is visible until the timer fills it.
    ring->fillAmount = 0.0f;
    ring->sprite = RingPicture();
    ring->color = Color(0.8f, 0.5f, 1.0f, 0.8f);
    ring->raycastTarget = false;
    finder->auraTimer = ring;

    // Emotes: a button opening a row of the owned dances.
    GameObject* panel = GameObject::Create("EmotePanel", hud);
    panel->SetLayer(kUiLayer);
    // Fits kDanceCount cells in one row: every cell takes 72 + 6 units, plus 6 for the last edge.
    // Ten dances would need 786.
    RectTransform::Ensure(panel)->Place({0.5f, 0.0f}, {kDanceCount * (kEmoteSize + 6) + 6, kEmoteSize + 12}, {0, 260});
    panel->AddComponent<Image>()->color = kPanel;
    auto* row = panel->AddComponent<StoreGrid>();
    row->cell = {kEmoteSize, kEmoteSize};
    row->spacing = {6, 6};
    row->columns = kDanceCount;
    auto* emotes = panel->AddComponent<EmoteButton>();
    emotes->btSample = EmoteButtonTemplate();
    emotes->EmotePanel = panel->transform();
    emotes->TotalDance = kDanceCount;
    // Icons follow the order of emotes in the catalogue, so an icon's index is its emote's
    // position among the emote entries, not among all items.
    for (const StoreEntry& e : PlayerCatalogue())
        if (e.type == StoreItemType::Emote) emotes->icon.push_back(StoreIcon(e));
    Ref<GameObject> panelRef(panel);
    MakeButton(hud, "EmoteToggle", "EMOTE", [panelRef] {
        if (panelRef) panelRef->SetActive(!panelRef->activeSelf());
    }, {0.5f, 1.0f}, {120, 44}, {0, -140});
    // Closed at the start, after the components are wired; the toggle flips this state.
    panel->SetActive(false);
}

}  // namespace content
