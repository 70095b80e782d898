#pragma once
// PickableItem: a helmet, bag, scope, aid kit or ammunition pack lying in the world; settles on the
// ground, shows a pickup button while the player is within 2 m, and is taken with one tap.
#include <string>

#include "combat/InteractiveWeapon.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"
#include "platform/ui/Sprite.h"

class GameController;
class UIItemMove;

class PickableItem : public Behaviour {
public:
    /// Kind of item (32-bit); decides where a taken item goes.
    enum class ItemType : int32_t { Helmet = 0, Bag = 1, Scope = 2, Aidkit = 3, Ammo = 4 };

    ItemType itemT = ItemType::Helmet;
    /// Played at the item when taken (optional).
    AudioClipPtr grabSound;
    /// Pickup-button template, from the match controller.
    Ref<GameObject> ButtomSample;
    /// Picture on the pickup button and on the inventory entry.
    SpritePtr icon;
    /// Metres above the ground at which the item rests.
    float collHeight = 0.2f;
    /// Variant: helmet model index, bag level (0, 1, 2), scope kind (1 red dot, 2 2X, 3 4X).
    int ItemID = 0;
    /// Helmet armour points.
    int itemHealth = 100;
    /// This item's pickup button while shown.
    Ref<GameObject> button;
    /// Content area of the pickup list.
    Ref<GameObject> ItemView;
    /// Ammunition type of a pack.
    InteractiveWeapon::BulletType bulletType = InteractiveWeapon::BulletType::Ammo_9;
    /// The item's entry in the inventory screen while carried.
    Ref<GameObject> LinkedObject;
    /// Index in its inventory list when added.
    int ArrayID = 0;
    /// Rounds in an ammunition pack.
    int Ammo = 20;
    /// The draggable inventory entry of a carried scope.
    Ref<UIItemMove> inventyUI;
    Ref<Transform> player;
    /// Dropped by a dying bot: the despawn timer runs.
    bool used = false;
    Ref<GameController> GM;
    /// Resting on the ground.
    bool ground = false;
    /// Frame counter of the half-rate step.
    int LOD = 0;
    /// Despawn timer, seconds.
    float DeleteTime = 0.0f;
    /// The pickup button is shown.
    bool show = false;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

    /// The player tapped the pickup button: wear it (helmet, bag) or carry it (the rest).
    void OnClick();
    /// Removes the pickup button (bots call it before destroying an item they take).
    void Delete();

    /// One half-rate step: settle towards the ground, then show or hide the button.
    void Settle();
    void UpdateButton();

private:
    /// Lying out of the player's reach since the last step, with the player not yet travelled far
    /// enough to come within reach: the step would change nothing.
    bool Resting();
    /// Resting: sleeps out of the update pass until the player may be near (or it is moved).
    void Sleep(int frame);
    int sleptAfterFrame_ = -1;  // frame of its last update before it slept; < 0 awake
    double restUntil_ = -1.0;  // PlayerReach::Travelled at which the item looks again; < 0 awake
    uint32_t restVersion_ = 0;  // its transform's change version when it went to rest
};
