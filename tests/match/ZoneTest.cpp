/*
 * Drives the shrinking zone on a small test island and checks where the circles lie, when the wall
 * moves and what it does to players and bots. StartZoneMatch builds the island from a chain of
 * circles, finds the Zone and MapController and makes the player kinematic; PutPlayer then places
 * him by hand while the engine runs fixed steps. Tests that start a match call Profile first.
 */
#include "match/MatchFixture.h"

#include "match/MapController.h"
#include "match/Zone.h"
#include "platform/physics/Rigidbody.h"

namespace {

class ZoneTest : public MatchFixture {
protected:
    // A chain of circles around the origin, outermost first.
    void StartZoneMatch(std::vector<content::LayoutZone> zones, bool startOnGround = false, int bots = 0) {
        content::TestIslandSettings s;
        s.gridSide = 4;
        s.totalEnemyCount = bots;
        s.startOnGround = startOnGround;
        s.zones = std::move(zones);
        SceneManager::RegisterScene(1, "Menu", [](Scene& scene) { scene.CreateGameObject("MenuCanvas"); });
        SceneManager::RegisterScene(2, "Island", [s](Scene& scene) { content::BuildTestIsland(scene, s); });
        engine.LoadSceneNow(2);
        gc = GameObject::Find("GameController")->GetComponent<GameController>();
        zone = Object::FindObjectOfType<Zone>();
        map = Object::FindObjectOfType<MapController>();
        ASSERT_NE(zone, nullptr);
        // The test island has no ground: hold the player where a test puts it.
        gc->player->GetComponent<Rigidbody>()->SetIsKinematic(true);
        engine.RunFrame(kDt);
    }

    void PutPlayer(float x, float z) { gc->player->transform()->SetPosition({x, 300.0f, z}); }

    // Each entry is a centre and a radius. The first radius of 400 comes back as the diameter 800
    // in Dia2.
    static std::vector<content::LayoutZone> Chain() {
        return {{{0, 0}, 400}, {{0, 0}, 200}, {{0, 0}, 100}, {{0, 0}, 50}, {{0, 0}, 20}};
    }

    Zone* zone = nullptr;
    MapController* map = nullptr;
};

TEST_F(ZoneTest, ChainIsLaidOutInsideEachOtherAndTheLastTwoShareTheirCentre) {
    Profile(2);
    StartZoneMatch(Chain());
    const auto& z = map->RedZones;
    ASSERT_EQ(z.size(), 5u);
    EXPECT_EQ(z[0]->anchoredPosition, Vector2(0, 0));
    for (size_t k = 1; k < z.size(); ++k) {
        // A circle lies inside its parent when their centres are no further apart than the
        // difference of the radii. Diameters of 800 and 400 leave 400 - 200 = 200 units of room.
        const float room = z[k - 1]->sizeDelta.x * 0.5f - z[k]->sizeDelta.x * 0.5f;
        EXPECT_LE(Vector2::Distance(z[k]->anchoredPosition, z[k - 1]->anchoredPosition), room + 1e-3f) << k;
    }
    EXPECT_EQ(z[4]->anchoredPosition, z[3]->anchoredPosition);
    // The first target is marker 0.
    EXPECT_FLOAT_EQ(zone->Dia2, 800.0f);
    EXPECT_FLOAT_EQ(zone->ZoneRad, zone->Dia * 0.5f);
}

TEST_F(ZoneTest, FirstShrinkStartsAfterSixtyTwoSecondsAndLastsAboutTwenty) {
    Profile(2);
    StartZoneMatch(Chain());
    PutPlayer(0, 0);
    const float startDia = zone->Dia;
    engine.RunFor(1.05, kDt);
    EXPECT_EQ(map->time->text(), "01:00");
    engine.RunFor(60.0, kDt);  // 61.05 s
    EXPECT_EQ(map->time->text(), "00:00");
    EXPECT_FLOAT_EQ(zone->Dia, startDia);
    engine.RunFor(0.9, kDt);  // 61.95 s: still the 1-second pause in the shrink
    EXPECT_FLOAT_EQ(zone->Dia, startDia);
    // 62.45 s: the count and the pause are both over, so the wall has begun to move.
    engine.RunFor(0.5, kDt);
    EXPECT_LT(zone->Dia, startDia);
    EXPECT_EQ(zone->CZone, 0);
    engine.RunFor(18.5, kDt);  // about 81 s: almost there
    EXPECT_EQ(zone->CZone, 0);
    // 82.95 s in total: the wall has reached the first circle, so the phase steps to 1, the next
    // circle becomes the target and SEC is loaded with the next waiting time.
    engine.RunFor(2.0, kDt);
    EXPECT_EQ(zone->CZone, 1);
    EXPECT_NEAR(zone->Dia, 800.0f, 1.0f);
    EXPECT_FLOAT_EQ(zone->Dia2, 400.0f);
    EXPECT_EQ(zone->SEC, zone->Zone1Time);
    // The minimap follows: the wall at the first circle, the next one green.
    EXPECT_NEAR(map->RedCircle->sizeDelta.x, 800.0f, 1.0f);
    EXPECT_FLOAT_EQ(map->ZoneCircle->sizeDelta.x, 400.0f);
}

TEST_F(ZoneTest, PlayerOnTheRadiusIsOutsideAndTakesPhaseDamage) {
    Profile(2);
    StartZoneMatch(Chain());
    // Half a unit inside the radius still counts as inside; exactly on the radius, as tested next,
    // counts as outside.
    PutPlayer(zone->ZoneRad - 0.5f, 0);
    engine.RunFor(0.2, kDt);
    EXPECT_TRUE(zone->playerInZone);
    EXPECT_FALSE(zone->screen->activeSelf());
    PutPlayer(zone->ZoneRad, 0);
    engine.RunFor(0.2, kDt);
    EXPECT_FALSE(zone->playerInZone);
    EXPECT_TRUE(zone->screen->activeSelf());
    const float before = gc->player->Health;
    engine.RunFor(2.0, kDt);
    // Phase 0 deals 1 per hit, and exactly one hit falls within these two seconds.
    EXPECT_FLOAT_EQ(gc->player->Health, before - 1.0f);
    EXPECT_EQ(gc->player->KillerName, "ZONE");
    EXPECT_EQ(gc->player->Killer_WEPAON_ID, 100);

    PutPlayer(0, 0);
    engine.RunFor(0.2, kDt);
    EXPECT_TRUE(zone->playerInZone);
    EXPECT_FALSE(zone->screen->activeSelf());
}

TEST_F(ZoneTest, DamageGrowsWithThePhase) {
    Profile(2);
    StartZoneMatch(Chain());
    struct Case { int phase; float damage; };
    // The damage doubles from 1 to 8 over phases 0 to 3 and then stays there, even for a phase
    // beyond the five circles of the chain.
    for (Case c : {Case{0, 1}, Case{1, 2}, Case{2, 4}, Case{3, 8}, Case{4, 8}, Case{9, 8}}) {
        zone->CZone = c.phase;
        EXPECT_FLOAT_EQ(zone->zoneDemage(), c.damage) << c.phase;
    }
}

TEST_F(ZoneTest, NoDamageAfterStopDamageNorToADeadPlayer) {
    Profile(2);
    StartZoneMatch(Chain());
    PutPlayer(5000, 0);
    engine.RunFor(2.1, kDt);
    const float hurt = gc->player->Health;
    // Proves that the zone did hurt him here; without that, unchanged health after StopDamage
    // would show nothing.
    EXPECT_LT(hurt, 100.0f);
    zone->StopDamage();
    engine.RunFor(10.0, kDt);
    EXPECT_FLOAT_EQ(gc->player->Health, hurt);
}

TEST_F(ZoneTest, ADeadPlayerTakesNoMoreZoneDamage) {
    Profile(2);
    StartZoneMatch(Chain());
    PutPlayer(5000, 0);
    // Health is set directly, so no death handling has run and the zone has to go by the value
    // itself.
    gc->player->Health = -1.0f;
    engine.RunFor(6.0, kDt);
    EXPECT_FLOAT_EQ(gc->player->Health, -1.0f);
}

TEST_F(ZoneTest, ClockText) {
    struct Case { int sec; const char* text; };
    for (Case c : {Case{60, "01:00"}, Case{9, "00:09"}, Case{0, "00:00"}, Case{75, "01:15"}, Case{130, "02:10"}})
        EXPECT_EQ(Zone::ClockText(c.sec), c.text);
}

TEST_F(ZoneTest, PhaseThreeLiftsTheBotLimitToTwenty) {
    Profile(0);  // at most 3 bots at once before phase 3
    StartZoneMatch(Chain(), /*startOnGround*/ true, /*bots*/ 40);
    gc->CanDie = false;  // bots fight now: keep the count about the spawner alone
    zone->SEC = 0;
    // No waiting time brings phase 3 on quickly, while the long fourth one keeps the zone in that
    // phase for the count at the end.
    zone->Zone1Time = zone->Zone2Time = zone->Zone3Time = 0;
    zone->Zone4Time = 1000;
    PutPlayer(0, 0);
    int most = 0;
    while (Time::time() < 200.0f) {
        engine.RunFor(0.1, kDt);
        // Leaves before counting, so bots that phase 3 lets in do not raise the earlier maximum.
        // If the phase is never reached, the 200 s limit ends the loop and the assertion below
        // fails.
        if (zone->CZone >= 3) break;
        most = std::max(most, static_cast<int>(gc->enemy.size()));
    }
    ASSERT_EQ(zone->CZone, 3);
    EXPECT_EQ(most, 3);
    // Going from 3 to 20 takes 17 more bots, about 34 s at 2 s each, so 45 s is enough.
    engine.RunFor(45.0, kDt);  // the spawner pauses 2 s after each ground bot
    EXPECT_EQ(static_cast<int>(gc->enemy.size()), 20);
}

}  // namespace
