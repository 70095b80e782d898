#pragma once
// adManager: interstitials between screens and the opt-in offer panel of rewarded videos.
// Callers open an offer with ReqUnlockAd, wait until `Closed`, and grant when `CompleteAd`.
#include <string>

#include "platform/core/Core.h"
#include "platform/services/AdMediationService.h"

class SavePlayerData;

class adManager : public Behaviour, public AdMediationListener {
public:
    Ref<GameObject> adPanel;
    Ref<GameObject> adStep1;
    Ref<GameObject> adStep2;
    Ref<GameObject> adStep3;
    Ref<GameObject> error;
    Ref<GameObject> Close;
    Ref<SavePlayerData> playerData;
    bool CompleteAd = false;
    bool Closed = false;
    bool ReUnlock = false;

    /// The mediation account's key (from the settings file's "adMediation.appKey" when empty).
    std::string appKey;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    /// Shows an interstitial if one is ready (and clears `Closed`); otherwise nothing.
    void ShowInterstitial();
    /// Opens the offer: CompleteAd and Closed false, panel at step 1. The identifier is not used.
    void ReqUnlockAd(const std::string& id);
    /// The offer's accept button: waits for a video (close button within about 6 s).
    void StartAd();
    /// The close button: the offer is over.
    void CloseThis();
    /// Hides the panel and all its parts.
    void ResetThis();
    /// Shows a rewarded video if one is available (and clears `Closed`).
    void ShowRewerdVideo();
    void ReqInter();
    void ReqReward();
    /// The rewarded event: the player watched the video to the end.
    void CompleteMethod();

    /// Whether the mediation service has an interstitial / a rewarded video ready.
    bool IsInterstitialReady() const;
    bool IsRewardedVideoAvailable() const;

    // Service events (logged; the closing ones end a caller's wait).
    void onRewardedVideoAdOpened() override;
    void onRewardedVideoAdClosed() override;
    void onRewardedVideoAvailabilityChanged(bool available) override;
    void onRewardedVideoAdStarted() override;
    void onRewardedVideoAdEnded() override;
    void onRewardedVideoAdRewarded(const AdPlacement& placement) override;
    void onRewardedVideoAdShowFailed(const AdError& error) override;
    void onRewardedVideoAdClicked(const AdPlacement& placement) override;
    void onDemandOnlyLoaded(const std::string& instanceId) override;
    void onDemandOnlyLoadFailed(const std::string& instanceId, const AdError& error) override;
    void onDemandOnlyOpened(const std::string& instanceId) override;
    void onDemandOnlyRewarded(const std::string& instanceId) override;
    void onDemandOnlyClosed(const std::string& instanceId) override;
    void onDemandOnlyShowFailed(const std::string& instanceId, const AdError& error) override;
    void onDemandOnlyClicked(const std::string& instanceId) override;
    void onInterstitialAdClosed() override;
    void onImpressionDataReady(const std::map<std::string, std::string>& data) override;

private:
    AdMediationService* service_ = nullptr;
    Routine adWait();
    Routine FindProfileLater();
    static void Show(const Ref<GameObject>& go, bool on);
};
