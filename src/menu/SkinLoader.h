#pragma once
// SkinLoader: switches among prepared variants of one thing (a bag, a loot box, an aura), showing the
// one equipped in the store for the player, and now and then a random one for a bot.
#include <vector>

#include "menu/StoreItem.h"
#include "platform/core/Core.h"

class SkinLoader : public Behaviour {
public:
    StoreItemType itemType = StoreItemType::BagLevel1;
    std::vector<Ref<GameObject>> Skins;
    bool forEnemy = false;
    /// The variant shown (-1: as set up).
    int Value = -1;

    void Start() override;
    /// Variant k shown exactly when k == ID.
    void SetSkin(int ID);
    int GetV() const { return Value; }
};
