/*
 * Sells aura charges: the diamonds are taken first, and only then does the reward picture appear
 * and the profile gain its charges.
 */
#include "menu/PurchaseAura.h"

#include "menu/StoreManager.h"
#include "profile/SavePlayerData.h"

namespace {
constexpr int kDiamondsPerAura = 20;
}  // namespace

void PurchaseAura::Start() {
    if (!playerData) playerData = Object::FindObjectOfType<SavePlayerData>();
}

void PurchaseAura::purchaseAura(int a) {
    StoreManager* store = StoreManager::Instance;
    if (!playerData) playerData = Object::FindObjectOfType<SavePlayerData>();
    // The checks run left to right, so zero or negative amounts never reach CutDiamond; 3 charges
    // ask for 60 diamonds.
    if (store && a > 0 && store->CutDiamond(a * kDiamondsPerAura)) {
        StoreManager::ShowPicture("MSG_7_TITLE", "GOT1", store->Aura, std::to_string(a) + " Auras");
        if (playerData) playerData->AddAura(a);
    } else {
        StoreManager::ShowText("MSG_7_TITLE", "MSG_8_TXT", true, true, true);
    }
}
