/*
 * Runs one shared purchase dialog that is refilled for each item offered. reBuild shows the panel,
 * writes the three prices and points each button at the handler given for it. Close only hides the
 * panel, so the handlers stay attached until the next reBuild.
 */
#include "menu/PurchaseItemPop.h"

#include "menu/StoreManager.h"

PurchaseItemPop* PurchaseItemPop::instance_ = nullptr;

PurchaseItemPop* PurchaseItemPop::Instance() {
    if (instance_) return instance_;
    return instance_ = Object::FindObjectOfType<PurchaseItemPop>(true);
}

void PurchaseItemPop::Awake() {
    if (!instance_) instance_ = this;
}

// Clears the shared pointer only if it is this dialog, so destroying a second one leaves the
// registered one in place.
void PurchaseItemPop::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void PurchaseItemPop::reBuild(const SpritePtr& icon, int Diamonds, std::function<void()> diamond_action,
                              std::function<void()> valor_action, std::function<void()> goldCoin_action) {
    if (Panel) Panel->SetActive(true);
    if (iconImage) iconImage->sprite = icon;
    if (goldCoin) goldCoin->SetText(std::to_string(StoreManager::PriceIn(Diamonds, StoreManager::kByGold)));
    if (valorCoin) valorCoin->SetText(std::to_string(StoreManager::PriceIn(Diamonds, StoreManager::kBySecondCurrency)));
    if (diamond) diamond->SetText(std::to_string(StoreManager::PriceIn(Diamonds, StoreManager::kByDiamond)));
    auto wire = [](const Ref<Button>& b, std::function<void()> action) {
        if (!b) return;
        // The buttons outlive each offer; without this a click would also run the previous item's
        // handler.
        b->onClick.RemoveAllListeners();
        if (action) b->AddListener(std::move(action));
    };
    wire(diamond_Button, std::move(diamond_action));
    wire(valor_Button, std::move(valor_action));
    wire(goldCoin_Button, std::move(goldCoin_action));
}

void PurchaseItemPop::Close() {
    if (Panel) Panel->SetActive(false);
}
