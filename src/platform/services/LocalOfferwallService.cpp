/*
 * Imitates an offerwall provider with a local currency balance. Most calls post a delayed step
 * through Later, which checks the state at that moment and answers through listener events.
 * Connect must have succeeded before content requests, balance queries or spending can. A
 * placement is created, requested and then shown, and each request allows one showing.
 * OfferwallScreen takes over once content is shown.
 */
#include "platform/services/LocalOfferwallService.h"

#include "platform/core/Core.h"
#include "platform/services/OfferwallScreen.h"

namespace {
constexpr size_t kSdkKeyLength = 60;
constexpr const char* kWallPlacement = "offerwall";
}  // namespace

LocalOfferwallService::LocalOfferwallService(Engine& engine, const OfferwallSettings& settings)
    : queue_(engine), settings_(settings), balance_(settings.startingBalance) {}

void LocalOfferwallService::Later(std::function<void()> fn) { queue_.Post(settings_.delaySeconds, std::move(fn)); }

void LocalOfferwallService::Connect(const std::string& sdkKey) {
    // The key itself never goes to the log.
    if (sdkKey.size() != kSdkKeyLength)
        Debug::LogWarning("offerwall: SDK key missing or not 60 characters (offerwall.sdkKey)");
    Later([this] {
        if (settings_.failConnect) {
            Notify([](OfferwallListener& l) { l.onConnectFailure(); });
            return;
        }
        connected_ = true;
        Notify([](OfferwallListener& l) { l.onConnectSuccess(); });
    });
}

// Answers at once and works before connecting, since it only makes a named object. Listeners later
// receive this same shared object, so it can be compared by pointer.
PlacementPtr LocalOfferwallService::CreatePlacement(const std::string& name) {
    auto p = std::make_shared<OfferwallPlacement>();
    p->name = name;
    return p;
}

void LocalOfferwallService::RequestContent(const PlacementPtr& placement) {
    if (!placement) return;
    Later([this, placement] {
        if (!connected_ || settings_.failRequest) {
            Notify([&](OfferwallListener& l) { l.onRequestFailure(placement, connected_ ? "request refused" : "not connected"); });
            return;
        }
        // The placement named "offerwall" has content unless noContent is set; any other name also
        // needs messageContent.
        placement->contentAvailable = !settings_.noContent && (placement->name == kWallPlacement || settings_.messageContent);
        Notify([&](OfferwallListener& l) { l.onRequestSuccess(placement); });
        // Sent after every successful request, even when there is no content, so a listener should
        // ask IsContentAvailable before showing.
        Notify([&](OfferwallListener& l) { l.onContentReady(placement); });
    });
}

bool LocalOfferwallService::IsContentAvailable(const PlacementPtr& placement) const {
    return placement && placement->contentAvailable;
}

void LocalOfferwallService::ShowContent(const PlacementPtr& placement) {
    if (!IsContentAvailable(placement)) return;
    // Used up before listeners run, so a repeated call shows nothing until the content is
    // requested again.
    placement->contentAvailable = false;
    Notify([&](OfferwallListener& l) { l.onContentShow(placement); });
    OfferwallScreen::Open(this, placement);
}

void LocalOfferwallService::CompleteActionRequest(int requestId) {
    ++completed_;
    Debug::Log("offerwall: action request ", requestId, " completed");
}

void LocalOfferwallService::GetCurrencyBalance() {
    Later([this] {
        if (!connected_) {
            Notify([](OfferwallListener& l) { l.onGetCurrencyBalanceResponseFailure("not connected"); });
            return;
        }
        // Copied first, so all listeners get the same figure even if one of them changes the
        // balance.
        const int b = balance_;
        Notify([b](OfferwallListener& l) { l.onGetCurrencyBalanceResponse(kCurrencyName, b); });
    });
}

void LocalOfferwallService::SpendCurrency(int amount) {
    Later([this, amount] {
        // Checked when the step runs, so queued spends see each other's effect: with a balance of
        // 100, two spends of 70 leave 30 and the second fails. A negative amount is refused
        // because subtracting it would raise the balance; zero passes.
        if (!connected_ || amount < 0 || amount > balance_) {
            Notify([](OfferwallListener& l) { l.onSpendCurrencyResponseFailure("balance too low"); });
            return;
        }
        balance_ -= amount;
        spent_ += amount;
        const int b = balance_;
        Notify([b](OfferwallListener& l) { l.onSpendCurrencyResponse(kCurrencyName, b); });
    });
}

void LocalOfferwallService::ShowDefaultEarnedCurrencyAlert() {
    ++alerts_;
    Debug::Log("offerwall: you earned currency");
}

void LocalOfferwallService::CompleteOffer(int amount) {
    // Changes the balance at once and sends no event.
    if (amount > 0) balance_ += amount;
}

// Only announces earnings; the balance is not raised here. The balance reported is the one at
// delivery, followed by the amount earned.
void LocalOfferwallService::AwardCurrency(int amount) {
    if (amount <= 0) return;
    Later([this, amount] {
        const int b = balance_;
        Notify([b](OfferwallListener& l) { l.onAwardCurrencyResponse(kCurrencyName, b); });
        Notify([amount](OfferwallListener& l) { l.onEarnedCurrency(kCurrencyName, amount); });
    });
}

void LocalOfferwallService::ClickOffer(const PlacementPtr& placement) {
    Later([this, placement] { Notify([&](OfferwallListener& l) { l.onClick(placement); }); });
}

void LocalOfferwallService::RequestReward(const PlacementPtr& placement, const std::string& itemId, int quantity) {
    // The number is taken at the call, not at delivery, so ids follow call order.
    const int id = nextRequest_++;
    Later([this, placement, id, itemId, quantity] {
        Notify([&](OfferwallListener& l) { l.onRewardRequest(placement, id, itemId, quantity); });
    });
}

void LocalOfferwallService::RequestPurchase(const PlacementPtr& placement, const std::string& productId) {
    // Shares its counter with rewards, so an id never stands for both kinds of request.
    const int id = nextRequest_++;
    Later([this, placement, id, productId] {
        Notify([&](OfferwallListener& l) { l.onPurchaseRequest(placement, id, productId); });
    });
}

void LocalOfferwallService::Dismiss(const PlacementPtr& placement) {
    Later([this, placement] { Notify([&](OfferwallListener& l) { l.onContentDismiss(placement); }); });
}
