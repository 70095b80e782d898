// The battle-royale spawner: the arming pause of ground bots, aircraft bots, and the late-phase limit.
#include "match/MatchFixture.h"
#include "match/Zone.h"

namespace {

using EnemySpawnerTest = MatchFixture;

TEST_F(EnemySpawnerTest, GroundBotsArePacedByTheirArmingPause) {
    Profile(2);  // five at once
    StartMatch(49, true);
    Truce();
    Run(15);
    ASSERT_EQ(gc->enemy.size(), 5u);
    std::vector<Ref<AIController>> first = gc->enemy;
    for (auto& bot : first) KillBot(bot.get(), "ShadowFang");
    EXPECT_TRUE(gc->enemy.empty());
    // Each replacement waits 0.3..0.6 s and then 2 s before the next: about 12 s for five.
    Run(3);
    EXPECT_GE(gc->enemy.size(), 1u);
    EXPECT_LE(gc->enemy.size(), 2u);
    Run(4);
    EXPECT_LE(gc->enemy.size(), 3u);
    Run(6);
    EXPECT_EQ(gc->enemy.size(), 5u);
    EXPECT_EQ(gc->live, 49 - 10);
}

TEST_F(EnemySpawnerTest, GroundBotsAppearAtLootPointsNoOtherBotStandsOn) {
    Profile(2);  // five at once over sixteen loot points
    StartMatch(49, true);
    Truce();
    size_t seen = 0;
    int checked = 0;
    for (int step = 0; step < 600 && checked < 12; ++step) {
        Run(0.05);
        while (seen < gc->enemy.size()) {
            const Vector3 p = gc->enemy[seen]->transform()->position();
            for (size_t other = 0; other < seen; ++other) {
                const Vector3 q = gc->enemy[other]->transform()->position();
                EXPECT_GE(Vector2::Distance({p.x, p.z}, {q.x, q.z}), 5.0f) << "bot " << seen << " on bot " << other;
            }
            ++seen;
            ++checked;
        }
        // Keep the bots coming: the first of five makes room for the next.
        if (gc->enemy.size() == 5) {
            KillBot(gc->enemy[0].get(), "ShadowFang");
            seen -= 1;
        }
    }
    EXPECT_GE(checked, 12);
}

TEST_F(EnemySpawnerTest, ZonePhaseThreeLiftsTheLimitToTwenty) {
    Profile(0);  // three at once
    StartMatch(49, true);
    Truce();
    Run(12);
    ASSERT_EQ(gc->enemy.size(), 3u);
    Zone* zone = gc->GetZone();
    ASSERT_NE(zone, nullptr);
    zone->CZone = 2;
    Run(5);
    EXPECT_EQ(gc->enemy.size(), 3u);
    zone->CZone = 3;
    Run(4);
    EXPECT_GT(gc->enemy.size(), 3u);
    Run(45);
    EXPECT_EQ(gc->enemy.size(), 20u);
    Run(5);
    EXPECT_EQ(gc->enemy.size(), 20u);
}

TEST_F(EnemySpawnerTest, AircraftBotsAppearAtTheAircraftWhenToldTo) {
    for (bool fromPlane : {true, false}) {
        SCOPED_TRACE(fromPlane ? "from the plane" : "over the ground");
        Profile(0);
        StartMatch(49, true);
        Truce();
        GameObject* plane = GameObject::Create("AirCraft");
        plane->transform()->SetPosition({120.0f, 650.0f, -40.0f});
        gc->AirCraft = plane->transform();
        gc->SpwnFromPlan = fromPlane;
        Run(3.5);  // aircraft bots come without the arming pause
        ASSERT_EQ(gc->enemy.size(), 3u);
        for (const auto& bot : gc->enemy) {
            const Vector3 p = bot->transform()->position();
            // Aircraft bots leave from the aircraft and have been falling since.
            const Vector3 from = plane->transform()->position();
            if (fromPlane) {
                EXPECT_GT(p.y, 600.0f);
                EXPECT_LT(Vector2::Distance({p.x, p.z}, {from.x, from.z}), 40.0f);
            }
            else EXPECT_NEAR(p.y, 300.5f, 0.6f);  // dropped from 1 m above a spawn point
        }
        // Later bots are ground bots, placed at a spawn point raised by 1 m.
        KillBot(gc->enemy[0].get(), "ShadowFang");
        Run(1);
        ASSERT_EQ(gc->enemy.size(), 3u);
        EXPECT_NEAR(gc->enemy.back()->transform()->position().y, 300.5f, 0.6f);
    }
}

// Starting on the ground stands for a jump at the first chance: the bots that leave with the player
// leave once the aircraft is over the jump area, not where its flight begins.
TEST_F(EnemySpawnerTest, OnTheGroundThePlayerCountsAsJumpedOverTheJumpArea) {
    Profile(0);
    content::TestIslandSettings s;
    s.gridSide = 4;
    s.totalEnemyCount = 49;
    s.startOnGround = true;
    s.aircraft = true;  // 1000 m west, flying east at 60 m/s into a 200 m jump area
    SceneManager::RegisterScene(2, "Island", [s](Scene& scene) { content::BuildTestIsland(scene, s); });
    engine.LoadSceneNow(2);
    gc = GameObject::Find("GameController")->GetComponent<GameController>();
    ASSERT_NE(gc, nullptr);
    Truce();
    Run(12.0);
    EXPECT_FALSE(gc->PlayerJumped);
    EXPECT_TRUE(gc->enemy.empty());
    Run(3.0);
    EXPECT_TRUE(gc->PlayerJumped);
    Run(1.5);
    ASSERT_FALSE(gc->enemy.empty());
    for (const auto& bot : gc->enemy) EXPECT_GT(bot->transform()->position().x, -260.0f);
}

}  // namespace
