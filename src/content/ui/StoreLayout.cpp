/*
 * Adds the store to an existing main menu: the character on display, a close-up camera, a tabbed
 * item panel, the purchase and advert dialogs, and the components that run them. The parts find
 * each other through fields filled in here; the grids for tiles go straight into the menu's own
 * container fields and start empty. Click handlers capture Refs and test them before use. Opening
 * and closing the store switches three objects together: the store panel, the main screen and the
 * camera. The character stays inactive during the whole build and is woken as the last step.
 */
#include "content/tables/DeathEffects.h"
#include "match/DeathEffect.h"
#include "content/ui/StoreLayout.h"

#include <map>

#include "ads/adManager.h"
#include "content/tables/CharacterAnimations.h"
#include "content/tables/Icons.h"
#include "content/tables/StoreCatalogue.h"
#include "content/templates/ItemTemplates.h"
#include "content/templates/ModelKit.h"
#include "content/templates/PlayerOutfit.h"
#include "content/templates/SkinTemplates.h"
#include "content/ui/CharacterPreview.h"
#include "content/ui/MenuWidgets.h"
#include "content/ui/StoreGrid.h"
#include "content/ui/StoreTile.h"
#include "content/ui/UiBuild.h"
#include "menu/AuraController.h"
#include "menu/EmotesController.h"
#include "menu/MainMenuV8.h"
#include "menu/MyCustomTab.h"
#include "menu/PlayerSkinSelector.h"
#include "menu/PurchaseAura.h"
#include "menu/PurchaseItemPop.h"
#include "menu/SkinLoader.h"
#include "menu/StoreItem.h"
#include "menu/StoreManager.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "profile/LoginAButton.h"
#include "profile/PlayCloudDataManager.h"
#include "profile/SaveAndLoadCloud.h"

namespace content {

namespace {
constexpr int kUiLayer = 5;
constexpr float kPanelLeft = 560.0f;  // reference pixels: the character stands left of this
// Five tiles with a gap of 12 after each, plus the leading gap. It has to agree with the columns
// and spacing defaults of StoreGrid, or the last column is cut off by the mask.
constexpr float kGridWidth = 5 * (kStoreTileSize + 12.0f) + 12.0f;
constexpr float kGridHeight = 420.0f;
constexpr float kPreviewShift = 1.1f;  // metres the camera looks beside the character, so it stands left
const Color kStoreBack(0.05f, 0.07f, 0.12f, 0.9f);
const Color kPreviewSky(0.16f, 0.22f, 0.32f, 1.0f);
const Color kGold(1.0f, 0.82f, 0.25f, 1.0f);
const Color kDiamond(0.45f, 0.85f, 1.0f, 1.0f);
const Color kValor(0.6f, 1.0f, 0.55f, 1.0f);

GameObject* Child(Transform* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform::Ensure(go);
    return go;
}

/// A scrolling grid for one store tab; returns the grid (the container tiles go under).
Transform* MakeGrid(Transform* parent, const std::string& name) {
    GameObject* view = Child(parent, name + "View");
    // The offset is -420 / 2 - 150 = -360, which leaves 150 units above the view for the section
    // tabs and the sub-tabs.
    RectTransform::Ensure(view)->Place({0.5f, 1.0f}, {kGridWidth, kGridHeight}, {0, -kGridHeight * 0.5f - 150});
    view->AddComponent<RectMask2D>();
    Image* back = view->AddComponent<Image>();
    back->color = Color(0, 0, 0, 0.25f);
    GameObject* grid = Child(view->transform(), name);
    auto* rect = RectTransform::Ensure(grid);
    // Both vertical anchors sit at the top, so sizeDelta.y is the plain height that StoreGrid
    // rewrites. With the pivot at the top too, the content grows downwards and its first row stays
    // in place.
    rect->anchorMin = Vector2(0, 1);
    rect->anchorMax = Vector2(1, 1);
    rect->pivot = Vector2(0.5f, 1.0f);
    rect->anchoredPosition = Vector2::zero();
    rect->sizeDelta = Vector2(0, kGridHeight);
    grid->AddComponent<StoreGrid>()->cell = {kStoreTileSize, kStoreTileSize};
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = rect;
    scroll->viewport = RectTransform::Ensure(view);
    scroll->horizontal = false;
    // Hidden until a tab shows it; MakeSection switches on the view of a lone tab itself. Callers
    // reach this view as the parent of the returned grid.
    view->SetActive(false);
    return grid->transform();
}

// Passing true includes inactive children, so captions that are hidden at the time get the size as
// well.
void SmallCaptions(GameObject* row, int size) {
    for (Text* t : row->GetComponentsInChildren<Text>(true)) t->fontSize = size;
}

// One sub-tab. `container` points at the field that receives the grid, so MakeSection can fill
// members of the menu without knowing them by name.
struct Tab {
    std::string caption;
    Ref<Transform>* container;
    std::string name;
};

/// One row of sub-tabs, each showing its own grid; returns the row.
GameObject* MakeSection(Transform* parent, const std::string& name, const std::vector<Tab>& tabs) {
    GameObject* section = Child(parent, name);
    RectTransform::Ensure(section)->Stretch();
    // A lone grid needs no tab row, so its view is moved up and made taller to use that space, and
    // is switched on here because no tab will do it.
    if (tabs.size() == 1) {
        Transform* grid = MakeGrid(section->transform(), tabs[0].name);
        *tabs[0].container = grid;
        RectTransform::Ensure(grid->parent()->gameObject())->anchoredPosition.y += 45.0f;
        RectTransform::Ensure(grid->parent()->gameObject())->sizeDelta.y += 45.0f;
        grid->parent()->gameObject()->SetActive(true);
        return section;
    }
    std::vector<std::string> captions;
    for (const Tab& t : tabs) captions.push_back(t.caption);
    // Eleven weapon tabs at 104 would need 1144 units, while the item panel has 1280 - 560 = 720.
    // At 56 they take 616, with captions reduced to match.
    const float width = tabs.size() > 6 ? 56.0f : 104.0f;
    MyCustomTab* row = MakeTabRow(section->transform(), name + "Tabs", captions, nullptr, {0.5f, 1.0f}, {width, 40},
                                  {0, -125}, 4.0f);
    for (const Tab& t : tabs) {
        Transform* grid = MakeGrid(section->transform(), t.name);
        *t.container = grid;
        // Views are added in the order of the captions, because the listeners below pass the
        // button's position to clicked() as the index.
        row->TabView.emplace_back(grid->parent()->gameObject());
    }
    SmallCaptions(row->gameObject(), tabs.size() > 6 ? 14 : 18);
    Ref<MyCustomTab> rowRef(row);
    for (size_t i = 0; i < tabs.size(); ++i) {
        // The lookup depends on MakeTabRow naming its buttons Tab0, Tab1 and so on; a change of
        // those names has to be made here and in BuildStoreLayout too.
        Button* b = row->transform()->Find("Tab" + std::to_string(i))->gameObject()->GetComponent<Button>();
        // Copied into a constant of its own so that each listener captures its own index.
        const int index = static_cast<int>(i);
        b->AddListener([rowRef, index] {
            if (rowRef) rowRef->clicked(index);
        });
    }
    return section;
}

StoreItem* AddItem(Transform* parent, const StoreEntry& e) {
    StoreItem* item = MakeStoreItem(parent, e);
    item->icon = StoreIcon(e);
    return item;
}

void Tint(GameObject* model, const Color& c) {
    for (MeshRenderer* r : model->GetComponentsInChildren<MeshRenderer>(true)) r->material()->color = c;
}

/// Variants of a bag level on the bag holder: variant 0 shows nothing until one is chosen.
SkinLoader* BagVariants(Transform* holder, StoreItemType type, int level) {
    GameObject* go = GameObject::Create(StoreItemTypeName(type), holder);
    auto* loader = go->AddComponent<SkinLoader>();
    loader->itemType = type;
    // The empty object fills slot 0, so a variant's number is also its index in Skins: variant 2
    // is Skins[2]. Without it each choice would be off by one.
    loader->Skins.emplace_back(GameObject::Create("None", go->transform()));
    for (int v = 1; v <= kBagVariants; ++v) {
        GameObject* bag = BuildBagModel(go->transform(), level, "Variant" + std::to_string(v));
        Tint(bag, VariantColor(v));
        bag->SetActive(false);
        loader->Skins.emplace_back(bag);
    }
    return loader;
}

/// The menu character with its holders, appliers and player-level store items.
GameObject* BuildMenuCharacter(Scene& scene, std::map<StoreItemType, GameObject*>& linked) {
    // Fills `linked` with the object that the items of each type act on, then creates the items.
    // The items have to come last, since each looks up its target in that map while being made.
    GameObject* player = scene.CreateGameObject("MenuPlayer");
    player->SetActive(false);  // woken once it is complete
    auto* anim = player->AddComponent<Animator>();
    anim->runtimeAnimatorController = PlayerAnimatorController();
    player->AddComponent<EmotesController>()->isMenu = true;
    auto* selector = player->AddComponent<PlayerSkinSelector>();
    selector->Menu = true;
    selector->skins = SkinTemplates(false);
    selector->BagObj = kit::Anchor(player->transform(), "BagObj", Vector3::zero())->transform();
    selector->HelmetObj = kit::Anchor(player->transform(), "HelmetObj", Vector3::zero())->transform();
    selector->MaskOBJ = kit::Anchor(player->transform(), "MaskOBJ", Vector3::zero())->transform();
    for (int level = 0; level < 3; ++level) {
        // Levels count from 0 in code and from 1 in names, so level 0 is Helmet1. The index in
        // Helmets is the zero-based level.
        GameObject* helmet = BuildHelmetModel(selector->HelmetObj.get(), level, "Helmet" + std::to_string(level + 1));
        helmet->SetActive(false);
        selector->Helmets.emplace_back(helmet);
    }
    // The position in this array is the level passed to BuildBagModel, so BagLevel1 is built as
    // level 0. Reordering it would pair bag types with the wrong models.
    const StoreItemType bags[] = {StoreItemType::BagLevel1, StoreItemType::BagLevel2, StoreItemType::BagLevel3};
    for (int level = 0; level < 3; ++level)
        linked[bags[level]] = BagVariants(selector->BagObj.get(), bags[level], level)->gameObject();
    linked[StoreItemType::Aura] = BuildAuraVariants(player->transform(), true)->gameObject();
    // Choosing a death effect plays it on the character, which is whole again a moment later.
    auto* effect = player->AddComponent<DeathEffect>();
    effect->mat = DeathEffectMaterials();
    effect->ForMenu = true;
    effect->anim = anim;
    // The effect component sits on the character itself, so the link is the whole player and not a
    // child holder as for bags and auras.
    linked[StoreItemType::DeathEffect] = player;

    GameObject* items = GameObject::Create("StoreItems", player->transform());
    for (const StoreEntry& e : PlayerCatalogue()) {
        StoreItem* item = AddItem(items->transform(), e);
        // Uses find() and not [], which would insert a null entry for a type without a holder.
        // Items of such types keep LinkedItem as MakeStoreItem left it.
        auto it = linked.find(e.type);
        if (it != linked.end()) item->LinkedItem = it->second;
    }
    return player;
}

// `x` is the centre of the icon. For x = 20 the icon spans 9 to 31 and the text, 110 wide around
// 90, starts at 35, just right of it.
Text* CurrencyLabel(Transform* parent, const std::string& name, const Color& c, float x) {
    MakeImage(parent, name + "Icon", nullptr, {0.0f, 0.5f}, {22, 22}, {x, 0}, c);
    Text* t = MakeText(parent, name, "0", {0.0f, 0.5f}, {110, 34}, {x + 70, 0}, 26);
    t->alignment = TextAnchor::MiddleLeft;
    return t;
}

void BuildPurchaseDialog(Transform* root, Scene& scene) {
    GameObject* shade = MakePanel(root, "PurchasePanel", true, 0.0f, Color(0, 0, 0, 0.6f));
    GameObject* box = Child(shade->transform(), "Box");
    RectTransform::Ensure(box)->Place({0.5f, 0.5f}, {620, 400});
    box->AddComponent<Image>()->color = MenuColors::Panel();
    Text* title = MakeText(box->transform(), "Title", "BUY", {0.5f, 1.0f}, {500, 56}, {0, -40}, 34);
    title->color = kGold;
    Localize(title, "BUY");
    // The component lives on an object of its own and not on the panel, so hiding the panel does
    // not deactivate it.
    auto* pop = scene.CreateGameObject("PurchaseItemPop")->AddComponent<PurchaseItemPop>();
    pop->Panel = shade;
    pop->iconImage = MakeImage(box->transform(), "Icon", nullptr, {0.5f, 0.62f}, {130, 130});
    // `label` and `button` point at the dialog's fields, so the loop below can build a currency's
    // button and store both references in one pass.
    struct Offer { const char* name; Color color; float x; Ref<Text>* label; Ref<Button>* button; };
    const Offer offers[] = {
        {"Gold", kGold, -190, &pop->goldCoin, &pop->goldCoin_Button},
        {"Valor", kValor, 0, &pop->valorCoin, &pop->valor_Button},
        {"Diamond", kDiamond, 190, &pop->diamond, &pop->diamond_Button},
    };
    Ref<PurchaseItemPop> popRef(pop);
    for (const Offer& o : offers) {
        // No click handler is attached here; the button and its caption are handed to the dialog
        // component, with "0" as the starting price text.
        Button* b = MakeButton(box->transform(), std::string(o.name) + "Button", "0", nullptr, {0.5f, 0.0f}, {170, 64},
                               {o.x, 140});
        b->GetComponent<Image>()->color = o.color;
        *o.button = b;
        *o.label = b->GetComponentInChildren<Text>(true);
    }
    MakeLocalizedButton(box->transform(), "Close", "CLOSE", [popRef] {
        if (popRef) popRef->Close();
    }, {0.5f, 0.0f}, {200, 56}, {0, 50});
    shade->SetActive(false);
}

/// The offer panel of rewarded adverts for the ad manager (accept, wait, error, close).
adManager* BuildAdvertOffer(Transform* root, Scene& scene) {
    auto* ads = scene.CreateGameObject("AdManager")->AddComponent<adManager>();
    GameObject* panel = MakePanel(root, "AdPanel", true, 0.0f, Color(0, 0, 0, 0.7f));
    GameObject* box = Child(panel->transform(), "Box");
    RectTransform::Ensure(box)->Place({0.5f, 0.5f}, {620, 320});
    box->AddComponent<Image>()->color = MenuColors::Panel();
    Ref<adManager> ref(ads);
    // The three steps and the error message each fill the same box, so they overlap and are meant
    // to be shown one at a time. The manager receives them all below.
    GameObject* step1 = Child(box->transform(), "Step1");
    RectTransform::Ensure(step1)->Stretch();
    MakeText(step1->transform(), "Text", "Watch a video to unlock?", {0.5f, 0.65f}, {560, 60}, {0, 0}, 28);
    MakeButton(step1->transform(), "Watch", "WATCH", [ref] {
        if (ref) ref->StartAd();
    }, {0.5f, 0.0f}, {200, 60}, {0, 60});
    GameObject* step2 = Child(box->transform(), "Step2");
    RectTransform::Ensure(step2)->Stretch();
    MakeText(step2->transform(), "Text", "Loading video...", {0.5f, 0.6f}, {560, 60}, {0, 0}, 28);
    GameObject* step3 = Child(box->transform(), "Step3");
    RectTransform::Ensure(step3)->Stretch();
    MakeText(step3->transform(), "Text", "Unlocked!", {0.5f, 0.6f}, {560, 60}, {0, 0}, 28);
    GameObject* error = Child(box->transform(), "Error");
    RectTransform::Ensure(error)->Stretch();
    MakeText(error->transform(), "Text", "No video available right now.", {0.5f, 0.6f}, {560, 60}, {0, 0}, 28);
    // Belongs to the box and not to a step, so it does not vanish when the steps are switched. It
    // closes the offer first and then resets it for the next time.
    Button* close = MakeButton(box->transform(), "Close", "CLOSE", [ref] {
        if (!ref) return;
        ref->CloseThis();
        ref->ResetThis();
    }, {1.0f, 1.0f}, {130, 50}, {-75, -35});
    ads->adPanel = panel;
    ads->adStep1 = step1;
    ads->adStep2 = step2;
    ads->adStep3 = step3;
    ads->error = error;
    ads->Close = close->gameObject();
    // Runs after the fields are assigned, so the manager is not reset while its panel and steps
    // are still unset.
    ads->ResetThis();
    return ads;
}
}  // namespace

// Needs a menu whose `player` and `Main` are already set if it has them; both may be null, and
// then the character stands at the origin and the main-screen buttons are left out. Replaces
// menu.player with the new character and returns it.
GameObject* BuildStoreLayout(Scene& scene, MainMenuV8& menu) {
    Transform* root = menu.transform();
    Ref<MainMenuV8> menuRef(&menu);

    // The menu character takes the place the menu's scenery keeps for it (or stands at the origin).
    std::map<StoreItemType, GameObject*> linked;
    GameObject* player = BuildMenuCharacter(scene, linked);
    Transform* spot = menu.player ? menu.player->transform() : nullptr;
    if (spot) {
        player->transform()->SetParent(spot->parent(), false);
        player->transform()->SetPositionAndRotation(spot->position(), spot->rotation());
        menu.player->SetActive(false);  // the scenery's stand-in model
    } else {
        GameObject* sun = scene.CreateGameObject("MenuLight");
        // Points down and towards -z. The character stands unrotated here and the camera looks at
        // it from +z, so the light falls on the side the player sees.
        sun->transform()->SetRotation(Quaternion::LookRotation(Vector3(0.4f, -0.8f, -1.0f)));
        sun->AddComponent<Light>()->intensity = 1.2f;
    }
    menu.player = player;

    // The store's close-up: a camera in front of the character, looking a little beside it so that
    // the character stands left of the item panel. It draws over the menu's view while the store is open.
    const Transform* c = player->transform();
    GameObject* camGo = scene.CreateGameObject("StoreCamera");
    // Eye and target share the same sideways shift, so the view runs straight along the
    // character's depth axis and only tilts down: 0.2 m over 3.3 m, about 3.5 degrees. Shifting
    // just one of them would turn the camera instead of moving the character aside. TransformPoint
    // makes this hold wherever the character stands.
    const Vector3 eye = c->TransformPoint(Vector3(-kPreviewShift, 1.15f, 3.3f));
    camGo->transform()->SetPosition(eye);
    camGo->transform()->SetRotation(
        Quaternion::LookRotation(c->TransformPoint(Vector3(-kPreviewShift, 0.95f, 0.0f)) - eye));
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = kPreviewSky;
    cam->fieldOfView = 40.0f;
    cam->depth = 1.0f;
    camGo->SetActive(false);
    // Centred 0.03 below the character's origin and 0.06 thick, so that its top is level with the
    // feet.
    GameObject* turntable = kit::Part(nullptr, "Turntable", kit::UnitCylinder(), kit::Shaded(Color(0.3f, 0.34f, 0.42f)),
                                      c->position() + Vector3(0, -0.03f, 0), Vector3(1.4f, 0.06f, 1.4f));
    // Passing true keeps the world position set above, although the camera it now belongs to is
    // moved and tilted.
    turntable->transform()->SetParent(camGo->transform(), true);  // shown with the store's view only

    // The store screen.
    GameObject* store = MakePanel(root, "StorePanel", true);
    GameObject* preview = Child(store->transform(), "Preview");
    // Preview and item panel split the 1280 x 720 reference screen: this one is centred at 280 and
    // covers 0 to 560, the panel below covers the remaining 720.
    RectTransform::Ensure(preview)->Place({0.0f, 0.5f}, {kPanelLeft, 720}, {kPanelLeft * 0.5f, 0});
    // Fully transparent, so nothing is drawn, but it gives the area a graphic for pointer input to
    // land on.
    Image* hit = preview->AddComponent<Image>();
    hit->color = Color(0, 0, 0, 0);
    preview->AddComponent<CharacterPreview>()->character = player->transform();

    GameObject* side = Child(store->transform(), "Items");
    RectTransform::Ensure(side)->Place({1.0f, 0.5f}, {1280 - kPanelLeft, 720}, {-(1280 - kPanelLeft) * 0.5f, 0});
    side->AddComponent<Image>()->color = kStoreBack;
    Transform* s = side->transform();
    Text* title = MakeText(preview->transform(), "Title", "STORE", {0.0f, 1.0f}, {300, 60}, {170, -45}, 44);
    title->color = kGold;
    Localize(title, "STORE");
    GameObject* wallet = Child(s, "Wallet");
    RectTransform::Ensure(wallet)->Place({0.0f, 1.0f}, {600, 40}, {330, -28});
    // The labels are appended to the menu's lists, so labels already registered there are kept.
    menu.CoinText.push_back(CurrencyLabel(wallet->transform(), "Gold", kGold, 20));
    menu.moneyText.push_back(CurrencyLabel(wallet->transform(), "Diamonds", kDiamond, 200));
    menu.VLCoinText.push_back(CurrencyLabel(wallet->transform(), "Valor", kValor, 380));

    // The order of this list has to match the captions of the top tab row below, since a section
    // is chosen by index.
    std::vector<GameObject*> sections;
    sections.push_back(MakeSection(s, "Outfit",
                                   {{"SHIRT", &menu.ShirtContainer, "Shirts"},
                                    {"PANTS", &menu.PantContainer, "Pants"},
                                    {"SHOES", &menu.ShoesContainer, "Shoes"},
                                    {"FACE", &menu.HeadContainer, "Heads"},
                                    {"HAIR", &menu.CapContainer, "Caps"},
                                    {"MASK", &menu.MaskContainer, "Masks"}}));
    // With a single tab, MakeSection returns before it reads any caption.
    sections.push_back(MakeSection(s, "Characters", {{"", &menu.CharacterContainer, "Characters"}}));
    sections.push_back(MakeSection(s, "Weapons",
                                   {{"UMP", &menu.UMP, "UMP"}, {"M16", &menu.M16, "M16"}, {"M416", &menu.M416, "M416"},
                                    {"SCAR", &menu.SCARL, "SCARL"}, {"AKM", &menu.AKM, "AKM"},
                                    {"GROZA", &menu.GROZA, "GROZA"}, {"K98", &menu.Kar98, "Kar98"},
                                    {"AWM", &menu.AWM, "AWM"}, {"SG", &menu.Shotgun, "Shotgun"},
                                    {"PISTOL", &menu.PISTOL, "PISTOL"}, {"AUG", &menu.AUG, "AUG"}}));
    sections.push_back(MakeSection(s, "Gear",
                                   {{"BAG 1", &menu.BagLevel1, "BagLevel1"},
                                    {"BAG 2", &menu.BagLevel2, "BagLevel2"},
                                    {"BAG 3", &menu.BagLevel3, "BagLevel3"},
                                    {"BOX", &menu.LootBoxUI, "LootBox"}}));
    sections.push_back(MakeSection(s, "Emotes", {{"", &menu.EmoteView, "Emotes"}}));
    // Kept in a variable because the buttons for buying charges are added to this section further
    // down.
    GameObject* auras = MakeSection(s, "Auras", {{"", &menu.AuraView, "Auras"}});
    sections.push_back(auras);
    sections.push_back(MakeSection(s, "Effects", {{"", &menu.DeathEffectView, "DeathEffects"}}));
    // Sections with one grid have no MyCustomTab, hence the null test. The search passes true
    // because the section has just been deactivated.
    for (GameObject* section : sections) {
        section->SetActive(false);
        // Each section opens on its first tab.
        if (auto* row = section->GetComponentInChildren<MyCustomTab>(true)) row->J = 0;
    }

    MyCustomTab* top = MakeTabRow(s, "Sections", {"OUTFIT", "HEROES", "WEAPONS", "BAGS", "EMOTES", "AURAS", "EFFECTS"},
                                  nullptr, {0.5f, 1.0f}, {94, 44}, {0, -78}, 4.0f);
    // The top row is wired like the sub-tabs in MakeSection, with whole sections as its views.
    for (GameObject* section : sections) top->TabView.emplace_back(section);
    SmallCaptions(top->gameObject(), 17);
    Ref<MyCustomTab> topRef(top);
    for (size_t i = 0; i < sections.size(); ++i) {
        Button* b = top->transform()->Find("Tab" + std::to_string(i))->gameObject()->GetComponent<Button>();
        const int index = static_cast<int>(i);
        b->AddListener([topRef, index] {
            if (topRef) topRef->clicked(index);
        });
    }

    // Aura charges for diamonds.
    auto* storeGo = scene.CreateGameObject("StoreManager");
    auto* buyAura = storeGo->AddComponent<PurchaseAura>();
    Ref<PurchaseAura> auraRef(buyAura);
    int k = 0;
    // The captions read +1 (20), +3 (60) and +5 (100). Only the count is passed on, so the 20 per
    // charge shown here has to agree with what purchaseAura takes. The buttons are centred at x =
    // -190, 0 and 190.
    for (int count : {1, 3, 5}) {
        MakeButton(auras->transform(), "BuyAura" + std::to_string(count),
                   "+" + std::to_string(count) + " (" + std::to_string(count * 20) + ")", [auraRef, count] {
                       if (auraRef) auraRef->purchaseAura(count);
                   }, {0.5f, 0.0f}, {170, 52}, {-190.0f + 190.0f * static_cast<float>(k++), 160});
    }

    // The action button: its first child is the caption.
    Button* action = MakeButton(s, "UnlockButton", "EQUIP", nullptr, {0.5f, 0.0f}, {280, 70}, {90, 60});
    menu.UnlockButton = action;
    // mainRef is empty when the menu has no main screen, which is why the handlers test each Ref
    // separately.
    Ref<GameObject> storeRef(store), mainRef(menu.Main), cameraRef(camGo);
    // Undoes openStore below; an object switched in one has to be switched back in the other.
    MakeLocalizedButton(s, "Back", "BACK", [storeRef, mainRef, cameraRef] {
        if (storeRef) storeRef->SetActive(false);
        if (mainRef) mainRef->SetActive(true);
        if (cameraRef) cameraRef->SetActive(false);
    }, {0.5f, 0.0f}, {160, 60}, {-190, 60});

    // The store's workers.
    auto* manager = storeGo->AddComponent<StoreManager>();
    // Filled in just far enough to ask StoreIcon for the currency pictures; these entries are not
    // added to any grid.
    StoreEntry goldPack;
    goldPack.type = StoreItemType::Gold;
    manager->Gold = StoreIcon(goldPack);
    StoreEntry diamondPack;
    diamondPack.type = StoreItemType::Diamond;
    manager->Diamond = StoreIcon(diamondPack);
    manager->Aura = Icons::Aura();
    // Created after the preview and the item panel, so as a later sibling it draws over both.
    GameObject* loading = MakePanel(store->transform(), "StoreLoading", false, 0.0f, Color(0, 0, 0, 0.5f));
    Localize(MakeText(loading->transform(), "Text", "LOADING", {0.5f, 0.5f}, {500, 60}, {0, 0}, 30), "LOADING");
    manager->LoadingPanel = loading;
    // Reuses an ad manager already in the scene, even an inactive one, so that a second offer
    // panel is not built beside it.
    adManager* ads = Object::FindObjectOfType<adManager>(true);
    manager->myAd = ads ? ads : BuildAdvertOffer(root, scene);
    BuildPurchaseDialog(root, scene);

    GameObject* cloudGo = scene.CreateGameObject("CloudSave");
    auto* cloud = cloudGo->AddComponent<SaveAndLoadCloud>();
    auto* wrapper = cloudGo->AddComponent<PlayCloudDataManager>();
    cloud->playerObject = player;
    cloud->menuC = &menu;
    // StartButton is left alone when there is no main screen or it has no child named PlayButton.
    if (Transform* play = menu.Main ? menu.Main->transform()->Find("PlayButton") : nullptr)
        cloud->StartButton = play->gameObject()->GetComponent<Button>();

    // On the main screen: the store, the leaderboards (signed in only) and the sign-in button.
    if (menu.Main) {
        Transform* m = menu.Main->transform();
        // One handler for both ways in, the button the menu already has and the one created when
        // it has none.
        auto openStore = [storeRef, mainRef, cameraRef] {
            if (storeRef) storeRef->SetActive(true);
            if (mainRef) mainRef->SetActive(false);
            if (cameraRef) cameraRef->SetActive(true);
        };
        // The menu's side column keeps a place for the store: it becomes the way in.
        if (Transform* entry = m->Find("StoreButton")) {
            // The placeholder is enabled and recoloured, and its note is hidden because the entry
            // now works.
            Button* b = entry->gameObject()->GetComponent<Button>();
            b->interactable = true;
            b->GetComponent<Image>()->color = kGold;
            b->AddListener(openStore);
            if (Transform* note = m->Find("StoreButtonNote")) note->gameObject()->SetActive(false);
        } else {
            MakeLocalizedButton(m, "StoreButton", "STORE", openStore, {0.0f, 0.0f}, {200, 70}, {130, 170});
        }
        // Created without a click handler because the guard has to exist first. The click then
        // goes to the guard, and the leaderboards are held in its `ok` callback instead of being
        // opened by the button directly.
        auto* guard = MakeLocalizedButton(m, "LeaderboardButton", "RANKING", nullptr, {0.0f, 0.0f}, {180, 56}, {24, 20})
                          ->gameObject()
                          ->AddComponent<LoginAButton>();
        Ref<PlayCloudDataManager> wrapperRef(wrapper);
        guard->ok = [wrapperRef] {
            if (wrapperRef) wrapperRef->ShowLoaderAll();
        };
        Ref<LoginAButton> guardRef(guard);
        guard->GetComponent<Button>()->AddListener([guardRef] {
            if (guardRef) guardRef->onClick();
        });
        Button* login = MakeLocalizedButton(m, "LoginButton", "SIGN IN", [wrapperRef] {
            if (wrapperRef) wrapperRef->Login();
        }, {1.0f, 0.0f}, {180, 56}, {-95, 120});
        // Handed to the cloud wrapper after creation, since the button's own handler already needs
        // the wrapper.
        wrapper->LoginButton = login->gameObject();
    }
    // The store sits right above the main screen, under the menu's own dialogs.
    if (menu.Main) store->transform()->SetSiblingIndex(menu.Main->transform()->GetSiblingIndex() + 1);
    store->SetActive(false);
    // Activated last, so the components on it wake with their skins, holders and linked items in
    // place and with the store and cloud managers already in the scene.
    player->SetActive(true);
    return player;
}

}  // namespace content
