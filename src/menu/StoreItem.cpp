/*
 * Builds the menu tile of a cosmetic item and carries its state between PlayerPrefs, the tile, the
 * shared action button and the character. Start makes the tile; a click on it runs Clicked, which
 * refreshes ownership, puts the item on the character and points the action button at equip,
 * unlock or buy. Unlock and buy go out to StoreManager::CheckUnlock and come back through
 * UnlockByAd, SetThis and Clicked. Equipping stores the SaveID under the kind's key, then
 * broadcasts reload so that the neighbouring items redraw their frames and re-apply themselves
 * from that stored value.
 */
#include "menu/StoreItem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "menu/AuraController.h"
#include "combat/InteractiveWeapon.h"
#include "localization/LanguageManager.h"
#include "match/DeathEffect.h"
#include "menu/EmotesController.h"
#include "menu/ItemUiSample.h"
#include "menu/MainMenuV8.h"
#include "menu/PlayerSkinSelector.h"
#include "menu/SkinLoader.h"
#include "menu/SkinManager.h"
#include "menu/StoreManager.h"
#include "menu/PurchaseItemPop.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "profile/SavePlayerData.h"

namespace {
// Start already calls CheckValue directly; this delay is for a second pass half a second later.
constexpr float kFirstCheckDelay = 0.5f;
constexpr float kWeaponReloadDelay = 0.2f;
constexpr int kMaskCap = 1000;
constexpr int kHairHelmet = 100;  // matches no helmet, so the hair stays visible
constexpr int64_t kSecondsPerDay = 24 * 60 * 60;
const Color kYellow(1.0f, 0.92f, 0.016f, 1.0f);
const Color kGreen(0.0f, 1.0f, 0.0f, 1.0f);

// Indexed by the enum's number, so the order must follow StoreItemType exactly. The strings are
// also part of the preference keys: changing one cuts players off from what they saved under the
// old name.
const char* const kTypeNames[kStoreItemTypeCount] = {
    "Shirts", "Pants", "Shoes", "Head", "Cap", "Mask", "Character", "UMP", "M16", "M416", "SCARL", "AKM", "GROZA",
    "Kar98", "AWM", "Shotgun", "PISTOL", "AUG", "BagLevel1", "BagLevel2", "BagLevel3", "LootBox", "Emote", "Aura",
    "Diamond", "Gold", "DeathEffect"};

}  // namespace

const char* StoreItemTypeName(StoreItemType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < kStoreItemTypeCount ? kTypeNames[i] : "";
}

// Moving nowOffsetSeconds shifts both the expiry written by UnlockByAd and the check in
// CheckAdTimer. With an offset of 86400 the item behaves as if it were a day later.
int64_t StoreItem::Now() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + nowOffsetSeconds;
}

std::string StoreItem::FormatDate(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

// Leaves unixSeconds untouched on failure. An empty string, as read when no expiry was stored,
// fails at the sscanf count.
bool StoreItem::ParseDate(const std::string& text, int64_t& unixSeconds) {
    int mon = 0, day = 0, year = 0, h = 0, m = 0, s = 0;
    char tail = 0;
    // The extra %c catches trailing text: "01/31/2024 10:00:00" fills six fields and passes, while
    // the same text followed by "x" fills seven and is refused.
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%c", &mon, &day, &year, &h, &m, &s, &tail) != 6) return false;
    // Second 60 is let through for leap seconds.
    if (mon < 1 || mon > 12 || day < 1 || day > 31 || year < 1970 || year > 9999 || h < 0 || h > 23 || m < 0 ||
        m > 59 || s < 0 || s > 60)
        return false;
    std::tm local{};
    local.tm_mon = mon - 1;
    local.tm_mday = day;
    local.tm_year = year - 1900;
    local.tm_hour = h;
    local.tm_min = m;
    local.tm_sec = s;
    // -1 makes mktime work out whether daylight saving applies on that date. A fixed 0 would move
    // summer dates by an hour against what FormatDate wrote.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) return false;
    unixSeconds = static_cast<int64_t>(t);
    return true;
}

void StoreItem::OnEnable() {
    // An item that becomes active re-applies weapon skins once the weapons are in place.
    if (IsWeaponSkin(type)) Invoke("ReloadForWeapon", [this] { ReloadForWeapon(); }, kWeaponReloadDelay);
}

void StoreItem::OnDestroy() {
    // The tile hangs under a menu container and not under this item, so it would stay on screen if
    // it were not destroyed here.
    if (tile_) Object::Destroy(tile_.get());
}

// Order matters here: the menu is found first because Container and Caption read it, the fonts are
// kept before a text is translated, and the parents are looked up before the character is
// re-applied.
void StoreItem::Start() {
    GameObject* canvas = GameObject::Find("MenuCanvas");
    if (!canvas) forMenu = false;
    else menu_ = canvas->GetComponent<MainMenuV8>();
    // A free item without an advert counts as unlocked from the start, with no ownership key
    // needed.
    if (Price == 0 && !AD) Unlocked = true;
    // The stored rank is zero-based: a saved 2 is rank 3 when compared with UnlockLevel.
    rank = PlayerPrefs::GetInt("Rank") + 1;
    if (forMenu) {
        Invoke("CheckValue", [this] { CheckValue(); }, kFirstCheckDelay);
        // Without a template the item switches itself off and leaves before the parent lookups at
        // the end, so skinManager_ and selector_ stay null.
        if (!UiSample) {
            Debug::LogError(TypeName(), "  ", gameObject()->name(), " Ui Not Defined ");
            gameObject()->SetActive(false);
            return;
        }
        Transform* container = Container();
        GameObject* t = Object::Instantiate(UiSample, nullptr);
        t->SetName(gameObject()->name() + "_" + std::to_string(ID));
        if (container) t->transform()->SetParent(container, false);
        // Reset after parenting, so that the template's own offset, rotation and scale do not
        // carry over into the container.
        t->transform()->SetLocalPosition(Vector3::zero());
        t->transform()->SetLocalRotation(Quaternion::identity());
        t->transform()->SetLocalScale(Vector3::one());
        tile_ = t;
        ui_ = t->GetComponent<ItemUiSample>();
        if (ui_) {
            priceText_ = ui_->priceText;
            if (ui_->icomn) ui_->icomn->sprite = icon;
            // The button's callback holds this reference and tests it, so a click that comes after
            // the item is gone does nothing.
            Ref<StoreItem> self(this);
            if (ui_->button)
                ui_->button->AddListener([self] {
                    if (self) self->Clicked();
                });
        }
        // Both fonts must be kept before CheckValue, which can call getText and switch them to the
        // Hindi font. getText puts these back for the other languages.
        if (priceText_) priceFont_ = priceText_->font;
        if (Text* caption = Caption()) captionFont_ = caption->font;
        CheckValue();
        if (AD) {
            // For example, with a saved Rank of 2 (rank 3) and UnlockLevel 5, a tile not yet
            // unlocked shows "LV.5" and the lock.
            if (rank >= UnlockLevel || Unlocked) {
                SetPrice("AD", kYellow);
            } else {
                SetPrice("LV." + std::to_string(UnlockLevel), Color::white());
                if (ui_) ui_->SetLock();
            }
        } else if (Price > 0) {
            // An owned item keeps the "OWN" label that CheckValue has just written.
            if (!(PlayerPrefs::GetInt(OwnKey()) == 1)) SetPrice(std::to_string(Price), Color::white());
        } else if (PlayerPrefs::GetInt(OwnKey()) != 1) {
            SetPrice(getText("FREE"), kGreen);
        }
    }
    skinManager_ = GetComponentInParent<SkinManager>();
    selector_ = GetComponentInParent<PlayerSkinSelector>();
    // Characters are re-applied here because the reloads sent by SetThis pass false, which reload
    // ignores for this type. Clicked needs selector_ for it, hence the place after the lookup.
    if (type == StoreItemType::Character) reload(true);
}

// Maps the kind to the menu list that holds its tiles. Null means that Start leaves the tile
// without a parent: this happens without a menu and for Diamond and Gold, which have no list here.
Transform* StoreItem::Container() const {
    MainMenuV8* m = menu_.get();
    if (!m) return nullptr;
    switch (type) {
        case StoreItemType::Shirts: return m->ShirtContainer.get();
        case StoreItemType::Pants: return m->PantContainer.get();
        case StoreItemType::Shoes: return m->ShoesContainer.get();
        case StoreItemType::Head: return m->HeadContainer.get();
        case StoreItemType::Cap: return m->CapContainer.get();
        case StoreItemType::Mask: return m->MaskContainer.get();
        case StoreItemType::Character: return m->CharacterContainer.get();
        case StoreItemType::UMP: return m->UMP.get();
        case StoreItemType::M16: return m->M16.get();
        case StoreItemType::M416: return m->M416.get();
        case StoreItemType::SCARL: return m->SCARL.get();
        case StoreItemType::AKM: return m->AKM.get();
        case StoreItemType::GROZA: return m->GROZA.get();
        case StoreItemType::Kar98: return m->Kar98.get();
        case StoreItemType::AWM: return m->AWM.get();
        case StoreItemType::Shotgun: return m->Shotgun.get();
        case StoreItemType::PISTOL: return m->PISTOL.get();
        case StoreItemType::AUG: return m->AUG.get();
        case StoreItemType::BagLevel1: return m->BagLevel1.get();
        case StoreItemType::BagLevel2: return m->BagLevel2.get();
        case StoreItemType::BagLevel3: return m->BagLevel3.get();
        case StoreItemType::LootBox: return m->LootBoxUI.get();
        case StoreItemType::Emote: return m->EmoteView.get();
        case StoreItemType::Aura: return m->AuraView.get();
        case StoreItemType::DeathEffect: return m->DeathEffectView.get();
        case StoreItemType::Diamond:
        case StoreItemType::Gold: return nullptr;
    }
    return nullptr;
}

// The caption is the first child of the menu's one UnlockButton. The items share it, so the text
// belongs to whichever item wrote it last.
Text* StoreItem::Caption() const {
    if (!menu_ || !menu_->UnlockButton) return nullptr;
    Transform* b = menu_->UnlockButton->transform();
    return b->childCount() > 0 ? b->GetChild(0)->gameObject()->GetComponent<Text>() : nullptr;
}

void StoreItem::SetCaption(const std::string& text) {
    if (Text* c = Caption()) c->SetText(text);
}

void StoreItem::SetPrice(const std::string& text, Color color) {
    if (!priceText_) return;
    priceText_->SetText(text);
    priceText_->color = color;
}

bool StoreItem::selectedFrameShown() const { return ui_ && ui_->SFrame && ui_->SFrame->activeSelf(); }

void StoreItem::ShowSelected(bool on) {
    if (ui_ && ui_->SFrame) ui_->SFrame->SetActive(on);
}

void StoreItem::FlashClick() {
    if (ui_) ui_->FadeOut();
}

// Raises Unlocked from the stored key but does not lower it when the key is missing, since a free
// item has none. Lowering is left to CheckAdTimer, which runs last so that its "AD" label replaces
// the "OWN" written here.
void StoreItem::CheckValue() {
    if (PlayerPrefs::GetInt(OwnKey()) == 1) {
        Unlocked = true;
        if (tile_) SetPrice(getText("OWN"), kGreen);
    }
    if (forMenu && Unlocked && AD) CheckAdTimer();
}

// Takes an advert item back once its time is up. A missing or unreadable date leaves the item
// owned.
void StoreItem::CheckAdTimer() {
    if (!AD) return;
    int64_t expiry = 0;
    if (!ParseDate(PlayerPrefs::GetString(ExpiryKey()), expiry)) return;
    // An expiry equal to the current second already counts as over: with 1 second left the item
    // stays, with 0 it goes.
    if (expiry - Now() > 0) return;
    // Cleared before RemoveThis, whose Save then writes the lost ownership and the unequip to
    // storage together.
    PlayerPrefs::SetInt(OwnKey(), 0);
    RemoveThis();
    Unlocked = false;
    SetPrice("AD", kYellow);
}

// Leaves the shared button without an action until a later Clicked runs SetActionButton.
void StoreItem::CheckLockUnlock() {
    CheckValue();
    if (menu_ && menu_->UnlockButton) menu_->UnlockButton->onClick.RemoveAllListeners();
}

// Grants the item for a number of days from now. Currency kinds are paid out and return early: no
// ownership is stored, so they can be granted again and again.
void StoreItem::UnlockByAd(int days, bool equipNow) {
    if (type == StoreItemType::Gold) {
        // For a Gold item, Price is the amount of gold handed out, not a cost.
        if (StoreManager* store = StoreManager::Instance) store->addGold(Price);
        return;
    }
    if (type == StoreItemType::Diamond) {
        if (StoreManager* store = StoreManager::Instance) store->addMoney(1);
        return;
    }
    Unlocked = true;
    PlayerPrefs::SetInt(OwnKey(), 1);
    // Widened to 64 bits before multiplying. For 10 days this adds 864000 seconds to Now.
    PlayerPrefs::SetString(ExpiryKey(), FormatDate(Now() + static_cast<int64_t>(days) * kSecondsPerDay));
    PlayerPrefs::Save();
    // Unlocked and the key are set beforehand, so Clicked already offers "EQUIP" for this item.
    if (equipNow && gameObject()->activeInHierarchy()) Clicked();
    CheckValue();
}

// Puts the item on the character without storing anything, so it serves both a trial look from a
// click and the re-apply from reload. Targets that are not there are skipped, which lets the same
// item work in scenes that lack some of them.
void StoreItem::ApplyToCharacter() {
    GameObject* linked = LinkedItem.get();
    switch (type) {
        case StoreItemType::Shirts:
            if (skinManager_) skinManager_->Proccess(linked, skinManager_->Shirts);
            break;
        case StoreItemType::Pants:
            if (skinManager_) skinManager_->Proccess(linked, skinManager_->Pants);
            break;
        case StoreItemType::Shoes:
            if (skinManager_) skinManager_->Proccess(linked, skinManager_->Shoes);
            break;
        case StoreItemType::Head:
            if (skinManager_) skinManager_->Proccess(linked, skinManager_->Head);
            break;
        case StoreItemType::Cap:
            // The default cap stands for bare hair: the hair is set as the default, shown, and
            // then a helmet number without a match is chosen so that nothing covers it. Other caps
            // pass their ID as the helmet.
            if (isDefaultItem) {
                if (selector_) selector_->SetDefaultHair(linked);
                if (skinManager_) skinManager_->Proccess(linked, skinManager_->Cap);
                else if (linked) linked->SetActive(true);
                if (selector_) selector_->SetHelmet(kHairHelmet);
            } else if (selector_) {
                selector_->SetHelmet(ID);
            }
            break;
        case StoreItemType::Mask:
            if (selector_) {
                // IDs above the cap share one number: 1200 becomes 1000, while 12 stays 12.
                const int id = std::min(ID, kMaskCap);
                if (localItem) selector_->SetLocalMask(id);
                else selector_->SetMask(id);
            }
            break;
        case StoreItemType::Character:
            if (selector_) {
                // ChangeSkin takes no argument, so the number has to be in skinId before the call.
                selector_->skinId = ID;
                selector_->ChangeSkin();
            }
            break;
        case StoreItemType::BagLevel1:
        case StoreItemType::BagLevel2:
        case StoreItemType::BagLevel3:
        case StoreItemType::LootBox:
            if (linked)
                if (auto* loader = linked->GetComponent<SkinLoader>()) loader->SetSkin(SaveID);
            break;
        case StoreItemType::Emote:
            // Looked up on first use and kept, so an emote controller set beforehand wins over one
            // found among the parents.
            if (!emotes) emotes = GetComponentInParent<EmotesController>();
            if (emotes) emotes->StartEmote(SaveID);
            break;
        case StoreItemType::Aura:
            if (linked)
                if (auto* aura = linked->GetComponent<AuraController>()) aura->SetAura(SaveID);
            break;
        case StoreItemType::Diamond:
        case StoreItemType::Gold: break;
        case StoreItemType::DeathEffect:
            if (linked) {
                // The search includes inactive children. A skin loader on the linked object is
                // tried when no death effect is found.
                if (auto* effect = linked->GetComponentInChildren<DeathEffect>(true)) effect->Play(SaveID);
                else if (auto* loader = linked->GetComponent<SkinLoader>()) loader->SetSkin(SaveID);
            }
            break;
        default:
            // Weapon skins: the weapon shows its skin (a variant switcher stands in for a weapon model).
            if (linked) {
                if (auto* weapon = linked->GetComponent<InteractiveWeapon>()) weapon->setSkin(SaveID);
                else if (auto* loader = linked->GetComponent<SkinLoader>()) loader->SetSkin(SaveID);
            }
            break;
    }
}

// Handles a tile click and, with auto_ set, a silent re-apply from reload. Silent runs skip the
// sound, the action button and the flash, so an item that re-applies itself does not take the
// shared button from the one the player chose.
void StoreItem::Clicked() {
    rank = PlayerPrefs::GetInt("Rank") + 1;
    if (forMenu) CheckValue();
    // High enough rank is sufficient even for an item not owned, so the player can see it on the
    // character before buying.
    if (rank >= UnlockLevel || Unlocked) ApplyToCharacter();
    if (forMenu && !auto_) {
        if (menu_) menu_->playClip(menu_->clickItem);
        SetActionButton();
        FlashClick();
        // Must follow SetActionButton, which has just written "EQUIP" on the caption of an owned
        // item.
        if (PlayerPrefs::GetInt(EquipKey()) == SaveID) SetCaption("EQUIPED");
    }
    // Cleared after one run, so the next click counts as the player's.
    auto_ = false;
}

// Gives the shared button the one action that fits this item. The old listeners go first,
// otherwise a press would also run the action of the item clicked before.
void StoreItem::SetActionButton() {
    if (!menu_ || !menu_->UnlockButton) return;
    Button* button = menu_->UnlockButton.get();
    button->onClick.RemoveAllListeners();
    Ref<StoreItem> self(this);
    if (Unlocked) {
        SetCaption(getText("EQUIP"));
        button->AddListener([self] {
            if (self) self->SetThis();
        });
    } else if (AD && rank + 1 < UnlockLevel) {
        // No listener is added in this branch, so pressing the button does nothing.
        SetCaption(getText("LOCKED"));
    } else if (AD) {
        SetCaption(getText("UNLOCK"));
        button->AddListener([self] {
            if (self) self->ReqUnlockMe();
        });
    } else {
        SetCaption(getText("BUY"));
        button->AddListener([self] {
            if (self) self->ShowBuyDialog();
        });
    }
}

// Brings the frame and the character in line with the stored choice. It drops the frame first, so
// an item that lost its place to another simply ends without one. Characters are re-applied only
// when CharLoad is true.
void StoreItem::reload(bool CharLoad) {
    if (forMenu) ShowSelected(false);
    if (type == StoreItemType::Cap && isDefaultItem && selector_) selector_->SetDefaultHair(LinkedItem.get());
    const int equipped = PlayerPrefs::GetInt(EquipKey());
    if (forMenu && equipped == SaveID) ShowSelected(true);
    if (equipped == SaveID && (CharLoad || type != StoreItemType::Character)) {
        // Marks the next Clicked as silent; without it, reloading a list would play sounds and
        // rewrite the button.
        auto_ = true;
        Clicked();
    }
}

void StoreItem::SetThis() {
    Debug::Log(" Applayed ", gameObject()->name(), "  ", TypeName());
    // Stored before the broadcast, because each reload reads this key to decide whether its item
    // is the equipped one.
    PlayerPrefs::SetInt(EquipKey(), SaveID);
    PlayerPrefs::Save();  // an equip survives a crash, like an unequip
    SetCaption("EQUIPED");
    if (Transform* parent = transform()->parent())
        parent->gameObject()->Broadcast<StoreItem>([](StoreItem& item) { item.reload(false); }, true);
    ShowSelected(true);
    if (menu_) menu_->playClip(menu_->equipItem);
}

// Writes 0 as the equipped value, so an item of this kind whose SaveID is 0 counts as equipped
// from then on. The model on the character does not change until something is reloaded or clicked.
void StoreItem::RemoveThis() {
    PlayerPrefs::SetInt(EquipKey(), 0);
    PlayerPrefs::Save();
    SetCaption("EQUIP");
    ShowSelected(false);
}

void StoreItem::ShowBuyDialog() {
    PurchaseItemPop* pop = PurchaseItemPop::Instance();
    if (!pop) return;
    Ref<StoreItem> self(this);
    // The callbacks go in the order diamond, VC, gold, which become money types 3, 2 and 1.
    // Swapping them would charge a different currency from the one chosen.
    pop->reBuild(icon, Price,
                 [self] {
                     if (self) self->BuyUsingDiamond();
                 },
                 [self] {
                     if (self) self->BuyUsingVC();
                 },
                 [self] {
                     if (self) self->BuyUsingGold();
                 });
}

void StoreItem::ReqUnlockMe() {
    // The 0 stands for the advert, but Purchase chooses the advert route by the item's AD flag and
    // not by this number.
    if (StoreManager* store = StoreManager::Instance) store->CheckUnlock(this, 0);
}

void StoreItem::BuyUsingGold() {
    if (StoreManager* store = StoreManager::Instance) store->CheckUnlock(this, 1);
}

void StoreItem::BuyUsingVC() {
    if (StoreManager* store = StoreManager::Instance) store->CheckUnlock(this, 2);
}

void StoreItem::BuyUsingDiamond() {
    if (StoreManager* store = StoreManager::Instance) store->CheckUnlock(this, 3);
}

// Besides translating, it sets the font of the price label and of the shared caption, since Hindi
// text needs its own. Without a language manager the id itself comes back and the fonts stay as
// they are.
std::string StoreItem::getText(const std::string& id) {
    LanguageManager* lang = LanguageManager::instance;
    if (!lang) return id;
    const bool hindi = lang->currentLanguage == "Hindi" && lang->HindiFont;
    if (priceText_) priceText_->font = hindi ? lang->HindiFont : priceFont_;
    if (Text* caption = Caption()) caption->font = hindi ? lang->HindiFont : captionFont_;
    return lang->GetText(id);
}

// Passing false loses nothing, as the weapon kinds that schedule this call are not characters.
void StoreItem::ReloadForWeapon() { reload(false); }
