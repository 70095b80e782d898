// The free-diamonds button over the local offerwall service: the button rule, the balance turned
// into diamonds and spent, earned currency, and the loading indicator.
#include <gtest/gtest.h>

#include "content/ui/MessageBoxLayout.h"
#include "menu/MesaageBox.h"
#include "menu/MsgBoxData.h"
#include "menu/StoreManager.h"
#include "menu/TapJoyManager.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/LocalGamesService.h"
#include "platform/services/LocalOfferwallService.h"
#include "profile/SaveAndLoadCloud.h"
#include "menu/MenuServicesFixture.h"
#include "support/TempDir.h"

namespace {

class OfferwallTest : public MenuServicesFixture {
protected:
    void SetUp() override {
        MenuServicesFixture::SetUp();
        games = InstallGames();
        wall = InstallOfferwall(0.2);
        cloud = GameObject::Create("Cloud")->AddComponent<SaveAndLoadCloud>();
        GameObject::Create("Store")->AddComponent<StoreManager>();
    }
    TapJoyManager* Make() {
        GameObject* go = GameObject::Create("TapJoy");
        go->SetActive(false);
        auto* t = go->AddComponent<TapJoyManager>();
        t->freeCoin = GameObject::Create("FreeCoin")->AddComponent<Button>();
        t->loading = GameObject::Create("Loading");
        t->loading->SetActive(false);
        go->SetActive(true);
        return t;
    }

    LocalGamesService* games = nullptr;
    LocalOfferwallService* wall = nullptr;
    SaveAndLoadCloud* cloud = nullptr;
};

TEST_F(OfferwallTest, ButtonNeedsTheConnectionAndTheSignIn) {
    games->Authenticate([](bool) {});
    wall->settings().delaySeconds = 1.0;
    TapJoyManager* t = Make();
    Run(0.5);
    EXPECT_FALSE(t->Connected);
    EXPECT_FALSE(t->freeCoin->interactable);  // signed in, not yet connected
    Run(1.0);
    ASSERT_TRUE(t->Connected);
    ASSERT_NE(t->offerwallPlacement, nullptr);
    EXPECT_EQ(t->offerwallPlacement->GetName(), "offerwall");
    EXPECT_EQ(t->Msg->GetName(), "MyMsg1");
    EXPECT_TRUE(t->freeCoin->interactable);
    games->SignOut();
    Run(0.1);
    EXPECT_FALSE(t->freeCoin->interactable);

    // Without a connection the button stays off and no balance is asked for.
    wall->settings().failConnect = true;
    TapJoyManager* off = Make();
    games->Authenticate([](bool) {});
    Run(3.0);
    EXPECT_FALSE(off->Connected);
    EXPECT_FALSE(off->freeCoin->interactable);
}

TEST_F(OfferwallTest, BalanceBecomesDiamondsAndIsSpent) {
    TapJoyManager* t = Make();
    Run(1.0);
    ASSERT_TRUE(t->Connected);
    const int before = cloud->Money;
    wall->CompleteOffer(25);
    Run(5.5);  // the next balance poll
    EXPECT_EQ(cloud->Money, before + 25);
    EXPECT_EQ(wall->balance(), 0);
    EXPECT_EQ(wall->spent(), 25);
    auto boxes = MesaageBox::Instance()->OpenBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back()->title->text(), "Free Diamond");
    EXPECT_EQ(boxes.back()->msg->text(), "Offer Complete \n\n  Received your 25 Diamond");
    // A zero balance changes nothing.
    const size_t shown = boxes.size();
    Run(10.0);
    EXPECT_EQ(cloud->Money, before + 25);
    EXPECT_EQ(MesaageBox::Instance()->OpenBoxes().size(), shown);
}

TEST_F(OfferwallTest, EarnedCurrencyIsCreditedWithTheServiceAlert) {
    TapJoyManager* t = Make();
    Run(1.0);
    ASSERT_TRUE(t->Connected);
    const int before = cloud->Money;
    wall->AwardCurrency(10);
    Run(0.5);
    EXPECT_EQ(cloud->Money, before + 10);
    EXPECT_EQ(wall->alertsShown(), 1);
}

// What the wall raises while the player uses it: item and purchase requests are completed on the
// service and grant nothing themselves; taps and closing the wall only reach the listener.
TEST_F(OfferwallTest, WallRequestsAreCompletedAndGrantNothing) {
    TapJoyManager* t = Make();
    Run(1.0);
    ASSERT_TRUE(t->Connected);
    const int before = cloud->Money;
    LogCapture log;
    wall->ClickOffer(t->offerwallPlacement);
    wall->RequestReward(t->offerwallPlacement, "trailer_bonus", 2);
    wall->RequestPurchase(t->offerwallPlacement, "starter_pack");
    wall->Dismiss(t->offerwallPlacement);
    Run(0.5);
    EXPECT_EQ(wall->completedRequests(), 2);
    EXPECT_TRUE(log.Contains("C#: onClick \"offerwall\""));
    EXPECT_TRUE(log.Contains("C#: onRewardRequest item \"trailer_bonus\" quantity 2"));
    EXPECT_EQ(cloud->Money, before);
    EXPECT_EQ(wall->balance(), 0);
}

// The message placement asked for after connecting opens over the menu only when the service has news.
TEST_F(OfferwallTest, MessagePlacementShowsOnlyWhenTheServiceHasNews) {
    for (bool news : {false, true}) {
        SCOPED_TRACE(news ? "news" : "no news");
        wall->settings().messageContent = news;
        LogCapture log;
        TapJoyManager* t = Make();
        Run(1.5);
        ASSERT_TRUE(t->Connected);
        EXPECT_EQ(log.Contains("offerwall: showing placement \"MyMsg1\""), news);
        Object::Destroy(t->gameObject());
        Run(0.1);
    }
}

TEST_F(OfferwallTest, LoadingShowsUntilTheWallOpensOrFails) {
    TapJoyManager* t = Make();
    Run(1.0);
    LogCapture log;
    t->ReqOfferwall();
    EXPECT_TRUE(t->loading->activeSelf());
    Run(0.5);
    EXPECT_FALSE(t->loading->activeSelf());  // content arrived and was shown
    EXPECT_TRUE(log.Contains("Ready"));
    EXPECT_TRUE(log.Contains("offerwall: showing placement \"offerwall\""));

    wall->settings().failRequest = true;
    t->ReqOfferwall();
    Run(0.5);
    EXPECT_FALSE(t->loading->activeSelf());

    wall->settings().failRequest = false;
    wall->settings().noContent = true;
    t->ReqOfferwall();
    Run(0.5);
    EXPECT_TRUE(t->loading->activeSelf());  // no content: only the 5 s timer hides it
    EXPECT_TRUE(log.Contains("C#: no content"));
    Run(5.0);
    EXPECT_FALSE(t->loading->activeSelf());
}

}  // namespace
