#pragma once
// StoreManager: runs the store's purchases in the menu: signs the player in when needed, checks the
// balance of the chosen currency, takes the price and unlocks the item; adds and spends currencies.
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Sprite.h"

class SavePlayerData;
class StoreItem;
class adManager;

class StoreManager : public Behaviour {
public:
    /// The store of the menu scene (set when it is created).
    static inline StoreManager* Instance = nullptr;

    Ref<SavePlayerData> playerData;
    /// Shown while signing in.
    Ref<GameObject> LoadingPanel;
    SpritePtr Gold, Diamond, Aura, valorCoin;
    Ref<adManager> myAd;
    /// The running purchase.
    Coroutine Buy;
    bool isLoginRunning = false;

    /// Money types of CheckUnlock.
    static constexpr int kByAdvert = 0, kByGold = 1, kBySecondCurrency = 2, kByDiamond = 3;
    /// Price and balance of an item in a currency (advert: both 0).
    static int PriceIn(int Price, int MonyType);
    static int BalanceIn(int MonyType);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Starts the purchase of `item` with the money type (0 advert, 1 gold, 2 second currency, 3 diamonds).
    void CheckUnlock(StoreItem* item, int MonyType);
    /// Starts the sign-in routine.
    void LOGIN();
    void addMoney(int money);
    void addGold(int G);
    void AddValorCurrency(int ammount);
    /// Spends diamonds when signed in and the balance covers them; false otherwise (nothing spent).
    bool CutDiamond(int D);

    /// The menu's text box and picture box (titles and texts are language keys when `useLanguage`).
    static void ShowText(const std::string& title, const std::string& msg, bool showClose, bool showOk,
                         bool useLanguage);
    static void ShowPicture(const std::string& title, const std::string& msg, const SpritePtr& picture,
                            const std::string& suffix);

private:
    Routine Purchase(Ref<StoreItem> item, int MonyType);
    Routine LoginRoutine();
};
