#pragma once
// StoreItem: one cosmetic item of the store on the character hierarchy. In the menu it makes its
// tile, tracks ownership and expiry, drives the store's action button, and buys, unlocks and equips;
// everywhere it re-applies the equipped choice of its kind to the character when asked to reload.
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

class MainMenuV8;
class PlayerSkinSelector;
class SkinManager;
class EmotesController;
class Button;
class ItemUiSample;
class Font;

/// The kind of a store item; its name is part of the item's preference keys.
enum class StoreItemType : int {
    Shirts = 0, Pants, Shoes, Head, Cap, Mask, Character, UMP, M16, M416, SCARL, AKM, GROZA, Kar98, AWM,
    Shotgun, PISTOL, AUG, BagLevel1, BagLevel2, BagLevel3, LootBox, Emote, Aura, Diamond, Gold, DeathEffect,
};
constexpr int kStoreItemTypeCount = 27;
/// The type's name as used in keys ("Shirts", "Kar98", ...); "" for a value out of range.
const char* StoreItemTypeName(StoreItemType type);
/// Weapon skins are types 7 (UMP) to 17 (AUG).
inline bool IsWeaponSkin(StoreItemType t) { return static_cast<int>(t) >= 7 && static_cast<int>(t) <= 17; }

enum class ItemCatagery : int { Item = 0, Weapon = 1 };

class StoreItem : public Behaviour {
public:
    /// Tile template (its root carries an ItemUiSample).
    PrefabRef UiSample;
    Ref<GameObject> LinkedItem;
    SpritePtr icon;
    int Price = 0;
    StoreItemType type = StoreItemType::Shirts;
    ItemCatagery catagery = ItemCatagery::Item;
    bool localItem = false;
    int ID = 0;
    bool isDefaultItem = false;
    int SaveID = 0;
    std::string GName;
    bool Unlocked = false;
    bool AD = false;
    int UnlockLevel = 0;
    bool forMenu = true;
    int rank = 0;
    bool auto_ = false;  // `auto` is a keyword here: the current Clicked is an automatic re-apply
    /// Editor references: the menu character's emote controller (found among the parents when empty).
    Ref<EmotesController> emotes;

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Clicked();
    void CheckValue();
    void CheckLockUnlock();
    void reload(bool CharLoad);
    void UnlockByAd(int days, bool equipNow);
    void SetThis();
    void RemoveThis();
    void ShowBuyDialog();
    void ReqUnlockMe();
    void BuyUsingGold();
    void BuyUsingVC();
    void BuyUsingDiamond();
    std::string getText(const std::string& id);
    void ReloadForWeapon();
    /// Runs the advert-expiry check (AD items only).
    void CheckAdTimer();

    // Keys of this item.
    std::string TypeName() const { return StoreItemTypeName(type); }
    std::string OwnKey() const { return TypeName() + GName + std::to_string(SaveID); }
    std::string ExpiryKey() const { return TypeName() + "T" + GName + std::to_string(SaveID); }
    std::string EquipKey() const { return "C_" + TypeName() + GName; }

    /// The tile made in the menu (null elsewhere) and its parts.
    GameObject* tile() const { return tile_.get(); }
    Text* priceText() const { return priceText_.get(); }
    bool selectedFrameShown() const;
    /// The action button's caption as last set by this item.
    MainMenuV8* menu() const { return menu_.get(); }

    /// The expiry text form: month/day/year hour:minute:second, local time.
    static std::string FormatDate(int64_t unixSeconds);
    /// Reads that form; false for anything else.
    static bool ParseDate(const std::string& text, int64_t& unixSeconds);
    /// "Now" for expiry checks (tests move it).
    static int64_t Now();
    static inline int64_t nowOffsetSeconds = 0;

private:
    void ApplyToCharacter();
    void SetActionButton();
    void SetCaption(const std::string& text);
    void SetPrice(const std::string& text, Color color);
    void ShowSelected(bool on);
    void FlashClick();
    Transform* Container() const;
    Text* Caption() const;

    Ref<MainMenuV8> menu_;
    Ref<GameObject> tile_;
    Ref<ItemUiSample> ui_;
    Ref<Text> priceText_;
    Font* priceFont_ = nullptr;
    Font* captionFont_ = nullptr;
    Ref<PlayerSkinSelector> selector_;
    Ref<SkinManager> skinManager_;
};
