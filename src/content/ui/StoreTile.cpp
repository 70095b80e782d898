/*
 * Builds the square item tile as a small object tree and hands its parts to an ItemUiSample on the
 * root. BuildTile does all the work on a root it is given; the two template functions wrap it in
 * prefabs that differ only in whether the price line starts shown. MakeStoreItem builds no tile:
 * it fills a StoreItem from a catalogue entry and gives it the store template. Children are added
 * back to front (frame, button, flash), so changing that order changes what covers what.
 */
#include "content/ui/StoreTile.h"

#include "content/tables/StoreCatalogue.h"
#include "menu/ItemUiSample.h"
#include "menu/StoreItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/Text.h"

namespace content {

namespace {
constexpr int kUiLayer = 5;
const Color kTileBack(0.16f, 0.2f, 0.28f, 1.0f);
const Color kFrame(0.95f, 0.62f, 0.1f, 1.0f);

/// A padlock, shown on tiles of items above the player's level.
SpritePtr LockPicture() {
    // Painted on the first call and kept, so all tiles share one sprite.
    static const SpritePtr sprite = [] {
        constexpr int kSize = 96;
        SpritePainter p(kSize, kSize);
        p.Clear();
        const Color steel(0.8f, 0.82f, 0.86f, 1.0f);
        // The shackle is a half circle centred on the body's top edge (y 42), so its ends at x 28
        // and 68 meet the body, which spans 22 to 74.
        p.Arc({48, 42}, 20, 8, 180, 360, steel);
        p.FillRect(Rect(22, 42, 52, 40), steel, 6);
        p.FillCircle({48, 58}, 6, Color(0.15f, 0.17f, 0.22f, 1.0f));
        return p.ToSprite("store_lock");
    }();
    return sprite;
}

GameObject* Child(Transform* parent, const char* name) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform::Ensure(go);
    return go;
}
}  // namespace

void BuildTile(GameObject& root, const TileStyle& style) {
    const float size = style.size, priceHeight = style.priceHeight;
    root.SetLayer(kUiLayer);
    RectTransform::Ensure(&root)->sizeDelta = {size, size};
    auto* ui = root.AddComponent<ItemUiSample>();
    ui->LockSprite = LockPicture();
    // Selected frame behind everything, a little larger than the tile.
    GameObject* frame = Child(root.transform(), "SFrame");
    // A negative inset grows the frame past the tile: 4 pixels on each side make a 118 tile's
    // frame 126 wide.
    RectTransform::Ensure(frame)->Stretch(-4.0f);
    frame->AddComponent<Image>()->color = kFrame;
    frame->SetActive(false);
    ui->SFrame = frame;
    GameObject* button = Child(root.transform(), "button");
    RectTransform::Ensure(button)->Stretch();
    button->AddComponent<Image>()->color = kTileBack;
    ui->button = button->AddComponent<Button>();
    GameObject* icon = Child(button->transform(), "icomn");
    // Centres the picture in the space above the price line. With the defaults it is 98 by 78 and
    // raised by 14.
    RectTransform::Ensure(icon)->Place({0.5f, 0.5f}, {size - style.iconMargin, size - priceHeight - style.iconMargin * 0.6f},
                                       {0, priceHeight * 0.5f});
    Image* img = icon->AddComponent<Image>();
    img->preserveAspect = true;
    img->raycastTarget = false;
    ui->icomn = img;
    // A price icon sits left of the price, which moves over to make room.
    float priceShift = 0.0f, priceWidth = size;
    if (style.priceIcon) {
        GameObject* coin = Child(button->transform(), "priceIcon");
        RectTransform::Ensure(coin)->Place({0.0f, 0.0f}, {24, 24}, {14, 6}, {0.0f, 0.0f});
        ui->priceIcon = coin->AddComponent<Image>();
        ui->priceIcon->sprite = style.priceIcon;
        ui->priceIcon->raycastTarget = false;
        priceShift = 10.0f;
        // The text box loses 20 and moves right by 10, so its right edge stays put: on a 118 tile
        // it spans 20 to 118.
        priceWidth = size - 20.0f;
    }
    GameObject* price = Child(button->transform(), "priceText");
    RectTransform::Ensure(price)->Place({0.5f, 0.0f}, {priceWidth, priceHeight}, {priceShift, priceHeight * 0.5f + 2});
    Text* t = price->AddComponent<Text>();
    t->fontSize = style.priceFont;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    ui->priceText = t;
    // A hidden price is still built and wired, so it can be switched on later.
    price->SetActive(style.priceShown);
    GameObject* flash = Child(root.transform(), "ClickFrame");
    RectTransform::Ensure(flash)->Stretch();
    Image* f = flash->AddComponent<Image>();
    // Zero alpha keeps the flash invisible until its colour is changed.
    f->color = Color(1, 1, 1, 0);
    f->raycastTarget = false;
    ui->ClickFrame = f;
}

const PrefabRef& StoreTileTemplate() {
    static const PrefabRef prefab = Prefab::Make("StoreTile", [](GameObject& root) { BuildTile(root, TileStyle{}); });
    return prefab;
}

const PrefabRef& RewardTileTemplate() {
    static const PrefabRef prefab = Prefab::Make("RewardTile", [](GameObject& root) {
        TileStyle style;
        style.priceShown = false;
        BuildTile(root, style);
    });
    return prefab;
}

StoreItem* MakeStoreItem(Transform* parent, const StoreEntry& e) {
    GameObject* go = GameObject::Create(e.name, parent);
    auto* item = go->AddComponent<StoreItem>();
    item->type = e.type;
    item->SaveID = e.saveId;
    item->ID = e.id;
    item->Price = e.price;
    item->AD = e.ad;
    item->UnlockLevel = e.unlockLevel;
    item->isDefaultItem = e.isDefaultItem;
    item->localItem = e.localItem;
    item->GName = e.groupName;
    // The category is not stored in the entry; it follows from the type.
    item->catagery = IsWeaponSkin(e.type) ? ItemCatagery::Weapon : ItemCatagery::Item;
    item->UiSample = StoreTileTemplate();
    return item;
}

}  // namespace content
