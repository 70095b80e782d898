/*
 * Connects the game to the ad mediation service and runs the offer panel through its steps. An
 * offer goes from ReqUnlockAd to StartAd, whose coroutine adWait polls for a video and shows it;
 * the service then answers through the listener events. The outcome reaches the caller through two
 * flags: `CompleteAd` says the reward was earned, and `Closed` says the wait is over.
 * Interstitials use the same `Closed` flag, so a caller should have only one ad under way at a
 * time. Without a service, the ready checks return false and nothing is shown.
 */
#include "ads/adManager.h"

#include "platform/app/Application.h"
#include "platform/services/AdMediationSettings.h"
#include "profile/SavePlayerData.h"

namespace {
constexpr float kProfileLookupDelay = 3.0f;
constexpr int kChecksBeforeClose = 6;
constexpr int kChecksBeforeError = 11;
}  // namespace

// Panel parts may be left unset in a scene; those are skipped.
void adManager::Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

void adManager::Awake() {
    if (appKey.empty()) appKey = AdMediationSettings::Load(Application::settingsFile()).appKey;
}

void adManager::OnEnable() {
    // Registered once and kept while the component exists (a hidden menu still hears its video end).
    if (service_) return;
    service_ = AdMediationService::Get();
    if (service_) service_->AddListener(this);
}

// Unregisters only while the service it registered with is still the current one; after a change
// the old pointer is not called.
void adManager::OnDestroy() {
    if (service_ && AdMediationService::Get() == service_) service_->RemoveListener(this);
    service_ = nullptr;
}

// Needs the key from Awake and the listener from OnEnable, so that events raised during Init
// already reach this object.
void adManager::Start() {
    if (service_) {
        service_->ValidateIntegration();
        service_->Init(appKey);
    }
    StartCoroutine(FindProfileLater());
}

void adManager::OnApplicationPause(bool paused) {
    if (service_) service_->OnApplicationPause(paused);
}

Routine adManager::FindProfileLater() {
    co_await WaitForSeconds(kProfileLookupDelay);
    // The lookup may find nothing, which leaves `playerData` as it was; the first interstitial is
    // requested either way.
    if (GameObject* go = GameObject::Find("PlayerData")) playerData = go->GetComponentInChildren<SavePlayerData>();
    ReqInter();
}

bool adManager::IsInterstitialReady() const { return service_ && service_->IsInterstitialReady(); }
bool adManager::IsRewardedVideoAvailable() const { return service_ && service_->IsRewardedVideoAvailable(); }

void adManager::ShowInterstitial() {
    // Also guards the null service, since the check is false without one. When it returns here,
    // `Closed` keeps its old value, so a caller should test readiness before waiting on the flag.
    if (!IsInterstitialReady()) return;
    service_->ShowInterstitial();
    Closed = false;
}

// Clears both flags first, so the result of an earlier offer cannot be taken for this one.
void adManager::ReqUnlockAd(const std::string& /*id*/) {
    CompleteAd = false;
    Closed = false;
    Show(adPanel, true);
    Show(adStep1, true);
    Show(adStep2, false);
    Show(adStep3, false);
    Show(Close, false);
    Show(error, false);
}

void adManager::StartAd() {
    StartCoroutine(adWait());
    Show(adStep1, false);
    Show(adStep2, true);
}

// Polls once a second in two stages, in real time so that a paused game clock does not hold it up.
// With no video at all, the close button appears after about 6 s and the error after about 11 s
// more, at 17 s. With a video ready from the start, the close button shows at 1 s and the video at
// 2 s.
Routine adManager::adWait() {
    if (!IsRewardedVideoAvailable()) ReqReward();
    int counter = 0;
    co_await WaitForSecondsRealtime(1);
    for (;;) {
        ++counter;
        if (IsRewardedVideoAvailable() || counter >= kChecksBeforeClose) break;
        co_await WaitForSecondsRealtime(1);
    }
    Show(Close, true);
    counter = 0;
    // Waits before its first check, unlike the loop above, so the close button is up for at least
    // a second before a video starts.
    for (;;) {
        co_await WaitForSecondsRealtime(1);
        ++counter;
        if (IsRewardedVideoAvailable() || counter >= kChecksBeforeError) break;
    }
    if (IsRewardedVideoAvailable()) {
        ShowRewerdVideo();
        ReUnlock = true;
    } else {
        // `Closed` is not set here: the error stays up until the player presses the close button,
        // which is already visible.
        Show(adStep2, false);
        Show(error, true);
    }
    co_await WaitForSecondsRealtime(1);
}

// Only raises the flag; hiding the panel is left to ResetThis.
void adManager::CloseThis() { Closed = true; }

void adManager::ResetThis() {
    Show(adPanel, false);
    Show(adStep1, false);
    Show(adStep2, false);
    Show(adStep3, false);
    Show(Close, false);
    Show(error, false);
}

void adManager::ShowRewerdVideo() {
    if (!IsRewardedVideoAvailable()) return;
    // Cleared before the call, so that a close or failure reported during it is not wiped out.
    Closed = false;
    service_->ShowRewardedVideo();
}

void adManager::ReqInter() {
    if (service_) service_->LoadInterstitial();
}

void adManager::ReqReward() {}

// `ReUnlock` tells whether adWait has launched a video. If so, step 3 replaces step 2 and
// `CompleteAd` is set, the one place that does so; otherwise the panel comes up with just the
// error.
void adManager::CompleteMethod() {
    if (ReUnlock) {
        Show(adStep2, false);
        Show(adStep3, true);
        CompleteAd = true;
        Debug::Log("CLOSE");
    } else {
        Show(adPanel, true);
        Show(error, true);
        Show(adStep1, false);
        Show(adStep2, false);
        Show(adStep3, false);
        Show(Close, false);
    }
}

// --- service events --------------------------------------------------------------------------

void adManager::onRewardedVideoAdOpened() { Debug::Log("I got RewardedVideoAdOpenedEvent"); }

void adManager::onRewardedVideoAdClosed() {
    Debug::Log("I got RewardedVideoAdClosedEvent");
    Closed = true;
}

// Only logged: adWait asks the service itself instead of relying on this event.
void adManager::onRewardedVideoAvailabilityChanged(bool available) {
    Debug::Log("I got RewardedVideoAvailabilityChangedEvent, value = ", available ? "true" : "false");
}

void adManager::onRewardedVideoAdStarted() { Debug::Log("I got RewardedVideoAdStartedEvent"); }
void adManager::onRewardedVideoAdEnded() { Debug::Log("I got RewardedVideoAdEndedEvent"); }

void adManager::onRewardedVideoAdRewarded(const AdPlacement& placement) {
    Debug::Log("I got RewardedVideoAdRewardedEvent, amount = ", placement.rewardAmount,
               " name = ", Log::Quote(placement.rewardName));
    CompleteMethod();
}

void adManager::onRewardedVideoAdShowFailed(const AdError& error) {
    Debug::Log("I got RewardedVideoAdShowFailedEvent, code :  ", error.code, ", description : ",
               Log::Quote(error.description));
    // Ends the caller's wait; without a reward event `CompleteAd` is still false, so nothing is
    // granted.
    Closed = true;
}

void adManager::onRewardedVideoAdClicked(const AdPlacement& placement) {
    Debug::Log("I got RewardedVideoAdClickedEvent, name = ", Log::Quote(placement.rewardName));
}

void adManager::onDemandOnlyLoaded(const std::string& instanceId) {
    Debug::Log("I got DemandOnlyLoadedEvent for instance: ", Log::Quote(instanceId));
}

void adManager::onDemandOnlyLoadFailed(const std::string& instanceId, const AdError& error) {
    Debug::Log("I got DemandOnlyLoadFailedEvent for instance: ", Log::Quote(instanceId), ", code :  ", error.code,
               ", description : ", Log::Quote(error.description));
    Closed = true;
}

void adManager::onDemandOnlyOpened(const std::string& instanceId) {
    Debug::Log("I got DemandOnlyOpenedEvent for instance: ", Log::Quote(instanceId));
}

// Unlike onRewardedVideoAdRewarded, this does not reach CompleteMethod and leaves `CompleteAd`
// alone.
void adManager::onDemandOnlyRewarded(const std::string& instanceId) {
    Debug::Log("I got DemandOnlyRewardedEvent for instance: ", Log::Quote(instanceId));
}

void adManager::onDemandOnlyClosed(const std::string& instanceId) {
    Debug::Log("I got DemandOnlyClosedEvent for instance: ", Log::Quote(instanceId));
    Closed = true;
}

void adManager::onDemandOnlyShowFailed(const std::string& instanceId, const AdError& error) {
    Debug::Log("I got DemandOnlyShowFailedEvent for instance: ", Log::Quote(instanceId), ", code :  ", error.code,
               ", description : ", Log::Quote(error.description));
    Closed = true;
}

void adManager::onDemandOnlyClicked(const std::string& instanceId) {
    Debug::Log("I got DemandOnlyClickedEvent for instance: ", Log::Quote(instanceId));
}

void adManager::onInterstitialAdClosed() { Closed = true; }

void adManager::onImpressionDataReady(const std::map<std::string, std::string>& data) {
    std::string all;
    // Joins the pairs in key order, each followed by a space: a=1 and b=2 give "a=1 b=2 ".
    for (const auto& [k, v] : data) all += k + "=" + v + " ";
    Debug::Log("I got ImpressionDataReadyEvent: ", Log::Quote(all));
}
