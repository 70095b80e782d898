/*
 * Links the offerwall service to the store's diamonds. OnEnable registers for callbacks, Start
 * connects, and a successful connection creates the placements and starts a routine that keeps
 * asking for the balance. The answers come in through the callbacks: a positive balance is added
 * to the store and spent at the service. Content requests also end in callbacks, which show the
 * content and take down the loading panel.
 */
#include "menu/TapJoyManager.h"

#include "menu/MesaageBox.h"
#include "menu/StoreManager.h"
#include "platform/app/Application.h"
#include "platform/services/GamesService.h"
#include "platform/services/OfferwallSettings.h"

namespace {
constexpr double kBalanceInterval = 5.0;
constexpr double kLoadingSeconds = 5.0;
}  // namespace

void TapJoyManager::Start() {
    // Stays off until the service is connected; from then on Update decides.
    if (freeCoin) freeCoin->interactable = false;
    if (!service_) return;
    service_->Connect(OfferwallSettings::Load(Application::settingsFile()).sdkKey);
}

void TapJoyManager::OnEnable() {
    service_ = OfferwallService::Get();
    if (service_) service_->AddListener(this);
    // Covers a component that is switched on again after connecting. On the first enable Connected
    // is normally still false, and onConnectSuccess starts the routine.
    if (Connected && !balanceRunning_) StartCoroutine(BalanceRoutine());
}

void TapJoyManager::OnDisable() {
    // Removes itself only while the kept pointer is still the current service, so one that has
    // been replaced is not called.
    if (service_ && OfferwallService::Get() == service_) service_->RemoveListener(this);
    balanceRunning_ = false;  // the routine ends with the component
}

void TapJoyManager::OnDestroy() { OnDisable(); }

void TapJoyManager::Update() {
    // Works on even frames, such as 10 and 12, which halves the sign-in queries without a visible
    // delay.
    if (!Connected || Time::frameCount() % 2 != 0 || !freeCoin) return;
    GamesService* games = GamesService::Get();
    freeCoin->interactable = games && games->IsAuthenticated();
}

// Only sends the question every 5 seconds; the amount arrives in onGetCurrencyBalanceResponse.
Routine TapJoyManager::BalanceRoutine() {
    balanceRunning_ = true;
    while (balanceRunning_) {
        if (service_) service_->GetCurrencyBalance();
        co_await WaitForSeconds(kBalanceInterval);
    }
}

// The loading panel goes away by whichever comes first: available content, a failed request or the
// 5-second timer. The timer covers a request that gets no answer, or one not sent because the
// placement does not exist yet.
void TapJoyManager::ReqOfferwall() {
    if (service_ && offerwallPlacement) service_->RequestContent(offerwallPlacement);
    if (loading) loading->SetActive(true);
    StartCoroutine(HideLoadingLater());
}

Routine TapJoyManager::HideLoadingLater() {
    co_await WaitForSeconds(kLoadingSeconds);
    if (loading) loading->SetActive(false);
}

void TapJoyManager::ReqMsg() {
    if (service_ && Msg) service_->RequestContent(Msg);
}

void TapJoyManager::onConnectSuccess() {
    Debug::Log("C#: Tapjoy SDK Connected");
    // Kept across reconnects, because onRequestFailure recognises the offerwall by comparing with
    // this very placement.
    if (!offerwallPlacement && service_) offerwallPlacement = service_->CreatePlacement("offerwall");
    Connected = true;
    if (service_) {
        Msg = service_->CreatePlacement("MyMsg1");
        service_->RequestContent(Msg);
    }
    // When the object is inactive the routine is left to OnEnable, which sees Connected and starts
    // it.
    if (!balanceRunning_ && gameObject()->activeInHierarchy()) StartCoroutine(BalanceRoutine());
}

// Shows content as soon as it has loaded, for the message placement as well as the offerwall, with
// no further press by the player.
void TapJoyManager::onRequestSuccess(const PlacementPtr& placement) {
    if (!service_ || !service_->IsContentAvailable(placement)) return;
    Debug::Log("Ready");
    if (offerwallPlacement && placement->GetName() == offerwallPlacement->GetName() && loading)
        loading->SetActive(false);
    service_->ShowContent(placement);
}

void TapJoyManager::onRequestFailure(const PlacementPtr& placement, const std::string& error) {
    Debug::Log("C#: onRequestFailure ", Log::Quote(placement ? placement->GetName() : ""), ": ", Log::Quote(error));
    if (placement && placement == offerwallPlacement && loading) loading->SetActive(false);
}

// Only logs; showing is done in onRequestSuccess.
void TapJoyManager::onContentReady(const PlacementPtr& placement) {
    if (!service_ || !service_->IsContentAvailable(placement)) Debug::Log("C#: no content");
}

void TapJoyManager::onContentShow(const PlacementPtr& placement) {
    Debug::Log("C#: onContentShow ", Log::Quote(placement ? placement->GetName() : ""));
}

void TapJoyManager::onClick(const PlacementPtr& placement) {
    Debug::Log("C#: onClick ", Log::Quote(placement ? placement->GetName() : ""));
}

void TapJoyManager::onPurchaseRequest(const PlacementPtr&, int requestId, const std::string&) {
    if (service_) service_->CompleteActionRequest(requestId);
}

// Closes the request without granting the item; diamonds are credited by the currency callbacks.
void TapJoyManager::onRewardRequest(const PlacementPtr&, int requestId, const std::string& itemId, int quantity) {
    Debug::Log("C#: onRewardRequest item ", Log::Quote(itemId), " quantity ", quantity);
    if (service_) service_->CompleteActionRequest(requestId);
}

void TapJoyManager::onAwardCurrencyResponse(const std::string& currencyName, int balance) {
    Debug::Log("C#: onAwardCurrencyResponse: ", Log::Quote(currencyName), " balance ", balance);
}

void TapJoyManager::onGetCurrencyBalanceResponse(const std::string& currencyName, int balance) {
    Debug::Log("C#: currencyName: ", Log::Quote(currencyName), " balance: ", balance);
    // The usual answer to the regular question is 0, which must bring up no message.
    if (balance < 1) return;
    if (StoreManager* store = StoreManager::Instance) store->addMoney(balance);
    // Spent at the service so that the same amount is not credited twice: a balance of 7 adds 7
    // diamonds, and the next query should then find 0.
    if (service_) service_->SpendCurrency(balance);
    if (MesaageBox* box = MesaageBox::Instance())
        box->ShowMsg("Free Diamond", "Offer Complete \n\n  Received your " + std::to_string(balance) + " Diamond", false,
                     true, false);
}

void TapJoyManager::onEarnedCurrency(const std::string& currencyName, int amount) {
    Debug::Log("C#: onEarnedCurrency: ", Log::Quote(currencyName), " amount ", amount);
    if (StoreManager* store = StoreManager::Instance) store->addMoney(amount);
    if (service_) service_->ShowDefaultEarnedCurrencyAlert();
}
