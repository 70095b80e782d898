/*
 * Builds the loot side of the HUD and gives the player's body an Invectory wired to it.
 * BuildLootHud makes the pickup list for the match controller, adds the Invectory, links it to the
 * body's ShootBehaviour, then puts the gear on the bones and builds the inventory screen. The
 * order matters, because the weapon slots read the weapon link while they are being built. List
 * rows and inventory entries come from templates that are made once and placed in the scene as
 * inactive samples.
 */
#include "content/ui/LootHud.h"

#include <string>

#include "combat/PlayerHealthManager.h"
#include "combat/ShootBehaviour.h"
#include "content/templates/ItemTemplates.h"
#include "content/ui/UiBuild.h"
#include "loot/DropItem.h"
#include "loot/Invectory.h"
#include "loot/ItemRemover.h"
#include "loot/PickupList.h"
#include "loot/UIItemMove.h"
#include "match/GameController.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace content {

namespace {
constexpr int kUiLayer = 5;
constexpr int kPlayerLayer = 8;
// Pickup list, left of the player, clear of the stick and the sprint button.
const Vector2 kPickupListSize(260.0f, 380.0f);
const Vector2 kPickupListAt(400.0f, 200.0f);
const Vector2 kPickupButtonSize(240.0f, 64.0f);
// Inventory screen.
const Vector2 kEntrySize(200.0f, 100.0f);
const Vector2 kListSize(240.0f, 560.0f);
const Vector2 kScopeSlotSize(110.0f, 110.0f);
const Vector2 kWeaponSlotSize(330.0f, 130.0f);
const Color kPanelColor(0.05f, 0.06f, 0.08f, 0.88f);
const Color kTileColor(0.16f, 0.18f, 0.22f, 0.9f);
const Color kRemoverColor(0.45f, 0.08f, 0.06f, 0.55f);
// Where the gear sits on the player's bones.
const Vector3 kHelmetOnHead(0.0f, 0.17f, 0.0f);
const Vector3 kBagOnBack(0.0f, 0.02f, -0.13f);

// The anchor also serves as the pivot, so an object tied to an edge is measured from its own
// matching edge. With anchor {1, 0.5} and x = -160, the right side of the object lies 160 inside
// the right side of the parent.
GameObject* UiObject(Transform* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 position) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform::Ensure(go)->Place(anchor, size, position, anchor);
    return go;
}

Image* Tile(GameObject* go, const Color& color, bool raycast = true) {
    auto* img = go->AddComponent<Image>();
    img->color = color;
    img->raycastTarget = raycast;
    return img;
}

// SetLayer changes a single object, and the gear models can have child pieces, so the whole tree
// is walked.
void SetLayerDeep(GameObject* go, int layer) {
    go->SetLayer(layer);
    for (Transform* child : go->transform()->children()) SetLayerDeep(child->gameObject(), layer);
}

/// One row of the pickup list: a dark strip whose button carries the item's picture.
const PrefabRef& PickupButtonTemplate() {
    // The static local makes the prefab on the first call, and later calls return the same one.
    static const PrefabRef prefab = Prefab::Make("PickupButton", [](GameObject& root) {
        root.SetLayer(kUiLayer);
        RectTransform::Ensure(&root)->Place({0.5f, 1.0f}, kPickupButtonSize, {0, 0}, {0.5f, 1.0f});
        // The strip ignores touches; the "Take" child, set in by 2 on each side, has the picture
        // and the button, so its image must keep taking them.
        Tile(&root, kTileColor, false);
        GameObject* take = GameObject::Create("Take", root.transform());
        take->SetLayer(kUiLayer);
        RectTransform::Ensure(take)->Stretch(2.0f);
        Image* picture = Tile(take, Color::white());
        picture->preserveAspect = true;
        take->AddComponent<Button>();
    });
    return prefab;
}

/// The list-entry template of the inventory (inactive, beside the entries it is copied into).
const PrefabRef& InventoryEntryTemplate() {
    static const PrefabRef prefab = Prefab::Make("ItemEntry", [](GameObject& root) {
        root.SetLayer(kUiLayer);
        RectTransform::Ensure(&root)->Place({0.5f, 1.0f}, kEntrySize, {0, 0}, {0.5f, 1.0f});
        Image* picture = Tile(&root, Color::white());
        picture->preserveAspect = true;
        root.AddComponent<CanvasGroup>();
        root.AddComponent<UIItemMove>();
    });
    return prefab;
}

void BuildPickupList(Transform* hud, GameController* gc) {
    GameObject* list = UiObject(hud, "PickupList", {0.0f, 0.5f}, kPickupListSize, kPickupListAt);
    // From here kPickupListAt places the top centre of the list. It covers x from 270 to 530, and
    // y from 200 above the parent's middle down to 180 below it.
    list->GetComponent<RectTransform>()->pivot = {0.5f, 1.0f};  // folding keeps the top in place
    list->AddComponent<RectMask2D>();
    auto* pickup = list->AddComponent<PickupList>();
    pickup->thisRect = list->GetComponent<RectTransform>();
    Ref<PickupList> ref(pickup);
    Button* fold = MakeButton(list->transform(), "PickupListButton", "ITEMS", [ref] {
        if (ref) ref->Maximize();
    }, {0.5f, 1.0f}, {kPickupListSize.x, 20.0f}, {0.0f, 0.0f});
    // The fold button and the content both start hidden; PickupList gets both objects along with
    // its own rectangle.
    fold->gameObject()->SetActive(false);
    pickup->button = fold->gameObject();

    // Starts 24 below the top, which keeps the 20-high fold button clear and leaves 380 - 24 = 356
    // for the rows.
    GameObject* content = UiObject(list->transform(), "PickViewRoot", {0.5f, 1.0f},
                                   {kPickupListSize.x, kPickupListSize.y - 24.0f}, {0.0f, -24.0f});
    content->GetComponent<RectTransform>()->pivot = {0.5f, 1.0f};
    auto* layout = content->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 6.0f;
    // Centres the rows: (260 - 240) / 2 = 10 on the left.
    layout->paddingLeft = (kPickupListSize.x - kPickupButtonSize.x) * 0.5f;
    content->SetActive(false);
    pickup->containt = content;

    // The sample sits under the HUD and not in PickViewRoot, so it never counts as one of the rows
    // in there.
    GameObject* sample = Object::Instantiate(PickupButtonTemplate(), hud);
    sample->SetName("ButtomSample");
    sample->SetActive(false);
    gc->ButtomSample = sample;
    gc->PickViewRoot = content;
}

/// Helmet and bag models on the player's bones, hidden until worn, and the hair they hide.
void DressPlayer(GameObject* player, Invectory* inv) {
    // A player without an Animator ends up in the same branch as one without the bones: a warning
    // is logged, and the gear lists, DefaultHair and MaskPos are left unfilled. The rest of the
    // HUD is still built.
    Animator* anim = player->GetComponent<Animator>();
    Transform* head = anim ? anim->GetBoneTransform(HumanBodyBones::Head) : nullptr;
    Transform* chest = anim ? anim->GetBoneTransform(HumanBodyBones::UpperChest) : nullptr;
    if (!head || !chest) {
        Debug::LogWarning("LootHud: the player has no head or chest bone; no helmets or bags are shown");
        return;
    }
    // Levels count from 0 and object names from 1, so Helmet[0] is "Helmet1". Helmet, Bag and
    // BagPickup each get one item per pass, and one index therefore means the same level in all
    // three.
    for (int level = 0; level < 3; ++level) {
        GameObject* helmet = BuildHelmetModel(head, level, "Helmet" + std::to_string(level + 1));
        helmet->transform()->SetLocalPosition(kHelmetOnHead);
        SetLayerDeep(helmet, kPlayerLayer);
        helmet->SetActive(false);
        inv->Helmet.emplace_back(helmet);
        GameObject* bag = BuildBagModel(chest, level, "Bag" + std::to_string(level + 1));
        bag->transform()->SetLocalPosition(kBagOnBack);
        SetLayerDeep(bag, kPlayerLayer);
        bag->SetActive(false);
        inv->Bag.emplace_back(bag);
        inv->BagPickup.push_back(BagPickup(level));
    }
    // The body's hair is the last piece on the head bone.
    for (Transform* child : head->children())
        if (child->gameObject()->name() == "BodyHead") inv->DefaultHair = child->gameObject();
    inv->MaskPos = head;
}

// One 4 by 4 sprite, made on first use and shared by the weapon slots.
SpritePtr EmptySlotSprite() {
    static const SpritePtr empty = SpritePainter(4, 4).ToSprite("empty_slot");
    return empty;
}

// Makes two neighbours on the screen: the weapon's tile, and a scope slot that accepts a dragged
// item. The tile spans x from -225 to 105 and the scope slot from 125 to 235, which leaves 20
// between them.
GameObject* WeaponSlot(Transform* screen, const std::string& name, const std::string& caption, float y,
                       Invectory* inv, int weaponSlot, const std::string& scopeName) {
    GameObject* tile = UiObject(screen, name + "Tile", {0.5f, 0.5f}, kWeaponSlotSize, {-60.0f, y});
    Tile(tile, kTileColor, false);
    MakeText(tile->transform(), "Caption", caption, {0.0f, 1.0f}, {160, 30}, {86, -18}, 20);
    // The weapon handler shows the slot's weapon here (its inventory picture, or the empty one).
    GameObject* picture = UiObject(tile->transform(), name, {0.5f, 0.5f}, {280.0f, 80.0f}, {0.0f, -20.0f});
    Image* image = Tile(picture, Color::white(), false);
    image->preserveAspect = true;
    image->color = Color(1.0f, 1.0f, 1.0f, 0.9f);
    image->sprite = EmptySlotSprite();  // the handler shows this for an empty slot
    // Slot numbers run one ahead of the field names: slot 2 fills WeaponInvectory1 and any other
    // value WeaponInvectory2. If the player has no ShootBehaviour, the picture is made but handed
    // to nobody.
    if (ShootBehaviour* shoot = inv->weapons.get()) (weaponSlot == 2 ? shoot->WeaponInvectory1 : shoot->WeaponInvectory2) = image;
    GameObject* scope = UiObject(screen, scopeName, {0.5f, 0.5f}, kScopeSlotSize, {180.0f, y});
    // Unlike the weapon tile, this one keeps taking raycasts, because a drop reaches DropItem only
    // if the pointer hits its image.
    Tile(scope, Color(0.28f, 0.3f, 0.36f, 0.95f));
    MakeText(scope->transform(), "Caption", "SCOPE", {0.5f, 0.0f}, {110, 26}, {0, 14}, 18);
    auto* drop = scope->AddComponent<DropItem>();
    // The same number as in the tile's caption, 2 or 3, so a dropped scope is tied to the weapon
    // shown beside it.
    drop->WeaponID = weaponSlot;
    drop->player = inv->weapons;
    return scope;
}

void BuildInventoryScreen(Transform* hud, Invectory* inv) {
    GameObject* screen = MakePanel(hud, "InventoryScreen", false, 0.0f, kPanelColor);
    MakeText(screen->transform(), "Title", "INVENTORY", {0.5f, 1.0f}, {400, 50}, {0, -40}, 34);

    GameObject* listBox = UiObject(screen->transform(), "InventoryList", {0.0f, 0.5f}, kListSize, {160.0f, -20.0f});
    Tile(listBox, kTileColor);
    // Clips entries that are scrolled beyond the box.
    listBox->AddComponent<RectMask2D>();
    GameObject* content = UiObject(listBox->transform(), "Content", {0.5f, 1.0f}, {kListSize.x, 0.0f}, {0, 0});
    RectTransform* contentRect = content->GetComponent<RectTransform>();
    contentRect->pivot = {0.5f, 1.0f};
    auto* layout = content->AddComponent<VerticalLayoutGroup>();
    layout->paddingTop = 6.0f;
    // Centres the entries: (240 - 200) / 2 = 20 on the left.
    layout->paddingLeft = (kListSize.x - kEntrySize.x) * 0.5f;
    auto* scroll = listBox->AddComponent<ScrollRect>();
    scroll->content = contentRect;
    scroll->horizontal = false;
    inv->ScrollViewContaint = contentRect;

    GameObject* entry = Object::Instantiate(InventoryEntryTemplate(), content->transform());
    entry->SetActive(false);
    auto* move = entry->GetComponent<UIItemMove>();
    // Set on the template itself, so that entries copied from it start with the same list and
    // canvas.
    move->defaultPos = contentRect;
    // The canvas is looked up on the HUD object alone, not on its parents, so `hud` has to be the
    // object that carries the Canvas.
    move->canvas = hud->gameObject()->GetComponent<Canvas>();
    inv->InvetoryUI = entry;

    WeaponSlot(screen->transform(), "WeaponInvectory1", "SLOT 2", 120.0f, inv, 2, "Slote1");
    WeaponSlot(screen->transform(), "WeaponInvectory2", "SLOT 3", -60.0f, inv, 3, "Slote2");

    GameObject* remover = UiObject(screen->transform(), "ItemRemover", {1.0f, 0.5f}, kListSize, {-160.0f, -20.0f});
    // Takes raycasts so that an entry let go over this area can reach the ItemRemover.
    Tile(remover, kRemoverColor);
    MakeText(remover->transform(), "Caption", "DRAG HERE TO DROP", {0.5f, 0.5f}, {230, 60}, {0, 0}, 22);
    remover->AddComponent<ItemRemover>()->player = inv;

    // Shared by the close button and the bag button; both only switch the screen on or off, so its
    // contents are kept between openings.
    Ref<GameObject> screenRef(screen);
    MakeButton(screen->transform(), "InventoryClose", "CLOSE", [screenRef] {
        if (screenRef) screenRef->SetActive(false);
    }, {1.0f, 1.0f}, {180, 56}, {-110, -40});

    // The bag button on the HUD opens the screen; it turns red while the bag is full.
    Button* bag = MakeButton(hud, "BagButton", "BAG", [screenRef] {
        if (screenRef) screenRef->SetActive(!screenRef->activeSelf());
    }, {0.0f, 1.0f}, {110, 48}, {75, -140});
    // The Invectory gets the button's image, to tint it, while the health manager below gets the
    // whole object, if the body has one.
    inv->BagButton = bag->GetComponent<Image>();
    inv->BagButton->color = Color::white();
    if (PlayerHealthManager* health = inv->GetComponent<PlayerHealthManager>()) health->BagButton = bag->gameObject();
}
}  // namespace

// Returns null and builds nothing if any argument is null. Each call adds another Invectory and
// another set of HUD objects, so it is meant to run once per player.
Invectory* BuildLootHud(Transform* hud, GameController* gc, PlayerHealthManager* player) {
    if (!hud || !gc || !player) return nullptr;
    BuildPickupList(hud, gc);
    GameObject* body = player->gameObject();
    auto* inv = body->AddComponent<Invectory>();
    // Must be set before BuildInventoryScreen, where WeaponSlot reads it to hand over the slot
    // pictures and to link the scope slots. It is null if the body has no ShootBehaviour.
    inv->weapons = body->GetComponent<ShootBehaviour>();
    // An inactive child of the body: whatever is parented to it stays inactive in the scene and
    // moves along with the player.
    GameObject* holder = GameObject::Create("INVENTORY", body->transform());
    holder->SetActive(false);
    inv->INVENTORY = holder;
    DressPlayer(body, inv);
    BuildInventoryScreen(hud, inv);
    return inv;
}

}  // namespace content
