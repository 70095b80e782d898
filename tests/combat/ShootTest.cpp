// The player's weapon handling: slots, drawing and holstering, the firing rhythm of the three
// modes, where shots go, reloading, recoil and the respawn ids.
#include <vector>

#include "combat/CombatFixture.h"

using namespace weapon_ids;

class ShootTest : public CombatFixture {
protected:
    /// Bullets fired by the player (in flight, or spent and resting in the pool).
    std::vector<Bullet*> Shots() const {
        std::vector<Bullet*> out;
        for (Bullet* b : Object::FindObjectsOfType<Bullet>(true))
            if (b->gameObject()->name() == "Hero") out.push_back(b);
        return out;
    }
    /// Holds the aim button until the weapon is up.
    void RaiseAim() {
        input.Hold("Aim");
        Run(0.3);
        ASSERT_TRUE(shooter->isAiming);
    }
    /// Physics steps (from now) at which the magazine lost a round, over `steps` steps.
    std::vector<int> ShotSteps(InteractiveWeapon* w, int steps) {
        std::vector<int> at;
        int last = w->mag;
        for (int k = 0; k < steps; ++k) {
            Steps(1);
            for (; last > w->mag; --last) at.push_back(k);
        }
        return at;
    }
};

TEST_F(ShootTest, WeaponsGoToTheirSlots) {
    InteractiveWeapon* pistol = Give(kPistol);
    EXPECT_EQ(shooter->weapons[1].get(), pistol);
    InteractiveWeapon* a = Give(kM416);
    InteractiveWeapon* b = Give(kUmp);
    EXPECT_EQ(shooter->weapons[2].get(), a);
    EXPECT_EQ(shooter->weapons[3].get(), b);
    EXPECT_EQ(shooter->activeWeapon, 3) << "taking a weapon draws it";
    EXPECT_EQ(b->transform()->parent(), shooter->GunHolder.get());
    EXPECT_EQ(a->transform()->parent(), shooter->RfileHolder.get());
    EXPECT_EQ(pistol->transform()->parent(), shooter->PistolHolder.get());

    // A third long gun with slot 2 drawn replaces slot 2; the old one drops with its rounds.
    shooter->SelectWeapon(2);
    Run(1.5);
    ASSERT_EQ(shooter->activeWeapon, 2);
    a->mag = 4;
    InteractiveWeapon* c = Give(kAkm);
    EXPECT_EQ(shooter->weapons[2].get(), c);
    EXPECT_EQ(shooter->weapons[3].get(), b);
    EXPECT_FALSE(a->Picked);
    EXPECT_EQ(a->gameObject()->tag(), "Weapon");
    EXPECT_EQ(a->mag, 4);
    EXPECT_LT(Vector3::Distance(a->transform()->position(), player->position()), 1.5f) << "at the player's feet";

    // With the pistol drawn the next long gun replaces slot 3.
    shooter->SelectWeapon(1);
    Run(1.5);
    ASSERT_EQ(shooter->activeWeapon, 1);
    InteractiveWeapon* d = Give(kM16);
    EXPECT_EQ(shooter->weapons[3].get(), d);
    EXPECT_EQ(shooter->weapons[2].get(), c);
    EXPECT_FALSE(b->Picked);

    // The respawn re-issue remembers the long guns, but never weapon 8.
    EXPECT_EQ(shooter->wID1, kAkm);
    EXPECT_EQ(shooter->wID2, kM16);
    Give(kAwm);
    EXPECT_EQ(shooter->wID2, kM16);
}

TEST_F(ShootTest, SlotButtonsHolsterAndTheChangeButtonCycles) {
    Give(kPistol);
    Give(kM416);
    ASSERT_EQ(shooter->activeWeapon, 2);
    input.Tap("Weapon1");  // slot 2 is drawn: holster
    Run(1.5);
    EXPECT_EQ(shooter->activeWeapon, 0);
    EXPECT_FALSE(shooter->gunMuzzle);
    input.Tap("Weapon1");  // and draw again
    Run(1.5);
    EXPECT_EQ(shooter->activeWeapon, 2);
    EXPECT_EQ(anim->GetInteger("Weapon"), 2);

    // Change: 2 -> (3 is empty) -> 0 -> 1 -> 2.
    const int expected[] = {0, 1, 2};
    for (int slot : expected) {
        input.Tap("Change");
        Run(1.5);
        EXPECT_EQ(shooter->activeWeapon, slot);
    }
    EXPECT_EQ(Controls::GetButtonColor("Weapon1"), Color(1, 0, 0, 0.6f)) << "the drawn slot's panel";
    EXPECT_EQ(Controls::GetButtonColor("Weapon0"), Color(0.85f, 0.85f, 0.85f, 0.7f));
}

TEST_F(ShootTest, FiringRhythmPerMode) {
    ASSERT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    LookAhead();
    {
        SCOPED_TRACE("AUTO");
        InteractiveWeapon* w = Give(kM416);
        w->shotRateFactor = 1.0f;
        RaiseAim();
        input.Hold("Fire1");
        const std::vector<int> at = ShotSteps(w, 60);
        input.Release("Fire1");
        ASSERT_GE(at.size(), 8u);
        for (size_t k = 1; k < at.size(); ++k) EXPECT_EQ(at[k] - at[k - 1], 7) << "shot " << k;
        Run(1.0);
    }
    {
        SCOPED_TRACE("SEMI");
        InteractiveWeapon* w = Give(kPistol);
        RaiseAim();
        input.Hold("Fire1");
        EXPECT_EQ(ShotSteps(w, 40).size(), 1u) << "one shot per press";
        input.Release("Fire1");
        Steps(2);
        input.Hold("Fire1");
        EXPECT_EQ(ShotSteps(w, 5).size(), 1u) << "the next press fires again";
        input.Release("Fire1");
        Run(1.0);
    }
    {
        SCOPED_TRACE("BURST");
        InteractiveWeapon* w = Give(kM16);
        ASSERT_EQ(w->burstSize, 3);
        RaiseAim();
        input.Tap("Fire1");
        const std::vector<int> at = ShotSteps(w, 60);
        ASSERT_EQ(at.size(), 3u) << "one press, one burst";
        EXPECT_GT(at[1] - at[0], 0);
    }
}

TEST_F(ShootTest, WhereTheShotGoes) {
    LookAhead();
    InteractiveWeapon* w = Give(kM416);
    const auto fireOnce = [&] {
        for (Bullet* b : Shots()) b->gameObject()->SetName("spent");
        RaiseAim();
        input.Tap("Fire1");
        Steps(2);
        input.Release("Aim");
        const std::vector<Bullet*> shots = Shots();
        EXPECT_EQ(shots.size(), 1u);
        Bullet* b = shots.empty() ? nullptr : shots[0];
        Run(1.0);
        return b;
    };
    {
        SCOPED_TRACE("the empty sky");
        Bullet* b = fireOnce();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Team, 0);
        EXPECT_NEAR(b->shotDistance, 1000.0f, 0.5f);
    }
    {
        SCOPED_TRACE("a wall 10 m ahead");
        Wall({0, 2, 10}, {20, 6, 0.2f});
        Bullet* b = fireOnce();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Team, 1);
        EXPECT_NEAR(b->endPoint.z, 9.9f, 0.05f) << "to the point the view hits";
    }
    {
        SCOPED_TRACE("a wall close to the view");
        // The sight puts the view at the weapon; a wall 2 m from it sends the shot 10 m straight
        // out of the muzzle instead.
        input.Hold("Aim");
        Run(0.3);
        const float camZ = cam->transform()->position().z;
        GameObject* near = Wall({0, 2, camZ + 2.0f}, {20, 6, 0.1f});
        Bullet* b = fireOnce();
        ASSERT_NE(b, nullptr);
        EXPECT_NEAR(b->shotDistance, 10.0f, 1e-3f);
        EXPECT_EQ(b->Team, 1);
        Object::Destroy(near);
        input.Release("Aim");
    }
    (void)w;
}

TEST_F(ShootTest, ReloadRefusalsAndTheAutomaticReload) {
    InteractiveWeapon* w = Give(kM416);
    Run(0.5);
    input.Tap("R");
    Frames(2);
    EXPECT_FALSE(anim->GetBool("Reload")) << "a full magazine";

    w->mag = 0;
    w->totalBullets = 0;
    Frames(3);
    EXPECT_FALSE(anim->GetBool("Reload")) << "nothing left to load";

    w->totalBullets = 40;
    Frames(2);
    EXPECT_TRUE(anim->GetBool("Reload")) << "an empty magazine reloads by itself";
    Run(3.0);
    EXPECT_FALSE(anim->GetBool("Reload"));
    EXPECT_EQ(w->mag, 30);
    EXPECT_EQ(w->totalBullets, 10);
    EXPECT_EQ(shooter->BulletsHud1->text(), "30 / 10");

    // Selecting a weapon stops a reload without moving rounds.
    w->mag = 20;
    input.Tap("R");
    Frames(2);
    ASSERT_TRUE(anim->GetBool("Reload"));
    shooter->SelectWeapon(2);
    EXPECT_FALSE(anim->GetBool("Reload"));
    EXPECT_EQ(w->mag, 20);
}

TEST_F(ShootTest, CrouchingHalvesTheKick) {
    LookAhead();
    InteractiveWeapon* w = Give(kAkm);
    for (const bool crouched : {false, true}) {
        SCOPED_TRACE(crouched ? "crouched" : "standing");
        if (crouched) input.Tap("Cover");
        Run(0.5);
        ASSERT_EQ(anim->GetBool("Crouch"), crouched);
        RaiseAim();
        input.Tap("Fire1");
        Frames(1);
        // The camera has already taken one frame of its 5 degrees per second decay.
        const float kick = cam->recoilAngle + 5.0f * static_cast<float>(kDt);
        EXPECT_NEAR(kick, crouched ? w->recoilAngle * 0.5f : w->recoilAngle, 1e-4f);
        input.Release("Aim");
        Run(1.0);
    }
}
