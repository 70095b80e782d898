/*
 * Holds what the player carries: items parented under an inventory object, their entries in the
 * on-screen list, ammunition counters, and the worn bag, helmet and mask. addItem and RemoveItem
 * move an item in and out, adjusting ItemCount, the list's height, the typed list and the counters
 * together; DestroyAid and fillBullets do the same for items that are used up. Update matches kits
 * and helmet with the health component each frame and feeds the weapons less often. Item and entry
 * find each other through LinkedObject one way and Linker the other.
 */
#include "loot/Invectory.h"

#include <algorithm>

#include "combat/PlayerHealthManager.h"
#include "combat/ShootBehaviour.h"
#include "loot/Linker.h"
#include "loot/PickableItem.h"
#include "loot/UIItemMove.h"
#include "loot/WeaponAccess.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {
constexpr float kEntryHeight = 98.5f;      // list content grows by this per entry
constexpr float kFullThrowDelay = 0.1f;    // seconds before a full inventory throws the new item out
constexpr float kBagDropDistance = 0.4f;   // metres in front of the player
constexpr int kFeedCycle = 4;              // the ammunition feed runs every fourth frame
constexpr int kSizeNoBag = 10;
constexpr int kSizeByBag[] = {15, 20, 30};

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Removes by identity and keeps the order of the rest; an item that isn't in the list leaves it
// unchanged.
template <class List>
void Erase(List& list, const PickableItem* item) {
    list.erase(std::remove_if(list.begin(), list.end(), [item](const Ref<PickableItem>& r) { return r.get() == item; }),
               list.end());
}
}  // namespace

// Bag levels 0, 1 and 2 give 15, 20 and 30; a value outside that range, such as -1, gives 10.
int Invectory::SizeForBag(int bagLevel) {
    if (bagLevel < 0 || bagLevel > 2) return kSizeNoBag;
    return kSizeByBag[bagLevel];
}

void Invectory::Awake() {
    if (!playerAnim) playerAnim = GetComponentInChildren<Animator>(true);
}

void Invectory::Start() {
    if (!weapons) weapons = GetComponent<ShootBehaviour>();
    health_ = GetComponent<PlayerHealthManager>();
}

// The one place that ties a bullet type to its counter, shared by adding, removing and FeedAmmo.
// Null means the type has no counter, so callers must test the result.
int* Invectory::CounterOf(InteractiveWeapon::BulletType bulletType) {
    using B = InteractiveWeapon::BulletType;
    switch (bulletType) {
        case B::Ammo_9: return &Ammo9;
        case B::Ammo_45: return &Ammo45;
        case B::Ammo_556: return &Ammo5;
        case B::Ammo_762: return &Ammo7;
        case B::Ammo_12Guage: return &Ammo12;
        case B::Grenade: break;  // grenades have no counter
    }
    return nullptr;
}

void Invectory::AddBullets(InteractiveWeapon::BulletType bulletType, int rounds) {
    if (int* counter = CounterOf(bulletType)) *counter += rounds;
}

void Invectory::RemoveBullets(InteractiveWeapon::BulletType bulletType, int rounds) {
    if (int* counter = CounterOf(bulletType)) *counter -= rounds;
}

void Invectory::GrowList() {
    if (!ScrollViewContaint) return;
    ScrollViewContaint->sizeDelta.y += kEntryHeight;
}

void Invectory::ShrinkList() {
    if (!ScrollViewContaint) return;
    ScrollViewContaint->sizeDelta.y -= kEntryHeight;
}

void Invectory::addItem(PickableItem* item) {
    if (!item) return;
    // Worked out again at each pickup, so a bag put on since the last one counts from here.
    Size = SizeForBag(_Bag);
    if (playerAnim) {
        playerAnim->SetTrigger("Pickup");
        playerAnim->SetFloat("PickupFloat", std::abs(item->transform()->position().y - transform()->position().y));
    }
    ++ItemCount;
    Transform* holder = INVENTORY ? INVENTORY->transform() : transform();
    item->transform()->SetParent(holder, false);
    item->transform()->SetLocalPosition(Vector3::zero());
    GrowList();
    Debug::Log(item->gameObject()->name(), " added to Inventory");

    GameObject* entry = nullptr;
    if (InvetoryUI) entry = Object::Instantiate(InvetoryUI.get(), InvetoryUI->transform()->parent());
    if (entry) {
        entry->SetActive(true);
        entry->transform()->SetLocalScale(Vector3::one());
        // RemoveItem finds the item through this Linker and ignores an entry without one.
        entry->AddComponent<Linker>()->Linked = item->gameObject();
        if (Image* picture = entry->GetComponent<Image>()) picture->sprite = item->icon;
        entry->SetName(item->gameObject()->name());
    } else {
        Debug::LogWarning("Invectory: no list-entry template; ", item->gameObject()->name(), " is carried unlisted");
    }

    switch (item->itemT) {
        case PickableItem::ItemType::Ammo:
            ammos.emplace_back(item);
            AddBullets(item->bulletType, item->Ammo);
            item->ArrayID = static_cast<int>(ammos.size()) - 1;
            break;
        case PickableItem::ItemType::Aidkit:
            Aid.emplace_back(item);
            item->ArrayID = static_cast<int>(Aid.size()) - 1;
            break;
        case PickableItem::ItemType::Scope:
            Scops.emplace_back(item);
            if (entry) item->inventyUI = entry->GetComponent<UIItemMove>();
            break;
        default: break;
    }
    // DestroyAid and fillBullets use this to destroy the entry together with its item. It is null
    // when there was no template, so they test it first.
    item->LinkedObject = entry;

    // With Size 10, the ninth item still leaves the button white; the tenth brings ItemCount to
    // 10, turns it red and schedules the throw.
    if (ItemCount < Size) {
        if (BagButton) BagButton->color = Color::white();
    } else {
        if (BagButton) BagButton->color = Color::red();
        Ref<GameObject> thrown(entry);
        Ref<PickableItem> carried(item);
        Invoke([this, thrown, carried] {
            // The count is tested again after the delay: if enough was used up or thrown out
            // meanwhile, the new item stays.
            if (ItemCount < Size) return;
            if (thrown) RemoveItem(thrown.get());
        }, kFullThrowDelay);
    }

    if (entry) {
        if (UIItemMove* move = entry->GetComponent<UIItemMove>()) {
            // A copy is built afresh from its template: it takes the template's home and canvas.
            if (UIItemMove* templ = InvetoryUI->GetComponent<UIItemMove>()) {
                move->defaultPos = templ->defaultPos;
                move->canvas = templ->canvas;
            }
            move->player = weapons;
            if (item->itemT == PickableItem::ItemType::Scope && weapons)
                WeaponAccess::OfferScope(weapons.get(), entry->GetComponent<RectTransform>());
        }
    }
}

void Invectory::RemoveItem(GameObject* entry) {
    if (!entry) return;
    Linker* link = entry->GetComponent<Linker>();
    if (!link) return;
    if (BagButton) BagButton->color = ItemCount < Size ? Color::white() : Color::red();
    --ItemCount;
    ShrinkList();

    if (GameObject* itemGo = link->Linked.get()) {
        Transform* t = itemGo->transform();
        t->SetParent(nullptr, true);
        // An offset in the player's own axes: up to 1 m to either side, 1 m up and 1 to 2 m ahead.
        const Vector3 ahead(Random::Range(-1.0f, 1.0f), 1.0f, Random::Range(1.0f, 2.0f));
        t->SetPosition(transform()->position() + transform()->TransformDirection(ahead));
        if (PickableItem* item = itemGo->GetComponent<PickableItem>()) {
            item->SetEnabled(true);
            item->LinkedObject = nullptr;
            item->inventyUI = nullptr;
            switch (item->itemT) {
                case PickableItem::ItemType::Ammo:
                    RemoveBullets(item->bulletType, item->Ammo);
                    Erase(ammos, item);
                    break;
                // The kit that is thrown out leaves the list, whichever place it had.
                case PickableItem::ItemType::Aidkit: Erase(Aid, item); break;
                case PickableItem::ItemType::Scope: Erase(Scops, item); break;
                default: break;
            }
        }
    }
    Debug::Log(entry->name(), "  is removed from inventory");
    Object::Destroy(entry);
}

void Invectory::Update() {
    SyncHealth();
    if (DelayUpdate == 0) FeedAmmo();
    DelayUpdate = (DelayUpdate + 1) % kFeedCycle;
}

void Invectory::SyncHealth() {
    PlayerHealthManager* health = health_.get();
    if (!health) return;
    // Healing spends kits through the health component's count: spend the carried ones to match.
    for (int spent = aidShown_ - health->AidKits; spent > 0 && !Aid.empty(); --spent) DestroyAid();
    // Overwritten only after the loop above has compared it: with 3 shown last time and 2 left
    // now, one carried kit is destroyed. Done earlier, that use would be lost. aidShown_ keeps the
    // new value for the next comparison.
    health->AidKits = GetAidCount();
    aidShown_ = health->AidKits;
    // A helmet whose points ran out breaks.
    if (helmetPoints_ > 0.0f && health->ExtraHelth <= 0.0f && _helmet) RemoveHelmet();
    // Kept for the next frame, so the test above fires only on the step from positive points to
    // none; a helmet worn with no points from the start stays on.
    helmetPoints_ = health->ExtraHelth;
}

void Invectory::FeedAmmo() {
    ShootBehaviour* handler = weapons.get();
    if (!handler) return;
    for (int slot : {2, 3}) {
        // Each slot gets the counter of its own weapon's bullet type, so two weapons sharing a
        // type get the same number, and a type without a counter gets 0.
        if (InteractiveWeapon* w = handler->getWeaponByID(slot)) {
            const int* counter = CounterOf(w->bulletType);
            w->ExtraBullet = counter ? *counter : 0;
        }
    }
    handler->UpdateWeaponHud(false);
    if (handler->activeWeapon != 0) fillBullets(handler->activeWeapon);
}

void Invectory::DestroyAid() {
    if (Aid.empty()) return;
    // Takes the kit added last, and copies the reference first because pop_back destroys the
    // list's own.
    Ref<PickableItem> kit = Aid.back();
    Aid.pop_back();
    if (kit) {
        if (kit->LinkedObject) Object::Destroy(kit->LinkedObject.get());
        Object::Destroy(kit->gameObject());
    }
    --ItemCount;
    ShrinkList();
}

void Invectory::SetBag(int level) {
    if (playerAnim) playerAnim->SetTrigger("Pickup");
    // _Bag still holds the old level here and selects which pickup to leave on the ground, so it
    // must not be updated before this.
    if (_Bag >= 0 && _Bag < static_cast<int>(BagPickup.size()) && BagPickup[static_cast<size_t>(_Bag)]) {
        GameObject* old = Object::Instantiate(BagPickup[static_cast<size_t>(_Bag)]);
        if (old) old->transform()->SetPosition(transform()->position() + transform()->forward() * kBagDropDistance);
    }
    for (size_t k = 0; k < Bag.size(); ++k)
        if (Bag[k]) Bag[k]->SetActive(static_cast<int>(k) == level);
    _Bag = level;
}

// Called when a helmet goes on, and the helmet wins: the mask is hidden if the helmet's name
// contains "NoSupportMask" or the mask's own contains "NoSupportCap". SetMask settles the same
// clash the other way, hiding the helmet when a new mask goes on.
void Invectory::SettleMask() {
    if (!_helmet || !C_MASK) return;
    if (Contains(_helmet->name(), "NoSupportMask"))
        C_MASK->SetActive(false);
    else
        C_MASK->SetActive(!Contains(C_MASK->name(), "NoSupportCap"));
}

void Invectory::SetHelmet(int id, bool fromPickup) {
    if (fromPickup && playerAnim) playerAnim->SetTrigger("Pickup");
    bool found = false;
    for (size_t k = 0; k < Helmet.size(); ++k) {
        if (!Helmet[k]) continue;
        const bool wear = static_cast<int>(k) == id;
        Helmet[k]->SetActive(wear);
        if (!wear) continue;
        found = true;
        if (DefaultHair) DefaultHair->SetActive(false);
        // SettleMask reads _helmet, so it has to be set before that call.
        _helmet = Helmet[k];
        SettleMask();
    }
    // No filled slot matched the id, so the call takes the helmet off; -1 does this.
    if (!found) {
        if (DefaultHair) DefaultHair->SetActive(true);
        if (_helmet) _helmet->SetActive(false);
        _helmet = nullptr;
    }
}

void Invectory::RemoveHelmet() {
    if (_helmet) _helmet->SetActive(false);
    _helmet = nullptr;
    // The helmet may have hidden the mask in SettleMask, so the mask comes back along with the
    // hair.
    if (C_MASK && !C_MASK->activeSelf()) C_MASK->SetActive(true);
    if (DefaultHair) DefaultHair->SetActive(true);
}

void Invectory::SetMask(int id) {
    if (!MaskPos) MaskPos = transform();
    if (C_MASK) Object::Destroy(C_MASK.get());
    // Cleared so that an id without a prefab means no mask, and so that the helmet test below
    // doesn't read the destroyed one.
    C_MASK = nullptr;
    if (id >= 0 && id < static_cast<int>(Masks.size()) && Masks[static_cast<size_t>(id)]) {
        GameObject* mask = Object::Instantiate(Masks[static_cast<size_t>(id)], MaskPos.get());
        if (mask) {
            mask->transform()->SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
            mask->transform()->SetLocalScale(Vector3::one());
            C_MASK = mask;
        }
    }
    if (_helmet)
        _helmet->SetActive(!((C_MASK && Contains(C_MASK->name(), "NoSupportCap")) ||
                             Contains(_helmet->name(), "NoSupportMask")));
}

void Invectory::SetDefaultHair(GameObject* hair) {
    DefaultHair = hair;
    // Hair that arrives while a helmet is worn has to be hidden here, since SetHelmet only dealt
    // with the hair known at that time.
    if (_helmet && DefaultHair) DefaultHair->SetActive(false);
}

void Invectory::fillBullets(int slot) {
    InteractiveWeapon* w = weapons ? weapons->getWeaponByID(slot) : nullptr;
    // Nothing is loaded at or above fullMag. Below it a whole pack goes in, not just the missing
    // rounds: with fullMag 30, 5 rounds and a pack of 30 make 35.
    if (!w || w->totalBullets >= w->fullMag) return;
    for (auto it = ammos.begin(); it != ammos.end(); ++it) {
        PickableItem* pack = it->get();
        if (!pack || pack->bulletType != w->bulletType) continue;
        w->totalBullets += pack->Ammo;
        RemoveBullets(pack->bulletType, pack->Ammo);
        if (pack->LinkedObject) Object::Destroy(pack->LinkedObject.get());
        Object::Destroy(pack->gameObject());
        // erase invalidates the iterator, so the loop must not go on after this; the return below
        // ends it.
        ammos.erase(it);
        --ItemCount;
        ShrinkList();
        return;  // one pack per cycle
    }
}
