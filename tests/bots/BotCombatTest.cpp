// An engaged bot: where it stands against its target, when it aims and fires, and its reload.
#include "bots/BotFixture.h"
#include "combat/InteractiveWeapon.h"
#include "platform/anim/Animator.h"

namespace {

using BotCombatTest = BotFixture;

// Puts bots on the fixture's island and checks their combat step by step: stance by distance,
// reload, rate of fire, damage between teams, and taking or dropping a weapon. Each test calls
// StartIsland first, because that sets gc, and then SpawnBot. Some tests write the bot's fields
// and call one method directly; the firing tests go through SetUpDuel and let the engine run. Bots
// taken off gc->enemy no longer think, so the values set by hand stay put.
TEST_F(BotCombatTest, EngagedMovementByDistanceToTheTarget) {
    StartIsland();
    AIController* bot = SpawnBot("Fighter", {0, kFloor, 0}, 2);
    AIController* foe = SpawnBot("Foe", {20, kFloor, 0}, 3);
    std::erase(gc->enemy, Ref<AIController>(bot));
    bot->NoWeapon = false;
    bot->shootDistance = 40.0f;
    bot->taretTransform = foe->transform();
    bot->tarAnimator = foe->anim;
    struct Case { float dist; float speed; bool aim; bool fire; };
    // With shootDistance at 40 the bot backs off at 3 m, stands at 7 m and closes in at 25 m,
    // aiming and firing throughout. At 45 m it runs with the weapon down but still fires, and at
    // 55 m it only runs.
    for (Case c : {Case{3, -1, true, true}, Case{7, 0, true, true}, Case{25, 1, true, true}, Case{45, 2, false, true},
                   Case{55, 2, false, false}}) {
        SCOPED_TRACE(c.dist);
        bot->ahead = true;
        bot->dist = c.dist;
        // Starts as the opposite of the expected value, so the check passes only if ActionMovment
        // writes it.
        bot->shooting = !c.fire;
        bot->ActionMovment();
        EXPECT_FLOAT_EQ(bot->speed, c.speed);
        EXPECT_EQ(bot->anim->GetBool("Aim"), c.aim);
        EXPECT_EQ(bot->shooting, c.fire);
    }
    // While the reload animation runs it holds fire.
    bot->anim->SetBool("Reload", true);
    // The table above fires at 7 m, so only the reload flag can be what holds fire here.
    bot->dist = 7.0f;
    bot->ActionMovment();
    EXPECT_FALSE(bot->shooting);
    // Out of sight it walks on, arms down, and picks a new point once there.
    bot->anim->SetBool("Reload", false);
    bot->ahead = false;
    bot->dist = 12.0f;
    bot->ActionMovment();
    EXPECT_FLOAT_EQ(bot->speed, 2.0f);
    EXPECT_FALSE(bot->anim->GetBool("Aim"));
    bot->dist = 1.5f;
    bot->ActionMovment();
    EXPECT_FLOAT_EQ(bot->speed, -1.0f);
    EXPECT_FLOAT_EQ(bot->WaitFor, 0.5f);
}

TEST_F(BotCombatTest, ReloadFillsTheMagazineFromTheReserve) {
    StartIsland();
    AIController* bot = SpawnBot("Loader", {0, kFloor, 0}, 2);
    struct Case { float reserve, mag; float wantMag, wantReserve; };
    // A reload takes MagSize rounds, or the whole reserve if that is smaller, and adds them to
    // what is still loaded. From 50 it moves 20 and leaves 30; from 12 it moves all 12; with 3
    // loaded and 20 in reserve the magazine ends at 23.
    for (Case c : {Case{50, 0, 20, 30}, Case{12, 0, 12, 0}, Case{20, 3, 23, 0}}) {
        bot->bullets = c.reserve;
        bot->Mag = c.mag;
        bot->MagSize = 20;
        bot->Reloading = true;
        bot->StartCoroutine(bot->ReloadWeapon());
        // The rounds move between 0.4 s and 0.6 s after the start, so the magazine must still be
        // unchanged here.
        Run(0.4);
        EXPECT_EQ(bot->Mag, c.mag);
        Run(0.2);
        EXPECT_EQ(bot->Mag, c.wantMag);
        EXPECT_EQ(bot->bullets, c.wantReserve);
        EXPECT_TRUE(bot->anim->GetBool("Reload"));
        // The coroutine moves the rounds but leaves the Reload flag up; this call ends the reload
        // and clears both flags.
        bot->EndReloadWeapon();
        EXPECT_FALSE(bot->Reloading);
        EXPECT_FALSE(bot->anim->GetBool("Reload"));
    }
}

/// Two bots 15 m apart on the z axis, the first aiming at the second; neither thinks any more.
void SetUpDuel(GameController* gc, AIController* shooter, AIController* victim) {
    std::erase(gc->enemy, Ref<AIController>(shooter));
    std::erase(gc->enemy, Ref<AIController>(victim));
    // The height is the fixture's kFloor written out, since that constant is protected and this is
    // a free function.
    BotFixture::Place(shooter, {0, 300.0f, 0});
    BotFixture::Place(victim, {0, 300.0f, 15});
    shooter->taretTransform = victim->transform();
    shooter->TarHead = victim->head;
    shooter->tarAnimator = victim->anim;
    shooter->target = shooter->transform()->position();  // it stands where it is
    shooter->ahead = true;  // and faces its target
    shooter->action = true;
    // Set by hand to agree with the 15 m between the two places above.
    shooter->dist = 15.0f;
    victim->target = victim->transform()->position();
}

TEST_F(BotCombatTest, FireCadenceFollowsDifficultyAndDistanceFromTheCamera) {
    StartIsland();
    AIController* bot = SpawnBot("Gunner", {0, kFloor, 0}, 2);
    AIController* foe = SpawnBot("Dummy", {0, kFloor, 15}, 3);
    SetUpDuel(gc, bot, foe);
    bot->WeaponTDM(0);
    InteractiveWeapon* w = bot->getWeapon();
    ASSERT_NE(w, nullptr);
    // Fixed so that the shot counts depend on each row's HardMode and camera, not on the values
    // the weapon came with.
    w->shotRateFactor = 1.0f;
    w->recoilAngle = 0.0f;
    GameObject* near = GameObject::Create("NearCamera");
    near->transform()->SetPosition({0, kFloor + 2, -10});
    GameObject* far = GameObject::Create("FarCamera");
    far->transform()->SetPosition({0, kFloor + 2, -120});
    gc->CanDie = false;  // the dummy survives the test
    struct Case { int hardMode; GameObject* camera; float interval; };
    // Near the camera the interval shrinks with difficulty: 0.4 s for modes 0 and 1, 0.2 s for 2
    // and 0.1 s for 3. With the camera 120 m away, modes 2 and 3 both drop to 0.6 s.
    for (Case c : {Case{2, near, 0.2f}, Case{3, near, 0.1f}, Case{1, near, 0.4f}, Case{0, near, 0.4f},
                   Case{2, far, 0.6f}, Case{3, far, 0.6f}}) {
        SCOPED_TRACE("HardMode " + std::to_string(c.hardMode) + (c.camera == far ? " far" : " near"));
        bot->HardMode = c.hardMode;
        bot->camera = c.camera->transform();
        // Far more than the 80 or so rounds the fastest row can fire in 8 s, so no reload
        // interrupts the count.
        bot->Mag = 1000.0f;
        bot->Reloading = false;
        bot->anim->SetBool("Aim", true);
        bot->shooting = true;
        Run(2.0);  // the weapon change ends, the weapon comes up and the aim settles
        ASSERT_GT(bot->AimIk.weight, 0.9f);
        const float before = bot->Mag;
        Run(6.0);
        const float shots = before - bot->Mag;
        // At least `interval` apart, and late by at most the frame that sees the timer run out.
        EXPECT_LE(shots, 6.0f / c.interval + 1.0f);
        // For 0.2 s the bounds allow 27 to 31 shots in 6 s, and for 0.1 s 51 to 61. The slack
        // grows as the interval shrinks because one frame is then a larger share of it.
        EXPECT_GE(shots, 6.0f / (c.interval + static_cast<float>(kDt)) - 1.0f);
    }
}

TEST_F(BotCombatTest, ShotsHurtOtherTeamsOnly) {
    StartIsland();
    gc->TDM_Mode = true;
    gc->CanDie = true;
    AIController* bot = SpawnBot("Shooter", {0, kFloor, 0}, 1);
    AIController* mate = SpawnBot("Mate", {0, kFloor, 15}, 1);
    SetUpDuel(gc, bot, mate);
    bot->WeaponTDM(4);  // a rifle
    mate->WeaponTDM(6);  // armed: its loot-noticing sphere is put away
    ASSERT_NE(bot->getWeapon(), nullptr);
    // Fires one shot by hand. The frame between placing and aiming lets the muzzle follow the body
    // before its position is read, and the direction is taken from where the target stands now.
    auto fireAt = [&](AIController* who) {
        Place(bot, {0, kFloor, 0});  // facing the mate, whatever it did since
        engine.RunFrame(kDt);
        bot->StartPos = bot->muzzle->position();
        const Vector3 chest = who->transform()->position() + Vector3(0, 1.3f, 0);
        bot->Dir = (chest - bot->StartPos).normalized();
        bot->ShootDelay();
        Run(0.5);  // the bullet's flight
    };
    fireAt(mate);
    EXPECT_EQ(mate->HEALTH, 100.0f);
    // Only the team changes between the two shots, so the lost health must come from that.
    mate->team = 2;
    fireAt(mate);
    EXPECT_LT(mate->HEALTH, 100.0f);
    EXPECT_EQ(mate->KillerName, "Shooter");
    EXPECT_EQ(mate->Killer_WEPAON_ID, 4);
}

TEST_F(BotCombatTest, TakingAndDroppingAWeapon) {
    StartIsland(/*rank*/ 3);
    gc->CanDie = true;
    AIController* bot = SpawnBot("Looter", {0, kFloor, 0}, 2);
    bot->GiveWeapon();
    InteractiveWeapon* w = bot->getWeapon();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(bot->NoWeapon);
    // Taking a weapon copies its numbers to the bot: the magazine count becomes both Mag and
    // MagSize, and the damage is cut to a whole number.
    EXPECT_EQ(bot->Mag, static_cast<float>(w->mag));
    EXPECT_EQ(bot->MagSize, static_cast<float>(w->mag));
    EXPECT_EQ(bot->bullets, static_cast<float>(w->totalBullets));
    EXPECT_EQ(bot->Demage, static_cast<int>(w->bulletDamage));
    EXPECT_EQ(bot->anim->GetInteger("Weapon"), static_cast<int>(w->type));
    EXPECT_EQ(w->transform()->parent(), bot->WeaponHold.get());
    EXPECT_NE(bot->muzzle.get(), nullptr);
    EXPECT_FALSE(bot->TriggerSphare->activeSelf());
    // Out of rounds the bot lets go; the weapon keeps what was left and is not taken again.
    bot->Mag = 3.0f;
    // A negative reserve must reach the weapon as 0, while the 3 loaded rounds are handed back
    // unchanged.
    bot->bullets = -1.0f;
    bot->DropWeapon();
    // Marks the bot as unarmed, so the refusal below cannot come from its already having a weapon.
    bot->NoWeapon = true;
    EXPECT_EQ(bot->getWeapon(), nullptr);
    EXPECT_EQ(w->mag, 3);
    EXPECT_EQ(w->totalBullets, 0);
    EXPECT_TRUE(w->CompareTag("Weapon"));
    EXPECT_EQ(bot->anim->GetInteger("Weapon"), 0);
    Collider* pickup = w->GetComponent<Collider>();
    bot->OnTriggerEnter(pickup ? pickup : w->GetComponentInChildren<Collider>());
    EXPECT_FALSE(bot->OwnWeapon);
}

TEST_F(BotCombatTest, TheStrongestWeaponWaitsForRankTen) {
    for (int rank : {9, 10}) {
        SCOPED_TRACE(rank);
        StartIsland(rank);
        AIController* bot = SpawnBot("Kit", {0, kFloor, 0}, 2, false);
        // One frame is enough to get the bot started; it need not land to be given a weapon.
        engine.RunFrame(kDt);
        const int last = static_cast<int>(bot->weaponsList.size()) - 1;
        ASSERT_GE(last, 8);
        // The list holds templates, so a copy of the last one is made just to read its WeaponID.
        GameObject* strongest = Object::Instantiate(bot->weaponsList[last]);
        const int strongestId = strongest->GetComponent<InteractiveWeapon>()->WeaponID;
        Object::Destroy(strongest);
        int given = 0;
        // The pick is random, so one draw proves nothing: at rank 9 none of the 80 may be the
        // strongest, at rank 10 at least one must be. The fixture's fixed seed keeps the result
        // repeatable.
        for (int n = 0; n < 80; ++n) {
            bot->NoWeapon = true;
            bot->GiveWeapon();
            if (bot->getWeapon()->WeaponID == strongestId) ++given;
            Object::Destroy(bot->getWeapon()->gameObject());
            // Empties the hand before the next draw, so the loop does not go on with the weapon
            // just destroyed.
            bot->wepaon = nullptr;
        }
        if (rank < 10) EXPECT_EQ(given, 0);
        else EXPECT_GT(given, 0);
    }
}

}  // namespace
