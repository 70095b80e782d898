#pragma once
// LocalAdMediationService: adverts made on this machine. Interstitials and rewarded videos load after
// the configured delay and are shown as full-screen panels with a countdown and a close button
// (headless: the countdown runs on its own and the panel closes itself). Events come on the main
// thread; the settings' switches make loading or showing fail.
#include "platform/services/AdMediationService.h"
#include "platform/services/AdMediationSettings.h"
#include "platform/services/ServiceQueue.h"

class GameObject;

class LocalAdMediationService : public AdMediationService {
public:
    LocalAdMediationService(Engine& engine, const AdMediationSettings& settings);

    void ValidateIntegration() override;
    void Init(const std::string& appKey) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return interstitialReady_; }
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() const override { return rewardedReady_; }
    void ShowRewardedVideo() override;
    void OnApplicationPause(bool paused) override;

    AdMediationSettings& settings() { return settings_; }
    /// Whether a video or an interstitial is on screen now.
    bool showing() const { return showing_; }
    bool initialized() const { return initialized_; }

    /// The panel's answers (the panel, or the headless countdown, calls these).
    void FinishVideo(bool rewarded, bool wasInterstitial);

private:
    void LoadRewarded();
    void SetRewardedReady(bool ready);
    void PostLater(double seconds, std::function<void()> fn);

    ServiceQueue queue_;
    AdMediationSettings settings_;
    bool initialized_ = false;
    bool interstitialReady_ = false;
    bool interstitialLoading_ = false;
    bool rewardedReady_ = false;
    bool rewardedLoading_ = false;
    bool showing_ = false;
    bool paused_ = false;
    int shown_ = 0;
};
