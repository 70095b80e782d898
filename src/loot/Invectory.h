#pragma once
// Invectory: the player's backpack. Carried scopes, aid kits and ammunition packs (parked objects
// with list entries), the ammunition counters, the bag level that sets the capacity, and the worn
// helmet, bag and mask models.
#include <string>
#include <vector>

#include "combat/InteractiveWeapon.h"
#include "platform/core/Core.h"

class Animator;
class Image;
class PickableItem;
class PlayerHealthManager;
class RectTransform;
class ShootBehaviour;

class Invectory : public Behaviour {
public:
    /// Hidden holder under which carried item objects are parked.
    Ref<GameObject> INVENTORY;
    /// Content area of the inventory list; grows by 98.5 in height per entry.
    Ref<RectTransform> ScrollViewContaint;
    /// Bag button: white while there is room, red when full.
    Ref<Image> BagButton;
    /// Bag models on the player, one per bag level.
    std::vector<Ref<GameObject>> Bag;
    /// World pickup of each bag level (to drop the old bag).
    std::vector<PrefabRef> BagPickup;
    /// Helmet models on the player, one per helmet id.
    std::vector<Ref<GameObject>> Helmet;
    /// The worn helmet model, or none.
    Ref<GameObject> _helmet;
    /// Face masks (outfit).
    std::vector<PrefabRef> Masks;
    /// The worn mask instance, or none.
    Ref<GameObject> C_MASK;
    /// Mask anchor on the player model.
    Ref<Transform> MaskPos;
    /// List-entry template (a picture with a UIItemMove), kept inactive in the list.
    Ref<GameObject> InvetoryUI;
    Ref<ShootBehaviour> weapons;
    /// Carried ammunition packs, in order of pickup.
    std::vector<Ref<PickableItem>> ammos;
    std::vector<Ref<PickableItem>> Aid;
    std::vector<Ref<PickableItem>> Scops;
    Ref<Animator> playerAnim;
    /// Capacity figure: at most Size - 1 entries stay.
    int Size = 10;
    /// Bag level: -1 none, 0, 1, 2.
    int _Bag = -1;
    /// Frame counter 0..3 of the ammunition feed.
    int DelayUpdate = 0;
    /// Carried rounds in packs: 5.56, 7.62, 12-gauge, 9 mm, .45.
    int Ammo5 = 0;
    int Ammo7 = 0;
    int Ammo12 = 0;
    int Ammo9 = 0;
    int Ammo45 = 0;
    /// Number of list entries.
    int ItemCount = 0;
    /// Hair shown while no helmet is worn.
    Ref<GameObject> DefaultHair;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Carries a taken scope, aid kit or ammunition pack: parks its object and lists it.
    void addItem(PickableItem* item);
    /// Throws the entry's item back into the world in front of the player.
    void RemoveItem(GameObject* entry);
    /// Puts on helmet model `id` (an id without a model takes the helmet off).
    void SetHelmet(int id, bool fromPickup);
    /// Takes the worn helmet off (it broke).
    void RemoveHelmet();
    /// Puts on bag level `level`, dropping the worn bag's pickup in front of the player.
    void SetBag(int level);
    /// Wears mask `id` of Masks (an invalid id wears none).
    void SetMask(int id);
    /// The hair to show while no helmet is worn.
    void SetDefaultHair(GameObject* hair);
    int GetAidCount() const { return static_cast<int>(Aid.size()); }
    /// Spends the last aid kit.
    void DestroyAid();
    const std::vector<Ref<PickableItem>>& getScopeList() const { return Scops; }

    /// Capacity of a bag level (-1: no bag).
    static int SizeForBag(int bagLevel);
    /// The counter of a bullet type, or null for grenades.
    int* CounterOf(InteractiveWeapon::BulletType bulletType);
    /// Adds or subtracts rounds of a type.
    void AddBullets(InteractiveWeapon::BulletType bulletType, int rounds);
    void RemoveBullets(InteractiveWeapon::BulletType bulletType, int rounds);
    /// Moves the first carried pack matching the weapon in `slot` into its reserve, if the reserve
    /// is below a magazine.
    void fillBullets(int slot);

private:
    /// The every-fourth-frame cycle: reserves shown, HUD refreshed, one pack fed.
    void FeedAmmo();
    /// Keeps the health component's aid-kit count and helmet in step with what is carried.
    void SyncHealth();
    void ShrinkList();
    void GrowList();
    void SettleMask();

    Ref<PlayerHealthManager> health_;
    int aidShown_ = 0;          // aid kits the health component was last told about
    float helmetPoints_ = 0.0f;  // its helmet points at the last look
};
