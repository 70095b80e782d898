// The player's health: damage, the helmet, the zone, death, aid kits, regeneration in team
// deathmatch, and punches.
#include "combat/CombatFixture.h"

using namespace weapon_ids;

// Puts the real player through hits, healing and punches, partly by calling the health component
// directly and partly through scripted buttons, then reads the results from the components' public
// fields. Health, helmet and killer carry over from one step to the next, so the order inside a
// test matters. The fixture builds a new yard for each test. Timed effects are checked just before
// and just after they are due.
class HealthTest : public CombatFixture {};

TEST_F(HealthTest, DamageHelmetAndDeath) {
    health->TakeDamage(Vector3::zero(), Vector3::zero(), 100.0f, "Bot1", 4);
    EXPECT_FLOAT_EQ(health->Health, 0.0f);
    EXPECT_FALSE(health->KILLED) << "0 is still alive";

    // A helmet takes a whole hit and breaks without passing the rest on.
    health->ExtraHelth = 30.0f;
    // 50 against a helmet of 30 leaves 20 over; passed on to a health of 0, that would kill.
    health->TakeDamage(Vector3::zero(), Vector3::zero(), 50.0f, "Bot2", 4);
    EXPECT_FLOAT_EQ(health->Health, 0.0f);
    EXPECT_FLOAT_EQ(health->ExtraHelth, 0.0f);
    EXPECT_FALSE(health->KILLED);

    // While the match does not allow dying only the killer is remembered.
    gc->CanDie = false;
    health->TakeDamage(Vector3::zero(), Vector3::zero(), 5.0f, "Bot3", 7);
    EXPECT_FLOAT_EQ(health->Health, 0.0f);
    EXPECT_EQ(health->KillerName, "Bot3");
    gc->CanDie = true;

    // Armed before the fatal hit so that the drop can be checked; health is already 0, so one
    // point of zone damage is enough.
    InteractiveWeapon* w = Give(kM416);
    health->TakeZoneDamage(1.0f);
    EXPECT_TRUE(health->KILLED);
    EXPECT_EQ(health->KillerName, "ZONE");
    EXPECT_EQ(health->Killer_WEPAON_ID, 100);
    EXPECT_EQ(health->DieCount, 1);
    EXPECT_FALSE(gc->playerAlive);
    EXPECT_FALSE(shooter->enabled());
    EXPECT_FALSE(hub->enabled());
    EXPECT_FALSE(w->Picked) << "the weapons are dropped";
    EXPECT_EQ(shooter->activeWeapon, 0);
    Run(1.0);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(6).IsTag("Death"));

    health->ResetK();
    EXPECT_FLOAT_EQ(health->Health, 100.0f);
    EXPECT_FALSE(health->KILLED);
    EXPECT_TRUE(shooter->enabled());
    EXPECT_TRUE(hub->enabled());
    EXPECT_EQ(health->DieCount, 1);
}

TEST_F(HealthTest, AidKitsHealUpToFullHealth) {
    Give(kPistol);
    struct Case {
        float before;
        int kits;
        float after;
    };
    // A kit adds 90, capped at 100: 5 becomes 95, while 80 would reach 170 and stops at 100.
    const Case cases[] = {{85.0f, 2, 85.0f},  // above 80: refused
                          {80.0f, 2, 100.0f},  // not 170
                          {5.0f, 2, 95.0f},
                          {5.0f, 0, 5.0f}};    // no kit
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " with " << c.kits << " kits");
        health->Health = c.before;
        health->AidKits = c.kits;
        input.Tap("Aidkit");
        Run(0.5);
        if (c.after != c.before) {
            EXPECT_TRUE(health->addingMedkit);
            EXPECT_EQ(shooter->activeWeapon, 0) << "holstered while healing";
            EXPECT_FALSE(shooter->enabled());
        }
        Run(4.0);
        EXPECT_FLOAT_EQ(health->Health, c.after);
        // Unchanged health stands for a refusal here, so a new case that uses a kit must also
        // change the health.
        EXPECT_EQ(health->AidKits, c.after != c.before ? c.kits - 1 : c.kits);
        EXPECT_TRUE(shooter->enabled());
        EXPECT_EQ(shooter->activeWeapon, 1) << "the pistol is drawn again";
        EXPECT_EQ(health->AidkitCountText->text(), "\u00D7" + std::to_string(health->AidKits));
    }
}

TEST_F(HealthTest, TeamDeathmatchRegeneratesToAHundredAndTen) {
    gc->TDM_Mode = true;
    Run(5.0);
    health->Health = 100.0f;
    health->TakeDamage(Vector3::zero(), Vector3::zero(), 30.0f, "Red1", 4);
    // 3.9 s stops just short of the 4 s wait; the next 0.2 s crosses it and brings one tick, 70 to
    // 80.
    Run(3.9);
    EXPECT_FLOAT_EQ(health->Health, 70.0f) << "4 s after the last hit";
    Run(0.2);
    EXPECT_FLOAT_EQ(health->Health, 80.0f);
    Run(1.0);
    EXPECT_FLOAT_EQ(health->Health, 90.0f) << "10 every second";
    health->TakeDamage(Vector3::zero(), Vector3::zero(), 10.0f, "Red1", 4);
    Run(3.9);
    EXPECT_FLOAT_EQ(health->Health, 80.0f) << "a hit restarts the wait";
    // Ticks go 80, 90, 100, 110 and then stop, though 10 s would leave time for more.
    Run(10.0);
    EXPECT_FLOAT_EQ(health->Health, 110.0f) << "a tick at exactly 100 still counts";
}

TEST_F(HealthTest, PunchComboAndReset) {
    LookAhead();
    AIController* bot = Bot({0, 0, 1.2f}, 2);
    const auto punch = [&] {
        const float before = bot->HEALTH;
        input.Tap("Fire1");
        Run(1.0);
        return before - bot->HEALTH;
    };
    EXPECT_FLOAT_EQ(punch(), 20.0f);
    EXPECT_FLOAT_EQ(punch(), 30.0f);
    // Two blows leave 50, less than the third takes. From 100, the remaining 60, 20 and 20 fit
    // exactly.
    bot->HEALTH = 100.0f;
    EXPECT_FLOAT_EQ(punch(), 60.0f);
    EXPECT_FLOAT_EQ(punch(), 20.0f) << "3 wraps to 1";
    Run(1.5);  // the combo timer runs out
    EXPECT_FLOAT_EQ(punch(), 20.0f) << "a pause starts again at the first blow";
    EXPECT_EQ(bot->KillerName, "Player");
    EXPECT_EQ(bot->Killer_WEPAON_ID, 0);

    Give(kPistol);
    input.Tap("Fire1");
    Frames(2);
    EXPECT_FALSE(melee->Attack) << "no punches with a weapon drawn";
}
