// The weapon record: creation, magazine arithmetic, pellets, skins, scopes, dropping and despawn.
#include "combat/CombatFixture.h"
#include "platform/core/ObjectPool.h"
#include "content/templates/CombatEffects.h"

using namespace weapon_ids;

// Each test puts its own weapons into the scene through Spawn or Give of the base fixture, which
// also supplies the match controller gc, the shooter and the body used below.
class WeaponRecordTest : public CombatFixture {};

// One reload: the counts before, the answer StartReload must give and the counts after. In a
// refused row the counts after equal those before.
struct ReloadCase {
    int mag, reserve;
    bool canReload;
    int magAfter, reserveAfter;
};

TEST_F(WeaponRecordTest, ReloadMovesWhatTheReserveHolds) {
    InteractiveWeapon* w = Spawn(kM416, {5, 0, 5});
    ASSERT_EQ(w->fullMag, 30);
    // The rounds moved are the smaller of the free space and the reserve. With 5 in the magazine
    // and 100 in reserve, 25 fit, which gives 30 and 75; with only 10 in reserve all 10 move,
    // which gives 15 and 0.
    const ReloadCase cases[] = {
        {5, 10, true, 15, 0},     // the reserve runs dry
        {5, 100, true, 30, 75},   // a full magazine
        {30, 50, false, 30, 50},  // already full
        {10, 0, false, 10, 0},    // nothing in reserve
    };
    for (const ReloadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mag << " + " << c.reserve);
        w->mag = c.mag;
        w->totalBullets = c.reserve;
        EXPECT_EQ(w->StartReload(), c.canReload);
        // EndReload is called only after an accepted start, so the two refused rows also prove
        // that StartReload alone leaves both counts as they were.
        if (c.canReload) w->EndReload();
        EXPECT_EQ(w->mag, c.magAfter);
        EXPECT_EQ(w->totalBullets, c.reserveAfter);
    }
    // With one round left the first shot takes the magazine to 0. The refused second shot must
    // leave it there instead of counting down to -1.
    w->mag = 1;
    EXPECT_TRUE(w->Shoot());
    EXPECT_FALSE(w->Shoot()) << "an empty magazine refuses";
    EXPECT_EQ(w->mag, 0);
}

TEST_F(WeaponRecordTest, CreationNamesSettlesAndFixesAMissingSlotClass) {
    LogCapture log;
    InteractiveWeapon* w = Spawn(kPistol, {3, 2.0f, 3});
    EXPECT_FALSE(w->forMenu);
    EXPECT_EQ(w->gameObject()->name(), "PISTOL");
    EXPECT_EQ(w->fullMag, 15);
    EXPECT_EQ(w->maxBullets, 45);
    EXPECT_TRUE(w->ground);
    EXPECT_NEAR(w->transform()->position().y, w->collHeight, 1e-3f) << "rests collHeight above the ground";
    EXPECT_EQ(w->gameObject()->layer(), 2);

    w->type = InteractiveWeapon::WeaponType::NONE;
    // START is run again by hand on a record whose slot class was wiped. The log has been captured
    // since before the spawn, so a count of exactly 1 also means that creation did not print this
    // line.
    w->START();
    EXPECT_EQ(w->type, InteractiveWeapon::WeaponType::SHORT);
    EXPECT_EQ(log.Count("Set correct weapon slot ( 1 - small/ 2- big)"), 1);

    // Without a match controller the weapon is a menu display.
    Object::Destroy(gc->gameObject());
    // The frame between Destroy and START makes sure START runs with the controller gone.
    Frames(1);
    w->START();
    EXPECT_TRUE(w->forMenu);
}

TEST_F(WeaponRecordTest, PelletsSpreadAlongWorldXAndYOnly) {
    InteractiveWeapon* w = Spawn(kShotgun, {0, 0, 8});
    w->BulletsPerShoot = 8;
    // The limit of 2.0 checked below equals this 0.2 times the 10 units between start and end.
    w->Sphered = 0.2f;
    const Vector3 start(0, 1.5f, 0), end(0, 1.5f, 10);
    w->ShootBullet(start, end, "Hero", RaycastHit{}, 1);
    int pellets = 0;
    for (Bullet* b : Object::FindObjectsOfType<Bullet>()) {
        // The search returns the bullets of the whole scene, so the name handed to ShootBullet
        // picks out the ones of this shot.
        if (b->gameObject()->name() != "Hero") continue;
        ++pellets;
        EXPECT_LE(std::fabs(b->endPoint.x - end.x), 2.0f + 1e-4f);
        EXPECT_LE(std::fabs(b->endPoint.y - end.y), 2.0f + 1e-4f);
        EXPECT_FLOAT_EQ(b->endPoint.z, end.z) << "no spread along z";
    }
    EXPECT_EQ(pellets, 8);
    EXPECT_TRUE(w->MuzzelFlash->activeSelf());
}

TEST_F(WeaponRecordTest, SkinsAndScopes) {
    InteractiveWeapon* w = Spawn(kM416, {4, 0, 4});
    ASSERT_EQ(w->skin.size(), 4u);
    w->setSkin(2);
    // Exactly one skin object may be active, so the loop checks the hidden ones as well as the
    // chosen one.
    for (size_t k = 0; k < w->skin.size(); ++k) EXPECT_EQ(w->skin[k]->activeSelf(), k == 2);
    w->setSkin(9);
    EXPECT_TRUE(w->skin[0]->activeSelf()) << "an id beyond the skins shows skin 0";

    // The skin the player chose in the store is applied when the weapon is taken.
    PlayerPrefs::SetInt("C_M416Weapons_", 3);
    // Skin 0 is still showing from the fallback above, so the change to 3, the last valid index of
    // the four, can only come from taking the weapon.
    w->PickWeapon();
    EXPECT_TRUE(w->skin[3]->activeSelf());
    EXPECT_FALSE(w->skin[0]->activeSelf());

    w->SetScope(3);
    EXPECT_TRUE(w->Scope4X->activeSelf());
    EXPECT_FALSE(w->RedDot->activeSelf());
    EXPECT_EQ(w->getCam(), w->ScopeCam.get());
    w->SetScope(1);
    EXPECT_EQ(w->getCam(), w->RedDotCam.get());
    w->SetScope(0);
    EXPECT_EQ(w->getCam(), w->Cam1.get());

    InteractiveWeapon* pistol = Spawn(kPistol, {6, 0, 4});  // no sight rail
    // The request is still recorded: CurrentScope becomes 2 although the pistol cannot show a
    // sight.
    pistol->SetScope(2);
    EXPECT_FALSE(pistol->CanScope) << "unscopable for good";
    EXPECT_EQ(pistol->CurrentScope, 2);
}

TEST_F(WeaponRecordTest, ADroppedWeaponDespawnsUnlessTakenAgain) {
    for (const bool tdm : {false, true}) {
        SCOPED_TRACE(tdm ? "team deathmatch" : "battle royale");
        gc->TDM_Mode = tdm;
        InteractiveWeapon* w = Give(kAkm);
        ASSERT_EQ(shooter->getWeapon(), w);
        w->mag = 7;
        w->totalBullets = 11;
        shooter->dropAllWeapon();
        EXPECT_EQ(w->gameObject()->tag(), "Weapon");
        EXPECT_TRUE(w->Used);
        EXPECT_EQ(w->transform()->parent(), nullptr);
        // The Ref turns false once the weapon is destroyed, so the end of the test can ask about
        // it without touching the raw pointer.
        const Ref<InteractiveWeapon> ref(w);
        // The timer runs on every second frame only: about half the real rate.
        const float limit = tdm ? 3.0f : 10.0f;
        // In battle royale this is 19 seconds, which the timer counts as about 9.5 of its 10; in
        // team deathmatch it is 5 seconds, about 2.5 of 3.
        Run(limit * 2.0f - 1.0f);
        ASSERT_TRUE(ref) << "still lying there";
        w->PickWeapon();
        // This check is needed on its own: the last run is long enough to remove the weapon
        // whether or not the timer restarted from zero.
        EXPECT_FLOAT_EQ(w->DeleteTime, 0.0f) << "taking it resets the timer";
        EXPECT_EQ(w->mag, 7) << "the rounds travel with the weapon";
        EXPECT_EQ(w->totalBullets, 11);
        shooter->dropAllWeapon();
        Run(limit * 2.0f + 1.0f);
        EXPECT_FALSE(ref) << "gone after the despawn time";
    }
}

TEST_F(WeaponRecordTest, ThePickupButtonComesAndGoesWithDistance) {
    InteractiveWeapon* w = Spawn(kUmp, {0, 0, 1.5f});
    Frames(2);
    EXPECT_TRUE(w->show);
    EXPECT_TRUE(w->pickable);
    ASSERT_TRUE(w->button);
    // The weapon lies at z 1.5, so this puts 6.5 units between it and the body; going back to the
    // origin makes it 1.5 again.
    body->SetPosition({0, 0, -5});
    Run(0.2);
    EXPECT_FALSE(w->show);
    EXPECT_FALSE(w->button);
    EXPECT_FALSE(w->pickable);
    // The handler is called directly although no button is left, so the refusal has to come from
    // the weapon itself.
    w->OnClick();
    EXPECT_FALSE(w->Picked) << "a click from afar does nothing";
    body->SetPosition({0, 0, 0});
    Run(0.2);
    ASSERT_TRUE(w->button);
    w->OnClick();
    EXPECT_TRUE(w->Picked);
    EXPECT_EQ(shooter->getWeapon(), w);
    EXPECT_EQ(w->gameObject()->tag(), "Untagged");
    EXPECT_FALSE(w->interactiveRadius) << "the pickup trigger is gone for good";
}
