// Team deathmatch on the real arena: the line-up and spawns, the damage gate of the count-down,
// the scores, the clock's end rule, the result board and a whole unattended match.
#include <set>

#include <gtest/gtest.h>

#include "bots/AIController.h"
#include "combat/InteractiveWeapon.h"
#include "combat/PlayerHealthManager.h"
#include "combat/ShootBehaviour.h"
#include "content/scenes/ArenaScene.h"
#include "match/GameController.h"
#include "match/TDMResult.h"
#include "platform/app/RunReport.h"
#include "platform/core/Core.h"
#include "platform/input/Controls.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "support/TempDir.h"

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr double kBotsPlaced = 10.0;   // line-up 5 s, then seven bots about 0.6 s apart
constexpr double kFightStarts = 23.0;  // ten numbers of about a second, "GO" and its 2 s hold
constexpr int kShotWeaponId = 3;

// Builds the arena and moves time on in fixed 1/60 s frames. StartArena has to run before a test
// touches gc or player; a test that needs several matches calls it again and gets a fresh arena
// with fresh pointers.
class TeamDeathmatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        PlayerPrefs::SetInt("InitValuesA", 1);
        PlayerPrefs::SetInt("Rank", 2);
        // Line-up entry 0 and the player's row on the result board are compared with this name, so
        // it has to be stored before the arena is built.
        PlayerPrefs::SetString("NAME", "Hero");
        PlayerPrefs::Save();
        // RunReport is static. A result left over from an earlier test would end the loop of the
        // unattended match before its first step.
        RunReport::Reset();
    }
    void TearDown() override { PlayerPrefs::Close(); }

    void StartArena(bool navMesh = false, bool customWeapon = false) {
        content::ArenaSettings s;
        s.navMesh = navMesh;
        s.customWeapon = customWeapon;
        // The board's lobby button leads to this scene. Its one object, MenuCanvas, is what the
        // test looks for after the switch.
        SceneManager::RegisterScene(1, "Menu", [](Scene& scene) { scene.CreateGameObject("MenuCanvas"); });
        // The settings are captured by value because the registered builder can outlive this
        // function's local variable.
        SceneManager::RegisterScene(3, "Arena", [s](Scene& scene) { content::BuildArenaScene(scene, s); });
        engine.LoadSceneNow(3);
        gc = GameObject::Find("GameController")->GetComponent<GameController>();
        ASSERT_NE(gc, nullptr);
        engine.RunFrame(kDt);  // Start
        // Read only after the first frame, when Start has run.
        player = gc->player.get();
        ASSERT_NE(player, nullptr);
    }

    void Run(double seconds) { engine.RunFor(seconds, kDt); }

    /// A shot of `damage` from `attacker` on a bot, with the damage gate as the match left it.
    static void Shoot(AIController* bot, float damage, const std::string& attacker) {
        bot->TakeDamage(bot->transform()->position(), Vector3::forward(), damage, attacker, kShotWeaponId);
    }
    /// A killing shot with the gate lifted for it only (the bots keep the peace meanwhile).
    void Kill(AIController* bot, const std::string& attacker) {
        // The old gate value is put back instead of plain false, so the helper leaves a running
        // fight as it found it. The 101 damage is one more than the 100 health a bot has when
        // unhurt.
        const bool gate = gc->CanDie;
        gc->CanDie = true;
        Shoot(bot, 101.0f, attacker);
        gc->CanDie = gate;
    }
    void KillPlayer(const std::string& attacker) {
        const bool gate = gc->CanDie;
        gc->CanDie = true;
        player->TakeDamage(Vector3::zero(), Vector3::forward(), 150.0f, attacker, kShotWeaponId);
        gc->CanDie = gate;
    }

    TempDir dir;
    Engine engine;
    // Both point into the loaded scene and do not own anything. They go stale as soon as another
    // scene replaces the arena.
    GameController* gc = nullptr;
    PlayerHealthManager* player = nullptr;
};

TEST_F(TeamDeathmatchTest, LineUpThenThreeBlueAndFourRedBotsOnTheirSpawnPoints) {
    StartArena();
    ASSERT_TRUE(gc->vsCanvas);
    EXPECT_TRUE(gc->vsCanvas->activeSelf());
    ASSERT_EQ(gc->vsNames.size(), 8u);
    // Entry 0 is the player and entry k is bot k - 1, which makes eight entries for one player and
    // seven bots.
    auto entryText = [this](int k) {
        return gc->vsNames[k]->transform()->Find("Text")->gameObject()->GetComponent<Text>()->text();
    };
    EXPECT_EQ(entryText(0), "Hero");
    EXPECT_EQ(gc->array.size(), 86u - 7u);  // seven names drawn for the line-up
    EXPECT_TRUE(gc->enemy.empty());

    Run(kBotsPlaced);
    EXPECT_FALSE(gc->vsCanvas->activeSelf());
    ASSERT_EQ(gc->enemy.size(), 7u);
    EXPECT_EQ(gc->team1.size(), 3u);
    EXPECT_EQ(gc->team2.size(), 4u);
    std::set<std::string> names;
    // Spawn point 0 and line-up entry 0 belong to the player, so bot a uses index a + 1. Bots 0 to
    // 2 are blue on points 1 to 3, bots 3 to 6 are red on points 4 to 7.
    for (size_t a = 0; a < gc->enemy.size(); ++a) {
        AIController* bot = gc->enemy[a].get();
        ASSERT_NE(bot, nullptr);
        SCOPED_TRACE(bot->gameObject()->name());
        EXPECT_EQ(bot->team, a < 3 ? 1 : 2);
        EXPECT_EQ(bot->mySpawning.get(), gc->SpawnP[a + 1].get());
        EXPECT_EQ(bot->gameObject()->name(), entryText(static_cast<int>(a) + 1));
        EXPECT_NE(bot->myLogo, nullptr);
        EXPECT_FALSE(bot->NoWeapon) << "deathmatch bots come armed";
        names.insert(bot->gameObject()->name());
    }
    // The set drops duplicates, so a size of seven proves that no two bots share a name. Kills are
    // credited by name, which makes this more than cosmetic.
    EXPECT_EQ(names.size(), 7u);
    EXPECT_LT(Vector3::Distance(player->transform()->position(), gc->SpawnP[0]->position()), 1.0f);
}

TEST_F(TeamDeathmatchTest, ACustomWeaponMatchArmsEveryFighterWithTheOneWeapon) {
    StartArena(/*navMesh*/ false, /*customWeapon*/ true);
    Run(kBotsPlaced + 0.5);
    ASSERT_EQ(gc->enemy.size(), 7u);
    ASSERT_LT(gc->customWeaponID, static_cast<int>(gc->weapons.size()));
    // customWeaponID is an index into gc->weapons, not a WeaponID. The id has to be looked up here
    // before it can be compared with what the fighters hold.
    const int id = gc->weapons[gc->customWeaponID]->WeaponID;
    for (auto& bot : gc->enemy) {
        SCOPED_TRACE(bot->gameObject()->name());
        EXPECT_TRUE(bot->CustomMatch);
        ASSERT_NE(bot->getWeapon(), nullptr);
        EXPECT_EQ(bot->getWeapon()->WeaponID, id);
    }
    const InteractiveWeapon* held = nullptr;
    // The weapon is searched for by id, since the test does not fix the slot it lands in, and
    // slots may be empty.
    for (auto& w : player->getshooter()->weapons)
        if (w && w->WeaponID == id) held = w.get();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->totalBullets, 200);
}

TEST_F(TeamDeathmatchTest, NobodyTakesDamageUntilTheCountDownEnds) {
    StartArena();
    // The player's own regeneration may lift him a little; a refused shot takes nothing off.
    auto shootEveryone = [this] {
        const float health = player->Health;
        player->TakeDamage(Vector3::zero(), Vector3::forward(), 30.0f, "Someone", kShotWeaponId);
        EXPECT_GE(player->Health, health);
        for (auto& bot : gc->enemy) Shoot(bot.get(), 30.0f, "Hero");
    };
    // The line-up.
    Run(2.0);
    // The line-up lasts 5 s and gc->enemy is still empty after two, so this round tests the player
    // alone. The later round, with seven bots in, covers both sides.
    shootEveryone();
    // The count-down: every bot is in, numbers run.
    Run(kBotsPlaced);
    ASSERT_TRUE(gc->CountDownObj->activeSelf());
    ASSERT_EQ(gc->enemy.size(), 7u);
    shootEveryone();
    for (auto& bot : gc->enemy) EXPECT_FLOAT_EQ(bot->HEALTH, 100.0f);
    // The clock still shows its full 900 s: it does not run during the count-down.
    EXPECT_EQ(gc->TimerText->text(), "15:00");

    // Twelve seconds have gone by (2 + 10), so this adds the remaining 11 to reach kFightStarts at
    // 23.
    Run(kFightStarts - 2.0 - kBotsPlaced);
    EXPECT_FALSE(gc->CountDownObj->activeSelf());
    EXPECT_TRUE(gc->CanDie);
    AIController* red = gc->team2.front().get();
    // Other bots may already have hit this one now that the fight is on, so the loss is measured
    // from its present health and not from 100. No frame runs between the two readings.
    const float before = red->HEALTH;
    Shoot(red, 30.0f, "Hero");
    EXPECT_FLOAT_EQ(red->HEALTH, before - 30.0f);
    // The clock runs once the fight is on.
    Run(3.0);
    EXPECT_LT(gc->TDM_TimeSec, 900);
    EXPECT_EQ(gc->TimerText->text(), GameController::ClockText(gc->TDM_TimeSec));
}

TEST_F(TeamDeathmatchTest, KillsScoreForTheOtherSideAndCountForTheKiller) {
    StartArena();
    Run(kBotsPlaced);  // count-down: the bots keep the peace while the test deals the blows
    ASSERT_EQ(gc->enemy.size(), 7u);
    AIController* blueBot = gc->team1[0].get();
    // Red bot 0 is the player's victim below, so red bot 1 is the one that does the killing.
    AIController* redBot = gc->team2[1].get();
    const std::string redName = redBot->gameObject()->name();

    Kill(gc->team2[0].get(), "Hero");  // the player kills a red bot
    // The team score changes with the death itself, before another frame runs. The player's own
    // KILL count is checked only after the wait below.
    EXPECT_EQ(gc->BlueCount, 1);
    EXPECT_EQ(gc->RedCount, 0);
    Run(2.5);  // the bot reports the player's kill with its feed row
    EXPECT_EQ(gc->KILL, 1);
    EXPECT_EQ(gc->tdmKill->text(), "1");
    EXPECT_EQ(gc->BlueText->text(), "1");

    Kill(blueBot, redName);  // a red bot kills a blue one
    KillPlayer(redName);     // and the player
    // The blue bot and the player each give red a point, because the player counts as a blue
    // fighter.
    EXPECT_EQ(gc->RedCount, 2);
    EXPECT_EQ(gc->RedText->text(), "2");
    EXPECT_EQ(redBot->Kill, 2);
    EXPECT_EQ(blueBot->DieCount, 1);
    EXPECT_EQ(player->DieCount, 1);
    EXPECT_FALSE(gc->playerAlive);
    // TakeDamage is given the killer as a name. This loop makes sure that both kills went to the
    // bot with that name and to no other.
    for (auto& bot : gc->enemy)
        if (bot.get() != redBot) EXPECT_EQ(bot->Kill, 0) << bot->gameObject()->name();
}

TEST_F(TeamDeathmatchTest, ThePlayerRespawnsOnHisPointWithHisLongWeapons) {
    StartArena();
    Run(kBotsPlaced);
    // Take one long weapon from the respawn templates and carry it.
    int longIndex = -1;
    for (size_t k = 0; k < gc->weapons.size(); ++k)
        if (gc->weapons[k] && gc->weapons[k]->type == InteractiveWeapon::WeaponType::LONG) {
            longIndex = static_cast<int>(k);
            break;
        }
    ASSERT_GE(longIndex, 0);
    // GiveWeaponPlayer takes the template's index, whereas the hands remember the WeaponID. Both
    // are kept so that the weapon can be recognised after the respawn.
    const int weaponId = gc->weapons[longIndex]->WeaponID;
    gc->GiveWeaponPlayer(longIndex);
    Run(0.5);
    ShootBehaviour* hands = player->getshooter();
    ASSERT_NE(hands, nullptr);
    ASSERT_EQ(hands->wID1, weaponId);

    // Moves the player about 17 units off his spawn point (12 along each of two axes), so the
    // distance check below 1 can pass only if the respawn really brought him back.
    player->transform()->SetPosition(gc->SpawnP[0]->position() + Vector3(12, 0, 12));
    KillPlayer("Somebody");
    Run(1.0);
    // Slot 2 is where the long weapon sits. It has to be empty here, or finding the weapon there
    // later would not prove that the respawn gave it back.
    EXPECT_EQ(hands->weapons[2].get(), nullptr) << "the dead drop their weapons";
    EXPECT_FALSE(gc->playerAlive);
    Run(3.5);  // 4 s after the death
    EXPECT_TRUE(gc->playerAlive);
    EXPECT_FALSE(player->KILLED);
    EXPECT_GE(player->Health, 100.0f);
    EXPECT_LT(Vector3::Distance(player->transform()->position(), gc->SpawnP[0]->position()), 1.0f);
    InteractiveWeapon* again = hands->weapons[2].get();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->WeaponID, weaponId);
    EXPECT_EQ(again->totalBullets, 200);
}

TEST_F(TeamDeathmatchTest, ObjectiveAndClockDecideTheMatchAndATieGoesOn) {
    struct Case {
        const char* what;
        int blue, red, seconds;
        int won;  // 1 victory, -1 defeat, 0 play on
    };
    const Case cases[] = {
        {"blue reaches 40", 40, 39, 300, 1},
        {"red reaches 40", 38, 40, 300, -1},
        {"both short of 40 and time left", 39, 39, 300, 0},
        {"clock out, 12 against 9", 12, 9, 1, 1},
        {"clock out, 9 against 12", 9, 12, 1, -1},
        {"clock out, a tie", 10, 10, 1, 0},
    };
    // Each case loads a new arena, so no banner, score or closed damage gate carries over from the
    // case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartArena();
        gc->CanDie = true;  // as in the fight
        gc->BlueCount = c.blue;
        gc->RedCount = c.red;
        gc->TDM_TimeSec = c.seconds;
        // Called by hand as one tick of the clock. Cases with 1 second left run out in this call
        // and are decided on the higher score; reaching 40 decides with 300 seconds still to go.
        gc->CountDown();
        EXPECT_EQ(gc->TDM_Vitory->activeSelf(), c.won == 1);
        EXPECT_EQ(gc->TDM_Lose->activeSelf(), c.won == -1);
        EXPECT_EQ(gc->CanDie, c.won == 0) << "an end stops all damage";
    }
    // After a tie at the end of the clock the next kill decides.
    StartArena();
    gc->CanDie = true;
    gc->BlueCount = gc->RedCount = 10;
    gc->TDM_TimeSec = 1;
    gc->CountDown();
    // Two ticks take the clock from 1 to -1. At 10 to 10 neither ends the match, and the text
    // stays at zero instead of showing a negative time.
    gc->CountDown();
    EXPECT_EQ(gc->TDM_TimeSec, -1);
    EXPECT_EQ(gc->TimerText->text(), "00:00");
    EXPECT_FALSE(gc->TDM_Vitory->activeSelf());
    // The first argument is the team of the fallen, so 1 gives red the point. At 11 to 10 with the
    // clock out the match is lost at once, without waiting for another tick.
    gc->killledEnemy(1, "Somebody");  // a blue fighter falls
    EXPECT_TRUE(gc->TDM_Lose->activeSelf());
    // The banner shows for 5 s, then the board; bots stop thinking.
    Run(5.5);
    EXPECT_TRUE(gc->resultsView->gameObject()->activeSelf());
    EXPECT_TRUE(gc->tdmFinished);
    EXPECT_EQ(RunReport::result(), "tdm-defeat");
}

// Both parts are padded to two digits: 65 is 1 × 60 + 5 and gives 01:05, 899 is 14 × 60 + 59 and
// gives 14:59.
TEST(TeamDeathmatchClock, MinutesAndSecondsWithLeadingZeros) {
    EXPECT_EQ(GameController::ClockText(900), "15:00");
    EXPECT_EQ(GameController::ClockText(899), "14:59");
    EXPECT_EQ(GameController::ClockText(65), "01:05");
    EXPECT_EQ(GameController::ClockText(9), "00:09");
    EXPECT_EQ(GameController::ClockText(0), "00:00");
}

// The ratio is kills / (deaths + 1), which avoids dividing by zero. Five kills and three deaths
// give 5 / 4 = 1.25, rounded up to 1.3. A whole number loses its decimal, and a value that rounds
// to zero becomes an empty text: 1 / 21 is about 0.05 and shows nothing.
TEST(TeamDeathmatchRatio, OneDecimalAtMostAndNoLeadingZero) {
    struct Case { int kill, die; const char* text; };
    for (Case c : {Case{0, 0, ""}, Case{0, 5, ""}, Case{1, 1, ".5"}, Case{2, 0, "2"}, Case{5, 3, "1.3"},
                   Case{1, 2, ".3"}, Case{2, 2, ".7"}, Case{10, 0, "10"}, Case{21, 9, "2.1"}, Case{1, 20, ""}}) {
        SCOPED_TRACE(std::to_string(c.kill) + "/" + std::to_string(c.die + 1));
        EXPECT_EQ(TDMResult::FormatRatio(static_cast<double>(c.kill) / (c.die + 1)), c.text);
    }
}

TEST_F(TeamDeathmatchTest, ResultBoardListsEachTeamByKillsWithThePlayerAmongTheBlue) {
    StartArena();
    Run(kBotsPlaced);
    ASSERT_EQ(gc->enemy.size(), 7u);
    TDMResult* board = gc->resultsView.get();
    ASSERT_NE(board, nullptr);
    auto row = [board](int k) {
        return std::vector<std::string>{board->Names[k]->text(), board->Kills[k]->text(), board->KD[k]->text()};
    };
    auto name = [this](int a) { return gc->enemy[a]->gameObject()->name(); };

    // Nobody scored: each team in spawn order, the player first.
    engine.RunFrame(kDt);
    ASSERT_TRUE(Controls::mouseCaptured()) << "a mouse player looks around while fighting";
    gc->ShowResult();
    engine.RunFrame(kDt);
    EXPECT_FALSE(Controls::mouseCaptured()) << "the board's button needs the pointer";
    EXPECT_TRUE(board->gameObject()->activeSelf());
    EXPECT_EQ(row(0), (std::vector<std::string>{"Hero", "0", ""}));
    // Rows 0 to 3 are blue with the player on top, rows 4 to 7 are red. With no kills to sort by,
    // bot a therefore stands in row a + 1 in both loops.
    for (int a = 0; a < 3; ++a) EXPECT_EQ(board->Names[a + 1]->text(), name(a));
    for (int a = 3; a < 7; ++a) EXPECT_EQ(board->Names[a + 1]->text(), name(a));
    // The team lists are empty again once the board is filled. That lets ShowResult be called a
    // second time below without listing the fighters twice.
    EXPECT_TRUE(board->blueTeam.empty() && board->redTeam.empty());
    EXPECT_TRUE(gc->tdmFinished);

    // Kills sort each team; equal kills keep their order.
    gc->KILL = 2;
    player->DieCount = 3;
    gc->enemy[1]->Kill = 5;  // blue
    gc->enemy[1]->DieCount = 3;
    gc->enemy[2]->Kill = 2;
    gc->enemy[6]->Kill = 1;  // red
    gc->enemy[6]->DieCount = 1;
    // The totals are set apart from the kills: red gets 4 although its rows hold a single kill.
    // The board must take them from the controller and not add up its rows.
    gc->BlueCount = 9;
    gc->RedCount = 4;
    gc->ShowResult();
    // Blue sorts to 5, 2, 2 and 0 kills. The player and bot 2 tie on two, and the player stays
    // ahead because he was listed first, although his ratio is .5 (2 / 4) against the bot's 2 (2 /
    // 1).
    EXPECT_EQ(row(0), (std::vector<std::string>{name(1), "5", "1.3"}));
    EXPECT_EQ(row(1), (std::vector<std::string>{"Hero", "2", ".5"}));
    EXPECT_EQ(row(2), (std::vector<std::string>{name(2), "2", "2"}));
    EXPECT_EQ(row(3), (std::vector<std::string>{name(0), "0", ""}));
    // Bot 6 climbs from the last red row to the first, which moves bots 3, 4 and 5 down to rows 5,
    // 6 and 7.
    EXPECT_EQ(row(4), (std::vector<std::string>{name(6), "1", ".5"}));
    EXPECT_EQ(board->Names[5]->text(), name(3));
    EXPECT_EQ(board->Names[7]->text(), name(5));
    EXPECT_TRUE(board->Victory->activeSelf());
    EXPECT_FALSE(board->Defeat->activeSelf());
    EXPECT_EQ(board->BlueCount->text(), "9");
    EXPECT_EQ(board->RedCount->text(), "4");

    // The board's button leads back to the menu.
    Transform* lobby = board->transform()->Find("LobbyButton");
    ASSERT_NE(lobby, nullptr);
    lobby->gameObject()->GetComponent<Button>()->onClick.Invoke();
    engine.RunFrame(kDt);
    engine.RunFrame(kDt);
    // MenuCanvas found and GameController gone together show that the menu replaced the arena.
    // From here on gc, player and board must not be used.
    EXPECT_NE(GameObject::Find("MenuCanvas"), nullptr);
    EXPECT_EQ(GameObject::Find("GameController"), nullptr);
}

// Needs no match, so it runs on a bare Engine with a board that has just its two banners. The last
// argument of AddResult is the team: 1 is blue, 2 is red, and an entry of team 0 lands in neither
// list. Victory takes strictly more blue points, so 7 to 7 counts as a defeat.
TEST(TeamDeathmatchBoard, EntriesOfNoTeamAreLeftOutAndAnEqualScoreIsADefeat) {
    Engine engine;
    auto* board = GameObject::Create("Board")->AddComponent<TDMResult>();
    board->Victory = GameObject::Create("Victory");
    board->Defeat = GameObject::Create("Defeat");
    board->AddResult(nullptr, "Blue", 1, 0, 1);
    board->AddResult(nullptr, "Red", 1, 0, 2);
    board->AddResult(nullptr, "Nobody", 1, 0, 0);
    EXPECT_EQ(board->blueTeam.size(), 1u);
    EXPECT_EQ(board->redTeam.size(), 1u);
    board->SetScore(7, 7);
    EXPECT_FALSE(board->Victory->activeSelf());
    EXPECT_TRUE(board->Defeat->activeSelf());
}

TEST_F(TeamDeathmatchTest, AnUnattendedMatchReachesItsEnd) {
    StartArena(/*navMesh*/ true);
    Run(kFightStarts);
    ASSERT_TRUE(gc->CanDie);
    // Forty kills or the full clock, the 5 s banner and the board: well inside 16 minutes.
    for (int k = 0; k < 960 && !RunReport::matchEnded(); ++k) Run(1.0);
    ASSERT_TRUE(RunReport::matchEnded());
    EXPECT_TRUE(RunReport::result() == "tdm-victory" || RunReport::result() == "tdm-defeat") << RunReport::result();
    // The clock may end below zero, since it goes on ticking during a tie; hence <= 0 and not ==
    // 0.
    EXPECT_TRUE(gc->BlueCount >= 40 || gc->RedCount >= 40 || gc->TDM_TimeSec <= 0);
    EXPECT_EQ(RunReport::result() == "tdm-victory", gc->BlueCount > gc->RedCount);
    EXPECT_TRUE(gc->resultsView->gameObject()->activeSelf());
    EXPECT_FALSE(gc->CanDie);
}

}  // namespace
