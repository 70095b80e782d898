#pragma once
// GiveReward: grants a list of store items for some days (the one-time free reward, an opened
// crate's contents) and shows them one tile at a time until the player collects them.
#include <string>
#include <vector>

#include "platform/core/Core.h"

class StoreItem;

class GiveReward : public Behaviour {
public:
    static inline GiveReward* Instance = nullptr;

    PrefabRef UiSample;
    Ref<GameObject> View;
    std::vector<Ref<StoreItem>> items;
    Ref<GameObject> unlockButton;
    std::string id = "Free Reward";
    Ref<GameObject> obj;
    int Days = 10;

    void Awake() override;
    void OnDestroy() override;

    /// The one-time free reward (offered until collected once).
    void GiveFreeReward(int days);
    /// Grants and shows the contents of an opened crate.
    void GiveCrate(const std::vector<Ref<StoreItem>>& crateItems, int days);
    /// The collect button.
    void GetAll();

private:
    Routine Grant(std::vector<Ref<StoreItem>> list);
};
