#pragma once
// adManager: interstitials between screens and the opt-in offer panel of rewarded videos.
// Callers open an offer with ReqUnlockAd, wait until `Closed`, and grant when `CompleteAd`.
#include <string>

#include "platform/core/Core.h"

class SavePlayerData;

class adManager : public Behaviour {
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

    void Start() override;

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

private:
    Routine adWait();
    Routine FindProfileLater();
    static void Show(const Ref<GameObject>& go, bool on);
};
