#include "ads/adManager.h"

#include "profile/SavePlayerData.h"

namespace {
constexpr float kProfileLookupDelay = 3.0f;
constexpr int kChecksBeforeClose = 6;
constexpr int kChecksBeforeError = 11;
}  // namespace

void adManager::Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

void adManager::Start() { StartCoroutine(FindProfileLater()); }

Routine adManager::FindProfileLater() {
    co_await WaitForSeconds(kProfileLookupDelay);
    if (GameObject* go = GameObject::Find("PlayerData")) playerData = go->GetComponentInChildren<SavePlayerData>();
    ReqInter();
}

// The mediation service arrives with the advertising system; until then nothing is ever ready, which
// is the service's "no fill" answer and every caller handles it.
bool adManager::IsInterstitialReady() const { return false; }
bool adManager::IsRewardedVideoAvailable() const { return false; }

void adManager::ShowInterstitial() {
    if (!IsInterstitialReady()) return;
    Closed = false;
}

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
    for (;;) {
        co_await WaitForSecondsRealtime(1);
        ++counter;
        if (IsRewardedVideoAvailable() || counter >= kChecksBeforeError) break;
    }
    if (IsRewardedVideoAvailable()) {
        ShowRewerdVideo();
        ReUnlock = true;
    } else {
        Show(adStep2, false);
        Show(error, true);
    }
    co_await WaitForSecondsRealtime(1);
}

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
    Closed = false;
}

void adManager::ReqInter() {}

void adManager::ReqReward() {}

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
