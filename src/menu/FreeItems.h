#pragma once
// FreeItems: one kind of loot crate: what it can give, for how long, and how the shop sells it.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/Sprite.h"

class StoreItem;

enum class PurchaceType : int { AD = 0, ValorCoin = 1 };

struct FreeItems {
    std::vector<Ref<StoreItem>> items;
    int unlockDay = 3;
    int unlockCount = 1;
    PurchaceType purchaceType = PurchaceType::AD;
    int PriceValue = 0;
    SpritePtr icon;
};
