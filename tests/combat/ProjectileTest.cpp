// Projectiles and explosions: stepped rays that never tunnel, ricochets on grazing hits only, who a
// hit hurts, effect culling, and blasts with their falloff and shelter.
#include "combat/Blast.h"
#include "combat/CombatFixture.h"
#include "combat/RaycastProjectile.h"
#include "content/templates/CombatEffects.h"
#include "platform/core/ObjectPool.h"
#include "platform/render/ParticleSystem.h"

// Fires pooled bullets and sets off blasts in the yard, then checks what they hit, hurt and leave
// behind. Fire launches a bullet, and the physics steps that follow move it; the outcome is read
// from the mover's flags, the holes parented to a wall, and the health of bots and player. One
// step lasts 0.02 s, so step counts follow from speed and distance. Walls stay up for the rest of
// a test, so later shots start beyond them.
class ProjectileTest : public CombatFixture {
protected:
    /// A projectile from the bullet template, launched from `from` towards `to`.
    Bullet* Fire(const Vector3& from, const Vector3& to, float speed = 100.0f, float damage = 10.0f, int team = 2,
                 float bounceChance = 0.0f) {
        GameObject* go = ObjectPool::Active().Spawn(content::BulletTemplate(), from, Quaternion::identity());
        Bullet* b = go->GetComponent<Bullet>();
        // Set on every shot before the launch; the default of 0 rules out ricochets unless a test
        // asks for them.
        b->projectile->bounceChance = bounceChance;
        b->Shoot(from, to, speed, damage, "Shooter", 4, RaycastHit{}, team, player);
        return b;
    }
    static int ActiveEffects() {
        int n = 0;
        // The search is not asked for inactive objects, so effects that have ended and been
        // switched off drop out of the count.
        for (ParticleSystem* p : Object::FindObjectsOfType<ParticleSystem>())
            if (p->gameObject()->name().find("Spark") != std::string::npos ||
                p->gameObject()->name().find("Blood") != std::string::npos ||
                p->gameObject()->name().find("GroundDust") != std::string::npos)
                ++n;
        return n;
    }
};

TEST_F(ProjectileTest, StepsOfAnyLengthStopAtAThinWall) {
    float z = 10.0f;
    for (const float speed : {20.0f, 400.0f, 3000.0f}) {
        SCOPED_TRACE(speed);
        GameObject* wall = Wall({0, 1.5f, z}, {4, 3, 0.1f});
        Bullet* b = Fire({0, 1.5f, z - 6.0f}, {0, 1.5f, z + 20.0f}, speed);
        RaycastProjectile* mover = b->projectile.get();
        // 20 m/s gives 0.4 m a step, 400 gives 8 m and 3000 gives 60 m. The last two cross the 6 m
        // to the wall, and its 0.1 m thickness, within a single step.
        const float step = speed * Time::fixedDeltaTime();
        if (speed == 20.0f) {
            Steps(1);
            EXPECT_NEAR(b->transform()->position().z, z - 6.0f + 0.4f, 1e-4f) << "0.4 m per 0.02 s step";
        }
        // Enough steps for 8 m of flight plus two spare, so even the slowest bullet covers its 6
        // m.
        Steps(static_cast<int>(8.0f / step) + 2);
        EXPECT_TRUE(mover->isHitted);
        EXPECT_LT(b->transform()->position().z, z) << "stopped at the wall";
        EXPECT_EQ(wall->transform()->childCount(), 1) << "one hole, stuck to the wall";
        z += 10.0f;
    }
}

TEST_F(ProjectileTest, OnlyGrazingHitsRicochet) {
    // A wall along z at x = 5 whose face looks towards -x.
    Wall({5.05f, 1.5f, 10}, {0.1f, 3, 40});
    {
        SCOPED_TRACE("grazing: |cos| = 0.45");
        // The path runs 5 across and 10 along, 11.2 m in all, so its cosine to the wall's normal
        // is 5 / 11.2 = 0.45. At 1 m a step it hits after about 12 steps, leaving some to fly on.
        // The bounce chance is 1 here and in the head-on case, so only the angle decides.
        Bullet* b = Fire({0, 1.5f, 0}, {5, 1.5f, 10}, 50.0f, 10.0f, 2, 1.0f);
        Steps(20);
        RaycastProjectile* mover = b->projectile.get();
        EXPECT_FALSE(mover->isHitted) << "still flying after the ricochet";
        EXPECT_GE(mover->hits, 1);
        EXPECT_LT(b->transform()->forward().x, 0.0f) << "reflected off the wall";
    }
    {
        SCOPED_TRACE("head on: |cos| = 1");
        Bullet* b = Fire({0, 1.5f, 12}, {5, 1.5f, 12}, 50.0f, 10.0f, 2, 1.0f);
        Steps(10);
        EXPECT_TRUE(b->projectile->isHitted) << "a head-on hit never ricochets";
    }
    {
        SCOPED_TRACE("grazing but no luck");
        Bullet* b = Fire({0, 1.5f, 20}, {5, 1.5f, 30}, 50.0f, 10.0f, 2, 0.0f);
        Steps(20);
        EXPECT_TRUE(b->projectile->isHitted);
    }
}

TEST_F(ProjectileTest, TeamMatesAreSparedButThePlayerAlwaysHurts) {
    AIController* mate = Bot({-3, 0, 8}, 2);
    AIController* foe = Bot({3, 0, 8}, 3);
    // Two equal shots from team 2 in separate lanes; only the bots' teams differ, so the spared
    // health comes from the team check.
    Fire({-3, 1.2f, 4}, {-3, 1.2f, 12}, 100.0f, 25.0f, 2);
    Fire({3, 1.2f, 4}, {3, 1.2f, 12}, 100.0f, 25.0f, 2);
    Steps(10);
    EXPECT_FLOAT_EQ(mate->HEALTH, 100.0f) << "same team";
    EXPECT_FLOAT_EQ(foe->HEALTH, 75.0f);
    EXPECT_EQ(foe->KillerName, "Shooter");
    EXPECT_EQ(foe->Killer_WEPAON_ID, 4);

    Fire({0, 1.2f, 5}, {0, 1.2f, -5}, 100.0f, 25.0f, 1);  // the player's own team number
    Steps(10);
    EXPECT_FLOAT_EQ(health->Health, 75.0f);
    EXPECT_EQ(health->KillerName, "Shooter");
}

TEST_F(ProjectileTest, EffectsBehindThePlayerAndHolesFarAwayAreLeftOut) {
    LookAhead();
    struct Case {
        const char* name;
        float z;
        bool effect, hole;
    };
    // The two rules are independent: effects depend on the side the player faces, holes on the
    // distance. The last two cases each fail just one of them.
    const Case cases[] = {{"ahead, near", 20.0f, true, true},
                          {"ahead, 150 m away", 150.0f, true, false},
                          {"behind", -20.0f, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* wall = Wall({0, 1.5f, c.z}, {4, 3, 0.2f});
        // Starts the shot 2 m on the player's side of the wall and sends it outwards, so for the
        // wall at -20 it flies from -18 towards -25.
        const float dir = c.z > 0 ? 1.0f : -1.0f;
        const int before = ActiveEffects();
        Fire({0, 1.5f, c.z - dir * 2.0f}, {0, 1.5f, c.z + dir * 5.0f});
        Steps(5);
        EXPECT_EQ(ActiveEffects() > before, c.effect);
        EXPECT_EQ(wall->transform()->childCount() > 0, c.hole);
        Run(2.0);  // the effects end
    }
}

TEST_F(ProjectileTest, BlastsFallOffWithDistanceAndWallsShelter) {
    LookAhead();
    AIController* bot = Bot({10, 0, 0}, 2);
    const auto blastAt = [](const Vector3& p) {
        GameObject* go = GameObject::Create("Bomber");
        go->transform()->SetPosition(p);
        auto* b = go->AddComponent<Blast>();
        // The mask takes in every layer except layer 2.
        b->layer = ~(1 << 2);
        b->BlastThis();
        Object::Destroy(go);
    };
    for (const float d : {1.0f, 2.0f}) {
        SCOPED_TRACE(d);
        health->Health = 100.0f;
        blastAt({0, 0.02f, d});
        // The player loses 50 divided by the distance in metres: 50 at 1 m, 25 at 2 m.
        EXPECT_NEAR(health->Health, 100.0f - 50.0f / d, 0.1f);
        EXPECT_EQ(health->KillerName, "Bomber");
        EXPECT_EQ(health->Killer_WEPAON_ID, 15);
    }
    blastAt({10, 0.02f, 2.0f});
    // At the same 2 m a bot loses 45 where the player loses 25.
    EXPECT_NEAR(bot->HEALTH, 100.0f - 45.0f, 0.1f);
    EXPECT_EQ(bot->Killer_WEPAON_ID, 15);

    health->Health = 100.0f;
    // Stands halfway between the player and a blast at 2 m, which without it would cost 25 as
    // above.
    Wall({0, 1, 1.0f}, {3, 2, 0.2f});
    blastAt({0, 0.02f, 2.0f});
    EXPECT_FLOAT_EQ(health->Health, 100.0f) << "sheltered by the wall";
    blastAt({0, 0.02f, 8.0f});
    EXPECT_FLOAT_EQ(health->Health, 100.0f) << "out of reach";
}

TEST_F(ProjectileTest, AThrownGrenadeExplodesWhereItLands) {
    LookAhead();
    AIController* bot = Bot({0, 0, 6}, 2);
    InteractiveWeapon* grenade = Give(weapon_ids::kGrenade);
    ASSERT_EQ(shooter->getWeapon(), grenade);
    // Thrown by a direct call, without the aim or fire buttons, at a point on the ground 1 m short
    // of the bot. The name given here is the one the blast reports as the killer.
    grenade->ShootBullet(player->position() + Vector3(0, 1.6f, 0.5f), player->position() + Vector3(0, 0.0f, 5.0f),
                         "Hero", RaycastHit{}, 1);
    Run(3.0);
    EXPECT_LT(bot->HEALTH, 100.0f) << "caught by the blast";
    EXPECT_EQ(bot->KillerName, "Hero");
    EXPECT_EQ(bot->Killer_WEPAON_ID, 15);
}
