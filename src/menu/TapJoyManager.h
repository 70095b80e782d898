/*
 * Joins two sources of calls in one object: the engine's lifecycle calls and the callbacks of the
 * offerwall service. ReqOfferwall and ReqMsg return nothing, so what becomes of a request is
 * learnt through the listener overrides. State has to stay in the fields between those calls.
 */
#pragma once
// TapJoyManager: the free-diamonds button over the offerwall service: opens the wall and turns the
// currency earned there into diamonds, spending it on the service.
#include "platform/core/Core.h"
#include "platform/services/OfferwallService.h"
#include "platform/ui/Button.h"

class TapJoyManager : public Behaviour, public OfferwallListener {
public:
    PlacementPtr offerwallPlacement;
    PlacementPtr Msg;
    bool Connected = false;
    Ref<Button> freeCoin;
    Ref<GameObject> loading;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void ReqOfferwall();
    void ReqMsg();

    void onConnectSuccess() override;
    // Both placements share this one set of callbacks, so a handler has to tell them apart by its
    // placement argument.
    void onRequestSuccess(const PlacementPtr& placement) override;
    void onRequestFailure(const PlacementPtr& placement, const std::string& error) override;
    void onContentReady(const PlacementPtr& placement) override;
    void onContentShow(const PlacementPtr& placement) override;
    void onClick(const PlacementPtr& placement) override;
    void onPurchaseRequest(const PlacementPtr& placement, int requestId, const std::string& productId) override;
    void onRewardRequest(const PlacementPtr& placement, int requestId, const std::string& itemId, int quantity) override;
    void onAwardCurrencyResponse(const std::string& currencyName, int balance) override;
    void onGetCurrencyBalanceResponse(const std::string& currencyName, int balance) override;
    void onEarnedCurrency(const std::string& currencyName, int amount) override;

private:
    Routine BalanceRoutine();
    Routine HideLoadingLater();
    // A plain pointer that starts null, so code that may run before it is set must test it.
    OfferwallService* service_ = nullptr;
    bool balanceRunning_ = false;
};
