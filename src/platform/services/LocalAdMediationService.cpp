/*
 * Plays the part of an advert network with a timed queue and a few state flags. Loading posts a
 * delayed step that marks an advert ready; showing uses up that readiness, sets showing_ and opens
 * an AdVideoScreen. The screen answers through FinishVideo, which clears showing_ and tells the
 * listeners how it ended. Rewarded videos reload themselves after each showing, while
 * interstitials load only when the caller asks, and only after Init.
 */
#include "platform/services/LocalAdMediationService.h"

#include "platform/core/Log.h"
#include "platform/services/AdVideoScreen.h"

namespace {
constexpr int kNoFillCode = 509;
constexpr int kShowFailCode = 520;
}  // namespace

LocalAdMediationService::LocalAdMediationService(Engine& engine, const AdMediationSettings& settings)
    : queue_(engine), settings_(settings) {}

void LocalAdMediationService::PostLater(double seconds, std::function<void()> fn) { queue_.Post(seconds, std::move(fn)); }

void LocalAdMediationService::ValidateIntegration() {
    Debug::Log("ad mediation: local service, integration valid");
}

void LocalAdMediationService::Init(const std::string& appKey) {
    // A second call does nothing, so rewarded loading is started here only once. A malformed key
    // is only warned about and does not stop the service.
    if (initialized_) return;
    // The key itself is never written to the log.
    if (!AdMediationSettings::IsValidAppKey(appKey))
        Debug::LogWarning("ad mediation: application key missing or not 8 hexadecimal characters (adMediation.appKey)");
    initialized_ = true;
    LoadRewarded();
}

void LocalAdMediationService::LoadRewarded() {
    if (rewardedLoading_ || rewardedReady_ || settings_.failRewarded) return;
    rewardedLoading_ = true;
    PostLater(settings_.loadSeconds, [this] {
        // Cleared before the switch is tested again, since the switch may have changed during the
        // delay. Left set, it would block every later load.
        rewardedLoading_ = false;
        if (settings_.failRewarded) return;
        SetRewardedReady(true);
    });
}

void LocalAdMediationService::SetRewardedReady(bool ready) {
    // Listeners hear about changes only; setting the same value again stays silent.
    if (rewardedReady_ == ready) return;
    rewardedReady_ = ready;
    Notify([ready](AdMediationListener& l) { l.onRewardedVideoAvailabilityChanged(ready); });
}

void LocalAdMediationService::LoadInterstitial() {
    if (!initialized_ || interstitialReady_ || interstitialLoading_) return;
    interstitialLoading_ = true;
    PostLater(settings_.loadSeconds, [this] {
        interstitialLoading_ = false;
        if (settings_.failInterstitial) {
            Debug::Log("ad mediation: no interstitial to load");
            return;
        }
        interstitialReady_ = true;
    });
}

void LocalAdMediationService::ShowInterstitial() {
    if (!interstitialReady_ || showing_) return;
    // Both flags change before listeners run, so a listener that calls ShowInterstitial again from
    // its callback is turned away.
    interstitialReady_ = false;
    showing_ = true;
    ++shown_;
    Notify([](AdMediationListener& l) {
        l.onImpressionDataReady({{"adUnit", "interstitial"}, {"network", "local"}});
    });
    AdVideoScreen::Open(this, true, settings_.interstitialSeconds, false);
}

void LocalAdMediationService::ShowRewardedVideo() {
    if (showing_) return;
    if (!rewardedReady_) {
        Notify([](AdMediationListener& l) { l.onRewardedVideoAdShowFailed({kNoFillCode, "no rewarded video available"}); });
        return;
    }
    // Listeners learn that the video is no longer available before they hear that it opened or
    // failed.
    SetRewardedReady(false);
    if (settings_.failShow) {
        // The failure is posted to the queue, and a new video is requested after it, so the next
        // attempt has something to show.
        PostLater(0.0, [this] {
            Notify([](AdMediationListener& l) { l.onRewardedVideoAdShowFailed({kShowFailCode, "the video could not be shown"}); });
            LoadRewarded();
        });
        return;
    }
    showing_ = true;
    ++shown_;
    Notify([](AdMediationListener& l) { l.onRewardedVideoAdOpened(); });
    Notify([](AdMediationListener& l) { l.onRewardedVideoAdStarted(); });
    Notify([](AdMediationListener& l) {
        l.onImpressionDataReady({{"adUnit", "rewarded_video"}, {"network", "local"}});
    });
    AdVideoScreen::Open(this, false, settings_.videoSeconds, settings_.closeEarly);
}

void LocalAdMediationService::FinishVideo(bool rewarded, bool wasInterstitial) {
    // Only the first answer for a showing counts; a repeated one cannot pay the reward twice.
    if (!showing_) return;
    showing_ = false;
    if (wasInterstitial) {
        Notify([](AdMediationListener& l) { l.onInterstitialAdClosed(); });
        return;
    }
    // A video closed early skips the ended and rewarded events but still sends closed. For a full
    // view the order is ended, rewarded, closed.
    if (rewarded) {
        Notify([](AdMediationListener& l) { l.onRewardedVideoAdEnded(); });
        Notify([](AdMediationListener& l) { l.onRewardedVideoAdRewarded(AdPlacement{}); });
    }
    Notify([](AdMediationListener& l) { l.onRewardedVideoAdClosed(); });
    LoadRewarded();
}

void LocalAdMediationService::OnApplicationPause(bool paused) {
    paused_ = paused;
    Debug::Log("ad mediation: application ", paused ? "paused" : "resumed");
}
