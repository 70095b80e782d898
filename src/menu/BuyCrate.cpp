/*
 * Builds the crate shop's tiles and runs one purchase at a time as a coroutine. A tile's click
 * passes its index to Select, which abandons the purchase in progress and starts Purchase for the
 * new choice. That routine waits for an advert to close or for BuyButton to be hidden, then both
 * ways of paying meet in one grant step that adds the crate to LootCrateManager. The routine and
 * StopPurchase share running_, which tells whether there is something to abandon.
 */
#include "menu/BuyCrate.h"

#include "ads/adManager.h"
#include "menu/ItemUiSample.h"
#include "menu/LootCrateManager.h"
#include "menu/MesaageBox.h"
#include "menu/StoreManager.h"
#include "platform/services/GamesService.h"
#include "profile/SaveAndLoadCloud.h"

namespace {
constexpr int kWatchVideoFontSize = 20;
constexpr double kAfterPurchase = 1.0;

void LoginBox() {
    if (MesaageBox* box = MesaageBox::Instance()) box->ShowMsg("MSG_7_TITLE", "MSG_LOGIN_TXT", false, true, true);
}
}  // namespace

void BuyCrate::Start() {
    tiles_.clear();
    if (crateData && itemSample && viewArea) {
        for (size_t k = 0; k < crateData->freeItems.size(); ++k) {
            const FreeItems& crate = crateData->freeItems[k];
            GameObject* tile = Object::Instantiate(itemSample, viewArea.get());
            tile->SetActive(true);
            auto* ui = tile->GetComponent<ItemUiSample>();
            // The entry is stored even when the component is missing, so tiles_[k] keeps matching
            // freeItems[k].
            tiles_.push_back(ui);
            if (!ui) continue;
            if (ui->icomn) ui->icomn->sprite = crate.icon;
            if (ui->SFrame) ui->SFrame->SetActive(false);
            if (ui->priceText) ui->priceText->SetText(std::to_string(crate.PriceValue));
            if (crate.purchaceType == PurchaceType::ValorCoin) {
                if (ui->priceIcon && StoreManager::Instance && StoreManager::Instance->valorCoin)
                    ui->priceIcon->sprite = StoreManager::Instance->valorCoin;
            } else {
                if (ui->priceIcon) ui->priceIcon->gameObject()->SetActive(false);
                if (ui->priceText) {
                    ui->priceText->SetText("WatchVideo");
                    ui->priceText->fontSize = kWatchVideoFontSize;
                }
            }
            if (ui->button) {
                // The listener tests its Ref before use and keeps its own copy of the index.
                Ref<BuyCrate> self(this);
                const int z = static_cast<int>(k);
                ui->button->AddListener([self, z] {
                    if (self) self->Select(z);
                });
            }
        }
    }
    if (BuyButton) BuyButton->SetActive(false);
}

void BuyCrate::StopPurchase() {
    if (!running_) return;
    if (myAd) myAd->ResetThis();
    StopCoroutine(p1);
    // A stopped routine does not reach its own reset, so the flag is cleared here.
    running_ = false;
}

void BuyCrate::Select(int z) {
    StopPurchase();
    p1 = StartCoroutine(Purchase(z));
    onSelect.Invoke();
}

void BuyCrate::Close() {
    if (myAd) myAd->ResetThis();
    StopPurchase();
}

Routine BuyCrate::Purchase(int z) {
    running_ = true;
    if (BuyButton) BuyButton->SetActive(false);
    if (!crateData || z < 0 || z >= static_cast<int>(crateData->freeItems.size())) {
        Debug::LogWarning("BuyCrate: no crate kind ", z);
        running_ = false;
        co_return;
    }
    const FreeItems crate = crateData->freeItems[z];
    GamesService* games = GamesService::Get();
    const bool signedIn = games && games->IsAuthenticated();
    if (!signedIn) LoginBox();
    bool granted = false;
    if (crate.purchaceType == PurchaceType::AD) {
        if (!myAd) myAd = Object::FindObjectOfType<adManager>(true);
        if (myAd) {
            myAd->ReqUnlockAd("UnlockAd");
            // The wait also ends when the advert object goes away; a closed advert counts only if
            // CompleteAd is set.
            co_await WaitUntil([this] { return !myAd || myAd->Closed; });
        }
        if (myAd && myAd->CompleteAd) granted = true;
        else onFailer.Invoke();
    } else if (!signedIn) {
        LoginBox();
        onFailer.Invoke();
    } else {
        if (BuyButton) {
            BuyButton->SetActive(true);
            // Hiding BuyButton is the confirmation: the routine shows it and resumes once
            // something turns it off. Without a button the purchase goes straight on.
            co_await WaitUntil([this] { return !BuyButton || !BuyButton->activeSelf(); });
        }
        onBuy.Invoke();
        SaveAndLoadCloud* cloud = SaveAndLoadCloud::Instance();
        // The balance is read after the wait, so coins spent meanwhile count. A price of 50 passes
        // with VC at 50 and fails at 49.
        if (!cloud || cloud->VC < crate.PriceValue) {
            if (MesaageBox* box = MesaageBox::Instance()) box->ShowMsg("MSG_7_TITLE", "MSG_8_TXT", false, true, true);
            onFailer.Invoke();
        } else {
            cloud->CunsumeVCCoin(crate.PriceValue);
            granted = true;
        }
    }
    if (granted) {
        crateData->addCrate(z);
        if (MesaageBox* box = MesaageBox::Instance()) box->ShowMsg("MSG_7_TITLE", "", crate.icon, "");
        onSuccess.Invoke();
    }
    // purchasing() stays true for this extra second; a choice made during it merely ends the
    // finished routine early.
    co_await WaitForSeconds(kAfterPurchase);
    running_ = false;
}
