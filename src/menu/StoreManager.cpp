/*
 * Turns a purchase request from a StoreItem into a coroutine that signs in, settles by advert or
 * currency, and then unlocks and equips the item. Purchase and Start share one login routine, with
 * isLoginRunning as the signal between them. Balances are read from the cloud record, and the
 * small add and spend methods serve callers that change a currency without buying an item.
 */
#include "menu/StoreManager.h"

#include "ads/adManager.h"
#include "menu/MesaageBox.h"
#include "menu/StoreItem.h"
#include "profile/PlayCloudDataManager.h"
#include "profile/SaveAndLoadCloud.h"
#include "profile/SavePlayerData.h"

namespace {
constexpr int kGoldFactor = 10;
constexpr int kSecondCurrencyFactor = 5;
constexpr int kAdvertDays = 10;
constexpr int kBoughtDays = 30;
constexpr float kLoginPoll = 0.1f;
constexpr float kLoginFirstWait = 0.5f;
constexpr float kBusyPoll = 1.0f;
constexpr float kLoginLastWait = 0.1f;
constexpr float kPurchaseEndWait = 1.0f;
}  // namespace

// Price is held in diamonds and scaled for the others: 20 is 20 diamonds, 100 of the second
// currency or 200 gold.
int StoreManager::PriceIn(int Price, int MonyType) {
    switch (MonyType) {
        case kByGold: return Price * kGoldFactor;
        case kBySecondCurrency: return Price * kSecondCurrencyFactor;
        case kByDiamond: return Price;
        default: return 0;
    }
}

// Without a cloud record the balance is 0, so an item with a positive price is refused as too
// expensive.
int StoreManager::BalanceIn(int MonyType) {
    SaveAndLoadCloud* cloud = SaveAndLoadCloud::Instance();
    if (!cloud) return 0;
    switch (MonyType) {
        case kByGold: return cloud->GoldCoin;
        case kBySecondCurrency: return cloud->VC;
        case kByDiamond: return cloud->Money;
        default: return 0;
    }
}

void StoreManager::Awake() {
    Instance = this;
    if (!playerData) playerData = Object::FindObjectOfType<SavePlayerData>();
}

void StoreManager::OnDestroy() {
    // A store that has already been replaced by a newer one must not clear the newer one's entry.
    if (Instance == this) Instance = nullptr;
}

void StoreManager::Start() {
    if (!myAd) myAd = Object::FindObjectOfType<adManager>(true);
    LOGIN();
}

void StoreManager::ShowText(const std::string& title, const std::string& msg, bool showClose, bool showOk,
                            bool useLanguage) {
    Debug::Log("store message: ", title, " / ", msg);
    if (MesaageBox* box = MesaageBox::Instance()) box->ShowMsg(title, msg, showClose, showOk, useLanguage);
}

void StoreManager::ShowPicture(const std::string& title, const std::string& msg, const SpritePtr& picture,
                               const std::string& suffix) {
    Debug::Log("store message: ", title, " / ", msg, " ", suffix);
    if (MesaageBox* box = MesaageBox::Instance()) box->ShowMsg(title, msg, picture, suffix);
}

void StoreManager::CheckUnlock(StoreItem* item, int MonyType) {
    if (!item) return;
    Buy = StartCoroutine(Purchase(Ref<StoreItem>(item), MonyType));
}

// Runs over many frames, so the item is held by a Ref and tested again after the waits, during
// which it may be destroyed.
Routine StoreManager::Purchase(Ref<StoreItem> item, int MonyType) {
    PlayCloudDataManager* cloudManager = PlayCloudDataManager::Instance();
    if (!cloudManager->isAuthenticated()) {
        LOGIN();
        while (isLoginRunning) co_await WaitForSeconds(kLoginPoll);
    }
    // Asked again because the sign-in may have failed. A failure does not stop here: the advert
    // route stays open, while paying with a currency is refused further down.
    const bool signedIn = PlayCloudDataManager::Instance()->isAuthenticated();
    if (!signedIn) ShowText("Store", "Login Failed\nyour purchased item will not save", false, true, true);
    if (!item) co_return;
    // Price and balance are read once the sign-in had its chance to load the record.
    const int price = PriceIn(item->Price, MonyType);
    const int balance = BalanceIn(MonyType);

    // Advert items take this route whatever money type was passed, and no price is taken.
    if (item->AD) {
        if (myAd) {
            myAd->ReqUnlockAd("UnlockAd");
            // The wait also ends when the advert manager disappears. The checks after it then see
            // that no advert was completed and grant nothing.
            Ref<adManager> ad = myAd;
            while (ad && !ad->Closed) co_await NextFrame();
        }
        if (item && myAd && myAd->CompleteAd) {
            item->UnlockByAd(kAdvertDays, true);
            Debug::Log("Unlcolked");
        } else {
            Debug::Log("No AD");
        }
    } else if (!signedIn) {
        ShowText("MSG_7_TITLE", "MSG_LOGIN_TXT", true, true, true);
    } else if (balance < price) {
        ShowText("MSG_7_TITLE", "MSG_8_TXT", true, true, true);
    } else {
        ShowText("MSG_7_TITLE", "MSG_7_TXT", true, true, true);
        SaveAndLoadCloud* cloud = SaveAndLoadCloud::Instance();
        if (cloud) {
            if (MonyType == kByDiamond) cloud->CunsumeDiamond(price);
            else if (MonyType == kBySecondCurrency) cloud->CunsumeVCCoin(price);
            else if (MonyType == kByGold) cloud->CunsumeGoldCoin(price);
        }
        // Characters are unlocked through the cloud record. Other kinds get an ownership key and a
        // 30-day expiry from UnlockByAd.
        if (item->type == StoreItemType::Character) {
            if (cloud) cloud->UnlockItems(item.get());
        } else {
            item->UnlockByAd(kBoughtDays, true);
        }
        if (item) {
            item->SetThis();
            // Set before Clicked, which picks the button's action by it. A character has not
            // passed through UnlockByAd, so without this line it could still be offered for sale.
            item->Unlocked = true;
            item->Clicked();
        }
        // Saved last, after the price is taken and the item is unlocked.
        if (cloud) cloud->SaveData();
    }
    co_await WaitForSeconds(kPurchaseEndWait);
}

// Lets one sign-in run at a time; a second caller can wait for isLoginRunning to clear, as
// Purchase does.
void StoreManager::LOGIN() {
    if (isLoginRunning) return;
    StartCoroutine(LoginRoutine());
}

Routine StoreManager::LoginRoutine() {
    isLoginRunning = true;
    if (LoadingPanel) LoadingPanel->SetActive(true);
    PlayCloudDataManager::Instance()->Login();
    // Gives Login time to raise its busy flags before the loop first tests them. The routine takes
    // at least about 0.6 seconds, or 1.6 if it is found busy once.
    co_await WaitForSeconds(kLoginFirstWait);
    while (PlayCloudDataManager::Instance()->isSigningIn || PlayCloudDataManager::Instance()->isProcessing)
        co_await WaitForSeconds(kBusyPoll);
    co_await WaitForSeconds(kLoginLastWait);
    isLoginRunning = false;
    if (LoadingPanel) LoadingPanel->SetActive(false);
}

void StoreManager::addMoney(int money) {
    SaveAndLoadCloud* cloud = SaveAndLoadCloud::Instance();
    if (!cloud) return;
    cloud->Money += money;
    cloud->DirectSave();
}

// Gold is added to the local SavePlayerData, unlike the other two currencies, which go to the
// cloud record.
void StoreManager::addGold(int G) {
    if (!playerData) playerData = Object::FindObjectOfType<SavePlayerData>();
    if (!playerData) return;
    playerData->GoldCoin += G;
    playerData->SaveGold();
}

void StoreManager::AddValorCurrency(int ammount) {
    SaveAndLoadCloud* cloud = SaveAndLoadCloud::Instance();
    if (!cloud) return;
    cloud->VC += ammount;
    cloud->DirectSave();
}

bool StoreManager::CutDiamond(int D) {
    SaveAndLoadCloud* cloud = SaveAndLoadCloud::Instance();
    // A balance equal to the price is enough: 50 diamonds cover a cost of 50, 49 do not.
    if (!cloud || !PlayCloudDataManager::Instance()->isAuthenticated() || cloud->Money < D) return false;
    cloud->CunsumeDiamond(D);
    cloud->SaveData();
    return true;
}
