#pragma once
// LocalOfferwallService: an offerwall kept on this machine: placements always have content unless
// switched off, the wall is a full-screen panel whose offers pay `offerValue` into a balance kept
// in memory (headless: only logged), and every answer comes on the main thread after the delay.
#include "platform/services/OfferwallService.h"
#include "platform/services/OfferwallSettings.h"
#include "platform/services/ServiceQueue.h"

class LocalOfferwallService : public OfferwallService {
public:
    LocalOfferwallService(Engine& engine, const OfferwallSettings& settings);

    void Connect(const std::string& sdkKey) override;
    bool IsConnected() const override { return connected_; }
    PlacementPtr CreatePlacement(const std::string& name) override;
    void RequestContent(const PlacementPtr& placement) override;
    bool IsContentAvailable(const PlacementPtr& placement) const override;
    void ShowContent(const PlacementPtr& placement) override;
    void CompleteActionRequest(int requestId) override;
    void GetCurrencyBalance() override;
    void SpendCurrency(int amount) override;
    void ShowDefaultEarnedCurrencyAlert() override;

    /// An offer on the wall was completed: the balance grows (what the wall's buttons call).
    void CompleteOffer(int amount);
    /// Currency awarded by the service directly (raises the earned-currency event).
    void AwardCurrency(int amount);
    /// What the wall's buttons raise: an offer tapped, an offer that asks the game for an item
    /// (reward request) or for a purchase, and the wall closed by the player.
    void ClickOffer(const PlacementPtr& placement);
    void RequestReward(const PlacementPtr& placement, const std::string& itemId, int quantity);
    void RequestPurchase(const PlacementPtr& placement, const std::string& productId);
    void Dismiss(const PlacementPtr& placement);

    OfferwallSettings& settings() { return settings_; }
    int balance() const { return balance_; }
    int spent() const { return spent_; }
    int alertsShown() const { return alerts_; }
    /// Action requests the game has marked completed.
    int completedRequests() const { return completed_; }
    static constexpr const char* kCurrencyName = "Gems";

private:
    void Later(std::function<void()> fn);
    ServiceQueue queue_;
    OfferwallSettings settings_;
    bool connected_ = false;
    int balance_ = 0;
    int spent_ = 0;
    int alerts_ = 0;
    int completed_ = 0;
    int nextRequest_ = 1;
};
