// The advert offer over the local ad-mediation service: waiting, the close button, the error panel,
// rewards with and without an offer, and interstitials ending a caller's wait.
#include <gtest/gtest.h>

#include "ads/adManager.h"
#include "platform/core/Core.h"
#include "platform/services/LocalAdMediationService.h"

namespace {

constexpr double kFrame = 1.0 / 30.0;

struct AdFixture {
    Engine engine;
    LocalAdMediationService* service = nullptr;
    adManager* ads = nullptr;

    explicit AdFixture(AdMediationSettings settings) {
        settings.loadSeconds = 0.5;
        settings.videoSeconds = 3.0;
        service = static_cast<LocalAdMediationService*>(
            AdMediationService::Install(engine, std::make_unique<LocalAdMediationService>(engine, settings)));
        GameObject* root = GameObject::Create("AdManager");
        auto part = [&](const char* name) {
            GameObject* go = GameObject::Create(name, root->transform());
            go->SetActive(false);
            return Ref<GameObject>(go);
        };
        ads = root->AddComponent<adManager>();
        ads->adPanel = part("adPanel");
        ads->adStep1 = part("adStep1");
        ads->adStep2 = part("adStep2");
        ads->adStep3 = part("adStep3");
        ads->error = part("error");
        ads->Close = part("Close");
        engine.RunFrame(kFrame);
    }
    void Run(double seconds) { engine.RunFor(seconds, kFrame); }
};

TEST(adManagerTest, AcceptedOfferShowsTheVideoAndEarnsTheReward) {
    AdFixture f(AdMediationSettings{});
    f.Run(1.0);  // the service loads a video by itself
    ASSERT_TRUE(f.ads->IsRewardedVideoAvailable());
    f.ads->ReqUnlockAd("UnlockAd");
    EXPECT_TRUE(f.ads->adPanel->activeSelf());
    EXPECT_TRUE(f.ads->adStep1->activeSelf());
    EXPECT_FALSE(f.ads->Closed);
    f.ads->StartAd();
    EXPECT_TRUE(f.ads->adStep2->activeSelf());
    f.Run(2.5);  // the first check finds the video and shows it
    EXPECT_TRUE(f.service->showing());
    EXPECT_FALSE(f.ads->Closed);
    f.Run(4.0);  // the countdown ends: rewarded, then closed
    EXPECT_FALSE(f.service->showing());
    EXPECT_TRUE(f.ads->Closed);
    EXPECT_TRUE(f.ads->CompleteAd);
    EXPECT_TRUE(f.ads->adStep3->activeSelf());
    EXPECT_FALSE(f.ads->adStep2->activeSelf());
}

TEST(adManagerTest, WithoutAVideoTheCloseButtonThenTheErrorShow) {
    AdMediationSettings s;
    s.failRewarded = true;
    AdFixture f(s);
    f.ads->ReqUnlockAd("MyWheel");
    f.ads->StartAd();
    f.Run(5.5);
    EXPECT_FALSE(f.ads->Close->activeSelf());
    f.Run(1.0);  // the sixth check without a video offers the close button
    EXPECT_TRUE(f.ads->Close->activeSelf());
    EXPECT_FALSE(f.ads->error->activeSelf());
    f.Run(11.0);  // eleven more checks: the error panel
    EXPECT_TRUE(f.ads->error->activeSelf());
    EXPECT_FALSE(f.ads->adStep2->activeSelf());
    EXPECT_FALSE(f.ads->Closed);  // the caller still waits for the player
    f.ads->CloseThis();
    EXPECT_TRUE(f.ads->Closed);
    EXPECT_FALSE(f.ads->CompleteAd);
}

TEST(adManagerTest, VideoClosedEarlyOrFailingEndsTheWaitUnpaid) {
    for (bool closeEarly : {true, false}) {
        SCOPED_TRACE(closeEarly ? "closed early" : "show failed");
        AdMediationSettings s;
        s.closeEarly = closeEarly;
        s.failShow = !closeEarly;
        AdFixture f(s);
        f.Run(1.0);
        f.ads->ReqUnlockAd("UnlockAd");
        f.ads->StartAd();
        f.Run(6.0);
        EXPECT_TRUE(f.ads->Closed);
        EXPECT_FALSE(f.ads->CompleteAd);
        EXPECT_FALSE(f.ads->adStep3->activeSelf());
    }
}

TEST(adManagerTest, ARewardWithoutAnOfferShowsTheErrorAndLaterRewardsCount) {
    AdFixture f(AdMediationSettings{});
    f.ads->CompleteMethod();
    EXPECT_TRUE(f.ads->adPanel->activeSelf());
    EXPECT_TRUE(f.ads->error->activeSelf());
    EXPECT_FALSE(f.ads->CompleteAd);
    // Once a video was started from the offer, every later reward counts (ReUnlock stays set).
    f.Run(1.0);
    f.ads->ReqUnlockAd("UnlockAd");
    f.ads->StartAd();
    f.Run(7.0);
    ASSERT_TRUE(f.ads->CompleteAd);
    f.ads->ResetThis();
    f.ads->ReqUnlockAd("UnlockAd");
    EXPECT_FALSE(f.ads->CompleteAd);
    f.ads->CompleteMethod();
    EXPECT_TRUE(f.ads->CompleteAd);
    EXPECT_TRUE(f.ads->adStep3->activeSelf());
}

TEST(adManagerTest, InterstitialsShowWhenLoadedAndTheirCloseEndsAWait) {
    {
    AdFixture f(AdMediationSettings{});
    f.ads->ShowInterstitial();  // nothing loaded yet: nothing happens
    EXPECT_FALSE(f.service->showing());
    f.Run(4.0);  // the first interstitial is requested 3 s after start
    ASSERT_TRUE(f.ads->IsInterstitialReady());
    f.ads->ReqUnlockAd("EndingAd");
    f.ads->ShowInterstitial();
    EXPECT_TRUE(f.service->showing());
    EXPECT_FALSE(f.ads->Closed);
    f.Run(4.0);
    EXPECT_TRUE(f.ads->Closed);  // ends the wait before the player answered the offer
    EXPECT_FALSE(f.ads->CompleteAd);
    }
    AdMediationSettings none;
    none.failInterstitial = true;
    AdFixture g(none);
    g.Run(4.0);
    g.ads->Closed = true;
    g.ads->ShowInterstitial();
    EXPECT_FALSE(g.service->showing());
    EXPECT_TRUE(g.ads->Closed);  // keeps its value
}

TEST(adManagerTest, AppKeyIsCheckedButNeverLogged) {
    Engine engine;
    LogCapture log;
    auto* service = static_cast<LocalAdMediationService*>(AdMediationService::Install(
        engine, std::make_unique<LocalAdMediationService>(engine, AdMediationSettings{})));
    service->Init("not-a-key-secret");
    EXPECT_TRUE(log.Contains("application key missing"));
    EXPECT_FALSE(log.Contains("not-a-key-secret"));
    EXPECT_TRUE(AdMediationSettings::IsValidAppKey("0a1B2c3D"));
    EXPECT_FALSE(AdMediationSettings::IsValidAppKey("0a1B2c3"));
    EXPECT_FALSE(AdMediationSettings::IsValidAppKey("0a1B2c3G"));
}

}  // namespace
