/*
 * Plays matches on the flat test island and checks how the controller spawns, names and steps its
 * bots, pays for kills, and ends in victory or defeat. Most tests first call Profile, which writes
 * the preferences, then StartMatch, which loads the scene and runs one frame, then Run to let
 * simulated time pass. That order matters, because the match shows the saved rank, coins and name
 * as soon as it has started. Truce closes the damage gate where a test needs a fixed number of
 * bots, and KillBot opens it for its own shot. The Run lengths follow the delays of spawning, kill
 * pay and the end sequence.
 */
#include "match/MatchFixture.h"

#include <set>

#include "ads/adManager.h"
#include "loot/WeaponItemSpawner.h"
#include "platform/physics/BoxCollider.h"
#include "match/KillFEED.h"
#include "match/Killer.h"
#include "menu/RewerdMsg.h"
#include "platform/services/LocalAdMediationService.h"
#include "platform/ui/Button.h"

namespace {

using GameControllerTest = MatchFixture;

TEST_F(GameControllerTest, StartLoadsTheProfileAndShowsRank) {
    Profile(2, /*rank*/ 3, /*coin*/ 120, 0, "Hero");
    StartMatch(49, false);
    EXPECT_EQ(gc->levelUp, 300);
    // The saved rank counts from zero, so rank 3 is shown as level 4.
    EXPECT_EQ(gc->level->text(), "4");
    EXPECT_EQ(gc->coin->text(), "120 / 300");
    EXPECT_EQ(gc->live, 49);
    EXPECT_TRUE(gc->CanDie);
    EXPECT_EQ(gc->player->gameObject()->name(), "Hero");
    // No bot has appeared yet, so no name has been drawn from the list of 86.
    EXPECT_EQ(gc->array.size(), 86u);
    EXPECT_TRUE(gc->EditableControl->activeSelf());
    EXPECT_EQ(gc->allPlayers.Count(), 1);
}

TEST_F(GameControllerTest, NoJumpMeansNoBots) {
    Profile(2);
    StartMatch(49, false);
    Run(10);
    EXPECT_TRUE(gc->enemy.empty());
    EXPECT_EQ(AliveBots(), 0);
    // The counter includes the player: 49 bots and 1 player make 50.
    EXPECT_EQ(gc->EnemyCounter->text(), "50/50");
    EXPECT_FALSE(gc->SpawnFinished);
}

TEST_F(GameControllerTest, SpawnerMaximumFollowsGraphicsQuality) {
    struct Case { int quality; int max; };
    // The limit is 3 plus the quality, capped at 6: quality 2 gives 5, while 3 and 7 both give 6.
    for (Case c : {Case{0, 3}, Case{1, 4}, Case{2, 5}, Case{3, 6}, Case{7, 6}}) {
        SCOPED_TRACE("quality " + std::to_string(c.quality));
        Engine* previous = Engine::TryCurrent();
        ASSERT_EQ(previous, &engine);
        // Each case gets a fresh scene load in the same engine.
        Profile(c.quality);
        // The capture has to exist before the match starts, or a line logged during the load would
        // be missed.
        LogCapture log;
        StartMatch(49, true);
        Truce();
        // Six bots have five arming pauses of 2 s between them, 10 s in all, so 15 s is enough for
        // the highest limit.
        Run(15);
        EXPECT_TRUE(log.Contains("Max Player " + std::to_string(c.max)));
        EXPECT_EQ(static_cast<int>(gc->enemy.size()), c.max);
        // `live` counts the bots still to be spawned, not those on the field: with quality 2 it
        // falls from 49 to 44.
        EXPECT_EQ(gc->live, 49 - c.max);
    }
}

TEST_F(GameControllerTest, SpawnedBotsGetNamesTeamsAndTheController) {
    Profile(2);
    StartMatch(49, true);
    Truce();
    Run(15);  // five ground bots, each followed by its 2 s arming pause
    ASSERT_EQ(gc->enemy.size(), 5u);
    std::set<std::string> names;
    std::set<int> teams;
    for (const auto& bot : gc->enemy) {
        ASSERT_TRUE(bot);
        EXPECT_TRUE(bot->gameObject()->activeInHierarchy());
        EXPECT_EQ(bot->controller.get(), gc);
        EXPECT_EQ(bot->transform()->parent(), gc->EnemysGroup->transform());
        EXPECT_NEAR(bot->transform()->position().y, 300.5f, 0.6f);  // dropped from 1 m above a spawn point
        names.insert(bot->gameObject()->name());
        teams.insert(bot->team);
    }
    // A set drops duplicates, so five entries prove that five bots got five different names.
    EXPECT_EQ(names.size(), 5u);
    // Each bot has a team of its own, numbered without gaps from 2.
    EXPECT_EQ(teams, (std::set<int>{2, 3, 4, 5, 6}));
}

TEST_F(GameControllerTest, ThinkStepsGoToOneBotPerPhysicsStepInTurn) {
    Profile(2);
    StartMatch(49, true);
    Truce();
    Run(15);
    ASSERT_EQ(gc->enemy.size(), 5u);
    std::vector<int> before;
    // The bots appeared at different times and have different totals, so only the increase from
    // here on can be compared.
    for (const auto& bot : gc->enemy) before.push_back(bot->thinkSteps);
    // 50 fixed steps of 0.02 s: each of the 5 bots thinks exactly 10 times.
    engine.RunFrames(50, 0.02);
    for (size_t k = 0; k < gc->enemy.size(); ++k) EXPECT_EQ(gc->enemy[k]->thinkSteps - before[k], 10) << k;
}

TEST_F(GameControllerTest, ADeadBotIsReplacedAndCounted) {
    Profile(0);
    StartMatch(49, true);
    Truce();
    Run(10);
    ASSERT_EQ(gc->enemy.size(), 3u);
    AIController* bot = gc->enemy[0].get();
    KillBot(bot, "somebot");
    EXPECT_EQ(gc->Killed, 1);
    // `Killed` has already risen inside the KillBot call; the counter's text is read after a few
    // more frames.
    Run(0.1);
    EXPECT_EQ(gc->EnemyCounter->text(), "49/50");
    Run(2);  // removed at once, replaced within about half a second
    EXPECT_EQ(gc->enemy.size(), 3u);
    // Three bots at the start and one replacement have been taken from the 49, so 45 remain.
    EXPECT_EQ(gc->live, 49 - 4);
}

TEST_F(GameControllerTest, ZeroBotsWinsAtOnce) {
    Profile(2, 0, 0, 0);
    LogCapture log;
    StartMatch(0, true);
    Run(2);
    EXPECT_TRUE(gc->SpawnFinished);
    EXPECT_TRUE(log.Contains("No Enimy"));
    Run(11);  // 3 + 1 s, the panel, 3 s, the interstitial's 3 s and 1 s later the offer opens
    // With no bots to wait for, the match runs straight into the victory sequence, which ends at
    // the advert offer.
    auto* ads = gc->GetComponentInChildren<adManager>();
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(gc->levelFinished->activeSelf());
    EXPECT_TRUE(ads->adPanel->activeSelf());
    EXPECT_FALSE(ads->Closed);
    // The player accepts the offer, and closes it once the close button appears, before the video ends.
    GameObject::Find("AdWatchButton")->GetComponent<Button>()->Click();
    Run(3);
    GameObject* close = GameObject::Find("AdCloseButton");
    ASSERT_NE(close, nullptr);
    close->GetComponent<Button>()->Click();
    Run(1);
    EXPECT_TRUE(gc->RMSG->gameObject()->activeSelf());
    EXPECT_EQ(gc->RMSG->Total->text(), "X 50");
    EXPECT_EQ(gc->RMSG->AdReward->text(), "X 0");
    auto* profile = gc->getPlayerData();
    // Only the 50 coins for the victory arrive: there was no kill, and closing the video early
    // forfeits the advert bonus.
    EXPECT_EQ(profile->coin, 50);
    EXPECT_EQ(profile->GoldCoin, 1);
    EXPECT_EQ(gc->KILL, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalWin"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalKill"), 0);
}

TEST_F(GameControllerTest, FourKillsAndVictoryPayCoinsKillsAndVictoryBonus) {
    Profile(2, 0, 0, 0, "Hero");
    // Four bots fit under the limit of five, so all stand at once and none is left to replace the
    // dead. The last kill therefore brings victory.
    StartMatch(4, true);
    Truce();
    Run(10);
    ASSERT_EQ(gc->enemy.size(), 4u);
    // A killed bot leaves `gc->enemy` during the KillBot call, so looping over that list itself
    // would break the iteration. The copied references also show later that the bots were
    // destroyed.
    std::vector<Ref<AIController>> bots = gc->enemy;
    for (auto& bot : bots) KillBot(bot.get(), "Hero");
    Run(4);  // kills pay 2 s after each death; bots are gone 1 s later
    auto* profile = gc->getPlayerData();
    EXPECT_EQ(gc->KILL, 4);
    // Each kill pays 15 coins and 1 gold coin: 4 x 15 = 60.
    EXPECT_EQ(profile->coin, 60);
    EXPECT_EQ(profile->GoldCoin, 4);
    EXPECT_EQ(gc->Kill->text(), "4");
    for (auto& bot : bots) EXPECT_FALSE(bot);  // destroyed

    Run(9);
    GameObject::Find("AdWatchButton")->GetComponent<Button>()->Click();
    // Longer than the 3 s wait of the test without bots: here the video reaches its end before the
    // close button is pressed.
    Run(7);
    GameObject::Find("AdCloseButton")->GetComponent<Button>()->Click();
    Run(1);
    EXPECT_EQ(gc->RMSG->KillR->text(), "X 40");
    EXPECT_EQ(gc->RMSG->WinR->text(), "X 50");
    EXPECT_EQ(gc->RMSG->KillCount->text(), "4");
    // The end reward adds 10 for each of the 4 kills, 50 for the victory and 10 for the advert, so
    // 60 becomes 160.
    EXPECT_EQ(profile->coin, 60 + 90 + 10);  // the ending advert was watched: its bonus is paid
    // The end of the match gives one more gold coin on top of the four from the kills.
    EXPECT_EQ(profile->GoldCoin, 5);
    EXPECT_EQ(gc->KILL, 4);  // the end reward is not a kill
    EXPECT_EQ(PlayerPrefs::GetInt("TotalWin"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalKill"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 160);
}

// The ending advert's bonus is paid with the victory when the advert ran to its end, and only then.
TEST_F(GameControllerTest, EndingAdvertWatchedToItsEndPaysItsBonus) {
    struct Case {
        const char* name;
        bool closeEarly;
        int bonus;
    };
    for (Case c : {Case{"watched", false, 10}, Case{"closed early", true, 0}}) {
        SCOPED_TRACE(c.name);
        AdMediationSettings ads;
        ads.loadSeconds = 0.5;
        ads.videoSeconds = 2.0;
        ads.closeEarly = c.closeEarly;
        // Each case installs its own service before its match is loaded, so the offer plays with
        // this case's timing and ending.
        AdMediationService::Install(engine, std::make_unique<LocalAdMediationService>(engine, ads));
        Profile(2, 0, 0, 0, "Hero");
        StartMatch(2, true);
        Truce();
        Run(6);
        ASSERT_EQ(gc->enemy.size(), 2u);
        std::vector<Ref<AIController>> bots = gc->enemy;
        for (auto& bot : bots) KillBot(bot.get(), "Hero");
        Run(4);
        // Kept as a number because the profile's coins go on changing; two kills at 15 each give
        // 30.
        const int coinAfterKills = gc->getPlayerData()->coin;
        EXPECT_EQ(coinAfterKills, 30);
        Run(9);  // the victory sequence opens the ending advert's offer
        GameObject* watch = GameObject::Find("AdWatchButton");
        ASSERT_NE(watch, nullptr);
        watch->GetComponent<Button>()->Click();
        Run(12);  // the wait finds the video, which plays and closes by itself headless
        EXPECT_EQ(gc->myAd->CompleteAd, !c.closeEarly);
        ASSERT_TRUE(gc->RMSG->gameObject()->activeSelf());
        EXPECT_EQ(gc->RMSG->AdReward->text(), "X " + std::to_string(c.bonus));
        // Two kills at 10 each, the victory's 50 and the bonus: 80 when watched, 70 when closed
        // early. Added to the 30 from the kills, the profile ends at 110 or 100.
        EXPECT_EQ(gc->RMSG->Total->text(), "X " + std::to_string(20 + 50 + c.bonus));
        // What the panel totals is what the profile gets.
        EXPECT_EQ(gc->getPlayerData()->coin, coinAfterKills + 20 + 50 + c.bonus);
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), coinAfterKills + 20 + 50 + c.bonus);
    }
}

TEST_F(GameControllerTest, KillsByOthersPayNothing) {
    Profile(2, 0, 0, 0, "Hero");
    StartMatch(3, true);
    Truce();
    Run(10);
    ASSERT_EQ(gc->enemy.size(), 3u);
    KillBot(gc->enemy[0].get(), "ShadowFang");
    // Kill pay comes 2 s after a death, so a wrong payment would have shown by now.
    Run(4);
    EXPECT_EQ(gc->KILL, 0);
    EXPECT_EQ(gc->getPlayerData()->coin, 0);
    // `Killed` counts every bot's death, whoever caused it, while `KILL` counts the player's own
    // kills.
    EXPECT_EQ(gc->Killed, 1);
}

TEST_F(GameControllerTest, DefeatWithNoKillsPaysAddCoinZero) {
    Profile(2, 0, 30, 5);
    // No truce here: it would close the damage gate, and the shot at the player has to count.
    StartMatch(49, true);
    Run(5);
    gc->player->TakeDamage(Vector3::zero(), Vector3::forward(), 150.0f, "ShadowFang", 4);
    EXPECT_FALSE(gc->playerAlive);
    Run(7);
    EXPECT_TRUE(gc->levelLose->activeSelf());
    EXPECT_TRUE(gc->RMSG->gameObject()->activeSelf());
    EXPECT_EQ(gc->RMSG->Total->text(), "X 0");
    auto* profile = gc->getPlayerData();
    EXPECT_EQ(profile->coin, 30);
    // A defeat without kills leaves the coins at 30 but still gives one gold coin, 5 to 6.
    EXPECT_EQ(profile->GoldCoin, 6);
    EXPECT_EQ(gc->KILL, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalWin"), 0);
    Run(0.1);
    // The bots are free to fight one another, so the number before the slash varies; only the
    // total of 50 is fixed.
    EXPECT_EQ(gc->EnemyCounter->text().substr(gc->EnemyCounter->text().find('/')), "/50");
}

TEST_F(GameControllerTest, VictoryNeedsThePlayerAlive) {
    Profile(2);
    LogCapture log;
    StartMatch(1, true);
    Run(3);
    ASSERT_EQ(gc->enemy.size(), 1u);
    // The player dies first, then the last bot: no victory.
    gc->player->TakeDamage(Vector3::zero(), Vector3::forward(), 150.0f, "ZONE", 100);
    KillBot(gc->enemy[0].get(), "ZONE");
    Run(10);
    // This is the line the victory sequence logs, as the match without bots shows.
    EXPECT_FALSE(log.Contains("No Enimy"));
    EXPECT_FALSE(gc->levelFinished->activeSelf());
    EXPECT_TRUE(gc->levelLose->activeSelf());
}

TEST_F(GameControllerTest, NamesNeverRepeat) {
    Profile(2);
    StartMatch(49, false);
    std::set<std::string> given;
    // No bot has drawn a name, so 86 draws empty the list exactly; one repeated name would leave
    // the set smaller than 86.
    for (int n = 0; n < 86; ++n) given.insert(gc->getRandomName());
    EXPECT_EQ(given.size(), 86u);
    EXPECT_TRUE(gc->array.empty());
    const auto& all = GameController::BotNames();
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 86u);
}

TEST_F(GameControllerTest, LevelSpriteClampsToTheList) {
    Profile(2);
    StartMatch(49, false);
    gc->LevelSprite = {Sprite::Named("r0"), Sprite::Named("r1"), Sprite::Named("r2")};
    EXPECT_EQ(gc->getLevelSprite(1)->name, "r1");
    EXPECT_EQ(gc->getLevelSprite(2)->name, "r2");
    // An index past the end gives the last sprite, and an empty list gives null.
    EXPECT_EQ(gc->getLevelSprite(40)->name, "r2");
    gc->LevelSprite.clear();
    EXPECT_EQ(gc->getLevelSprite(0), nullptr);
}

TEST_F(GameControllerTest, RandomNearItemReturnsASpawnPoint) {
    Profile(2);
    StartMatch(49, false);
    auto* spawner = gc->getItemSpawner();
    ASSERT_NE(spawner, nullptr);
    // StartMatch builds a grid with four points to a side, 4 x 4 = 16.
    ASSERT_EQ(spawner->itemPlacer.Count(), 16);
    for (int n = 0; n < 50; ++n) {
        const Vector3 p = gc->RandomNearItem(30, 500);
        // The comparison is exact: the point must come back unshifted, without the 1 m by which
        // spawned bots are raised.
        bool isSpawnPoint = false;
        for (int k = 0; k < spawner->itemPlacer.Count(); ++k)
            if (spawner->itemPlacer[k]->position() == p) isSpawnPoint = true;
        EXPECT_TRUE(isSpawnPoint);
    }
}

TEST_F(GameControllerTest, RandomLocationFindsTheGroundOrStaysWithThePlayer) {
    Profile(2);
    StartMatch(49, false);
    // Far beyond the floor there is no ground: the player's position comes back.
    gc->player->transform()->SetPosition({5000, 300, 0});
    EXPECT_EQ(gc->RandomLocation(50), Vector3(5000, 300, 0));
    // With the player at x = 0 and z = 0, the length of (x, z) is the distance from the player,
    // which the loop holds to 50.
    gc->player->transform()->SetPosition({0, 300, 0});
    for (int n = 0; n < 20; ++n) {
        const Vector3 p = gc->RandomLocation(50);
        EXPECT_NEAR(p.y, 300.0f, 1e-3);
        EXPECT_LE(Vector2(p.x, p.z).magnitude(), 50.0f + 1e-3);
    }
}

TEST_F(GameControllerTest, KillFeedReusesTheLastRowWhenAllSevenShow) {
    Profile(2);
    StartMatch(49, false);
    ASSERT_NE(gc->killFeed, nullptr);
    Killer* feed = gc->killFeed.get();
    ASSERT_EQ(feed->KillFeed.size(), 7u);
    // A0 to A6 fill the seven rows; A7 finds none free and overwrites the last, so A0 stays in the
    // first.
    for (int n = 0; n < 8; ++n) feed->addFeed("A" + std::to_string(n), "B", 1, Color::red(), Color::blue(), true);
    EXPECT_EQ(feed->KillFeed.back()->name1->text(), "A7");
    EXPECT_EQ(feed->KillFeed[0]->name1->text(), "A0");
    EXPECT_EQ(feed->KillFeed[0]->name1->color, Color::red());
    feed->addFeed("Z", "P", 100, Color::clear(), Color::clear(), false);
    // Weapon number 100 stands for the zone and selects its sprite.
    EXPECT_EQ(feed->KillFeed.back()->Gun->sprite->name, "zone");
    Run(4.1);
    for (const auto& row : feed->KillFeed) EXPECT_FALSE(row->gameObject()->activeSelf());
}

// Sides run 1 for +z, 2 for +x, 3 for -z and 4 for -x, seen from an unrotated bot at the origin.
// On a diagonal the larger component decides: (5, 0, 8) gives 1 because 8 exceeds 5, and (-8, 0,
// 3) gives 4.
TEST(DetectSide, AttacksFromEachSide) {
    Engine engine;
    SceneManager::RegisterScene(0, "S", [](Scene& s) { s.CreateGameObject("Bot"); });
    engine.LoadSceneNow(0);
    Transform* t = GameObject::Find("Bot")->transform();
    struct Case { Vector3 from; int side; };
    for (Case c : {Case{{0, 0, 5}, 1}, Case{{5, 0, 0}, 2}, Case{{0, 0, -5}, 3}, Case{{-5, 0, 0}, 4},
                   Case{{5, 0, 8}, 1}, Case{{5, 0, -8}, 3}, Case{{-8, 0, 3}, 4}})
        EXPECT_EQ(AIController::DetectSide(t, c.from), c.side) << c.from.x << "," << c.from.z;
}

}  // namespace
