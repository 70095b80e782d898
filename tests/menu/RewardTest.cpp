// Rewards outside the store's prices: the one-time free reward and crate contents, the daily
// advert-gated unlocker with its web date, the advert lock and the match reward panel.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "ads/adManager.h"
#include "content/ui/MessageBoxLayout.h"
#include "localization/LanguageManager.h"
#include "menu/GiveReward.h"
#include "menu/ItemUiSample.h"
#include "menu/MesaageBox.h"
#include "menu/MsgBoxData.h"
#include "menu/RewerdMsg.h"
#include "menu/StoreItem.h"
#include "menu/TimeLocker.h"
#include "menu/TimeUnlocker.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/LocalAdMediationService.h"
#include "menu/MenuServicesFixture.h"
#include "support/TempDir.h"

namespace {

// Checks how rewards are granted, timed and locked, with a local advert service and with the
// preferences as the record of what was granted. Two clocks matter: frames run by the engine drive
// waits, adverts and the fetch timeout, while StoreItem::Now, shifted by nowOffsetSeconds, dates
// expiries and cool-downs. A typical test writes the stored state, activates a component, plays an
// advert if one is needed, then reads back both the screen objects and the preferences. The offset
// and the date address are static, so the fixture resets them around each of its tests.
constexpr double kFrame = 1.0 / 30.0;

// Builds the tile that GiveReward copies for each item. The price starts inactive, so a test that
// finds it active knows the reward code turned it on.
PrefabRef TileTemplate() {
    return Prefab::Make("Tile", [](GameObject& root) {
        GameObject* go = &root;
        auto* ui = go->AddComponent<ItemUiSample>();
        GameObject* icon = GameObject::Create("Icon", go->transform());
        ui->icomn = icon->AddComponent<Image>();
        GameObject* price = GameObject::Create("Price", go->transform());
        price->SetActive(false);
        ui->priceText = price->AddComponent<Text>();
    });
}

class RewardTest : public MenuServicesFixture {
protected:
    // The base fixture comes first because the advert service and manager are installed on top of
    // it. The statics are cleared here as well as in TearDown, so that no test starts with a
    // shifted clock or an old address; with an empty address the unlocker uses the device's date.
    void SetUp() override {
        MenuServicesFixture::SetUp();
        service = InstallAds();
        ad = MakeAdManager();
        StoreItem::nowOffsetSeconds = 0;
        TimeUnlocker::url.clear();
    }
    void TearDown() override {
        StoreItem::nowOffsetSeconds = 0;
        TimeUnlocker::url.clear();
        MenuServicesFixture::TearDown();
    }
    /// Accepts the open offer and lets the video play to its end.
    void WatchAdvert() {
        // The component under test must have asked for the advert already. One second lets the
        // offer get ready, and six more cover the video and its callbacks. With closeEarly set,
        // the same steps end in a closed advert without a reward.
        Run(1.0);
        ad->StartAd();
        Run(6.0);
    }
    // Joins title and text of the newest box, which is last in the list, so one comparison covers
    // both. Gives an empty string when no box is open.
    std::string NewestBoxText() {
        auto boxes = MesaageBox::Instance()->OpenBoxes();
        return boxes.empty() ? "" : boxes.back()->title->text() + " / " + boxes.back()->msg->text();
    }
    StoreItem* Item(const std::string& name, StoreItemType type, int price, ItemCatagery cat = ItemCatagery::Item) {
        auto* item = GameObject::Create(name)->AddComponent<StoreItem>();
        item->GName = name;
        item->type = type;
        item->Price = price;
        item->catagery = cat;
        item->AD = true;
        item->forMenu = false;
        return item;
    }
    // The component sits on its own object, not on the panel, so hiding the panel does not
    // deactivate the component that has to show the tiles later.
    GiveReward* MakeGiver() {
        GameObject* panel = GameObject::Create("RewardPanel");
        auto* give = GameObject::Create("GiveReward")->AddComponent<GiveReward>();
        give->obj = panel;
        give->View = GameObject::Create("View", panel->transform());
        give->unlockButton = GameObject::Create("Collect", panel->transform());
        give->UiSample = TileTemplate();
        panel->SetActive(false);
        return give;
    }
    // Returned inactive on purpose: activation starts the date check, so the references here and
    // the caller's own settings, such as freeGold or the stored chances, have to be in place
    // before the caller activates it.
    TimeUnlocker* MakeUnlocker() {
        GameObject* go = GameObject::Create("Unlocker");
        go->SetActive(false);
        auto* u = go->AddComponent<TimeUnlocker>();
        u->LockScreen = GameObject::Create("Lock");
        u->startupObj = GameObject::Create("Startup");
        u->endObj = GameObject::Create("End");
        u->loadingScreen = GameObject::Create("Loading");
        u->timerText = GameObject::Create("Caption")->AddComponent<Text>();
        u->timerCount = GameObject::Create("Count")->AddComponent<Text>();
        u->chanceText = GameObject::Create("Chances")->AddComponent<Text>();
        u->UnlockButton = GameObject::Create("UnlockButton")->AddComponent<Button>();
        u->myAd = ad;
        return u;
    }

    LocalAdMediationService* service = nullptr;
    adManager* ad = nullptr;
};

TEST_F(RewardTest, CrateContentsAppearOneBySecondAndCollectingMarksTheFreeReward) {
    GiveReward* give = MakeGiver();
    StoreItem* shirt = Item("RedShirt", StoreItemType::Shirts, 12);
    StoreItem* gun = Item("GoldAkm", StoreItemType::AKM, 30, ItemCatagery::Weapon);
    // For gold the price doubles as the amount granted, which is why its tile is expected to read
    // "50".
    StoreItem* gold = Item("Gold50", StoreItemType::Gold, 50);
    StoreItem* cap = Item("BlueCap", StoreItemType::Cap, 5);
    Run(0.1);
    give->GiveCrate({shirt, gun, gold, cap}, 3);
    // Unlocked at once, for three days.
    EXPECT_EQ(PlayerPrefs::GetInt(shirt->OwnKey()), 1);
    int64_t expiry = 0;
    ASSERT_TRUE(StoreItem::ParseDate(PlayerPrefs::GetString(gun->ExpiryKey()), expiry));
    // Three days are 259200 seconds; the margin covers the time that passes between granting and
    // this check.
    EXPECT_NEAR(static_cast<double>(expiry - StoreItem::Now()), 3 * 86400.0, 5.0);
    EXPECT_FALSE(give->unlockButton->activeSelf());
    // Counted from GiveCrate, tiles are due at 2, 3, 4 and 5 s. The runs stop at 1.9, 2.1, 4.1 and
    // 5.1 s, a little to one side of each step, and so expect 0, 1, 3 and 4 tiles.
    Run(1.9);
    EXPECT_EQ(give->View->transform()->childCount(), 0);
    Run(0.2);  // 2 s after the call: the first tile
    ASSERT_EQ(give->View->transform()->childCount(), 1);
    Run(2.0);
    EXPECT_EQ(give->View->transform()->childCount(), 3);
    EXPECT_FALSE(give->unlockButton->activeSelf());
    Run(1.0);  // 5 s after the call: the last tile and the collect button
    ASSERT_EQ(give->View->transform()->childCount(), 4);
    EXPECT_TRUE(give->unlockButton->activeSelf());
    // Tiles are added in the order of the crate's list, so the child index is the item index: 1 is
    // the gun and 2 the gold.
    auto tile = [&](int i) { return give->View->transform()->GetChild(i)->GetComponent<ItemUiSample>(); };
    EXPECT_EQ(tile(0)->icomn->transform()->localEulerAngles().z, 0.0f);
    EXPECT_NEAR(tile(1)->icomn->transform()->localEulerAngles().z, 40.0f, 0.01f);  // weapon icon turned
    EXPECT_EQ(tile(2)->priceText->text(), "50");
    EXPECT_TRUE(tile(2)->priceText->gameObject()->activeSelf());  // gold shows its amount
    EXPECT_FALSE(tile(0)->priceText->gameObject()->activeSelf());

    // Collecting empties the view, hides the panel, stores the mark for the free reward and opens
    // the thank-you box. The items themselves were granted earlier, in GiveCrate.
    give->GetAll();
    Run(0.1);
    EXPECT_EQ(give->View->transform()->childCount(), 0);
    EXPECT_FALSE(give->obj->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("Free Reward"), 1);
    EXPECT_EQ(NewestBoxText(), LanguageManager::instance->GetText("REWARD1") + " / " +
                                   LanguageManager::instance->GetText("MSG_REWARD_TXT"));
    // The free reward is now taken.
    give->items = {Ref<StoreItem>(cap)};
    // Opened by hand, so the check after the call shows that GiveFreeReward itself closes the
    // panel when the reward is already taken.
    give->obj->SetActive(true);
    give->GiveFreeReward(10);
    EXPECT_FALSE(give->obj->activeSelf());
    // Longer than the 2 s wait for a first tile, so an empty view means that none was scheduled.
    Run(3.0);
    EXPECT_EQ(give->View->transform()->childCount(), 0);
}

TEST_F(RewardTest, FreeRewardGrantsItsItemsForTheGivenDaysOnce) {
    GiveReward* give = MakeGiver();
    StoreItem* pants = Item("Jeans", StoreItemType::Pants, 8);
    // The free reward takes its items from this list, whereas GiveCrate is handed its own.
    give->items = {Ref<StoreItem>(pants)};
    Run(0.1);
    give->GiveFreeReward(7);
    EXPECT_EQ(give->Days, 7);
    int64_t expiry = 0;
    ASSERT_TRUE(StoreItem::ParseDate(PlayerPrefs::GetString(pants->ExpiryKey()), expiry));
    EXPECT_NEAR(static_cast<double>(expiry - StoreItem::Now()), 7 * 86400.0, 5.0);
    // With a single item the first tile is also the last, so the collect button is due at 2 s as
    // well.
    Run(2.5);
    EXPECT_TRUE(give->obj->activeSelf());
    EXPECT_TRUE(give->unlockButton->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("Free Reward"), 0);  // only collecting marks it
}

// Only the day number is stored, without month or year. The same number therefore keeps the
// remaining chances, and a different one refills them to 6.
TEST_F(RewardTest, ChancesResetOnANewDayOfMonthOnly) {
    const TimeUnlocker::Date today = TimeUnlocker::DeviceDate();
    struct Case {
        const char* what;
        int storedDay;
        int storedChance;
        int expected;
    } cases[] = {
        {"first use", -1, 0, 6},
        {"same day (even a month later)", today.day, 2, 2},
        {"another day", today.day == 1 ? 2 : 1, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A negative day stands for a key that was never written.
        if (c.storedDay < 0) PlayerPrefs::DeleteKey("SpinDate");
        else PlayerPrefs::SetInt("SpinDate", c.storedDay);
        // The two cases that refill store 0 chances, so the 6 they expect cannot be a stored value
        // read back.
        PlayerPrefs::SetInt("SpinChance", c.storedChance);
        TimeUnlocker* u = MakeUnlocker();
        u->gameObject()->SetActive(true);  // no endpoint set: the device's date
        Run(0.2);
        ASSERT_TRUE(u->ready());
        EXPECT_EQ(u->Chance, c.expected);
        EXPECT_EQ(PlayerPrefs::GetInt("SpinChance"), c.expected);
        EXPECT_EQ(PlayerPrefs::GetInt("SpinDate"), today.day);
        EXPECT_EQ(u->chanceText->text(), std::to_string(c.expected));
        Object::Destroy(u->gameObject());
    }
}

TEST_F(RewardTest, CooldownCountsDownAndKeepsTheButtonUnusable) {
    LanguageManager* lang = LanguageManager::instance;
    // Storing today's day keeps the daily refill out of the way, so only the cool-down is at work.
    PlayerPrefs::SetInt("SpinDate", TimeUnlocker::DeviceDate().day);
    PlayerPrefs::SetInt("SpinChance", 3);
    // SpinTime holds the moment the cool-down ends. 125 s ahead is 2 minutes and 5 seconds, shown
    // as "00:02:05".
    PlayerPrefs::SetString("SpinTime", StoreItem::FormatDate(StoreItem::Now() + 125));
    TimeUnlocker* u = MakeUnlocker();
    u->gameObject()->SetActive(true);
    Run(0.3);
    EXPECT_EQ(u->timerCount->text(), "00:02:05");
    EXPECT_EQ(u->timerText->text(), lang->GetText("SERVER5"));
    EXPECT_FALSE(u->UnlockButton->interactable);
    // Moves the clock one second past the 125 s instead of waiting; the unlocker notices while it
    // runs, without being activated again.
    StoreItem::nowOffsetSeconds = 126;  // the cool-down is over
    Run(0.3);
    EXPECT_TRUE(u->UnlockButton->interactable);
    EXPECT_EQ(u->timerText->text(), lang->GetText("SERVER6"));
    // An unreadable cool-down counts as none.
    PlayerPrefs::SetString("SpinTime", "not a time");
    // Switching the object off and on runs its activation again, this time with the unreadable
    // time stored.
    u->gameObject()->SetActive(false);
    u->gameObject()->SetActive(true);
    Run(0.3);
    EXPECT_FALSE(u->timeOk);
    EXPECT_TRUE(u->UnlockButton->interactable);
}

TEST_F(RewardTest, GoldUnlockerPaysAfterAWatchedAdvertAndSpendsAChance) {
    PlayerPrefs::SetInt("SpinDate", TimeUnlocker::DeviceDate().day);
    // Exactly one chance, so a single paid advert uses up the day's supply and the second
    // UnlockWheel meets an empty count.
    PlayerPrefs::SetInt("SpinChance", 1);
    TimeUnlocker* u = MakeUnlocker();
    u->freeGold = true;
    u->gameObject()->SetActive(true);
    Run(0.2);
    // Asking only opens the offer. The lock, the chance and the cool-down change once the video
    // has been watched to its end.
    u->UnlockWheel();
    EXPECT_TRUE(ad->adPanel->activeSelf());
    WatchAdvert();
    EXPECT_FALSE(u->LockScreen->activeSelf());
    EXPECT_TRUE(u->endObj->activeSelf());
    EXPECT_FALSE(u->startupObj->activeSelf());
    EXPECT_EQ(u->Chance, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("SpinChance"), 0);
    int64_t end = 0;
    ASSERT_TRUE(StoreItem::ParseDate(PlayerPrefs::GetString("SpinTime"), end));
    // A paid unlock starts a cool-down of 600 s, ten minutes, counted from the end of the advert;
    // the margin covers the time since then.
    EXPECT_NEAR(static_cast<double>(end - StoreItem::Now()), 600.0, 10.0);
    const auto& lang = *LanguageManager::instance;
    bool paidBox = false;
    // Searches all the open boxes, since the payment notice need not be the newest one.
    for (MsgBoxData* box : MesaageBox::Instance()->OpenBoxes())
        paidBox = paidBox || box->msg->text() == lang.GetText("SERVER3");
    EXPECT_TRUE(paidBox);
    // No chances left: the button only says so.
    u->UnlockWheel();
    EXPECT_EQ(NewestBoxText(), lang.GetText("SPIN1") + " / " + lang.GetText("SERVER2"));
}

TEST_F(RewardTest, AnAdvertClosedEarlyUnlocksNothing) {
    service->settings().closeEarly = true;
    PlayerPrefs::SetInt("SpinDate", TimeUnlocker::DeviceDate().day);
    PlayerPrefs::SetInt("SpinChance", 2);
    TimeUnlocker* u = MakeUnlocker();
    u->freeGold = true;
    u->gameObject()->SetActive(true);
    Run(0.2);
    u->UnlockWheel();
    WatchAdvert();
    // Shows that the advert did open and was closed, so the unchanged lock and chances below are
    // an answer to that and not to an advert that never ran.
    EXPECT_TRUE(ad->Closed);
    EXPECT_TRUE(u->LockScreen->activeSelf());
    EXPECT_EQ(u->Chance, 2);
}

// Takes the unlocker through three replies from servers on this machine: text that is no date, an
// answer slower than the timeout, and a good date. The first two must end in noInternet with the
// same failure box.
TEST_F(RewardTest, DateFetchFailsOnGarbageAndOnSilence) {
    httplib::Server server;
    server.Get("/date", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>maintenance</html>", "text/plain");
    });
    server.Get("/good", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("7/14/2026 10:20:30 PM", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    // Listening blocks its thread, so each server gets one of its own, and the loop after it waits
    // until the server is up before any request is made.
    std::thread t([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A port that accepts connections and never answers.
    httplib::Server silent;
    silent.Get("/date", [](const httplib::Request&, httplib::Response& res) {
        // This delay is real time, whereas the unlocker counts its timeout in engine time.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("7/14/2026 x", "text/plain");
    });
    const int silentPort = silent.bind_to_any_port("127.0.0.1");
    std::thread t2([&] { silent.listen_after_bind(); });
    while (!silent.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // Runs frames until the fetch has succeeded or failed. The 2 ms sleep gives the server thread
    // real time to answer, as frames alone could use up the simulated 5 s before a reply arrives.
    // The limit of 600 frames is 20 simulated seconds, well past that timeout.
    auto runUntil = [&](TimeUnlocker* u) {
        for (int i = 0; i < 600 && !u->ready() && !u->noInternet; ++i) {
            engine.RunFrame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    const std::string failed =
        LanguageManager::instance->GetText("SPIN1") + " / " + LanguageManager::instance->GetText("SERVER1");
    {
        LogCapture log;
        TimeUnlocker::url = "http://127.0.0.1:" + std::to_string(port) + "/date";
        TimeUnlocker* u = MakeUnlocker();
        u->gameObject()->SetActive(true);
        EXPECT_TRUE(u->loadingScreen->activeSelf());
        runUntil(u);
        EXPECT_TRUE(u->noInternet);
        EXPECT_FALSE(u->ready());
        EXPECT_FALSE(u->loadingScreen->activeSelf());
        EXPECT_EQ(NewestBoxText(), failed);
        EXPECT_TRUE(log.Contains("not a date"));
        // Clears what the advert manager holds, so an open panel after the next call could only
        // come from that call.
        ad->ResetThis();
        u->UnlockWheel();  // stays unusable: no offer opens
        EXPECT_FALSE(ad->adPanel->activeSelf());
    }
    {
        // The reply comes too late: once 5 s of (simulated) time have passed the fetch gives up.
        TimeUnlocker::url = "http://127.0.0.1:" + std::to_string(silentPort) + "/date";
        TimeUnlocker* u = MakeUnlocker();
        u->gameObject()->SetActive(true);
        // 165 frames without a sleep: 5.5 simulated seconds are meant to pass well within the 1.5
        // real seconds the server waits.
        engine.RunFor(5.5, kFrame);  // simulated: faster than the server's answer
        EXPECT_TRUE(u->noInternet);
        EXPECT_FALSE(u->ready());
        EXPECT_EQ(NewestBoxText(), failed);
    }
    {
        // Differs from the 14 in the reply, so the unlocker must see a new day: it stores 14 and
        // refills the chances to 6. That 14 comes from the server, not from the device's date.
        PlayerPrefs::SetInt("SpinDate", 13);
        TimeUnlocker::url = "http://127.0.0.1:" + std::to_string(port) + "/good";
        TimeUnlocker* u = MakeUnlocker();
        u->gameObject()->SetActive(true);
        runUntil(u);
        ASSERT_TRUE(u->ready());
        EXPECT_EQ(u->myDateTime.month, 7);
        EXPECT_EQ(u->myDateTime.day, 14);
        EXPECT_EQ(u->myDateTime.year, 2026);
        EXPECT_EQ(PlayerPrefs::GetInt("SpinDate"), 14);
        EXPECT_EQ(u->Chance, 6);
    }
    // Stopping makes the blocked listen calls return, so it has to come before the joins, which
    // would otherwise wait forever.
    server.stop();
    silent.stop();
    t.join();
    t2.join();
}

// Needs no fixture, as the parser works on the string alone. Whatever follows the first space is
// ignored; what precedes it must be exactly month/day/year and a real calendar day. So 2/29 passes
// in 2024, a leap year, and fails in 2023, while a leading space, an empty part, a fourth part or
// a number too large for an int is refused.
TEST(RewardDateTest, ReplyDatesAreReadStrictly) {
    struct Case {
        const char* reply;
        bool ok;
        int m, d, y;
    } cases[] = {
        {"12/26/2026 01:02:03", true, 12, 26, 2026},
        {"2/29/2024", true, 2, 29, 2024},
        {"2/29/2023 x", false, 0, 0, 0},
        {"13/1/2026 x", false, 0, 0, 0},
        {"1/0/2026 x", false, 0, 0, 0},
        {"1/-2/2026 x", false, 0, 0, 0},
        {"1/2/2026/4 x", false, 0, 0, 0},
        {"1//2026", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {" 1/2/2026", false, 0, 0, 0},
        {"99999999999/1/2026", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        TimeUnlocker::Date d;
        EXPECT_EQ(TimeUnlocker::ParseReplyDate(c.reply, d), c.ok);
        // The fields are compared only after a successful parse; nothing is expected of them after
        // a refusal.
        if (c.ok) {
            EXPECT_EQ(d.month, c.m);
            EXPECT_EQ(d.day, c.d);
            EXPECT_EQ(d.year, c.y);
        }
    }
}

TEST_F(RewardTest, AdvertLockOpensForAnHour) {
    GameObject* lockGo = GameObject::Create("Lock");
    lockGo->SetActive(false);
    auto* lock = lockGo->AddComponent<TimeLocker>();
    lock->myAd = ad;
    int failed = 0;
    // Added while the object is inactive, so the failure reported on activation, when no unlock
    // time is stored, is counted.
    lock->onFailed.AddListener([&] { ++failed; });
    lockGo->SetActive(true);
    Run(0.1);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(lockGo->activeSelf());
    lock->StartVideo();
    WatchAdvert();
    // The lock opens by deactivating its own object.
    EXPECT_FALSE(lockGo->activeSelf());
    int64_t end = 0;
    ASSERT_TRUE(StoreItem::ParseDate(PlayerPrefs::GetString("lock1T"), end));
    EXPECT_NEAR(static_cast<double>(end - StoreItem::Now()), 3600.0, 10.0);
    // A new lock with the same id starts open, until the hour is over.
    auto make = [&] {
        GameObject* go = GameObject::Create("Lock2");
        // Neither an advert manager nor an id is set: the default id leads to the same stored
        // time, and that alone decides whether the new object stays active.
        go->AddComponent<TimeLocker>();
        Run(0.1);
        return go;
    };
    EXPECT_FALSE(make()->activeSelf());
    // One second past the 3600 s hour, so the stored time no longer opens a new lock.
    StoreItem::nowOffsetSeconds = 3601;
    EXPECT_TRUE(make()->activeSelf());
}

TEST_F(RewardTest, MatchRewardPanelAddsUpTheRewards) {
    auto* msg = GameObject::Create("Reward")->AddComponent<RewerdMsg>();
    // Walks over pointers to the fields, so each Ref in the panel itself is filled and not a copy.
    for (Ref<Text>* t : {&msg->KillR, &msg->WinR, &msg->KillCount, &msg->Total, &msg->AdReward})
        *t = GameObject::Create("T")->AddComponent<Text>();
    // The total is kill reward, win reward and advert reward: 40 + 100 + 20 = 160. The third
    // argument, 4, is the number of kills, which is displayed but not added.
    msg->Show(40, 100, 4, 20);
    EXPECT_EQ(msg->KillR->text(), "X 40");
    EXPECT_EQ(msg->WinR->text(), "X 100");
    EXPECT_EQ(msg->AdReward->text(), "X 20");
    EXPECT_EQ(msg->Total->text(), "X 160");
    EXPECT_EQ(msg->KillCount->text(), "4");
}

}  // namespace
