// An engaged bot: where it stands against its target, when it aims and fires, and its reload.
#include "bots/BotFixture.h"
#include "platform/anim/Animator.h"

namespace {

using BotCombatTest = BotFixture;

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
    for (Case c : {Case{3, -1, true, true}, Case{7, 0, true, true}, Case{25, 1, true, true}, Case{45, 2, false, true},
                   Case{55, 2, false, false}}) {
        SCOPED_TRACE(c.dist);
        bot->ahead = true;
        bot->dist = c.dist;
        bot->shooting = !c.fire;
        bot->ActionMovment();
        EXPECT_FLOAT_EQ(bot->speed, c.speed);
        EXPECT_EQ(bot->anim->GetBool("Aim"), c.aim);
        EXPECT_EQ(bot->shooting, c.fire);
    }
    // While the reload animation runs it holds fire.
    bot->anim->SetBool("Reload", true);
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
    for (Case c : {Case{50, 0, 20, 30}, Case{12, 0, 12, 0}, Case{20, 3, 23, 0}}) {
        bot->bullets = c.reserve;
        bot->Mag = c.mag;
        bot->MagSize = 20;
        bot->Reloading = true;
        bot->StartCoroutine(bot->ReloadWeapon());
        Run(0.4);
        EXPECT_EQ(bot->Mag, c.mag);
        Run(0.2);
        EXPECT_EQ(bot->Mag, c.wantMag);
        EXPECT_EQ(bot->bullets, c.wantReserve);
        EXPECT_TRUE(bot->anim->GetBool("Reload"));
        bot->EndReloadWeapon();
        EXPECT_FALSE(bot->Reloading);
        EXPECT_FALSE(bot->anim->GetBool("Reload"));
    }
}

}  // namespace
