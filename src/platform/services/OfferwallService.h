#pragma once
// OfferwallService: the offerwall service as the game sees it: named placements whose content (a
// wall of offers, a message) is requested and shown, and a virtual-currency balance earned there.
// Events come on the main thread to registered listeners. One service per engine, as the others.
#include <memory>
#include <string>
#include <vector>

class Engine;

/// A placement: a named spot whose content the service fills.
struct OfferwallPlacement {
    std::string name;
    bool contentAvailable = false;
    std::string GetName() const { return name; }
};
using PlacementPtr = std::shared_ptr<OfferwallPlacement>;

class OfferwallListener {
public:
    virtual ~OfferwallListener() = default;
    virtual void onConnectSuccess() {}
    virtual void onConnectFailure() {}
    virtual void onRequestSuccess(const PlacementPtr& /*placement*/) {}
    virtual void onRequestFailure(const PlacementPtr& /*placement*/, const std::string& /*error*/) {}
    virtual void onContentReady(const PlacementPtr& /*placement*/) {}
    virtual void onContentShow(const PlacementPtr& /*placement*/) {}
    virtual void onContentDismiss(const PlacementPtr& /*placement*/) {}
    virtual void onClick(const PlacementPtr& /*placement*/) {}
    virtual void onPurchaseRequest(const PlacementPtr& /*placement*/, int /*requestId*/, const std::string& /*productId*/) {}
    virtual void onRewardRequest(const PlacementPtr& /*placement*/, int /*requestId*/, const std::string& /*itemId*/,
                                 int /*quantity*/) {}
    virtual void onAwardCurrencyResponse(const std::string& /*currencyName*/, int /*balance*/) {}
    virtual void onAwardCurrencyResponseFailure(const std::string& /*error*/) {}
    virtual void onGetCurrencyBalanceResponse(const std::string& /*currencyName*/, int /*balance*/) {}
    virtual void onGetCurrencyBalanceResponseFailure(const std::string& /*error*/) {}
    virtual void onSpendCurrencyResponse(const std::string& /*currencyName*/, int /*balance*/) {}
    virtual void onSpendCurrencyResponseFailure(const std::string& /*error*/) {}
    virtual void onEarnedCurrency(const std::string& /*currencyName*/, int /*amount*/) {}
};

class OfferwallService {
public:
    virtual ~OfferwallService() = default;

    virtual void Connect(const std::string& sdkKey) = 0;
    virtual bool IsConnected() const = 0;
    virtual PlacementPtr CreatePlacement(const std::string& name) = 0;
    virtual void RequestContent(const PlacementPtr& placement) = 0;
    virtual bool IsContentAvailable(const PlacementPtr& placement) const = 0;
    virtual void ShowContent(const PlacementPtr& placement) = 0;
    virtual void CompleteActionRequest(int requestId) = 0;
    virtual void GetCurrencyBalance() = 0;
    virtual void SpendCurrency(int amount) = 0;
    virtual void ShowDefaultEarnedCurrencyAlert() = 0;

    void AddListener(OfferwallListener* listener);
    void RemoveListener(OfferwallListener* listener);

    static OfferwallService* Get();
    static OfferwallService* Install(Engine& engine, std::unique_ptr<OfferwallService> service);

protected:
    template <class Fn>
    void Notify(Fn fn) {
        std::vector<OfferwallListener*> copy = listeners_;
        for (OfferwallListener* l : copy)
            if (IsListening(l)) fn(*l);
    }
    bool IsListening(OfferwallListener* l) const;

private:
    std::vector<OfferwallListener*> listeners_;
};
