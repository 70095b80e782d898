#pragma once
// PurchaseAura: sells aura charges for diamonds (20 a charge).
#include "platform/core/Core.h"

class SavePlayerData;

class PurchaseAura : public Behaviour {
public:
    Ref<SavePlayerData> playerData;

    void Start() override;
    /// Buys `a` aura charges.
    void purchaseAura(int a);
};
