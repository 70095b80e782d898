#pragma once
// BuyCrate: the crate shop: a tile per crate kind, bought for a watched advert or for the second
// currency, each purchase a routine that a new choice or closing the shop abandons.
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/UiEvent.h"

class LootCrateManager;
class ItemUiSample;
class adManager;

class BuyCrate : public Behaviour {
public:
    Ref<LootCrateManager> crateData;
    PrefabRef itemSample;
    Ref<Transform> viewArea;
    Ref<adManager> myAd;
    Ref<GameObject> BuyButton;
    UiEvent<> onSuccess;
    UiEvent<> onFailer;
    UiEvent<> onSelect;
    UiEvent<> onBuy;
    Coroutine p1;

    void Start() override;
    void Select(int z);
    void Close();
    const std::vector<Ref<ItemUiSample>>& tiles() const { return tiles_; }
    bool purchasing() const { return running_; }

private:
    Routine Purchase(int z);
    void StopPurchase();
    std::vector<Ref<ItemUiSample>> tiles_;
    bool running_ = false;
};
