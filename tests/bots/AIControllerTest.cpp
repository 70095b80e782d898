// The bot's life: landing, damage and death, rewards, team-deathmatch respawn, target choice,
// sight and melee reactions.
#include "bots/BotFixture.h"
#include "platform/render/Outline.h"
#include "match/Zone.h"
#include "platform/anim/Animator.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/CapsuleCollider.h"

namespace {

using AIControllerTest = BotFixture;

TEST_F(AIControllerTest, LandingStartsTheThinkingWithTheAgentAsPlannerOnly) {
    StartIsland();
    AIController* bot = SpawnBot("Lander", {5, kFloor, 5}, 2, /*land*/ false);
    engine.RunFrame(kDt);
    EXPECT_TRUE(bot->inSky);
    NavMeshAgent* agent = bot->Ai.get();
    ASSERT_NE(agent, nullptr);
    // Detached at start, renamed after the bot.
    EXPECT_EQ(agent->gameObject()->name(), "Lander_AI");
    EXPECT_EQ(agent->transform()->parent(), nullptr);
    EXPECT_FALSE(agent->updateRotation);
    EXPECT_FALSE(agent->autoTraverseOffMeshLink);
    Run(3);
    EXPECT_FALSE(bot->inSky);
    EXPECT_NEAR(bot->transform()->position().y, kFloor, 0.1f);
    Run(1);
    EXPECT_TRUE(bot->EnableEnemy);
    EXPECT_TRUE(agent->enabled());
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(bot->isGrounded);
    // The agent never moves the body: the body walks, the agent is brought along.
    EXPECT_LT(Vector3::Distance(agent->transform()->position(), bot->transform()->position()), 1.0f);
    // Destroying the bot takes its agent object with it.
    Ref<GameObject> agentGo = agent->gameObject();
    Object::Destroy(bot->gameObject());
    Run(0.1);
    EXPECT_FALSE(agentGo);
}

TEST_F(AIControllerTest, ExactlyZeroHealthDoesNotKillAndDeathIsReportedOnce) {
    StartIsland();
    AIController* bot = SpawnBot("Target", {5, kFloor, 5}, 2);
    bot->TakeDamage(bot->transform()->position(), Vector3::forward(), 100.0f, "ShadowFang", 3);
    EXPECT_EQ(bot->HEALTH, 0.0f);
    EXPECT_EQ(bot->dieState(), 0);
    EXPECT_EQ(gc->Killed, 0);
    EXPECT_EQ(gc->enemy.size(), 1u);
    EXPECT_TRUE(bot->action);
    bot->TakeDamage(bot->transform()->position(), Vector3::forward(), 1.0f, "ShadowFang", 3);
    EXPECT_NE(bot->dieState(), 0);
    EXPECT_EQ(bot->KillerName, "ShadowFang");
    EXPECT_EQ(bot->Killer_WEPAON_ID, 3);
    EXPECT_EQ(gc->Killed, 1);
    EXPECT_TRUE(gc->enemy.empty());  // it no longer thinks
    bot->TakeDamage(bot->transform()->position(), Vector3::forward(), 50.0f, "Other", 4);
    EXPECT_EQ(gc->Killed, 1);
    EXPECT_EQ(bot->DieCount, 1);
}

TEST_F(AIControllerTest, DamageIsIgnoredWhileTheMatchForbidsIt) {
    StartIsland();
    AIController* bot = SpawnBot("Safe", {5, kFloor, 5}, 2);
    gc->CanDie = false;
    bot->TakeDamage(bot->transform()->position(), Vector3::forward(), 500.0f, "Hero", 3);
    EXPECT_EQ(bot->HEALTH, 100.0f);
    EXPECT_TRUE(bot->KillerName.empty());
    EXPECT_FALSE(bot->action);
}

TEST_F(AIControllerTest, APlayerKillPaysTwoSecondsAfterTheDeathAndTheBotIsGoneASecondLater) {
    StartIsland();
    Ref<AIController> bot = SpawnBot("Prey", {5, kFloor, 5}, 2);
    Ref<GameObject> agentGo = bot->Ai->gameObject();
    bot->TakeDamage(bot->transform()->position(), Vector3::forward(), 150.0f, "Hero", 3);
    Run(1.9);
    EXPECT_EQ(gc->KILL, 0);
    EXPECT_EQ(gc->getPlayerData()->coin, 0);
    Run(0.2);
    EXPECT_EQ(gc->KILL, 1);
    EXPECT_EQ(gc->getPlayerData()->coin, 15);
    EXPECT_FALSE(bot->capsule->enabled());
    Run(1.0);
    EXPECT_FALSE(bot);
    EXPECT_FALSE(agentGo);
}

// The kill feed and the reward read the killer two seconds after the death: neither a later shot
// nor a zone tick that comes due in between may take the kill away.
TEST_F(AIControllerTest, TheKillStaysWithTheKillerThroughLaterHitsAndZoneTicks) {
    StartIsland();
    Ref<AIController> bot = SpawnBot("Prey", {5, kFloor, 5}, 2);
    bot->TakeDamage(bot->transform()->position(), Vector3::forward(), 150.0f, "Hero", 3);
    Run(0.5);
    bot->TakeDamage(bot->transform()->position(), Vector3::forward(), 30.0f, "ShadowFang", 7);
    bot->ZoneDamage(4.0f);
    EXPECT_EQ(bot->KillerName, "Hero");
    EXPECT_EQ(bot->Killer_WEPAON_ID, 3);
    Run(1.7);
    EXPECT_EQ(gc->KILL, 1);
    EXPECT_EQ(gc->getPlayerData()->coin, 15);
    EXPECT_EQ(gc->Killed, 1);
}

TEST_F(AIControllerTest, TeamDeathmatchCountsThePlayerKillAndRespawnsHeldAtTheSpawnPoint) {
    StartIsland();
    gc->TDM_Mode = true;
    gc->CanDie = true;
    GameObject* spawn = GameObject::Create("Spawn");
    spawn->transform()->SetPosition({20.0f, kFloor, -20.0f});
    AIController* bot = SpawnBot("Red", {5, kFloor, 5}, 2);
    bot->mySpawning = spawn->transform();
    gc->team2.push_back(bot);
    bot->TakeDamage(bot->transform()->position(), Vector3::forward(), 150.0f, "Hero", 3);
    EXPECT_EQ(gc->enemy.size(), 1u);  // a deathmatch bot stays listed
    Run(2.1);
    EXPECT_EQ(gc->KILL, 1);
    EXPECT_EQ(gc->getPlayerData()->coin, 0);  // no coins in team deathmatch
    Run(1.5);
    EXPECT_LT(bot->HEALTH, 0.0f);
    for (int n = 0; n < 60 && bot->HEALTH < 0.0f; ++n) engine.RunFrame(kDt);
    ASSERT_TRUE(bot);
    EXPECT_EQ(bot->HEALTH, 100.0f);
    EXPECT_EQ(bot->dieState(), 0);
    EXPECT_FALSE(bot->action);
    EXPECT_TRUE(bot->capsule->enabled());
    EXPECT_FALSE(bot->NoWeapon);  // re-armed with a deathmatch kit
    EXPECT_EQ(bot->shootDistance, 30.0f);
    // Held on the spawn point for one second, free afterwards.
    bot->transform()->SetPosition({0.0f, kFloor, 0.0f});
    Run(0.1);
    EXPECT_LT(Vector3::Distance(bot->transform()->position(), spawn->transform()->position()), 0.05f);
    Run(1.0);
    bot->transform()->SetPosition({0.0f, kFloor, 0.0f});
    Run(0.1);
    EXPECT_GT(Vector3::Distance(bot->transform()->position(), spawn->transform()->position()), 10.0f);
}

TEST_F(AIControllerTest, BattleRoyaleTargetChoice) {
    StartIsland();
    AIController* me = SpawnBot("Me", {0, kFloor, 0}, 2);
    AIController* near = SpawnBot("Near", {6, kFloor, 0}, 3);
    AIController* far = SpawnBot("Far", {-20, kFloor, 0}, 4);
    Place(me, {0, kFloor, 0});
    Place(near, {6, kFloor, 0});
    Place(far, {-20, kFloor, 0});
    ASSERT_TRUE(me->tar);
    // The player alive and nearer than any bot: the player.
    me->distP = 3.0f;
    me->SearchNearestEnemy();
    EXPECT_EQ(me->taretTransform.get(), player()->transform());
    // Farther than the nearest bot: that bot.
    me->distP = 30.0f;
    me->SearchNearestEnemy();
    EXPECT_EQ(me->taretTransform.get(), near->transform());
    // The player dead, however near: the nearest living bot.
    player()->Health = -1.0f;
    me->distP = 1.0f;
    near->HEALTH = -1.0f;
    me->SearchNearestEnemy();
    EXPECT_EQ(me->taretTransform.get(), far->transform());
    EXPECT_NE(me->TarHead.get(), nullptr);
    // No other living bot left (the bot itself heads the list): the player's transform.
    ASSERT_EQ(gc->enemy[0].get(), me);
    far->HEALTH = -1.0f;
    me->SearchNearestEnemy();
    EXPECT_EQ(me->taretTransform.get(), player()->transform());
}

TEST_F(AIControllerTest, TeamDeathmatchTargetChoiceKeepsBlueBotsOffThePlayer) {
    StartIsland();
    gc->TDM_Mode = true;
    AIController* blue = SpawnBot("Blue", {0, kFloor, 0}, 1);
    AIController* red = SpawnBot("RedOne", {15, kFloor, 0}, 2);
    gc->team1 = {blue};
    gc->team2 = {red};
    for (AIController* b : {blue, red}) b->distP = 2.0f;  // the player right beside both
    blue->SearchTDMTeam1();
    EXPECT_EQ(blue->taretTransform.get(), red->transform());
    red->SearchTDMTeam2();
    EXPECT_EQ(red->taretTransform.get(), player()->transform());
    red->distP = 40.0f;
    red->SearchTDMTeam2();
    EXPECT_EQ(red->taretTransform.get(), blue->transform());
    // With nobody left on the other team a blue bot keeps what it had.
    red->HEALTH = -1.0f;
    blue->taretTransform = nullptr;
    blue->SearchTDMTeam1();
    EXPECT_EQ(blue->taretTransform.get(), nullptr);
}

TEST_F(AIControllerTest, PlayerGunfireWithinFiftyMetresDrawsEveryBotButTheBlueOnes) {
    StartIsland();
    AIController* bot = SpawnBot("Listener", {0, kFloor, 0}, 2);
    gc->enemy.clear();  // stepped by hand below
    bot->NoWeapon = false;
    ScriptedInput input;
    struct Case { bool deathmatch; int team; float distance; bool firing; bool drawn; };
    for (Case c : {Case{false, 2, 30, true, true}, Case{false, 2, 30, false, false}, Case{false, 2, 55, true, false},
                   Case{true, 2, 30, true, true}, Case{true, 1, 30, true, false}}) {
        SCOPED_TRACE(std::to_string(c.team) + (c.deathmatch ? " deathmatch " : " battle royale ") +
                     std::to_string(c.distance) + (c.firing ? " firing" : " quiet"));
        gc->TDM_Mode = c.deathmatch;
        bot->team = c.team;
        // The player behind the bot, out of its sight.
        Place(bot, {0, kFloor, 0});
        player()->transform()->SetPosition({0.0f, kFloor, -c.distance});
        if (c.firing) input.Hold("Fire1");
        else input.Release("Fire1");
        engine.RunFrame(kDt);
        bot->action = false;
        bot->target = {10, kFloor, 10};
        bot->distP = c.distance;
        bot->BasicMovement();
        EXPECT_EQ(bot->action, c.drawn);
        if (c.drawn) EXPECT_EQ(bot->target, player()->transform()->position());
    }
}

TEST_F(AIControllerTest, SightNeedsAClearLineToTheTarget) {
    // A wall between x = 8 and x = 9 hides the bot standing beyond it.
    StartIsland(0, {}, {{{8.5f, kFloor + 2.0f, 10.0f}, {1.0f, 4.0f, 6.0f}}});
    AIController* me = SpawnBot("Watcher", {0, kFloor, 0}, 2);
    AIController* open = SpawnBot("InTheOpen", {15, kFloor, 0}, 3);
    AIController* hidden = SpawnBot("Hidden", {15, kFloor, 14}, 4);
    // Landing took a while: everybody back in place, the watcher facing +x.
    Place(me, {0, kFloor, 0}, 90.0f);
    Place(open, {15, kFloor, 0});
    Place(hidden, {15, kFloor, 14});
    gc->enemy.clear();  // nobody thinks or walks by himself now
    for (auto [who, seen] : {std::pair{open, true}, std::pair{hidden, false}}) {
        SCOPED_TRACE(who->gameObject()->name());
        me->taretTransform = who->transform();
        me->TarHead = who->head;
        me->action = false;
        me->RayTimer = 0.0f;
        me->shootTimer = 0.0f;  // no memory of an earlier sighting
        me->RaycastOnTarget();
        EXPECT_EQ(me->ahead, seen);
        EXPECT_EQ(me->action, seen);
        EXPECT_GT(me->angleZ, 0.0f);
    }
    // Lost from sight, the last sighting carries on for about half a second of think time.
    me->taretTransform = open->transform();
    me->TarHead = open->head;
    me->RayTimer = 0.0f;
    me->RaycastOnTarget();
    ASSERT_TRUE(me->ahead);
    Place(open, {16, kFloor, 15});  // behind the wall now
    int thinks = 0;
    do {
        me->RaycastOnTarget();
        ++thinks;
    } while (me->ahead && thinks < 100);
    EXPECT_GE(thinks, 20);
    EXPECT_LE(thinks, 35);
}

TEST_F(AIControllerTest, MeleeFromTheRightPlaysHitLeftAndFromBehindHitBack) {
    StartIsland();
    AIController* bot = SpawnBot("Boxer", {0, kFloor, 0}, 2);
    bot->transform()->SetRotation(Quaternion::identity());
    Animator* a = bot->anim.get();
    ASSERT_NE(a, nullptr);
    struct Case { Vector3 from; const char* state; };
    for (Case c : {Case{{3, kFloor, 0}, "HitLeft"}, Case{{0, kFloor, -3}, "HitBack"}, Case{{-3, kFloor, 0}, "HitRight"},
                   Case{{0, kFloor, 3}, "HitFront"}}) {
        SCOPED_TRACE(c.state);
        bot->IaAmHited(1.0f, "Hero", c.from, 0);
        a->Evaluate(0.01f);
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(6).IsName(c.state));
        a->Evaluate(1.0f);  // the reaction ends
    }
    EXPECT_EQ(bot->HEALTH, 96.0f);
}

TEST_F(AIControllerTest, DeathmatchBotsGetTheirTeamOutlineAfterTwoSeconds) {
    for (bool deathmatch : {true, false}) {
        SCOPED_TRACE(deathmatch ? "deathmatch" : "battle royale");
        StartIsland();
        gc->TDM_Mode = deathmatch;
        AIController* blue = SpawnBot("Blue", {0, kFloor, 0}, 1, false);
        AIController* red = SpawnBot("Red", {5, kFloor, 0}, 2, false);
        Run(1.5);
        EXPECT_EQ(blue->GetComponent<Outline>(), nullptr);
        Run(1.0);
        Outline* b = blue->GetComponent<Outline>();
        Outline* r = red->GetComponent<Outline>();
        if (!deathmatch) {
            EXPECT_EQ(b, nullptr);
            EXPECT_EQ(r, nullptr);
            continue;
        }
        ASSERT_NE(b, nullptr);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(b->OutlineColor, Color::blue());
        EXPECT_EQ(b->OutlineWidth, 1.0f);
        EXPECT_EQ(b->mode, OutlineMode::Always);
        EXPECT_EQ(r->OutlineColor, Color::red());
        EXPECT_EQ(r->OutlineWidth, 3.0f);
        EXPECT_EQ(r->mode, OutlineMode::VisibleOnly);
    }
}

}  // namespace
