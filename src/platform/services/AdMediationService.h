#pragma once
// AdMediationService: the ad-mediation service as the game sees it: interstitials and rewarded videos,
// shown full screen, with their events delivered on the main thread to registered listeners. One
// service is in use per engine: the one installed, else a local one made from the settings file.
#include <map>
#include <memory>
#include <string>
#include <vector>

class Engine;

/// A rewarded placement: where a reward was earned, and what.
struct AdPlacement {
    std::string placementName = "DefaultRewardedVideo";
    std::string rewardName = "Coins";
    int rewardAmount = 1;
};

struct AdError {
    int code = 0;
    std::string description;
};

/// The service's events; every one has an empty default so a listener overrides what it needs.
class AdMediationListener {
public:
    virtual ~AdMediationListener() = default;
    virtual void onRewardedVideoAdOpened() {}
    virtual void onRewardedVideoAdClosed() {}
    virtual void onRewardedVideoAvailabilityChanged(bool /*available*/) {}
    virtual void onRewardedVideoAdStarted() {}
    virtual void onRewardedVideoAdEnded() {}
    virtual void onRewardedVideoAdRewarded(const AdPlacement& /*placement*/) {}
    virtual void onRewardedVideoAdShowFailed(const AdError& /*error*/) {}
    virtual void onRewardedVideoAdClicked(const AdPlacement& /*placement*/) {}
    // Demand-only placements, per instance identifier.
    virtual void onDemandOnlyLoaded(const std::string& /*instanceId*/) {}
    virtual void onDemandOnlyLoadFailed(const std::string& /*instanceId*/, const AdError& /*error*/) {}
    virtual void onDemandOnlyOpened(const std::string& /*instanceId*/) {}
    virtual void onDemandOnlyRewarded(const std::string& /*instanceId*/) {}
    virtual void onDemandOnlyClosed(const std::string& /*instanceId*/) {}
    virtual void onDemandOnlyShowFailed(const std::string& /*instanceId*/, const AdError& /*error*/) {}
    virtual void onDemandOnlyClicked(const std::string& /*instanceId*/) {}
    virtual void onInterstitialAdClosed() {}
    virtual void onImpressionDataReady(const std::map<std::string, std::string>& /*data*/) {}
};

class AdMediationService {
public:
    virtual ~AdMediationService() = default;

    /// Checks the integration (logs what it finds).
    virtual void ValidateIntegration() = 0;
    /// Starts the service for the application key; rewarded videos then load by themselves.
    virtual void Init(const std::string& appKey) = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;
    /// The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool paused) = 0;

    /// Listeners hear every event until removed (a listener removed during an event hears no more).
    void AddListener(AdMediationListener* listener);
    void RemoveListener(AdMediationListener* listener);

    static AdMediationService* Get();
    static AdMediationService* Install(Engine& engine, std::unique_ptr<AdMediationService> service);

protected:
    /// Calls `fn` on each listener registered now that is still registered when its turn comes.
    template <class Fn>
    void Notify(Fn fn) {
        std::vector<AdMediationListener*> copy = listeners_;
        for (AdMediationListener* l : copy)
            if (IsListening(l)) fn(*l);
    }
    bool IsListening(AdMediationListener* l) const;

private:
    std::vector<AdMediationListener*> listeners_;
};
