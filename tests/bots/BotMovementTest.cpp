// How a bot gets about: speed near corners and at its destination, the stuck jump, off-mesh hops,
// the zone margin and zone damage, swimming, and the parachute's landing-point lookup.
#include "bots/AiSwimController.h"
#include "bots/BotFixture.h"
#include "loot/WeaponItemSpawner.h"
#include "match/Zone.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {

using BotMovementTest = BotFixture;

TEST_F(BotMovementTest, SpeedNearCornersAndAtTheDestination) {
    StartIsland();
    AIController* bot = SpawnBot("Walker", {0, kFloor, 0}, 2);
    std::erase(gc->enemy, Ref<AIController>(bot));  // stepped by hand below
    bot->Ai->SetEnabled(true);
    const Vector3 me = bot->transform()->position();
    struct Case {
        const char* what;
        Vector3 corner, target;
        bool aim;
        float expected;
    };
    const Case cases[] = {
        {"far corner: as requested", {30, kFloor, 30}, {30, kFloor, 30}, false, 2.0f},
        {"corner within 5 m", {3, kFloor, 0}, {30, kFloor, 30}, false, 1.0f},
        {"corner within 5 m while aiming: backs off", {3, kFloor, 0}, {30, kFloor, 30}, true, -0.6f},
        {"destination within 0.5 m: stops although the path goes on", {30, kFloor, 30}, me + Vector3(0.3f, 0, 0.2f),
         false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bot->Ai->transform()->SetPosition(me);
        ASSERT_TRUE(bot->Ai->SetDestination(c.corner));
        ASSERT_GT(Vector3::Distance(bot->Ai->steeringTarget(), me), 0.5f);
        bot->target = c.target;
        bot->anim->SetBool("Aim", c.aim);
        bot->speed = 2.0f;
        bot->updateBasicMovement();
        EXPECT_FLOAT_EQ(bot->speed, c.expected);
    }
}

// With no loot anywhere (the deathmatch arena) a roaming bot still heads for a place it can walk to,
// never for a point hundreds of metres outside the map.
TEST_F(BotMovementTest, WithoutLootRoamingPointsLieOnTheNavigationMesh) {
    StartIsland();
    AIController* bot = SpawnBot("Rover", {10, kFloor, -10}, 2);
    gc->ItemSpawner = nullptr;
    bot->ItemPlacer = nullptr;
    for (float distance : {1000.0f, 200.0f, 20.0f}) {
        for (int n = 0; n < 20; ++n) {
            const Vector3 p = bot->RandomNearItem(distance);
            SCOPED_TRACE(std::to_string(distance) + ": " + std::to_string(p.x) + ", " + std::to_string(p.z));
            NavMeshHit hit;
            EXPECT_TRUE(NavMesh::SamplePosition(p, hit, 0.5f, NavMesh::AllAreas));
            EXPECT_LE(Vector3::Distance(p, bot->transform()->position()), distance + 0.5f);
        }
    }
}

TEST_F(BotMovementTest, OnlyABotTryingToMoveJumpsWhenStuck) {
    StartIsland();
    AIController* bot = SpawnBot("Stuck", {0, kFloor, 0}, 2);
    std::erase(gc->enemy, Ref<AIController>(bot));
    bot->findWeapon = true;  // unarmed and not looking: the think step leaves its speed alone
    const Vector3 pinned = bot->transform()->position();
    for (float requested : {0.0f, 0.39f}) {
        bot->blockedTimer = 1.0f;
        for (int n = 0; n < 200; ++n) {
            bot->transform()->SetPosition(pinned);
            bot->speed = requested;
            bot->Update1();
        }
        EXPECT_FALSE(bot->Jump) << requested;
    }
    // Trying to walk but held within a metre: 0.5 s of think time, then a jump.
    bot->blockedTimer = 1.0f;
    int thinks = 0;
    while (!bot->Jump && thinks < 100) {
        bot->transform()->SetPosition(pinned);
        bot->speed = 0.4f;
        bot->Update1();
        ++thinks;
    }
    EXPECT_TRUE(bot->Jump);
    EXPECT_EQ(thinks, 26);  // 25 thinks of 0.02 s at twice the rate empty the timer
    EXPECT_FALSE(bot->Ai->enabled());
}

TEST_F(BotMovementTest, AnOffMeshHopEndsJustShortOfTheLinkEndAndGivesTheBotBack) {
    const Vector3 linkStart(12, kFloor, 0), linkEnd(15, kFloor + 3.0f, 0);
    NavOffMeshLinkDef link;
    link.start = linkStart;
    link.end = linkEnd;
    link.bidirectional = false;
    StartIsland(0, {link}, {{{17.0f, kFloor + 1.5f, 0.0f}, {6.0f, 3.0f, 6.0f}}});
    AIController* bot = SpawnBot("Hopper", {8, kFloor, 0}, 2, true, 90.0f);
    bot->findWeapon = true;
    bot->target = {18, kFloor + 3.0f, 0};
    bot->speed = 1.0f;
    int frames = 0;
    while (!bot->DropDown && frames++ < 600) engine.RunFrame(kDt);
    ASSERT_TRUE(bot->DropDown) << "never reached the link";
    const Vector3 start = bot->transform()->position();
    Vector3 last = start;
    float peak = start.y;
    while (bot->DropDown && frames++ < 1200) {
        engine.RunFrame(kDt);
        if (bot->DropDown) last = bot->transform()->position();
        peak = Mathf::Max(peak, last.y);
    }
    ASSERT_FALSE(bot->DropDown);
    const Vector3 end = bot->hopEnd();
    EXPECT_LT(Vector3::Distance(end, linkEnd), 0.5f);
    // The last placement is at the last t below 1: close to the end, not on it.
    EXPECT_GT(Vector3::Distance(last, end), 0.0f);
    EXPECT_LT(Vector3::Distance(last, end), 0.3f);
    EXPECT_GT(peak, (start.y + end.y) * 0.5f + 1.5f);  // about 2 m above the line at mid-time
    // The agent is handed the far side and plans on from there.
    EXPECT_FALSE(bot->Ai->isOnOffMeshLink());
    EXPECT_LT(Vector3::Distance(bot->Ai->nextPosition(), linkEnd), 0.6f);
    Run(2);
    EXPECT_NEAR(bot->transform()->position().y, kFloor + 3.0f, 0.3f);
}

TEST_F(BotMovementTest, ABotClimbsOverAWaistHighWallByItsProbe) {
    // A wall 1.2 m high and 1 m thick right across the floor; the floor goes on behind it.
    StartIsland(0, {}, {{{2.5f, kFloor + 0.6f, 0.0f}, {1.0f, 1.2f, kFloorSize}}});
    AIController* bot = SpawnBot("Climber", {0, kFloor, 0}, 2);
    std::erase(gc->enemy, Ref<AIController>(bot));
    Place(bot, {1.6f, kFloor, 0.0f}, 90.0f);  // facing the wall, 0.4 m from it
    bot->target = {10.0f, kFloor, 0.0f};
    bot->wait = 0;
    bot->VaultingJump();
    EXPECT_EQ(bot->anim->GetInteger("climber"), 2);  // the medium climb for 1.0 .. 1.6 m
    EXPECT_TRUE(bot->Jump);
    EXPECT_EQ(bot->wait, 19);
    EXPECT_NEAR(bot->GisP.y, kFloor + 1.2f, 0.05f);
    bool climbed = false;
    float top = 0.0f;
    for (int n = 0; n < 300 && !(climbed && !bot->isClimbing); ++n) {
        engine.RunFrame(kDt);
        if (bot->isClimbing) {
            climbed = true;
            top = Mathf::Max(top, bot->transform()->position().y);
            EXPECT_FALSE(bot->capsule->enabled());
        }
    }
    ASSERT_TRUE(climbed);
    EXPECT_GT(top, kFloor + 1.0f);
    EXPECT_FALSE(bot->Jump);
    EXPECT_TRUE(bot->capsule->enabled());
    EXPECT_TRUE(bot->rig->useGravity());
    // Over it, down on the far side.
    EXPECT_GT(bot->transform()->position().x, 3.0f);
    EXPECT_NEAR(bot->transform()->position().y, kFloor, 0.2f);
    // Nothing to climb (or too high): no climb.
    Place(bot, {6.0f, kFloor, 0.0f}, 90.0f);
    bot->wait = 0;
    bot->anim->SetInteger("climber", 0);
    bot->VaultingJump();
    EXPECT_EQ(bot->anim->GetInteger("climber"), 0);
    EXPECT_EQ(bot->wait, 19);
}

TEST_F(BotMovementTest, TheZoneEdgeHasASixMetreMarginAndOutsideHurtsEveryTwoSeconds) {
    StartIsland();
    Zone* zone = gc->GetZone();
    ASSERT_NE(zone, nullptr);
    AIController* bot = SpawnBot("Edge", {0, kFloor, 0}, 2);
    // The zone's own update measures its wall every frame: hold a 20 m wall still for the test.
    zone->SetEnabled(false);
    zone->ZoneRad = 20.0f;
    struct Case { float fromCentre; bool inside; };
    for (Case c : {Case{13.0f, true}, Case{14.0f, false}, Case{19.0f, false}, Case{25.0f, false}}) {
        SCOPED_TRACE(c.fromCentre);
        bot->inZone = true;
        bot->transform()->SetPosition({0.0f, kFloor, c.fromCentre});
        bot->CheckZone();
        EXPECT_EQ(bot->inZone, c.inside);
    }
    // One tick of the phase's damage about every 2 s, attributed to the zone.
    std::erase(gc->enemy, Ref<AIController>(bot));
    bot->StopAllCoroutines();
    bot->TakeZoneDemage = false;
    bot->HEALTH = 100.0f;
    zone->CZone = 3;
    bot->transform()->SetPosition({0.0f, kFloor, 19.0f});
    bot->CheckZone();
    EXPECT_TRUE(bot->TakeZoneDemage);
    Run(1.9);
    EXPECT_EQ(bot->HEALTH, 100.0f);
    Run(0.2);
    EXPECT_EQ(bot->HEALTH, 92.0f);
    EXPECT_EQ(bot->KillerName, "ZONE");
    EXPECT_EQ(bot->Killer_WEPAON_ID, 100);
    EXPECT_FALSE(bot->TakeZoneDemage);
}

TEST_F(BotMovementTest, DeepWaterSwimsTheBotAndTheShoreGivesItBack) {
    StartIsland();
    GameObject::Find("WaterMain")->transform()->SetPosition({0.0f, kFloor, 0.0f});
    AIController* bot = SpawnBot("Swimmer", {0, kFloor, 0}, 2);
    AiSwimController* swim = bot->swimC.get();
    ASSERT_NE(swim, nullptr);
    EXPECT_TRUE(swim->enabled());
    EXPECT_FALSE(swim->InWater);  // standing on the floor at the water line
    // Off the floor's edge, well under the surface.
    bot->transform()->SetPosition({75.0f, kFloor - 3.0f, 0.0f});
    Run(1.5);
    EXPECT_TRUE(swim->InWater);
    EXPECT_TRUE(bot->OnWater);
    EXPECT_EQ(bot->anim->GetLayerWeight(5), 1.0f);
    EXPECT_FALSE(bot->anim->applyRootMotion);
    EXPECT_NEAR(bot->transform()->position().y, kFloor - 1.5f, 0.6f);  // kept afloat
    EXPECT_FLOAT_EQ(bot->speed, 1.0f);
    // It swims towards a loot point (they all lie on the floor, back towards the shore).
    const float before = bot->transform()->position().x;
    Run(2.0);
    EXPECT_LT(bot->transform()->position().x, before - 3.0f);
    bot->transform()->SetPosition({0.0f, kFloor + 0.5f, 0.0f});
    Run(1.0);
    EXPECT_FALSE(swim->InWater);
    EXPECT_EQ(bot->anim->GetLayerWeight(5), 0.0f);
    EXPECT_TRUE(bot->anim->applyRootMotion);
}

// A bot that lands in the sea has its agent left where it came down (there is no walkable point
// near); swimming must steer by the swim target, not circle that stale corner.
TEST_F(BotMovementTest, ABotLandedInTheSeaSwimsAwayFromItsAgentToTheShore) {
    StartIsland();
    GameObject::Find("WaterMain")->transform()->SetPosition({0.0f, kFloor, 0.0f});
    AIController* bot = SpawnBot("CastAway", {0, kFloor, 0}, 2);
    Place(bot, {90.0f, kFloor - 3.0f, 0.0f}, 90.0f);  // facing out to sea, agent at the same spot
    Run(12.0);
    EXPECT_LT(bot->transform()->position().x, 60.0f) << "the bot stays near where it came down";
}

TEST_F(BotMovementTest, TheLandingPointIsFoundThroughTheGameControllerObject) {
    StartIsland();
    AIController* bot = SpawnBot("Parachutist", {0, kFloor, 0}, 2, false);
    bot->controller = nullptr;
    bot->ItemPlacer = nullptr;
    const Vector3 p = bot->GetHousPos(600);
    EXPECT_EQ(bot->controller.get(), gc);
    const auto& points = gc->getItemSpawner()->itemPlacer;
    bool isSpawnPoint = false;
    for (int k = 0; k < points.Count(); ++k)
        if (points[k]->position() == p) isSpawnPoint = true;
    EXPECT_TRUE(isSpawnPoint);
}


}  // namespace
