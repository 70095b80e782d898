/*
 * Builds the menu's crate screen and wires its parts together. BuildCrateLayout gathers the
 * StoreItems under the menu character, sorts them into crate kinds with the filters of kKinds and
 * fills a LootCrateManager; BuyCrate is given that manager for the shop, and GiveReward gets the
 * reward panel and the free reward's items. The helpers before it paint pictures and build tiles,
 * grids, the advert cover and the opening view. Sibling order is set after the panels exist,
 * because it decides what covers what. Button callbacks hold Refs and test them before use.
 */
#include "content/ui/CrateLayout.h"

#include <array>
#include <cmath>

#include "ads/adManager.h"
#include "content/ui/MenuWidgets.h"
#include "content/ui/StoreGrid.h"
#include "content/ui/StoreTile.h"
#include "content/ui/UiBuild.h"
#include "menu/BuyCrate.h"
#include "menu/GiveReward.h"
#include "menu/ItemUiSample.h"
#include "menu/LootCrateManager.h"
#include "menu/MainMenuV8.h"
#include "menu/StoreItem.h"
#include "menu/StoreManager.h"
#include "menu/TimeLocker.h"
#include "menu/TimeUnlocker.h"
#include "menu/UIMoveRotate.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"

namespace content {

namespace {
constexpr int kUiLayer = 5;
// Both the grids and the cover over the locked tile are laid out from this size and kTileGap, so a
// change moves them together.
constexpr float kCrateTile = 150.0f;
constexpr float kPriceHeight = 30.0f;
constexpr int kFreeRewardDays = 10;
constexpr float kRaysTurn = 90.0f;  // degrees per second behind an opening crate
constexpr float kTileGap = 14.0f;
// An index into kKinds that also serves as the tile column the cover is placed over, so it must
// follow the hero kind if the kinds are reordered.
constexpr int kLockedKind = 2;        // the hero crate is sold only while an advert has opened it
constexpr int kFreeGoldChances = 3;   // free-gold adverts a day
constexpr int kFreeGoldCooldown = 30;  // minutes between them
const Color kBack(0.04f, 0.06f, 0.1f, 0.96f);
const Color kGold(1.0f, 0.82f, 0.25f, 1.0f);
const Color kValor(0.6f, 1.0f, 0.55f, 1.0f);

/// One crate kind of the shop: what it gives and how it is sold.
struct CrateKind {
    PurchaceType how;
    int price;       // second currency, for ValorCoin crates
    int unlockDay;
    int unlockCount;
    // Filter that decides whether a store item can come out of this kind of crate.
    bool (*gives)(const StoreItem&);
};

bool WeaponSkin(const StoreItem& i) { return IsWeaponSkin(i.type) && !i.isDefaultItem; }
// Bags, auras, emotes and death effects; default items are refused, as in the other two crate
// filters.
bool Gear(const StoreItem& i) {
    switch (i.type) {
        case StoreItemType::BagLevel1:
        case StoreItemType::BagLevel2:
        case StoreItemType::BagLevel3:
        case StoreItemType::Aura:
        case StoreItemType::Emote:
        case StoreItemType::DeathEffect:
            return !i.isDefaultItem;
        default:
            return false;
    }
}
bool Hero(const StoreItem& i) { return i.type == StoreItemType::Character && !i.isDefaultItem; }
// Gold and diamond packs belong to no crate kind; they go to the manager's ExtraItems. Unlike the
// crate filters, this one does not look at isDefaultItem.
bool Pack(const StoreItem& i) { return i.type == StoreItemType::Gold || i.type == StoreItemType::Diamond; }

// The position in this table is the kind's number: it picks the picture and colour in CratePicture
// and is compared with kLockedKind by position. A fourth kind would need a colour and a larger
// cache and modulus there, or it would show the first kind's picture (3 % 3 = 0).
const std::array<CrateKind, 3> kKinds = {{
    {PurchaceType::AD, 0, 3, 1, WeaponSkin},
    {PurchaceType::ValorCoin, 40, 5, 2, Gear},
    {PurchaceType::ValorCoin, 120, 7, 1, Hero},
}};
const Color kCrateColors[] = {Color(0.85f, 0.55f, 0.25f, 1.0f), Color(0.35f, 0.6f, 0.95f, 1.0f),
                              Color(0.8f, 0.35f, 0.9f, 1.0f)};

GameObject* Child(Transform* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform::Ensure(go);
    return go;
}

SpritePtr ValorCoinPicture() {
    // Painted on the first call and shared by later ones.
    static const SpritePtr sprite = [] {
        SpritePainter p(64, 64);
        p.Clear();
        p.FillCircle({32, 32}, 30, kValor);
        p.Ring({32, 32}, 24, 4, Color(0.2f, 0.45f, 0.2f, 1.0f));
        p.FillPolygon({{32, 16}, {44, 32}, {32, 48}, {20, 32}}, Color(0.2f, 0.45f, 0.2f, 1.0f));
        return p.ToSprite("valor_coin");
    }();
    return sprite;
}

/// Shop and inventory tile: the store tile, larger, in the shop with a price icon left of the price.
PrefabRef MakeCrateTile(bool priceIcon) {
    // The flag is captured by value, so the builder does not depend on this call's locals. The two
    // variants have different template names.
    return Prefab::Make(priceIcon ? "ShopCrateTile" : "CrateTile", [priceIcon](GameObject& root) {
        TileStyle style;
        style.size = kCrateTile;
        style.priceHeight = kPriceHeight;
        style.iconMargin = 30.0f;
        style.priceFont = 24;
        if (priceIcon) style.priceIcon = ValorCoinPicture();
        BuildTile(root, style);
    });
}
const PrefabRef& ShopTileTemplate() {
    // Made once; the function can return a reference because the static outlives its callers' use
    // during the program.
    static const PrefabRef prefab = MakeCrateTile(true);
    return prefab;
}
const PrefabRef& CrateTileTemplate() {
    static const PrefabRef prefab = MakeCrateTile(false);
    return prefab;
}

/// A grid of tiles `columns` wide whose top edge sits at `top` (reference pixels below the panel's top).
Transform* TileGrid(Transform* parent, const std::string& name, float x, float top, int columns) {
    GameObject* grid = Child(parent, name);
    // One gap between tiles and one at each end: three columns give 3 * (150 + 14) + 14 = 506,
    // which fits the 560 wide column.
    const float width = columns * (kCrateTile + kTileGap) + kTileGap;
    // The pivot is at the top centre, so `top` measures to the grid's upper edge whatever its
    // height. The height holds one row with a gap above and below (150 + 28).
    RectTransform::Ensure(grid)->Place({x, 1.0f}, {width, kCrateTile + 28}, {0, -top}, {0.5f, 1.0f});
    auto* layout = grid->AddComponent<StoreGrid>();
    layout->cell = {kCrateTile, kCrateTile};
    layout->spacing = {kTileGap, kTileGap};
    layout->columns = columns;
    return grid->transform();
}

/// The view shown while a crate opens: turning rays behind the crate, which breathes.
GameObject* BuildOpeningView(Transform* parent) {
    // Built hidden; the caller stores it as the manager's CrateScene.
    GameObject* view = MakePanel(parent, "CrateOpening", false, 0.0f, Color(0.02f, 0.03f, 0.06f, 0.98f));
    GameObject* rays = Child(view->transform(), "Rays");
    RectTransform::Ensure(rays)->Place({0.5f, 0.55f}, {520, 520});
    SpritePainter p(256, 256);
    p.Clear();
    for (int i = 0; i < 12; ++i) {
        // Twelve rays start 30 degrees apart and are 12 degrees wide, leaving gaps of 18: ray 1
        // spans 30 to 42 degrees. The radius of 128 reaches the edge of the 256 pixel picture.
        const float a = static_cast<float>(i) * 30.0f * Mathf::Deg2Rad, b = a + 12.0f * Mathf::Deg2Rad;
        p.FillTriangle({128, 128}, Vector2(128 + std::cos(a) * 128, 128 + std::sin(a) * 128),
                       Vector2(128 + std::cos(b) * 128, 128 + std::sin(b) * 128), Color(1.0f, 0.85f, 0.4f, 0.35f));
    }
    Image* raysImage = rays->AddComponent<Image>();
    raysImage->sprite = p.ToSprite("crate_rays");
    // The rays are decoration and must not catch touches.
    raysImage->raycastTarget = false;
    // Turning about z at 90 degrees per second makes a full turn in four seconds.
    rays->AddComponent<UIMoveRotate>()->roateSpeed = Vector3(0, 0, kRaysTurn);
    Image* crate = MakeImage(view->transform(), "Crate", CratePicture(0), {0.5f, 0.55f}, {260, 260});
    crate->preserveAspect = true;
    // A second UIMoveRotate on the crate itself, so its scaling is independent of the rays'
    // turning.
    auto* breathe = crate->gameObject()->AddComponent<UIMoveRotate>();
    breathe->useScale = true;
    breathe->scale = 0.08f;
    breathe->scaleSpeed = 4.0f;
    MakeLocalizedText(view->transform(), "Opening", "OPENING", {0.5f, 0.15f}, {600, 60}, {0, 0}, 36)->color = kGold;
    return view;
}

/// A padlock picture for locked offers.
SpritePtr PadlockPicture() {
    static const SpritePtr sprite = [] {
        SpritePainter p(96, 96);
        p.Clear();
        const Color steel(0.85f, 0.87f, 0.9f, 1.0f);
        // In this picture y grows downwards, so the arc from 180 to 360 degrees is the upper half:
        // the shackle above the body that starts at y = 40.
        p.Arc({48, 40}, 20, 8, 180, 360, steel);
        p.FillRect(Rect(22, 40, 52, 40), steel, 6);
        p.FillCircle({48, 58}, 6, Color(0.15f, 0.17f, 0.22f, 1.0f));
        return p.ToSprite("crate_padlock");
    }();
    return sprite;
}

/// A cover over shop tile `column` of the top row that a watched advert lifts for an hour.
TimeLocker* LockOverTile(Transform* column, int tileColumn, float gridTop, const std::string& id) {
    // Repeats TileGrid's width for three columns; a shop grid with another column count would put
    // the cover over the wrong place.
    const float gridWidth = 3 * (kCrateTile + kTileGap) + kTileGap;
    // Centre of the tile, measured from the middle of the column: with a width of 506, column 0
    // gives -253 + 14 + 75 = -164, column 1 gives 0 and column 2 gives 164.
    const float x = -gridWidth * 0.5f + kTileGap + tileColumn * (kCrateTile + kTileGap) + kCrateTile * 0.5f;
    GameObject* cover = Child(column, "CrateLock");
    // Starts one gap below the grid's top edge, level with the first row: 175 + 14 = 189 below the
    // top of the column.
    RectTransform::Ensure(cover)->Place({0.5f, 1.0f}, {kCrateTile, kCrateTile}, {x, -gridTop - kTileGap}, {0.5f, 1.0f});
    // Nearly opaque, and as an Image over the tile it also takes the touches meant for it.
    cover->AddComponent<Image>()->color = Color(0.03f, 0.04f, 0.07f, 0.88f);
    auto* lock = cover->AddComponent<TimeLocker>();
    lock->ID = id;
    MakeImage(cover->transform(), "Padlock", PadlockPicture(), {0.5f, 0.62f}, {56, 56})->raycastTarget = false;
    Ref<TimeLocker> ref(lock);
    // The button only starts the advert through the TimeLocker; it does not lift the cover itself.
    Button* open = MakeLocalizedButton(cover->transform(), "UnlockCrate", "UNLOCK", [ref] {
        if (ref) ref->StartVideo();
    }, {0.5f, 0.0f}, {kCrateTile - 16, 40}, {0, 10});
    if (Text* t = open->GetComponentInChildren<Text>(true)) t->fontSize = 20;
    return lock;
}

/// Free gold for a watched advert, a few times a day with a pause between.
TimeUnlocker* FreeGold(Transform* parent) {
    // Anchored with its pivot at the bottom centre, 24 units above the lower edge of the parent.
    GameObject* box = Child(parent, "FreeGold");
    RectTransform::Ensure(box)->Place({0.5f, 0.0f}, {330, 150}, {0, 24}, {0.5f, 0.0f});
    box->AddComponent<Image>()->color = MenuColors::Panel();
    auto* gold = box->AddComponent<TimeUnlocker>();
    gold->freeGold = true;
    gold->chanceId = "GoldChance";
    gold->dateId = "GoldDate";
    gold->timeId = "GoldTime";
    gold->toDayChance = kFreeGoldChances;
    gold->MinumeSpinTime = kFreeGoldCooldown;
    MakeLocalizedText(box->transform(), "Title", "AD5", {0.5f, 1.0f}, {200, 36}, {-50, -8}, 24)->color = kGold;
    gold->chanceText = MakeText(box->transform(), "Chances", "0", {1.0f, 1.0f}, {60, 36}, {-20, -8}, 24);
    Ref<TimeUnlocker> ref(gold);
    // Asks the TimeUnlocker on each press; the daily count and the pause are handed to that
    // component and not checked here.
    Button* watch = MakeButton(box->transform(), "FreeGoldButton", "SERVER6", [ref] {
        if (ref) ref->UnlockWheel();
    }, {0.5f, 0.5f}, {290, 52}, {0, -4});
    if (Text* t = watch->GetComponentInChildren<Text>(true)) t->fontSize = 22;
    gold->UnlockButton = watch;
    // The button's own label serves as timerText, while timerCount is a separate line beneath the
    // button.
    gold->timerText = watch->GetComponentInChildren<Text>(true);
    gold->timerCount = MakeText(box->transform(), "Countdown", "", {0.5f, 0.0f}, {290, 30}, {0, 6}, 22);
    return gold;
}
}  // namespace

SpritePtr CratePicture(int kind) {
    // One picture per kind, painted when first asked for and then shared by the shop, the
    // inventory and the opening view.
    static std::array<SpritePtr, 3> cache;
    // Any number gives a valid index: negative ones become 0 and larger ones wrap, so 4 gives 1.
    const int k = kind < 0 ? 0 : kind % 3;
    if (cache[k]) return cache[k];
    const Color body = kCrateColors[k];
    // The lid is the body colour at 55 percent: red 0.85 becomes about 0.47.
    const Color dark(body.r * 0.55f, body.g * 0.55f, body.b * 0.55f, 1.0f);
    SpritePainter p(128, 128);
    p.Clear();
    // Later shapes cover earlier ones, so the lid is painted over the top of the box, then the
    // band, the plate and the keyhole.
    p.FillRect(Rect(14, 50, 100, 64), body, 6);          // box
    p.FillRect(Rect(8, 34, 112, 24), dark, 6);           // lid
    p.FillRect(Rect(56, 34, 16, 80), kGold, 2);          // band
    p.FillRect(Rect(50, 58, 28, 20), Color(0.95f, 0.95f, 0.9f, 1.0f), 4);  // lock plate
    p.FillCircle({64, 68}, 4, dark);
    // Three gold points above the lid, 40 pixels apart, with their tips at x = 26, 66 and 106.
    for (int s = 0; s < 3; ++s) p.FillPolygon({{20.0f + 40 * s, 26}, {26.0f + 40 * s, 12}, {32.0f + 40 * s, 26}}, kGold);
    cache[k] = p.ToSprite("crate_" + std::to_string(k));
    return cache[k];
}

// Expects a menu whose `player` holds the store items and whose `Main` is the view to return to.
// Without a player the screen is still built, with empty crates; without Main no entry button is
// made and the panel is not reordered. The returned manager lives on its own scene object.
LootCrateManager* BuildCrateLayout(Scene& scene, MainMenuV8& menu) {
    Transform* root = menu.transform();
    StoreManager* store = StoreManager::Instance ? StoreManager::Instance : Object::FindObjectOfType<StoreManager>(true);
    // A picture the store already has is kept.
    if (store && !store->valorCoin) store->valorCoin = ValorCoinPicture();

    // The crates give the store's own items, found under the menu character.
    std::vector<StoreItem*> storeItems;
    // The `true` includes items on inactive objects, which would otherwise be missing from the
    // crates.
    if (menu.player) storeItems = menu.player->GetComponentsInChildren<StoreItem>(true);
    else Debug::LogError("CrateLayout: no menu character: the crates give nothing");

    GameObject* panel = MakePanel(root, "CratePanel", true, 0.0f, kBack);
    Transform* p = panel->transform();
    MakeLocalizedText(p, "Title", "CRATES", {0.0f, 1.0f}, {300, 60}, {40, -70}, 44)->color = kGold;
    MakeImage(p, "ValorIcon", ValorCoinPicture(), {1.0f, 1.0f}, {30, 30}, {-230, -55});
    Text* valor = MakeText(p, "Valor", "0", {1.0f, 1.0f}, {160, 40}, {-50, -55}, 28);
    valor->alignment = TextAnchor::MiddleLeft;
    menu.VLCoinText.push_back(valor);

    GameObject* main = Child(p, "CrateMain");
    RectTransform::Ensure(main)->Stretch();
    Transform* m = main->transform();

    // The inventory.
    GameObject* managerGo = scene.CreateGameObject("LootCrateManager");
    auto* crates = managerGo->AddComponent<LootCrateManager>();
    for (size_t k = 0; k < kKinds.size(); ++k) {
        FreeItems kind;
        kind.purchaceType = kKinds[k].how;
        kind.PriceValue = kKinds[k].price;
        kind.unlockDay = kKinds[k].unlockDay;
        kind.unlockCount = kKinds[k].unlockCount;
        kind.icon = CratePicture(static_cast<int>(k));
        // An item goes into every kind whose filter accepts it; an empty kind is logged but still
        // added, which keeps the manager's indices equal to those of kKinds.
        for (StoreItem* item : storeItems)
            if (kKinds[k].gives(*item)) kind.items.emplace_back(item);
        if (kind.items.empty()) Debug::LogWarning("CrateLayout: crate kind ", k, " has no items to give");
        crates->freeItems.push_back(std::move(kind));
    }
    // The packs are kept in one list beside the kinds instead of being repeated in each.
    for (StoreItem* item : storeItems)
        if (Pack(*item)) crates->ExtraItems.items.emplace_back(item);

    // The shop on the left, the crates owned on the right.
    GameObject* shopColumn = Child(m, "Shop");
    RectTransform::Ensure(shopColumn)->Place({0.3f, 0.5f}, {560, 720});
    GameObject* ownedColumn = Child(m, "Owned");
    RectTransform::Ensure(ownedColumn)->Place({0.75f, 0.5f}, {560, 720});
    Transform* left = shopColumn->transform();
    Transform* right = ownedColumn->transform();
    MakeLocalizedText(left, "ShopTitle", "CRATE SHOP", {0.5f, 1.0f}, {520, 44}, {0, -140}, 30);
    MakeLocalizedText(right, "OwnedTitle", "MY CRATES", {0.5f, 1.0f}, {520, 44}, {0, -140}, 30);
    // Owned crates use the tile without a price icon; the shop below uses the one with it.
    crates->crateUISample = CrateTileTemplate();
    crates->ViewPanel = TileGrid(right, "OwnedCrates", 0.5f, 175.0f, 3);
    // Only the shop and inventory part, not the whole panel: the title, valor count, BACK button,
    // rewards and opening view are outside it.
    crates->MainScene = main;
    Text* blank = MakeLocalizedText(right, "NoCrates", "NO CRATES", {0.5f, 1.0f}, {520, 60}, {0, -250}, 26);
    blank->color = Color(0.75f, 0.78f, 0.85f, 1.0f);
    crates->blankText = blank->gameObject();
    Ref<LootCrateManager> cratesRef(crates);
    Button* open = MakeLocalizedButton(right, "OpenCrate", "OPEN", [cratesRef] {
        if (cratesRef) cratesRef->Use();
    }, {0.5f, 0.0f}, {240, 70}, {0, 280});
    // Starts hidden, and nothing here shows it again; the manager gets it as UseButton.
    open->gameObject()->SetActive(false);
    crates->UseButton = open->gameObject();

    // The shop.
    auto* shop = managerGo->AddComponent<BuyCrate>();
    // The shop points at the manager filled above, so both work from the same list of kinds.
    shop->crateData = crates;
    shop->itemSample = ShopTileTemplate();
    shop->viewArea = TileGrid(left, "ShopCrates", 0.5f, 175.0f, 3);
    shop->myAd = Object::FindObjectOfType<adManager>(true);
    // Created without a callback because the callback needs a Ref to the button itself, which
    // exists only after this call.
    Button* buy = MakeLocalizedButton(left, "BuyCrateButton", "BUY", nullptr, {0.5f, 0.0f}, {240, 70}, {0, 280});
    Ref<GameObject> buyRef(buy->gameObject());
    buy->AddListener([buyRef] {
        if (buyRef) buyRef->SetActive(false);  // the purchase goes on once the confirm button is gone
    });
    shop->BuyButton = buy->gameObject();
    // Placed after the shop grid is made, so the cover is the later sibling and lies over the
    // tile. Its top of 175 must equal the one given to TileGrid for "ShopCrates".
    LockOverTile(left, kLockedKind, 175.0f, "HeroCrateLock");
    FreeGold(m);

    // The items of an opened crate (and of the free reward), one tile a second, then collect.
    GameObject* rewards = MakePanel(p, "CrateRewards", false, 0.0f, Color(0, 0, 0, 0.8f));
    GameObject* box = Child(rewards->transform(), "Box");
    RectTransform::Ensure(box)->Place({0.5f, 0.5f}, {820, 460});
    box->AddComponent<Image>()->color = MenuColors::Panel();
    MakeLocalizedText(box->transform(), "Title", "REWARD1", {0.5f, 1.0f}, {600, 60}, {0, -45}, 36)->color = kGold;
    GameObject* view = Child(box->transform(), "Items");
    // Wide enough for five store tiles with 12 units between them and at both ends.
    RectTransform::Ensure(view)->Place({0.5f, 1.0f}, {5 * (kStoreTileSize + 12.0f) + 12.0f, 280}, {0, -90},
                                       {0.5f, 1.0f});
    view->AddComponent<StoreGrid>()->cell = {kStoreTileSize, kStoreTileSize};
    auto* give = managerGo->AddComponent<GiveReward>();
    give->UiSample = RewardTileTemplate();
    give->View = view;
    give->obj = rewards;
    Ref<GiveReward> giveRef(give);
    Button* collect = MakeLocalizedButton(box->transform(), "Collect", "COLLECT", [giveRef] {
        if (giveRef) giveRef->GetAll();
    }, {0.5f, 0.0f}, {240, 64}, {0, 60});
    // Hidden at first like the OPEN button, and handed to GiveReward as its unlockButton.
    collect->gameObject()->SetActive(false);
    give->unlockButton = collect->gameObject();
    // The one-time free reward: an aura and a gold pack, lent for ten days.
    for (StoreItem* item : storeItems) {
        if (item->type == StoreItemType::Aura && !item->isDefaultItem && give->items.empty()) give->items.emplace_back(item);
        if (item->type == StoreItemType::Gold) give->items.emplace_back(item);
    }

    crates->CrateScene = BuildOpeningView(p);

    Ref<GameObject> panelRef(panel), mainRef(menu.Main);
    // Like the BUY button, it gets its callback afterwards so that it can hide itself.
    Button* free = MakeSideButton(m, "FreeRewardButton", "FREE REWARD", nullptr, {0.0f, 0.0f}, {240, 64}, {40, 40});
    Ref<GameObject> freeRef(free->gameObject());
    free->AddListener([giveRef, freeRef] {
        if (giveRef) giveRef->GiveFreeReward(kFreeRewardDays);
        if (freeRef) freeRef->SetActive(false);
    });
    // Shown unless the preference stored under the reward's id is 1. With no stored value GetInt
    // gives 0, so a new player sees the button.
    free->gameObject()->SetActive(PlayerPrefs::GetInt(give->id) != 1);
    Ref<BuyCrate> shopRef(shop);
    Ref<GameObject> openingRef(crates->CrateScene);
    // Leaves in order: the shop is closed first, then the panel gives way to the main view.
    Button* back = MakeSideButton(p, "CrateBack", "BACK", [panelRef, mainRef, shopRef, openingRef] {
        if (openingRef && openingRef->activeSelf()) return;  // the crate being opened is shown to its end
        if (shopRef) shopRef->Close();
        if (panelRef) panelRef->SetActive(false);
        if (mainRef) mainRef->SetActive(true);
    }, {1.0f, 0.0f}, {200, 64}, {-240, 40});
    // Listed with the menu's other back buttons so the menu can reach it too.
    menu.backButtons.emplace_back(back);
    // The reward panel and the opening view cover the whole screen, its buttons too.
    rewards->transform()->SetAsLastSibling();
    // Moved last of all, so the opening view also lies over the reward panel.
    crates->CrateScene->transform()->SetAsLastSibling();

    // The side column's crate entry becomes the way in.
    auto openCrates = [panelRef, mainRef, freeRef, giveRef] {
        if (freeRef && giveRef) freeRef->SetActive(PlayerPrefs::GetInt(giveRef->id) != 1);
        if (panelRef) panelRef->SetActive(true);
        if (mainRef) mainRef->SetActive(false);
    };
    if (menu.Main) {
        Transform* mm = menu.Main->transform();
        // An entry already in the menu is reused: enabled, coloured gold and its note hidden. It
        // must carry a Button and an Image. Otherwise a new button is made with the same callback.
        if (Transform* entry = mm->Find("CratesButton")) {
            Button* b = entry->gameObject()->GetComponent<Button>();
            b->interactable = true;
            b->GetComponent<Image>()->color = kGold;
            b->AddListener(openCrates);
            if (Transform* note = mm->Find("CratesButtonNote")) note->gameObject()->SetActive(false);
        } else {
            MakeLocalizedButton(mm, "CratesButton", "CRATES", openCrates, {0.0f, 0.0f}, {180, 56}, {24, 200});
        }
        // Under the menu's dialogs and the advert panel.
        panel->transform()->SetSiblingIndex(menu.Main->transform()->GetSiblingIndex() + 1);
    }
    // The screen starts closed; the entry button's callback opens it.
    panel->SetActive(false);
    return crates;
}

}  // namespace content
