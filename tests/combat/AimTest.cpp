// Aiming: raising the weapon by a shot, the shot queued while sprinting, and the assisted aim.
#include "combat/CombatFixture.h"
#include "profile/SavePlayerData.h"

using namespace weapon_ids;

class AimTest : public CombatFixture {};

TEST_F(AimTest, AShotRaisesTheWeaponAndItComesDownHalfASecondAfter) {
    LookAhead();
    InteractiveWeapon* w = Give(kM416);
    Run(1.0);
    ASSERT_FALSE(aim->aim);
    input.Tap("Fire1");
    Run(0.3);
    EXPECT_TRUE(aim->aim);
    EXPECT_EQ(w->mag, 29) << "the tap fired once the weapon was up";
    EXPECT_TRUE(hub->IsOverriding(aim));
    Run(0.4);
    EXPECT_TRUE(aim->aim);
    Run(0.8);
    EXPECT_FALSE(aim->aim) << "lowered after the last shot";
    EXPECT_FALSE(hub->IsOverriding(aim));
    EXPECT_TRUE(aim->canSprint);
}

TEST_F(AimTest, FireWhileSprintingShootsOnceTheAimIsUp) {
    LookAhead();
    InteractiveWeapon* w = Give(kM416);
    input.SetAxis("Vertical", 1.0f);
    input.Hold("Sprint");
    Run(1.5);
    ASSERT_TRUE(hub->IsSprinting());
    input.Tap("Fire1");
    Frames(2);
    EXPECT_TRUE(aim->Shooting) << "queued";
    EXPECT_FALSE(hub->IsSprinting()) << "the shot stops the sprint";
    Run(0.3);
    EXPECT_EQ(w->mag, 29);
    EXPECT_FALSE(aim->Shooting);
}

TEST_F(AimTest, AssistedAimLocksOnABotAheadOfTheMuzzle) {
    LookAhead();
    cam->playerData->AimAsist = 1.0f;
    InteractiveWeapon* w = Give(kM416);
    w->recoilAngle = 0.0f;  // the lock is under test, not the kick
    input.Hold("Aim");
    Run(1.5);
    // Where a bot stands 100 m straight ahead of the muzzle (its chest on the muzzle's line).
    const auto ahead = [w] { return w->muzzle->position() + w->muzzle->forward() * 100.0f - Vector3(0, 1.2f, 0); };
    AIController* friendly = Bot(ahead(), 1);
    input.Hold("Fire1");
    Steps(6);
    EXPECT_FALSE(aim->CurrentEnemy) << "never the player's side";
    input.Release("Fire1");
    Object::Destroy(friendly->gameObject());
    Run(0.7);

    const Vector3 there = ahead();
    AIController* bot = Bot(there, 2);
    input.Hold("Fire1");
    Steps(3);
    ASSERT_EQ(aim->CurrentEnemy.get(), bot);
    EXPECT_NEAR(aim->hitDist, 100.0f, 2.0f);
    const float h0 = cam->angleH, v0 = cam->angleV;
    Steps(4);
    EXPECT_GT(std::fabs(cam->angleH - h0) + std::fabs(cam->angleV - v0), 0.01f) << "turned towards the head";

    // The lock stays, but a locked bot 3 m aside of the view is not steered to.
    bot->transform()->SetPosition(there + cam->transform()->right() * 3.0f);
    Physics::SyncTransforms();
    Steps(2);
    const float h1 = cam->angleH, v1 = cam->angleV;
    Steps(6);
    EXPECT_EQ(aim->CurrentEnemy.get(), bot);
    EXPECT_FLOAT_EQ(cam->angleH, h1);
    EXPECT_FLOAT_EQ(cam->angleV, v1);
}
